#pragma once
// What the game asks of the operating system: platform, build kind, locale, version, the user
// part of the command line, opening a URL. Tests override the debug flag and the URL opener.
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class Os {
public:
    // "Linux", "Windows", "macOS" or "Android".
    static std::string platform_name();
    static bool is_android() { return platform_name() == "Android"; }
    // True in the Debug configuration unless a test overrides it.
    static bool is_debug_build();
    static void set_debug_build_override(std::optional<bool> value);
    static std::optional<bool> debug_build_override();
    // The device's language as a lower-case code ("en", "fa", "en_US" trimmed to "en" by locale_language()).
    static std::string locale();
    static std::string locale_language();
    static void set_locale_override(std::optional<std::string> locale);
    // The program's version ("0.1.0").
    static std::string version();
    // The user part of the command line (everything after "--").
    static const std::vector<std::string>& user_args();
    static void set_user_args(std::vector<std::string> args);
    // Opens a URL in the browser; tests install a recorder instead. Returns false on failure.
    static bool open_url(const std::string& url);
    static void set_url_opener(std::function<bool(const std::string&)> opener);
    // Asks for the program's window to take a size in pixels; the app resizes it before its
    // next frame (without a window nothing changes). The last request wins.
    static void request_window_size(int width, int height);
    // The request not yet served, which it takes away; none when nothing was asked.
    static std::optional<std::pair<int, int>> take_window_size_request();
};

// The user part of the command line for one scope; at its end the one before it comes back.
class ScopedUserArgs {
public:
    explicit ScopedUserArgs(std::vector<std::string> args) : _previous(Os::user_args()) {
        Os::set_user_args(std::move(args));
    }
    ~ScopedUserArgs() { Os::set_user_args(std::move(_previous)); }
    ScopedUserArgs(const ScopedUserArgs&) = delete;
    ScopedUserArgs& operator=(const ScopedUserArgs&) = delete;

private:
    std::vector<std::string> _previous;
};

// Sets the debug-build answer for one scope, and gives back the one before it (a test's scope
// inside the rig's leaves the rig's answer standing).
class DebugBuildScope {
public:
    explicit DebugBuildScope(bool debug) : _previous(Os::debug_build_override()) {
        Os::set_debug_build_override(debug);
    }
    ~DebugBuildScope() { Os::set_debug_build_override(_previous); }
    DebugBuildScope(const DebugBuildScope&) = delete;
    DebugBuildScope& operator=(const DebugBuildScope&) = delete;

private:
    std::optional<bool> _previous;
};

}  // namespace engine
