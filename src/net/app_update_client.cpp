/*
 * Checks for a newer release, downloads its package and hands it to the installer. check_now
 * fetches the signed manifest, and on_trusted_manifest reads it and leaves a newer release in
 * _verified, which the download, browser and install paths all require. download_available writes
 * the package to a temporary file, and on_package checks it before giving it its final name. _busy
 * keeps checks and downloads from overlapping; each ends in finish_check or finish_download, which
 * clears the flag and emits the result.
 */
#include "src/net/app_update_client.hpp"

#include <filesystem>
#include <utility>
#include <vector>

#include "engine/core/clock.hpp"
#include "engine/core/log.hpp"
#include "engine/core/os.hpp"
#include "engine/crypto/sha256.hpp"
#include "engine/io/files.hpp"
#include "engine/io/paths.hpp"
#include "src/net/android_installer.hpp"
#include "src/net/signed_manifest.hpp"

using engine::Files;
using engine::Json;
using engine::JsonValue;

namespace {

// A missing or non-numeric "schema" reads as 0 in parse_manifest, so it is turned away like any
// other number but this one.
constexpr int MANIFEST_SCHEMA = 1;

std::string trim(std::string_view text) {
    const char* space = " \t\n\r\f\v";
    size_t first = text.find_first_not_of(space);
    if (first == std::string_view::npos) return {};
    size_t last = text.find_last_not_of(space);
    return std::string(text.substr(first, last - first + 1));
}

// The three numbers of a version text, each without leading zeros (so any length compares),
// or nothing when the text does not read.
std::optional<std::vector<std::string>> read_version(std::string_view text) {
    // " v1.04.0-beta" is trimmed, loses its "v" and everything from the dash, and gives "1", "4",
    // "0". A suffix therefore plays no part in comparisons: 1.4.0-beta equals 1.4.0.
    std::string v = trim(text);
    if (!v.empty() && v.front() == 'v') v.erase(0, 1);
    if (size_t dash = v.find('-'); dash != std::string::npos) v.resize(dash);
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        size_t dot = v.find('.', start);
        std::string part = v.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        // Catches an empty text as well as a stray dot: "1..2" has an empty middle part and "1.2."
        // an empty last one.
        if (part.empty()) return std::nullopt;
        for (char c : part)
            if (c < '0' || c > '9') return std::nullopt;
        // "007" becomes "7" and "000" becomes "0". The parts stay text, so a very long number
        // cannot overflow; compare_versions relies on the zeros being gone.
        size_t nonzero = part.find_first_not_of('0');
        parts.push_back(nonzero == std::string::npos ? "0" : part.substr(nonzero));
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
    if (parts.size() != 3) return std::nullopt;
    return parts;
}

// The signing fingerprint as manifests may write it ("AB:CD:..."), normalised.
std::string normalise_fingerprint(const std::string& text) {
    std::string out;
    // Only separators and case are changed; whether the rest is a proper digest is decided by
    // parse_manifest.
    for (char c : text)
        if (c != ':' && c != ' ') out.push_back(c);
    return ascii_lower(std::move(out));
}

// An absent field and one that is not a string both become "", which parse_manifest then refuses
// for the fields it requires; "notes" may stay empty.
std::string text_or_empty(const JsonValue& object, std::string_view key) {
    return Json::get_string(object, key).value_or("");
}

}  // namespace

JsonValue ReleaseRecord::to_json() const {
    JsonValue j = JsonValue::object();
    j["version"] = version;
    j["url"] = url;
    j["sha256"] = sha256;
    j["size"] = size;
    j["notes"] = notes;
    if (certificate_sha256) j["certificate_sha256"] = *certificate_sha256;
    return j;
}

JsonValue UpdateResult::to_json() const {
    JsonValue j = JsonValue::object();
    j["ok"] = ok;
    j["status"] = status;
    // A CURRENT result holds a blank ReleaseRecord, written as {} so that readers do not see a
    // record full of empty fields. Its version is left out of the JSON too, since "version" is
    // written for DOWNLOADED only.
    if (release) j["release"] = status == std::string(UpdateStatus::CURRENT) ? JsonValue::object() : release->to_json();
    if (status == std::string(UpdateStatus::DOWNLOADED)) {
        j["path"] = path;
        j["version"] = version;
    }
    return j;
}

// An empty program version counts as 0.0.0, so a release with any higher number is offered as an
// update.
AppUpdateClient::AppUpdateClient()
    : engine::Node("AppUpdateClient"), _http(std::make_unique<engine::HttpClient>()),
      _platform_name(engine::Os::platform_name()),
      _current_version(engine::Os::version().empty() ? "0.0.0" : engine::Os::version()),
      _public_key_path(engine::Paths::data_path(PUBLIC_KEY_PATH)) {}

AppUpdateClient::~AppUpdateClient() {
    // A download cut short by the game closing leaves no partial package behind.
    const bool downloading = _downloading;
    // The client goes first, so the file is removed only after the object running the transfer is
    // gone. The flag was copied beforehand because on_package clears it, and the choice to clean
    // up must not depend on whether that callback still runs.
    _http.reset();
    if (downloading) (void)Files::remove(apk_tmp_path());
}

void AppUpdateClient::_enter_tree() {
    // A node can enter the tree more than once, while the client is to be attached a single time.
    if (_http_attached) return;
    _http->attach(*tree());
    _http_attached = true;
}

std::string AppUpdateClient::update_dir() { return engine::Paths::user_path(UPDATE_DIR); }
std::string AppUpdateClient::apk_tmp_path() { return engine::Paths::join(update_dir(), APK_TMP_PATH); }
std::string AppUpdateClient::apk_path() { return engine::Paths::join(update_dir(), APK_PATH); }

AndroidInstaller* AppUpdateClient::installer_plugin() const {
    // The plugin is a part of the Android platform: never looked up anywhere else.
    return is_android() ? AndroidInstaller::find(ANDROID_PLUGIN_SINGLETON) : nullptr;
}

// The answer is the key looked up under "releases" in the manifest. An unknown name gives "",
// which parse_manifest turns into UNSUPPORTED_PLATFORM.
std::string AppUpdateClient::platform_key(std::string_view platform_name) {
    if (platform_name == "Android") return "android";
    if (platform_name == "Linux" || platform_name == "FreeBSD" || platform_name == "NetBSD" ||
        platform_name == "OpenBSD" || platform_name == "BSD")
        return "linux";
    if (platform_name == "Windows") return "windows";
    if (platform_name == "macOS") return "macos";
    return "";
}

int AppUpdateClient::compare_versions(std::string_view a, std::string_view b) {
    auto va = read_version(a);
    auto vb = read_version(b);
    // An unreadable version gives the same 0 as two equal ones. Callers that must tell these apart
    // run read_version first, as parse_manifest does for the release and seen_release for its
    // note.
    if (!va || !vb) return 0;
    for (size_t i = 0; i < 3; ++i) {
        const std::string& x = (*va)[i];
        const std::string& y = (*vb)[i];
        // Without leading zeros, the longer number is the larger: "10" beats "9" by length,
        // although it sorts before it as text. At equal length, text order is number order, as
        // with "12" and "15".
        if (x.size() != y.size()) return x.size() > y.size() ? 1 : -1;
        if (int c = x.compare(y); c != 0) return c > 0 ? 1 : -1;
    }
    return 0;
}

// Stops at the first failure, going from the whole document to the platform's entry and then its
// fields. The version comparison comes last, so even a release that is not newer must be well
// formed to count as CURRENT.
UpdateResult AppUpdateClient::parse_manifest(std::string_view bytes, const std::string& platform_name,
                                             const std::string& current_version) {
    using engine::strfmt;
    auto doc = Json::parse(bytes, {MAX_MANIFEST_BYTES, 64});
    if (!doc) return UpdateResult::failure(UpdateStatus::INVALID_MANIFEST, "the manifest is not JSON: " + doc.error());
    if (!doc->is_object())
        return UpdateResult::failure(UpdateStatus::INVALID_MANIFEST, "the manifest is not a JSON object");
    if (Json::get_whole(*doc, "schema").value_or(0) != MANIFEST_SCHEMA)
        return UpdateResult::failure(UpdateStatus::UNSUPPORTED_MANIFEST, "the manifest's schema is not 1");
    switch (SignedManifest::expiry(*doc, engine::Clock::get().unix_time())) {
        // "expires" is optional: a manifest without it goes on just like one whose time has not
        // come.
        case SignedManifest::Expiry::NONE:
        case SignedManifest::Expiry::VALID:
            break;
        case SignedManifest::Expiry::UNREADABLE:
            return UpdateResult::failure(UpdateStatus::INVALID_MANIFEST,
                                         "the manifest's \"expires\" is not a UTC time (YYYY-MM-DDTHH:MM:SSZ)");
        case SignedManifest::Expiry::EXPIRED:
            return UpdateResult::failure(UpdateStatus::MANIFEST_EXPIRED,
                                         strfmt("the manifest expired at %s — a stale or replayed manifest",
                                                SignedManifest::expires_text(*doc)));
    }
    const std::string key = platform_key(platform_name);
    if (key.empty())
        return UpdateResult::failure(UpdateStatus::UNSUPPORTED_PLATFORM,
                                     strfmt("no releases are made for the platform '%s'", platform_name));

    // Stands in for a missing "releases" or a missing platform entry. Either way the fields below
    // read as empty, and the result is INVALID_MANIFEST naming "version". Both pointers refer to
    // this object or into doc, so these must outlive them.
    const JsonValue empty = JsonValue::object();
    const JsonValue* releases = &empty;
    if (auto it = doc->find("releases"); it != doc->end()) releases = &*it;
    if (!releases->is_object())
        return UpdateResult::failure(UpdateStatus::INVALID_MANIFEST, "the manifest's \"releases\" is not an object");
    const JsonValue* entry = &empty;
    if (auto it = releases->find(key); it != releases->end()) entry = &*it;
    if (!entry->is_object())
        return UpdateResult::failure(UpdateStatus::INVALID_MANIFEST,
                                     strfmt("the manifest's release for '%s' is not an object", key));

    ReleaseRecord release;
    release.version = text_or_empty(*entry, "version");
    release.url = text_or_empty(*entry, "url");
    release.sha256 = ascii_lower(text_or_empty(*entry, "sha256"));
    release.size = Json::get_whole(*entry, "size").value_or(0);
    release.notes = text_or_empty(*entry, "notes");
    const bool android = key == "android";
    if (android) release.certificate_sha256 = normalise_fingerprint(text_or_empty(*entry, "certificate_sha256"));
    // Names the first bad field in this order. The fingerprint is dereferenced only behind the
    // android test, because it is filled in for that platform alone. A missing size reads as 0 and
    // fails the lower bound.
    const char* broken = !read_version(release.version)                          ? "version"
        : release.url.empty()                                                    ? "url"
        : !engine::Sha256::is_hex_digest(release.sha256)                         ? "sha256"
        : android && !engine::Sha256::is_hex_digest(*release.certificate_sha256) ? "certificate_sha256"
        : release.size < 1 || release.size > MAX_APK_BYTES                       ? "size"
                                                                                 : nullptr;
    if (broken)
        return UpdateResult::failure(UpdateStatus::INVALID_MANIFEST,
                                     strfmt("the release for '%s' has a malformed \"%s\"", key, broken));

    // Equal counts as not newer: release 1.4.0 against a running 1.4.0 compares as 0 and gives
    // CURRENT. The blank record set here keeps the old release's address and digest away from
    // callers.
    if (compare_versions(release.version, current_version) <= 0) {
        UpdateResult current = UpdateResult::success(UpdateStatus::CURRENT);
        current.release = ReleaseRecord{};
        current.version = release.version;  // the version named, for the client's memory of releases seen
        return current;
    }
    UpdateResult available = UpdateResult::success(UpdateStatus::AVAILABLE);
    available.release = std::move(release);
    return available;
}

std::string AppUpdateClient::seen_release_path() { return engine::Paths::join(update_dir(), SEEN_RELEASE_PATH); }

std::string AppUpdateClient::seen_release() {
    auto text = Files::read_all(seen_release_path(), 64);
    if (!text) return "";
    std::string version = trim(*text);
    // A damaged note counts as no note, so the next release judged simply overwrites it.
    return read_version(version) ? version : "";
}

// The version comes separately because a CURRENT result keeps it in its own field and an AVAILABLE
// one in its release. With 1.3.0 seen and 1.2.0 running, a manifest naming 1.2.0 becomes
// STALE_MANIFEST.
UpdateResult AppUpdateClient::judge_against_seen(UpdateResult result, const std::string& release_version) {
    const std::string seen = seen_release();
    // A release not newer than the running one, while a newer one was seen: the server (or a
    // cache on the way) serves an old signed manifest, and "up to date" would be a lie.
    if (result.status == std::string(UpdateStatus::CURRENT) && !seen.empty() &&
        compare_versions(release_version, seen) < 0)
        return UpdateResult::failure(
            UpdateStatus::STALE_MANIFEST,
            engine::strfmt("the manifest names %s, older than %s seen before — a stale or replayed manifest",
                           release_version, seen));
    // The note only moves up: a release equal to or older than the one seen leaves it alone,
    // otherwise an old manifest could lower the mark it is measured against.
    if (seen.empty() || compare_versions(release_version, seen) > 0) {
        // Best effort: without the note the next check only loses this protection.
        if (Files::make_dirs(update_dir()))
            (void)Files::write_atomic(seen_release_path(), release_version + "\n", seen_release_path() + ".tmp");
    }
    return result;
}

void AppUpdateClient::check_now(const std::string& url) {
    if (_busy) return;
    _busy = true;
    check_started.emit();
    // Dropped before anything can fail, so a failed check leaves no earlier release to download or
    // install. A package already on disk counts again only once a check verifies its release anew.
    _verified.reset();
    // A given address replaces the stored one for later checks too; an empty argument reuses the
    // last.
    if (!url.empty()) _manifest_url = url;

    if (!SignedManifest::is_https(_manifest_url))
        return finish_check(UpdateResult::failure(
            UpdateStatus::INVALID_URL,
            engine::strfmt("refusing the manifest address '%s' — only https:// is used", _manifest_url)));
    // Loaded before any request is made, so without a key the check ends with no network traffic.
    auto key = SignedManifest::load_key(_public_key_path);
    if (!key)
        return finish_check(UpdateResult::failure(UpdateStatus::MISSING_PUBLIC_KEY,
                                                  "no embedded public key — refusing to trust any release"));

    SignedManifest::Request request{_manifest_url, _manifest_url + MANIFEST_SIG_SUFFIX, MAX_MANIFEST_BYTES,
                                    _request_timeout};
    SignedManifest::fetch(
        *_http, this, std::move(request), std::move(key),
        [this](SignedManifest::Outcome outcome, const SignedManifest::Fetched& fetched) {
            // Only TRUSTED passes the bytes on to be parsed; the other outcomes end the check with
            // the manifest unread.
            switch (outcome) {
                case SignedManifest::Outcome::TRUSTED:
                    return on_trusted_manifest(fetched.manifest);
                case SignedManifest::Outcome::MANIFEST_UNAVAILABLE:
                    return finish_check(UpdateResult::failure(
                        UpdateStatus::MANIFEST_UNAVAILABLE,
                        engine::strfmt("could not fetch the release manifest (%s)", fetched.cause)));
                case SignedManifest::Outcome::SIGNATURE_MISSING:
                    return finish_check(UpdateResult::failure(
                        UpdateStatus::MANIFEST_UNTRUSTED,
                        engine::strfmt("release manifest signature missing or empty (%s) — discarding manifest",
                                       fetched.cause)));
                case SignedManifest::Outcome::SIGNATURE_INVALID:
                    return finish_check(
                        UpdateResult::failure(UpdateStatus::MANIFEST_UNTRUSTED,
                                              "release manifest signature verification FAILED — discarding manifest"));
            }
        });
}

void AppUpdateClient::on_trusted_manifest(const std::string& bytes) {
    UpdateResult result = parse_manifest(bytes, _platform_name, _current_version);
    if (result.status == std::string(UpdateStatus::CURRENT)) {
        const std::string version = result.version;
        result = judge_against_seen(std::move(result), version);
    } else if (result.status == std::string(UpdateStatus::AVAILABLE)) {
        // Tested before the release is noted as seen or kept in _verified, so a refused address
        // leaves neither behind.
        if (!SignedManifest::is_https(result.release->url))
            return finish_check(UpdateResult::failure(
                UpdateStatus::INVALID_ARTIFACT_URL,
                engine::strfmt("the release's address '%s' is not https://", result.release->url)));
        // Copied because result is moved into the call: a reference into its record would be read
        // after the record had been moved away.
        const std::string version = result.release->version;
        result = judge_against_seen(std::move(result), version);
        _verified = result.release;
    }
    finish_check(std::move(result));
}

void AppUpdateClient::finish_check(UpdateResult result) {
    if (!result.ok)
        engine::Log::error(
            engine::strfmt("AppUpdateClient: release check failed (%s): %s", result.status, result.reason));
    // Cleared before the signal, so a listener may start the download or another check from its
    // handler; with the flag still set, that call would return without doing anything.
    _busy = false;
    check_finished.emit(result);
}

engine::TransferPace::Bounds AppUpdateClient::package_pace(int64_t size) {
    // The last value is the whole time allowed: a fixed grace plus the time the package takes at
    // PACKAGE_RATE. Doubling the size doubles only the second part.
    return {MIN_RATE, RATE_WINDOW, PACKAGE_GRACE + static_cast<double>(size) / PACKAGE_RATE};
}

void AppUpdateClient::download_available() {
    if (_busy) return;
    _busy = true;
    download_started.emit();
    if (!_verified)
        return finish_download(
            UpdateResult::failure(UpdateStatus::NO_VERIFIED_UPDATE, "no release was verified by a check"));
    // With no plugin, as on every desktop system, the release's address is opened in the browser
    // instead. The download then finishes at once with DOWNLOAD_OPENED or a failure, and no file
    // is written.
    if (!installer_plugin()) return finish_download(browser_path());

    if (!Files::make_dirs(update_dir()))
        return finish_download(UpdateResult::failure(UpdateStatus::STORAGE_UNAVAILABLE,
                                                     engine::strfmt("could not make the folder '%s'", update_dir())));
    (void)Files::remove(apk_tmp_path());

    // Never more than the signed size reaches the disk. A large package may take its time, but
    // not for ever: it keeps a least rate over every window and a whole time scaled from its
    // signed size (on the game's clock), and a transfer that stops moving for STALL_TIMEOUT fails.
    // The worker that writes the file hashes it as it goes.
    engine::HttpRequest request =
        SignedManifest::make_request(_verified->url, static_cast<uint64_t>(_verified->size), _request_timeout);
    request.pace = package_pace(_verified->size);
    // One window longer than the pace allows in all, so the pace limit is reached first.
    request.timeout_s = request.pace.limit_s + RATE_WINDOW;  // the network's own backstop
    request.stall_timeout_s = _stall_timeout;
    request.to_file = apk_tmp_path();
    request.hash_body = true;
    _downloading = true;
    // The callback holds its own copy of the release, so the package is judged by the record it
    // was requested for, whatever _verified holds by then. The handle is kept for cancel_download.
    _package_request = _http->get(
        std::move(request), this,
        [this, release = *_verified](const engine::HttpResponse& response) { on_package(response, release); });
}

void AppUpdateClient::cancel_download() {
    if (!_downloading) return;
    // Neither _busy nor the temporary file is touched here; the CANCELLED branch of on_package
    // removes the file and finishes the download.
    _http->cancel(_package_request);
}

// Status, size and digest are all checked on the temporary file, so a failure in any of them
// leaves a package already at apk_path() as it was.
void AppUpdateClient::on_package(const engine::HttpResponse& response, const ReleaseRecord& release) {
    using engine::strfmt;
    _downloading = false;
    _package_request = 0;
    const std::string tmp = apk_tmp_path();
    // Every refusal goes through here, so no partial file stays behind and _busy is always
    // released. After the rename the temporary name is already gone, and the removal has nothing
    // to do.
    auto fail = [&](const char* status, std::string reason) {
        (void)Files::remove(tmp);
        finish_download(UpdateResult::failure(status, std::move(reason)));
    };
    if (response.status == engine::HttpStatus::CANCELLED)
        return fail(UpdateStatus::DOWNLOAD_CANCELLED, "the package download was cancelled");
    if (response.status == engine::HttpStatus::TOO_LARGE)  // more than the signed size
        return fail(UpdateStatus::SIZE_MISMATCH,
                    strfmt("the package is larger than its signed %lld bytes", static_cast<long long>(release.size)));
    if (!response.ok() || response.code < 200 || response.code > 299)
        return fail(UpdateStatus::DOWNLOAD_UNAVAILABLE,
                    strfmt("could not download the package (%s)", SignedManifest::empty_cause(response)));
    auto size = Files::size(tmp);
    // TOO_LARGE covers a package that is too long; this also catches a short one, such as 998
    // bytes against a signed 1000. The -1 in the message means the size could not be read.
    if (!size || static_cast<int64_t>(*size) != release.size)
        return fail(UpdateStatus::SIZE_MISMATCH,
                    strfmt("the package is %lld bytes, not its signed %lld",
                           static_cast<long long>(size ? static_cast<int64_t>(*size) : -1),
                           static_cast<long long>(release.size)));
    // The digest of the bytes as they were written, computed by the worker that wrote them.
    if (response.sha256 != release.sha256)
        return fail(UpdateStatus::HASH_MISMATCH, "the package's SHA-256 is not the signed one");
    // The rename replaces an older package in one step: a failure leaves that one whole.
    const std::string apk = apk_path();
    if (!Files::rename(tmp, apk))
        return fail(UpdateStatus::STORAGE_UNAVAILABLE, strfmt("could not move the package into '%s'", apk));
    // Taken under the final name, since package_is_verified later stamps that same path and
    // compares the two.
    auto stamp = Files::stamp(apk);
    if (!stamp) return fail(UpdateStatus::STORAGE_UNAVAILABLE, strfmt("the package '%s' cannot be looked at", apk));
    // Record and stamp are set together, and only after every check has passed;
    // package_is_verified needs both to match.
    _downloaded = release;
    _downloaded_stamp = *stamp;
    UpdateResult done = UpdateResult::success(UpdateStatus::DOWNLOADED);
    done.path = apk;
    done.version = release.version;
    finish_download(done);
}

void AppUpdateClient::finish_download(const UpdateResult& result) {
    if (!result.ok)
        engine::Log::error(
            engine::strfmt("AppUpdateClient: package download failed (%s): %s", result.status, result.reason));
    _busy = false;
    download_finished.emit(result);
}

// Takes the same route as a download without a plugin, but reports through the return value alone:
// no signal is emitted and _busy is not consulted.
UpdateResult AppUpdateClient::open_verified_download() {
    UpdateResult result = browser_path();
    if (!result.ok)
        engine::Log::error(
            engine::strfmt("AppUpdateClient: opening the release failed (%s): %s", result.status, result.reason));
    return result;
}

UpdateResult AppUpdateClient::browser_path() const {
    if (!_verified)
        return UpdateResult::failure(UpdateStatus::NO_VERIFIED_UPDATE, "no release was verified by a check");
    if (!SignedManifest::is_https(_verified->url))
        return UpdateResult::failure(UpdateStatus::INVALID_ARTIFACT_URL,
                                     engine::strfmt("the release's address '%s' is not https://", _verified->url));
    return engine::Os::open_url(_verified->url)
        ? UpdateResult::success(UpdateStatus::DOWNLOAD_OPENED)
        : UpdateResult::failure(UpdateStatus::DOWNLOAD_OPEN_FAILED,
                                engine::strfmt("the system did not open '%s'", _verified->url));
}

bool AppUpdateClient::package_is_verified() const {
    // Downloaded for the release now verified, and still the very file whose bytes were hashed
    // as they were written: a file rewritten or replaced since has another stamp. (The
    // installer checks the digest once more on its side.)
    if (!_verified || !_downloaded || !(*_downloaded == *_verified)) return false;
    auto stamp = Files::stamp(apk_path());
    return stamp && *stamp == _downloaded_stamp && static_cast<int64_t>(stamp->size) == _verified->size;
}

UpdateResult AppUpdateClient::request_android_install() {
    UpdateResult result;
    // The order decides which reason is reported: platform first, then the package, then the
    // plugin. The branches after the second can use _verified because that one has ruled out its
    // absence.
    if (!is_android()) {
        result = UpdateResult::failure(UpdateStatus::ANDROID_ONLY, "packages are installed on Android only");
    } else if (!_verified || !package_is_verified()) {
        // A package is only handed on together with the release this run verified it against:
        // one left from an earlier run, or from an earlier release, has no digest or fingerprint
        // for the installer to check.
        result = UpdateResult::failure(UpdateStatus::NO_VERIFIED_APK,
                                       "no package verified against the checked release is in place");
    } else if (AndroidInstaller* plugin = installer_plugin(); !plugin) {
        // The address is tested again right before use, and a release that fails the test is never
        // passed to the system.
        const bool opened = SignedManifest::is_https(_verified->url) && engine::Os::open_url(_verified->url);
        result = opened ? UpdateResult::success(UpdateStatus::BROWSER_OPENED)
                        : UpdateResult::failure(UpdateStatus::INSTALLER_PLUGIN_UNAVAILABLE,
                                                "no installer plugin, and the system did not open the address");
    } else {
        // The plugin expects an absolute path. The error code form does not throw for a file
        // system error, and the path as it stands is used if the conversion fails.
        std::error_code ec;
        std::string absolute = std::filesystem::absolute(apk_path(), ec).string();
        if (ec) absolute = apk_path();
        const bool opened =
            plugin->request_install(absolute, _verified->sha256, _verified->certificate_sha256.value_or(""));
        result = opened ? UpdateResult::success(UpdateStatus::INSTALLER_OPENED)
                        : UpdateResult::failure(UpdateStatus::INSTALLER_REJECTED, "the installer refused the package");
    }
    if (!result.ok)
        engine::Log::error(
            engine::strfmt("AppUpdateClient: installer hand-off failed (%s): %s", result.status, result.reason));
    // Refusals are emitted as well, so a listener hears of each request exactly once, with the
    // same result the caller gets.
    installer_handoff_finished.emit(result);
    return result;
}
