#pragma once
// AndroidInstaller: the installer plugin, a component of the Android platform outside the
// game. The Android build registers its bridge at start-up under the name the update client
// looks it up by (AppUpdateClient::ANDROID_PLUGIN_SINGLETON); desktop builds register none.
// The client asks for it only while running on Android.
#include <string>
#include <string_view>

class AndroidInstaller {
public:
    virtual ~AndroidInstaller() = default;

    // Opens the system installer for the package at `apk_path` (absolute), which the plugin
    // checks against `sha256` and the signing certificate's fingerprint `certificate_sha256`
    // (both 64 lower-case hexadecimal digits). True when the installer was opened.
    virtual bool request_install(const std::string& apk_path, const std::string& sha256,
                                 const std::string& certificate_sha256) = 0;

    // The component registered under `name`, or null when the platform has none.
    static AndroidInstaller* find(std::string_view name);
    // Registers `component` under `name` (null removes it); the caller keeps ownership.
    static void register_component(std::string_view name, AndroidInstaller* component);
};
