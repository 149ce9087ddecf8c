#pragma once
// AppUpdateClient: asks the update server, when the player asks, whether a newer release of
// the game exists for this platform, and fetches it. The release manifest is trusted only by
// its detached signature (SignedManifest); a release's package is handed to the browser, or
// on Android with the installer plugin present downloaded, checked by size and SHA-256 and
// handed to the system installer. Nothing is sent before check_now().
//
// Every outcome is an UpdateResult with one of the UpdateStatus words. A check and a download
// share one busy flag: calls made while one runs are dropped without an event. Game thread
// only; requests complete from the HttpClient's poll (attached to the tree on entering it).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/node.hpp"
#include "engine/core/signal.hpp"
#include "engine/io/files.hpp"
#include "engine/io/json.hpp"
#include "engine/net/http_client.hpp"

class AndroidInstaller;

// The status words of an UpdateResult.
struct UpdateStatus {
    static constexpr const char* INVALID_URL = "invalid_url";
    static constexpr const char* MISSING_PUBLIC_KEY = "missing_public_key";
    static constexpr const char* MANIFEST_UNAVAILABLE = "manifest_unavailable";
    static constexpr const char* MANIFEST_UNTRUSTED = "manifest_untrusted";
    static constexpr const char* INVALID_MANIFEST = "invalid_manifest";
    static constexpr const char* UNSUPPORTED_MANIFEST = "unsupported_manifest";
    static constexpr const char* UNSUPPORTED_PLATFORM = "unsupported_platform";
    static constexpr const char* CURRENT = "current";
    static constexpr const char* AVAILABLE = "available";
    static constexpr const char* INVALID_ARTIFACT_URL = "invalid_artifact_url";
    static constexpr const char* NO_VERIFIED_UPDATE = "no_verified_update";
    static constexpr const char* DOWNLOAD_OPENED = "download_opened";
    static constexpr const char* DOWNLOAD_OPEN_FAILED = "download_open_failed";
    static constexpr const char* STORAGE_UNAVAILABLE = "storage_unavailable";
    static constexpr const char* DOWNLOAD_UNAVAILABLE = "download_unavailable";
    static constexpr const char* SIZE_MISMATCH = "size_mismatch";
    static constexpr const char* HASH_MISMATCH = "hash_mismatch";
    static constexpr const char* DOWNLOADED = "downloaded";
    static constexpr const char* ANDROID_ONLY = "android_only";
    static constexpr const char* NO_VERIFIED_APK = "no_verified_apk";
    static constexpr const char* BROWSER_OPENED = "browser_opened";
    static constexpr const char* INSTALLER_PLUGIN_UNAVAILABLE = "installer_plugin_unavailable";
    static constexpr const char* INSTALLER_OPENED = "installer_opened";
    static constexpr const char* INSTALLER_REJECTED = "installer_rejected";
    static constexpr const char* SERVICE_UNAVAILABLE = "service_unavailable";
    static constexpr const char* MANIFEST_EXPIRED = "manifest_expired";      // check: past its signed "expires"
    static constexpr const char* STALE_MANIFEST = "stale_manifest";          // check: older than a release seen before
    static constexpr const char* DOWNLOAD_CANCELLED = "download_cancelled";  // download: cancel_download()
};

// One platform's release as the signed manifest gives it, cleaned: "sha256" lower case,
// "size" whole, the Android signing fingerprint without ":" and spaces, lower case.
struct ReleaseRecord {
    std::string version;
    std::string url;
    std::string sha256;
    int64_t size = 0;
    std::string notes;
    std::optional<std::string> certificate_sha256;  // Android releases only

    engine::JsonValue to_json() const;
    bool operator==(const ReleaseRecord&) const = default;
};

struct UpdateResult {
    bool ok = false;
    std::string status;
    // "available": the release; "current": an empty record (a default ReleaseRecord).
    std::optional<ReleaseRecord> release;
    // "downloaded": the package's path in the updates folder and the release's version.
    std::string path;
    std::string version;
    // Why a failure came about, for the client's log line (not part of the result's JSON).
    std::string reason;

    static UpdateResult failure(const char* status, std::string reason = "") {
        return {false, status, {}, {}, {}, std::move(reason)};
    }
    static UpdateResult success(const char* status) { return {true, status, {}, {}, {}, {}}; }
    // {"ok", "status"} plus "release" ({} for "current"), or "path" and "version", where set.
    engine::JsonValue to_json() const;
};

class AppUpdateClient : public engine::Node {
public:
    static constexpr const char* DEFAULT_MANIFEST_URL = "https://updates.zorvanek.games/releases/app-update.json";
    static constexpr const char* PUBLIC_KEY_PATH = "assets/keys/release_pub.pem";  // in the packaged data
    static constexpr const char* ANDROID_PLUGIN_SINGLETON = "ZorvanekAndroidUpdater";
    static constexpr const char* MANIFEST_SIG_SUFFIX = ".sig";
    static constexpr const char* UPDATE_DIR = "updates";                    // in the per-user folder
    static constexpr const char* APK_TMP_PATH = "zorvanek-update.apk.tmp";  // in UPDATE_DIR
    static constexpr const char* APK_PATH = "zorvanek-update.apk";          // in UPDATE_DIR
    static constexpr uint64_t MAX_MANIFEST_BYTES = 524'288;                 // manifest or signature body
    static constexpr int64_t MAX_APK_BYTES = 536'870'912;                   // package body and declared "size"
    static constexpr double REQUEST_TIMEOUT = 20.0;                         // s, the whole manifest request
    static constexpr double STALL_TIMEOUT = 20.0;  // s without progress that fails the package download
    // The package download's pace: at least MIN_RATE bytes a second over every RATE_WINDOW, and
    // in all no longer than PACKAGE_GRACE plus the signed size at PACKAGE_RATE.
    static constexpr double MIN_RATE = 4096.0;       // bytes a second
    static constexpr double RATE_WINDOW = 30.0;      // s
    static constexpr double PACKAGE_GRACE = 120.0;   // s
    static constexpr double PACKAGE_RATE = 16384.0;  // bytes a second
    // The newest release version a trusted manifest named for this platform, kept in UPDATE_DIR:
    // a later manifest older than it is a replay, not "current".
    static constexpr const char* SEEN_RELEASE_PATH = "release_seen";

    AppUpdateClient();
    ~AppUpdateClient() override;

    // Events; every result is an UpdateResult.
    engine::Signal<> check_started;
    engine::Signal<const UpdateResult&> check_finished;
    engine::Signal<> download_started;
    engine::Signal<const UpdateResult&> download_finished;
    engine::Signal<const UpdateResult&> installer_handoff_finished;

    // The release check; its result arrives with check_finished. A non-empty `url` replaces
    // the manifest address for this check and every later one.
    void check_now(const std::string& url = "");
    // The package download (or, off Android or without the plugin, the browser path); its
    // result arrives with download_finished.
    void download_available();
    // Stops a package download under way (the player left the title): its partial file goes and
    // download_finished reports "download_cancelled". Nothing happens when none runs.
    void cancel_download();
    // The pace of the package download of a release of `size` bytes.
    static engine::TransferPace::Bounds package_pace(int64_t size);
    // Opens the verified release's address in the browser. Emits nothing.
    UpdateResult open_verified_download();
    // Hands the verified package to the Android installer plugin; also emits
    // installer_handoff_finished with the result.
    UpdateResult request_android_install();

    // The manifest rules over trusted bytes, for the platform `platform_name` (an
    // engine::Os::platform_name() answer) and the running version; "expires" is judged by
    // engine::Clock's time.
    static UpdateResult parse_manifest(std::string_view bytes, const std::string& platform_name,
                                       const std::string& current_version);
    // "android", "linux", "windows", "macos", or "" for a platform without releases.
    static std::string platform_key(std::string_view platform_name);
    // 1, 0 or -1; 0 also when either version does not read as three dot-separated numbers.
    static int compare_versions(std::string_view a, std::string_view b);

    bool is_busy() const { return _busy; }
    const std::string& manifest_url() const { return _manifest_url; }
    const std::optional<ReleaseRecord>& verified_release() const { return _verified; }
    // The updates folder and the package paths in it (per-user folder of this run).
    static std::string update_dir();
    static std::string apk_tmp_path();
    static std::string apk_path();
    static std::string seen_release_path();
    // The newest release version seen in a trusted manifest for this platform ("" for none).
    static std::string seen_release();

    // The client's requests go through this (tests point its CA file at their own server).
    engine::HttpClient& http() { return *_http; }

    // What the client takes as the running platform, version and trusted key. By default the
    // operating system's answers, the program's version setting ("0.0.0" when unset) and the
    // packaged key; tests set their own.
    void set_platform_name(std::string name) { _platform_name = std::move(name); }
    void set_current_version(std::string version) { _current_version = std::move(version); }
    void set_public_key_path(std::string path) { _public_key_path = std::move(path); }
    // The time-out of the manifest and signature requests, body included (REQUEST_TIMEOUT by default).
    void set_request_timeout(double seconds) { _request_timeout = seconds; }
    // The package download's stall bound (STALL_TIMEOUT by default; whole seconds).
    void set_stall_timeout(double seconds) { _stall_timeout = seconds; }

protected:
    void _enter_tree() override;

private:
    void finish_check(UpdateResult result);
    void finish_download(const UpdateResult& result);
    // The check's answer to a trusted manifest's "current": a replay when a newer release was seen.
    UpdateResult judge_against_seen(UpdateResult result, const std::string& release_version);
    void on_trusted_manifest(const std::string& bytes);
    void on_package(const engine::HttpResponse& response, const ReleaseRecord& release);
    bool is_android() const { return _platform_name == "Android"; }
    AndroidInstaller* installer_plugin() const;
    bool package_is_verified() const;
    UpdateResult browser_path() const;  // open_verified_download() without its log line

    std::unique_ptr<engine::HttpClient> _http;
    bool _http_attached = false;
    std::string _manifest_url = DEFAULT_MANIFEST_URL;
    bool _busy = false;
    bool _downloading = false;  // the package request is under way
    engine::HttpRequestId _package_request = 0;
    std::optional<ReleaseRecord> _verified;
    std::string _platform_name;
    std::string _current_version;
    std::string _public_key_path;
    double _request_timeout = REQUEST_TIMEOUT;
    double _stall_timeout = STALL_TIMEOUT;
    std::optional<ReleaseRecord> _downloaded;  // the release whose package this run put in place
    engine::FileStamp _downloaded_stamp;       // the package file as this run put it in place
};
