/*
 * Drives AppUpdateClient from the manifest rules to the hand-off of a package, first as plain
 * calls on text and then against a loopback HTTPS server. A network test signs and serves a
 * manifest, runs a check that leaves a verified release in the client, downloads the package and
 * asks for an install, each step relying on the one before. Answers arrive while client.http() is
 * polled and reach the tests through signals. The data folder, URL opener and registered installer
 * are process-wide, so the fixture has to put them back.
 */
#include "src/net/app_update_client.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/clock.hpp"
#include "engine/core/log.hpp"
#include "engine/core/os.hpp"
#include "engine/crypto/sha256.hpp"
#include "engine/io/files.hpp"
#include "engine/io/json.hpp"
#include "engine/io/paths.hpp"
#include "services/app_update_service.hpp"
#include "src/net/android_installer.hpp"
#include "src/ui/title/title_screen.hpp"
#include "support/https_server.hpp"
#include "support/release_signer.hpp"
#include "support/temp_dir.hpp"

using engine::Files;
using engine::JsonValue;

namespace {

// A SHA-256 digest in hex has 64 characters, so these two have a valid form. They use different
// letters, so a fingerprint that ends up where the package hash belongs would not compare equal.
const std::string HASH_A(64, 'a');
const std::string FINGERPRINT(64, 'c');

// A manifest with one release for `platform` (a platform key); `fields` override the record.
std::string manifest_with(const std::string& platform, const JsonValue& fields = JsonValue::object(), int schema = 1) {
    // This record is complete for the desktop platforms, so a test that overrides one field knows
    // which one caused the refusal.
    JsonValue release = {{"version", "1.2.0"},
                         {"url", "https://example.invalid/game.pkg"},
                         {"sha256", HASH_A},
                         {"size", 1000},
                         {"notes", "new hero"}};
    // Android releases also need a certificate fingerprint. It goes in before the overrides, so a
    // test can still change it or take it out.
    if (platform == "android") release["certificate_sha256"] = FINGERPRINT;
    for (const auto& [k, v] : fields.items()) {
        // A null override removes the field instead of storing null, which is how a manifest
        // without a fingerprint is made.
        if (v.is_null())
            release.erase(k);
        else
            release[k] = v;
    }
    return engine::Json::write_compact({{"schema", schema}, {"releases", {{platform, release}}}});
}

// manifest_with("linux") saying until when it holds.
std::string with_expiry(const std::string& expires) {
    // The text is parsed again because manifest_with overrides only fields of the release, while
    // expires belongs at the root of the document.
    JsonValue doc = JsonValue::parse(manifest_with("linux"));
    doc["expires"] = expires;
    return engine::Json::write_compact(doc);
}

// What the title's update plate shows after a release check with `result` (the content check
// found nothing), or after a download with `download`.
TitleScreen::UpdateState told(const UpdateResult& result, const UpdateResult* download = nullptr) {
    TitleScreen title;  // no services: the checks it starts go nowhere
    // The calls keep the order of a run: the plate is activated, the release answer and the empty
    // content answer come in, and a download result can only follow those.
    title.activate_update_plate();
    title.on_release_checked(result);
    title.on_content_checked({}, {});
    if (download) title.on_download_finished(*download);
    return title.update_state();
}

// Takes the place of the browser. The fixture's URL opener adds each address to urls and returns
// answer, so setting answer to false plays a browser that does not open.
struct Recorder {
    std::vector<std::string> urls;
    bool answer = true;
};

// Keeps the arguments of each request in calls, in the order path, package digest, certificate
// fingerprint, and replies with answer. A test can thus check both that a hand-off happened and
// that none did.
class FakeInstaller : public AndroidInstaller {
public:
    bool request_install(const std::string& apk_path, const std::string& sha256,
                         const std::string& certificate_sha256) override {
        calls.push_back({apk_path, sha256, certificate_sha256});
        return answer;
    }
    std::vector<std::vector<std::string>> calls;
    bool answer = true;
};

}  // namespace

TEST(AppUpdateClient, VersionsReadAsThreeNumbers) {
    // clang-format off
    struct Row { const char* a; const char* b; int expected; };
    // A version that is not exactly three numbers gives 0 whatever stands on the other side: "1.4"
    // against "1.0.0" is 0, not 1. Parts compare as numbers and not as text, so 1.2.3 is below
    // 1.10.0, and parts too large for 64 bits still compare. A small v and outer spaces are
    // accepted, a capital V is not.
    const Row rows[] = {
        {"1.2.3", "1.2.3", 0},        {"1.2.4", "1.2.3", 1},     {"1.2.3", "1.10.0", -1},
        {"2.0.1-beta", "2.0.1", 0},   {"v2.0.1", "2.0.0", 1},    {" 1.0.0 ", "0.9.9", 1},
        {"V2.0.0", "1.0.0", 0},       {"1.4", "1.0.0", 0},       {"1.4.2.1", "1.0.0", 0},
        {"1..3", "1.0.0", 0},         {"1.0.x", "0.0.1", 0},     {"0.0.1", "", 0},
        {"10000000000000000000000.0.0", "9999999999999999999999.0.0", 1},
        {"007.0.0", "7.0.0", 0},
    };
    // clang-format on
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.a) + " vs " + r.b);
        EXPECT_EQ(AppUpdateClient::compare_versions(r.a, r.b), r.expected);
    }
    EXPECT_EQ(AppUpdateClient::platform_key("Android"), "android");
    // A system without a key of its own may share one, as OpenBSD does with linux. The empty key
    // for Haiku is what parse_manifest answers with unsupported_platform below.
    EXPECT_EQ(AppUpdateClient::platform_key("OpenBSD"), "linux");
    EXPECT_EQ(AppUpdateClient::platform_key("macOS"), "macos");
    EXPECT_EQ(AppUpdateClient::platform_key("Haiku"), "");
}

TEST(AppUpdateClient, ManifestRulesGiveTheirStatusWords) {
    const JsonValue nothing = JsonValue::object();
    struct Row {
        const char* name;
        std::string bytes;
        const char* platform;
        const char* version;
        const char* status;
    };
    // Most refused rows change one thing in a manifest that would be accepted, so the status
    // belongs to that change. Where two things are wrong the order of the checks shows: Haiku with
    // malformed releases is unsupported_platform, so the platform is judged before releases is
    // read. A running version of "dev" cannot be compared, so it gives current and no offer. The
    // size limit itself is allowed, and one byte more is not.
    const Row rows[] = {
        {"newer release", manifest_with("linux"), "Linux", "1.0.0", "available"},
        {"equal version", manifest_with("linux"), "Linux", "1.2.0", "current"},
        {"running version unreadable", manifest_with("linux"), "Linux", "dev", "current"},
        {"not JSON", "{\"schema\": 1,", "Linux", "1.0.0", "invalid_manifest"},
        {"root is an array", "[1]", "Linux", "1.0.0", "invalid_manifest"},
        {"schema 2", manifest_with("linux", nothing, 2), "Linux", "1.0.0", "unsupported_manifest"},
        {"schema missing", "{\"releases\": {}}", "Linux", "1.0.0", "unsupported_manifest"},
        {"platform without key beats malformed releases", "{\"schema\": 1, \"releases\": 5}", "Haiku", "1.0.0",
         "unsupported_platform"},
        {"no entry for the platform", manifest_with("windows"), "Linux", "1.0.0", "invalid_manifest"},
        {"releases not an object", "{\"schema\": 1, \"releases\": []}", "Linux", "1.0.0", "invalid_manifest"},
        {"upper-case V", manifest_with("linux", {{"version", "V1.2.0"}}), "Linux", "1.0.0", "invalid_manifest"},
        {"two-part version", manifest_with("linux", {{"version", "1.2"}}), "Linux", "1.0.0", "invalid_manifest"},
        {"four-part version", manifest_with("linux", {{"version", "1.2.0.1"}}), "Linux", "1.0.0", "invalid_manifest"},
        {"empty url", manifest_with("linux", {{"url", ""}}), "Linux", "1.0.0", "invalid_manifest"},
        {"short hash", manifest_with("linux", {{"sha256", std::string(63, 'a')}}), "Linux", "1.0.0",
         "invalid_manifest"},
        {"size as text", manifest_with("linux", {{"size", "1000"}}), "Linux", "1.0.0", "invalid_manifest"},
        {"size 0", manifest_with("linux", {{"size", 0}}), "Linux", "1.0.0", "invalid_manifest"},
        {"size one over", manifest_with("linux", {{"size", AppUpdateClient::MAX_APK_BYTES + 1}}), "Linux", "1.0.0",
         "invalid_manifest"},
        {"size at the limit", manifest_with("linux", {{"size", AppUpdateClient::MAX_APK_BYTES}}), "Linux", "1.0.0",
         "available"},
        {"android without fingerprint", manifest_with("android", {{"certificate_sha256", nullptr}}), "Android", "1.0.0",
         "invalid_manifest"},
        {"android with a short fingerprint", manifest_with("android", {{"certificate_sha256", "ab:cd"}}), "Android",
         "1.0.0", "invalid_manifest"},
        {"expired", with_expiry("2001-01-01T00:00:00Z"), "Linux", "1.0.0", "manifest_expired"},
        {"expired even when it says current", with_expiry("2001-01-01T00:00:00Z"), "Linux", "1.2.0",
         "manifest_expired"},
        {"holds until later", with_expiry("2999-12-31T23:59:59Z"), "Linux", "1.0.0", "available"},
        {"an expiry without its Z", with_expiry("2999-12-31T23:59:59"), "Linux", "1.0.0", "invalid_manifest"},
        {"an expiry in another form", with_expiry("31/12/2999"), "Linux", "1.0.0", "invalid_manifest"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        UpdateResult result = AppUpdateClient::parse_manifest(r.bytes, r.platform, r.version);
        EXPECT_EQ(result.status, r.status);
        // Of the statuses parse_manifest gives here, only these two are successes. In particular,
        // current is no failure although there is nothing to offer.
        EXPECT_EQ(result.ok, std::string(r.status) == "available" || std::string(r.status) == "current");
    }

    // With nothing newer to offer, the JSON still has its release key, holding an empty object.
    UpdateResult current = AppUpdateClient::parse_manifest(manifest_with("linux"), "Linux", "1.2.0");
    EXPECT_EQ(current.to_json(), JsonValue::parse(R"({"ok": true, "status": "current", "release": {}})"));

    // Upper-case hex and a fingerprint written as colon-separated upper-case pairs are cleaned.
    std::string pairs;
    // Thirty-two pairs and 31 colons make 95 characters, which have to come out as 64 lower-case
    // ones.
    for (int i = 0; i < 32; ++i) pairs += (i ? ":" : "") + std::string("AB");
    // A fractional size is still a number and passes; 12.9 is cut to 12, not rounded to 13.
    UpdateResult android = AppUpdateClient::parse_manifest(
        manifest_with("android", {{"sha256", std::string(64, 'F')}, {"certificate_sha256", pairs}, {"size", 12.9}}),
        "Android", "1.0.0");
    ASSERT_EQ(android.status, "available");
    EXPECT_EQ(android.release->sha256, std::string(64, 'f'));
    std::string clean;
    for (int i = 0; i < 32; ++i) clean += "ab";
    EXPECT_EQ(android.release->certificate_sha256, clean);
    EXPECT_EQ(android.release->size, 12);
    // Other platforms carry no fingerprint, even when the manifest gives one.
    UpdateResult linux_release = AppUpdateClient::parse_manifest(
        manifest_with("linux", {{"certificate_sha256", FINGERPRINT}}), "Linux", "1.0.0");
    ASSERT_EQ(linux_release.status, "available");
    // The key must be missing altogether, not present with an empty value.
    EXPECT_FALSE(linux_release.to_json()["release"].contains("certificate_sha256"));
    EXPECT_EQ(linux_release.to_json()["release"]["notes"], "new hero");
}

// A client against the loopback server, trusting a test release key, on a user folder of its own.
class AppUpdateNetTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A proxy set in the environment would otherwise take the requests meant for the loopback
        // server.
        test_support::no_proxy_for_loopback();
        ASSERT_TRUE(signer.ok());
        // The server is given the folder while it is still empty, and the tests write their files
        // into it as they go.
        server = std::make_unique<test_support::HttpsServer>(served);
        ASSERT_TRUE(server->running()) << "the loopback HTTPS server did not start";
        old_user_dir = engine::Paths::user_dir();
        // The client keeps the newest release it has seen beyond its own lifetime. A temporary
        // user folder keeps such traces away from the real one and from the next test.
        engine::Paths::set_user_dir(user.path());
        engine::Os::set_url_opener([this](const std::string& url) {
            opened.urls.push_back(url);
            return opened.answer;
        });
        // Two separate kinds of trust are set here. The CA file lets the HTTPS connection to the
        // loopback server succeed, and the public key decides whether the manifest that comes over
        // it is believed.
        client.http().set_ca_file(server->cert());
        client.set_public_key_path(signer.public_key_path());
        client.set_platform_name("Linux");
        client.set_current_version("1.0.0");
        // Bounds a whole manifest request. A package download is held to its stall timeout and
        // least rate instead, so it may take longer than this.
        client.set_request_timeout(2.0);
        // The signals write to events in the order they fire, so a test can compare the whole
        // sequence. Checks and downloads both store into last, which therefore holds whichever
        // finished latest.
        client.check_started.connect([this] { events.push_back("check_started"); });
        client.check_finished.connect([this](const UpdateResult& r) {
            events.push_back("check_finished " + r.status);
            last = r;
        });
        client.download_started.connect([this] { events.push_back("download_started"); });
        client.download_finished.connect([this](const UpdateResult& r) {
            events.push_back("download_finished " + r.status);
            last = r;
        });
    }
    void TearDown() override {
        // The opener captures this fixture and the registered installer is one of its members.
        // Both have to be withdrawn before the fixture is destroyed, or a later call would reach a
        // dead object.
        engine::Os::set_url_opener({});
        AndroidInstaller::register_component(AppUpdateClient::ANDROID_PLUGIN_SINGLETON, nullptr);
        engine::Paths::set_user_dir(old_user_dir);
    }

    // Serves `bytes` as the manifest, signed with the test key.
    void serve_manifest(const std::string& bytes) {
        // The manifest is written before it is signed, because the signature covers the bytes of
        // the file as it stands. A test that wants the two to disagree changes one of them after
        // this call.
        ASSERT_TRUE(Files::write(served.file("app-update.json"), bytes));
        ASSERT_TRUE(signer.sign(served.file("app-update.json"), served.file("app-update.json.sig")));
    }
    std::string manifest_url() const { return server->url("/files/app-update.json"); }
    // A manifest whose Android release is `package`, served at /files/game.apk.
    void serve_package(const std::string& package, const JsonValue& fields = JsonValue::object()) {
        ASSERT_TRUE(Files::write(served.file("game.apk"), package));
        // Digest and size are taken from the package itself, so without overrides the download
        // passes. An override is signed along with the rest, so a false size or digest gets
        // through the check and shows only in the download.
        JsonValue f = {{"url", server->url("/files/game.apk")},
                       {"sha256", engine::Sha256::hex(package)},
                       {"size", package.size()}};
        // This loop only sets values. A null is passed on to manifest_with, which then erases the
        // field.
        for (const auto& [k, v] : fields.items()) f[k] = v;
        serve_manifest(manifest_with("android", f));
    }
    // Runs one check to its end and returns the result that check_finished left in last. Older
    // events are cleared first, so afterwards events holds this check alone.
    UpdateResult check() {
        events.clear();
        client.check_now(manifest_url());
        EXPECT_TRUE(test_support::poll_until(client.http(), [this] { return !client.is_busy(); }));
        return last;
    }
    // Works as check() does, but for a download. It relies on an earlier check having left a
    // verified release, and without one the result is no_verified_update.
    UpdateResult download() {
        events.clear();
        client.download_available();
        EXPECT_TRUE(test_support::poll_until(client.http(), [this] { return !client.is_busy(); }));
        return last;
    }
    // The result is true in every case and only lets a test wrap the call in ASSERT_TRUE.
    bool on_android_with_plugin() {
        client.set_platform_name("Android");
        AndroidInstaller::register_component(AppUpdateClient::ANDROID_PLUGIN_SINGLETON, &installer);
        return true;
    }

    // Members are destroyed in reverse order, so the client goes before the server, and the server
    // before the folder it serves from.
    test_support::ReleaseSigner signer;
    test_support::TempDir served;
    test_support::TempDir user;
    std::unique_ptr<test_support::HttpsServer> server;
    std::string old_user_dir;
    Recorder opened;
    FakeInstaller installer;
    AppUpdateClient client;
    std::vector<std::string> events;
    UpdateResult last;
};

TEST_F(AppUpdateNetTest, CheckTrustsOnlyASignedManifest) {
    // This key pair is sound, but the client has not been told of it, so its signatures must be
    // refused.
    test_support::ReleaseSigner stranger;
    ASSERT_TRUE(stranger.ok());
    const std::string good = manifest_with("linux");
    // In the oversized row the good manifest is padded with MAX_MANIFEST_BYTES spaces, so it
    // passes the limit by its own length. It is correctly signed, so its size alone makes it
    // unavailable.
    struct Row {
        const char* name;
        // Puts the served files in the state the row needs. The rows share one folder and one
        // client, so a row cannot count on a fresh start.
        std::function<void()> arrange;
        std::string url;  // "" for the served manifest
        const char* status;
    };
    // clang-format off
    const Row rows[] = {
        // (Not newer first: after a newer release was seen, an older one is a replay.)
        {"signed and not newer", [&] { serve_manifest(manifest_with("linux", {{"version", "1.0.0"}})); }, "", "current"},
        {"signed and newer", [&] { serve_manifest(good); }, "", "available"},
        {"signed by another key",
         [&] {
             // The manifest keeps its bytes and only the signature is replaced, so the key is the
             // one thing that differs from the accepted row.
             serve_manifest(good);
             ASSERT_TRUE(stranger.sign(served.file("app-update.json"), served.file("app-update.json.sig")));
         },
         "", "manifest_untrusted"},
        {"manifest changed after signing",
         [&] {
             serve_manifest(good);
             // A trailing space leaves the JSON meaning the same, but the signature covers bytes
             // and not meaning, so it no longer holds.
             ASSERT_TRUE(Files::write(served.file("app-update.json"), good + " "));
         },
         "", "manifest_untrusted"},
        {"signature missing",
         [&] {
             serve_manifest(good);
             ASSERT_TRUE(Files::remove(served.file("app-update.json.sig")));
         },
         "", "manifest_untrusted"},
        {"manifest missing", [&] { (void)Files::remove(served.file("app-update.json")); }, "", "manifest_unavailable"},
        {"manifest over 512 KiB",
         [&] { serve_manifest(good + std::string(AppUpdateClient::MAX_MANIFEST_BYTES, ' ')); }, "",
         "manifest_unavailable"},
        {"plain http address", [&] { serve_manifest(good); }, "http://127.0.0.1:1/app-update.json", "invalid_url"},
        {"package address not https",
         [&] { serve_manifest(manifest_with("linux", {{"url", "http://example.invalid/game.pkg"}})); }, "",
         "invalid_artifact_url"},
        {"signed but malformed", [&] { serve_manifest(manifest_with("linux", {{"size", 0}})); }, "",
         "invalid_manifest"},
    };
    // clang-format on
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        r.arrange();
        events.clear();
        // A new capture for each row, so the count below sees only the lines of this check.
        engine::LogCapture log;
        client.check_now(r.url.empty() ? manifest_url() : r.url);
        ASSERT_TRUE(test_support::poll_until(client.http(), [this] { return !client.is_busy(); }));
        EXPECT_EQ(events, (std::vector<std::string>{"check_started", std::string("check_finished ") + r.status}));
        // A check that does not end in available must also drop the release of an earlier one. The
        // second row leaves a verified release, and after the third there must be none.
        EXPECT_EQ(client.verified_release().has_value(), std::string(r.status) == "available");
        // Every failure is one line naming its status and why.
        const std::vector<std::string> errors = log.texts(engine::LogLevel::ERROR);
        if (last.ok) {
            EXPECT_TRUE(errors.empty()) << testing::PrintToString(errors);
        } else {
            ASSERT_EQ(errors.size(), 1u) << testing::PrintToString(errors);
            // Searching backwards from position 0 can match only at the start, so this tests for a
            // prefix.
            EXPECT_EQ(errors[0].rfind(std::string("AppUpdateClient: release check failed (") + r.status + "): ", 0), 0u)
                << errors[0];
            EXPECT_GT(errors[0].size(), std::string("AppUpdateClient: release check failed (): ").size() + 12);
        }
    }

    // Without a loadable key nothing is trusted; the key is asked before anything is sent.
    serve_manifest(good);
    // The frame lines are in order but the body holds no key, so this file exists and still cannot
    // be loaded, unlike missing.pem.
    ASSERT_TRUE(Files::write(user.file("broken.pem"), "-----BEGIN PUBLIC KEY-----\nAAAA\n-----END PUBLIC KEY-----\n"));
    for (const std::string& key : {user.file("missing.pem"), user.file("broken.pem")}) {
        client.set_public_key_path(key);
        EXPECT_EQ(check().status, "missing_public_key");
        EXPECT_EQ(client.http().pending_count(), 0u);
    }
}

TEST_F(AppUpdateNetTest, ACheckWhileBusyIsDroppedAndAGoodOneKeepsTheRelease) {
    serve_manifest(manifest_with("linux"));
    // Nothing is polled between these three calls, so the first check is still running when the
    // other two arrive. Both are dropped without a signal, which is why events holds a single
    // entry.
    client.check_now(manifest_url());
    client.check_now(manifest_url());
    client.download_available();
    EXPECT_EQ(events, (std::vector<std::string>{"check_started"}));
    ASSERT_TRUE(test_support::poll_until(client.http(), [this] { return !client.is_busy(); }));
    EXPECT_EQ(events, (std::vector<std::string>{"check_started", "check_finished available"}));
    EXPECT_EQ(client.manifest_url(), manifest_url());  // kept for later checks
    ASSERT_TRUE(client.verified_release());
    EXPECT_EQ(client.verified_release()->version, "1.2.0");
    EXPECT_EQ(last.to_json()["release"]["url"], "https://example.invalid/game.pkg");
}

TEST_F(AppUpdateNetTest, DesktopDownloadOpensTheBrowserAndNeverTheInstaller) {
    // The installer is registered although the platform is Linux. Its empty call list at the end
    // shows that the platform decides, not the presence of a plugin.
    AndroidInstaller::register_component(AppUpdateClient::ANDROID_PLUGIN_SINGLETON, &installer);
    // No check has run yet. The download ends at once, but it still sends both its signals, so a
    // listener waiting for the finish is not left hanging.
    EXPECT_EQ(download().status, "no_verified_update");
    EXPECT_EQ(events, (std::vector<std::string>{"download_started", "download_finished no_verified_update"}));

    serve_manifest(manifest_with("linux"));
    ASSERT_EQ(check().status, "available");
    // On a desktop the release's address is handed to the browser and the client fetches nothing
    // itself, so no package file may appear either.
    EXPECT_EQ(download().status, "download_opened");
    EXPECT_EQ(opened.urls, (std::vector<std::string>{"https://example.invalid/game.pkg"}));
    opened.answer = false;
    // A browser that does not open leaves the release verified: the next attempt reports the
    // failed open again and not no_verified_update.
    EXPECT_EQ(download().status, "download_open_failed");
    EXPECT_EQ(client.open_verified_download().status, "download_open_failed");

    EXPECT_EQ(client.request_android_install().status, "android_only");
    EXPECT_TRUE(installer.calls.empty());
    EXPECT_FALSE(Files::exists(AppUpdateClient::apk_path()));
    EXPECT_FALSE(Files::exists(AppUpdateClient::apk_tmp_path()));
}

TEST_F(AppUpdateNetTest, AndroidPackageIsCheckedBeforeItTakesThePlaceOfTheOldOne) {
    ASSERT_TRUE(on_android_with_plugin());
    const std::string package(70'000, 'p');
    // An older package is already in place, so each failing download can show that it leaves that
    // file alone.
    ASSERT_TRUE(Files::make_dirs(AppUpdateClient::update_dir()));
    ASSERT_TRUE(Files::write(AppUpdateClient::apk_path(), "old package"));

    struct Row {
        const char* name;
        JsonValue fields;
        const char* status;
    };
    // Length and digest are both checked. The first row declares 70,001 bytes for a body of
    // 70,000. The second declares the right length, so only the digest can refuse it.
    const Row rows[] = {
        {"declared size differs", {{"size", package.size() + 1}}, "size_mismatch"},
        {"same length, other digest", {{"sha256", std::string(64, '0')}}, "hash_mismatch"},
        {"package missing", {{"url", server->url("/files/nothing.apk")}}, "download_unavailable"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        serve_package(package, r.fields);
        ASSERT_EQ(check().status, "available");
        UpdateResult result = download();
        EXPECT_EQ(result.status, r.status);
        EXPECT_FALSE(result.ok);
        // The bytes arrive in a temporary file beside the package, and a failed download has to
        // remove it.
        EXPECT_FALSE(Files::exists(AppUpdateClient::apk_tmp_path()));
        // A missing file reads as empty text here, so the comparison also fails if the old package
        // was deleted.
        EXPECT_EQ(Files::read_all(AppUpdateClient::apk_path(), 1 << 20).value_or(""), "old package");
    }

    // With the true size and digest the same package is accepted and replaces the old one.
    serve_package(package);
    ASSERT_EQ(check().status, "available");
    UpdateResult done = download();
    // The result names where the package lies and which version it is, and carries no release
    // record.
    EXPECT_EQ(
        done.to_json(),
        JsonValue(
            {{"ok", true}, {"status", "downloaded"}, {"path", AppUpdateClient::apk_path()}, {"version", "1.2.0"}}));
    EXPECT_EQ(Files::read_all(AppUpdateClient::apk_path(), 1 << 20).value_or(""), package);
    EXPECT_FALSE(Files::exists(AppUpdateClient::apk_tmp_path()));
    // On Android the client fetches the package itself, so the browser is not involved.
    EXPECT_TRUE(opened.urls.empty());
}

TEST_F(AppUpdateNetTest, InstallerHandOffOnAndroid) {
    // Only the platform is set here, because the plugin is registered and withdrawn step by step
    // below.
    client.set_platform_name("Android");
    std::vector<std::string> handed;
    client.installer_handoff_finished.connect([&](const UpdateResult& r) { handed.push_back(r.status); });

    const std::string package(1000, 'p');
    serve_package(package);
    EXPECT_EQ(client.request_android_install().status, "no_verified_apk");  // nothing checked yet
    ASSERT_EQ(check().status, "available");
    EXPECT_EQ(client.request_android_install().status, "no_verified_apk");  // checked, not downloaded
    // A package laid there by hand (an earlier run, another program) is not the one verified.
    ASSERT_TRUE(Files::make_dirs(AppUpdateClient::update_dir()));
    ASSERT_TRUE(Files::write(AppUpdateClient::apk_path(), package));
    EXPECT_EQ(client.request_android_install().status, "no_verified_apk");
    // The plugin is there for the download and gone right after it. The next request therefore has
    // a verified package but no plugin to give it to.
    AndroidInstaller::register_component(AppUpdateClient::ANDROID_PLUGIN_SINGLETON, &installer);
    ASSERT_EQ(download().status, "downloaded");
    AndroidInstaller::register_component(AppUpdateClient::ANDROID_PLUGIN_SINGLETON, nullptr);

    // Without the plugin the release's address goes to the browser.
    EXPECT_EQ(client.request_android_install().status, "browser_opened");
    opened.answer = false;
    EXPECT_EQ(client.request_android_install().status, "installer_plugin_unavailable");
    // The failed attempt is listed as well, because the recorder notes the address before it
    // answers.
    EXPECT_EQ(opened.urls, (std::vector<std::string>(2, server->url("/files/game.apk"))));

    AndroidInstaller::register_component(AppUpdateClient::ANDROID_PLUGIN_SINGLETON, &installer);
    EXPECT_EQ(client.request_android_install().status, "installer_opened");
    installer.answer = false;
    // A plugin that refuses gives a status of its own, apart from a missing plugin, and does not
    // fall back to the browser.
    EXPECT_EQ(client.request_android_install().status, "installer_rejected");
    ASSERT_EQ(installer.calls.size(), 2u);
    // The installer gets an absolute path along with the digest and the fingerprint from the
    // signed manifest, so it is given what it needs to compare the file for itself.
    EXPECT_EQ(installer.calls[0],
              (std::vector<std::string>{std::filesystem::absolute(AppUpdateClient::apk_path()).string(),
                                        engine::Sha256::hex(package), FINGERPRINT}));
    // Each of the seven requests sends one signal, refused ones included: three without a verified
    // package, two without the plugin and two with it.
    EXPECT_EQ(handed,
              (std::vector<std::string>{"no_verified_apk", "no_verified_apk", "no_verified_apk", "browser_opened",
                                        "installer_plugin_unavailable", "installer_opened", "installer_rejected"}));
}

// Only the package of the release verified now is handed on, and only the very file whose bytes
// were hashed as they arrived: a package rewritten or swapped since is not handed on.
TEST_F(AppUpdateNetTest, OnlyThePackageOfTheVerifiedReleaseIsHandedOn) {
    ASSERT_TRUE(on_android_with_plugin());
    const std::string first(2000, 'a');
    serve_package(first, {{"version", "9.9.9"}});
    ASSERT_EQ(check().status, "available");
    ASSERT_EQ(download().status, "downloaded");

    // A newer release is checked, and its download fails: the older package stays on disk but is
    // not the verified release's.
    const std::string second(2000, 'b');
    // By number 9.9.10 is newer than 9.9.9, though as text it would sort before it, so the
    // manifest is not taken for a replay. The digest belongs to other bytes, so the download of
    // second must fail although its length is right.
    serve_package(second, {{"version", "9.9.10"}, {"sha256", engine::Sha256::hex("not the package")}});
    ASSERT_EQ(check().status, "available");
    EXPECT_EQ(download().status, "hash_mismatch");
    EXPECT_EQ(Files::read_all(AppUpdateClient::apk_path(), 1 << 20).value_or(""), first);
    // The file on disk is whole and was verified once, but for 9.9.9. The check for 9.9.10 has
    // replaced the verified release, so the older package may no longer be handed on.
    EXPECT_EQ(client.request_android_install().status, "no_verified_apk");
    EXPECT_TRUE(installer.calls.empty());

    // The same release again, downloaded, then swapped on disk before the hand-off (even for
    // the very same bytes: only a new download makes a package verified again).
    serve_package(second, {{"version", "9.9.10"}});
    ASSERT_EQ(check().status, "available");
    auto swap_in = [](const std::string& bytes) {
        // The bytes go through a second file that takes the package's place, so even equal bytes
        // end up in a file other than the one that was hashed.
        ASSERT_TRUE(Files::write_atomic(AppUpdateClient::apk_path(), bytes, AppUpdateClient::apk_path() + ".swap"));
    };
    for (const std::string& other : {std::string(2000, 'c'), second}) {
        // Each round starts from a fresh download. Without it the second refusal could still be
        // due to the first swap.
        ASSERT_EQ(download().status, "downloaded");
        swap_in(other);
        EXPECT_EQ(client.request_android_install().status, "no_verified_apk");
    }
    ASSERT_EQ(download().status, "downloaded");
    // This time the file is rewritten in place, keeping 1000 of its 2000 bytes, instead of being
    // replaced by another.
    ASSERT_TRUE(Files::write(AppUpdateClient::apk_path(), second.substr(0, 1000)));  // cut short
    EXPECT_EQ(client.request_android_install().status, "no_verified_apk");
    EXPECT_TRUE(installer.calls.empty());
    // A new download makes the package verified again, and the one installer call of the whole
    // test carries the digest of second.
    ASSERT_EQ(download().status, "downloaded");
    EXPECT_EQ(client.request_android_install().status, "installer_opened");
    ASSERT_EQ(installer.calls.size(), 1u);
    EXPECT_EQ(installer.calls[0][1], engine::Sha256::hex(second));
}

// A server in the middle can neither fill the disk past the signed size, nor hold the download
// for ever, nor lead it to plain http; a slow but moving download is not cut off.
TEST_F(AppUpdateNetTest, HostilePackageAnswersLeaveTheOldPackageAndNothingElse) {
    ASSERT_TRUE(on_android_with_plugin());
    // A body that stops is given up after one second without data, which keeps the stalled row
    // short.
    client.set_stall_timeout(1.0);
    const std::string package(300'000, 'p');
    ASSERT_TRUE(Files::make_dirs(AppUpdateClient::update_dir()));
    ASSERT_TRUE(Files::write(AppUpdateClient::apk_path(), "old package"));
    // The mode is a part of the path and picks how the server misbehaves.
    auto hostile = [this](const char* mode) {
        return server->url(std::string("/hostile/") + mode + "/game.apk/game.apk");
    };
    struct Row {
        const char* name;
        std::string url;
        const char* status;
    };
    // Too many bytes end in size_mismatch, while a body that stops or a redirect away from https
    // ends in download_unavailable. The manifest declares the true size and digest in each row, so
    // the fault lies in the answer alone.
    const Row rows[] = {
        {"endless body", hostile("endless"), "size_mismatch"},
        {"body larger than declared", hostile("double"), "size_mismatch"},
        {"stalled body", hostile("stall"), "download_unavailable"},
        {"redirect to http", hostile("redirect-http"), "download_unavailable"},
    };
    uint64_t largest_seen = 0;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        serve_package(package, {{"url", r.url}});
        ASSERT_EQ(check().status, "available");
        // Started directly and not through download(), because the temporary file has to be
        // measured between polls.
        client.download_available();
        // Watch the download stage while it runs: never more than the signed size on disk.
        const bool done = test_support::poll_until(client.http(), [&] {
            // The temporary file may not exist yet or may be gone already. Then there is no size
            // and the largest one seen stays as it is.
            if (auto size = Files::size(AppUpdateClient::apk_tmp_path())) largest_seen = std::max(largest_seen, *size);
            return !client.is_busy();
        });
        ASSERT_TRUE(done);
        EXPECT_EQ(last.status, r.status);
        EXPECT_FALSE(Files::exists(AppUpdateClient::apk_tmp_path()));
        EXPECT_EQ(Files::read_all(AppUpdateClient::apk_path(), 1 << 20).value_or(""), "old package");
        EXPECT_EQ(client.request_android_install().status, "no_verified_apk");
    }
    // The largest size over all rows may reach 300,000 bytes but not pass it, so surplus bytes
    // must be refused before they are written and not cleaned up afterwards.
    EXPECT_LE(largest_seen, package.size());
    EXPECT_TRUE(installer.calls.empty());

    // Slower than the manifest's whole-request bound, never stalled: it arrives.
    client.set_request_timeout(1.0);
    serve_package(package, {{"url", hostile("trickle")}});
    ASSERT_EQ(check().status, "available");
    EXPECT_EQ(download().status, "downloaded");
    EXPECT_EQ(Files::read_all(AppUpdateClient::apk_path(), 1 << 20).value_or(""), package);
}

// A signed manifest that is expired, or older than a release this player's game has seen, is
// a failure with its line, never "up to date"; the memory of the newest release outlives the run.
TEST_F(AppUpdateNetTest, AReplayedOrExpiredReleaseManifestIsNoUpToDate) {
    using State = TitleScreen::UpdateState;
    // The running version lies between the two releases served next: 1.0.0 is older and gives
    // current, 1.2.0 is newer, gives available and is remembered.
    client.set_current_version("1.1.0");
    // Before anything newer was seen, an older release is taken as a server that is behind.
    serve_manifest(manifest_with("linux", {{"version", "1.0.0"}}));
    EXPECT_EQ(check().status, "current");
    serve_manifest(manifest_with("linux", {{"version", "1.2.0"}}));
    ASSERT_EQ(check().status, "available");
    EXPECT_EQ(AppUpdateClient::seen_release(), "1.2.0");

    struct Row {
        const char* name;
        std::string manifest;
        const char* status;
        const char* log;  // the start of the one error line
    };
    // The running release 1.1.0 would count as current by its version alone, and only the
    // remembered 1.2.0 turns it into stale_manifest. The expired row names 1.2.0 itself, which is
    // not older than the one seen, so only its date can refuse it.
    const Row rows[] = {
        {"an older release replayed", manifest_with("linux", {{"version", "1.0.0"}}), "stale_manifest",
         "AppUpdateClient: release check failed (stale_manifest): the manifest names 1.0.0, older than 1.2.0 seen "
         "before"},
        {"the running release replayed", manifest_with("linux", {{"version", "1.1.0"}}), "stale_manifest",
         "AppUpdateClient: release check failed (stale_manifest): the manifest names 1.1.0"},
        {"the newer release, expired", with_expiry("2001-01-01T00:00:00Z"), "manifest_expired",
         "AppUpdateClient: release check failed (manifest_expired): the manifest expired at 2001-01-01T00:00:00Z"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        serve_manifest(r.manifest);
        engine::LogCapture log;
        UpdateResult result = check();
        EXPECT_EQ(result.status, r.status);
        EXPECT_FALSE(result.ok);
        // The release found before the loop must not outlive a failed check, or a download could
        // still be started from it.
        EXPECT_FALSE(client.verified_release());
        const std::vector<std::string> errors = log.texts(engine::LogLevel::ERROR);
        ASSERT_EQ(errors.size(), 1u) << testing::PrintToString(errors);
        EXPECT_EQ(errors[0].rfind(r.log, 0), 0u) << errors[0];
        EXPECT_EQ(told(result), State::FAILED);
        // A refused manifest must not move the memory, in particular not back to the older version
        // it names.
        EXPECT_EQ(AppUpdateClient::seen_release(), "1.2.0");
        EXPECT_FALSE(Files::exists(AppUpdateClient::apk_path()));
    }

    // A newer release moves the memory on; a later run of the game (a new client) still knows it.
    serve_manifest(manifest_with("linux", {{"version", "1.3.0"}}));
    ASSERT_EQ(check().status, "available");
    // This client has made no check of its own, so it can know of 1.3.0 only from what the first
    // one stored. It needs the same trust settings, since those belong to each client.
    AppUpdateClient later;
    later.http().set_ca_file(server->cert());
    later.set_public_key_path(signer.public_key_path());
    later.set_platform_name("Linux");
    later.set_current_version("1.1.0");
    later.set_request_timeout(2.0);
    UpdateResult replayed;
    later.check_finished.connect([&](const UpdateResult& r) { replayed = r; });
    // This equals the running version, so a client without the memory would answer current.
    serve_manifest(manifest_with("linux", {{"version", "1.1.0"}}));
    later.check_now(manifest_url());
    ASSERT_TRUE(test_support::poll_until(later.http(), [&] { return !later.is_busy(); }));
    EXPECT_EQ(replayed.status, "stale_manifest");
}

// The package keeps a least rate on the game's clock: a server that sends part of it and then
// trickles nothing is cut one window later (here a simulated half minute in a blink), the old
// package stays, and the title says the update failed. Leaving the title cancels a download.
TEST_F(AppUpdateNetTest, ATrickledPackageIsCutWithinItsBoundAndLeavingCancelsIt) {
    using State = TitleScreen::UpdateState;
    ASSERT_TRUE(on_android_with_plugin());
    engine::FakeClock clock;
    // From here on time passes only as the test advances it, so the rate window can run out
    // without real waiting.
    engine::ClockScope clock_scope(&clock);
    const std::string package(300'000, 'p');
    ASSERT_TRUE(Files::make_dirs(AppUpdateClient::update_dir()));
    ASSERT_TRUE(Files::write(AppUpdateClient::apk_path(), "old package"));
    serve_package(package, {{"url", server->url("/hostile/stall/game.apk/game.apk")}});
    ASSERT_EQ(check().status, "available");

    engine::LogCapture log;
    const uint64_t start = clock.ticks_msec();
    client.download_available();
    // Each round polls once, moves the game's clock by half a second and really sleeps for one
    // millisecond, so 60 rounds make a simulated half minute. The cap of 5000 rounds, 2500
    // simulated seconds, ends the loop if the client never gives up.
    for (int i = 0; i < 5000 && client.is_busy(); ++i) {
        client.http().poll();
        clock.advance_msec(500);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_FALSE(client.is_busy());
    EXPECT_EQ(last.status, "download_unavailable");
    const double took_s = static_cast<double>(clock.ticks_msec() - start) / 1000.0;
    // The time is bounded on both sides: the server gets at least one full window before it is
    // cut, and the cut comes no later than the limit worked out for 300,000 bytes.
    EXPECT_GE(took_s, AppUpdateClient::RATE_WINDOW);
    EXPECT_LE(took_s, AppUpdateClient::package_pace(static_cast<int64_t>(package.size())).limit_s);
    const std::vector<std::string> errors = log.texts(engine::LogLevel::ERROR);
    ASSERT_EQ(errors.size(), 1u) << testing::PrintToString(errors);
    EXPECT_EQ(errors[0].rfind("AppUpdateClient: package download failed (download_unavailable): could not download "
                              "the package (timeout: ",
                              0),
              0u)
        << errors[0];
    // The reason has to name the rate rule, which tells this cut apart from other timeouts.
    EXPECT_NE(errors[0].find("least rate"), std::string::npos) << errors[0];
    // The title is given a successful release check first, so FAILED can come only from the
    // download result.
    UpdateResult available = UpdateResult::success("available");
    EXPECT_EQ(told(available, &last), State::FAILED);
    EXPECT_FALSE(Files::exists(AppUpdateClient::apk_tmp_path()));
    EXPECT_EQ(Files::read_all(AppUpdateClient::apk_path(), 1 << 20).value_or(""), "old package");

    // A stalled download the player walks away from.
    ASSERT_EQ(check().status, "available");
    client.download_available();
    // One poll moves the transfer on without finishing it, so the cancel meets a download that is
    // still running.
    client.http().poll();
    EXPECT_TRUE(client.is_busy());
    client.cancel_download();
    // A cancelled download also ends through download_finished, so the client is polled until idle
    // before last is read.
    ASSERT_TRUE(test_support::poll_until(client.http(), [this] { return !client.is_busy(); }));
    EXPECT_EQ(last.status, "download_cancelled");
    EXPECT_FALSE(Files::exists(AppUpdateClient::apk_tmp_path()));
    EXPECT_EQ(Files::read_all(AppUpdateClient::apk_path(), 1 << 20).value_or(""), "old package");
    EXPECT_EQ(client.request_android_install().status, "no_verified_apk");
    EXPECT_TRUE(installer.calls.empty());
}

TEST(AppUpdateService, OwnsItsClientAndAnswersWithoutOne) {
    AppUpdateService service;
    // The service makes its client on construction and holds it as a child. The checks below also
    // show that making it sends no request.
    ASSERT_NE(service.client(), nullptr);
    EXPECT_EQ(service.client()->name(), "AppUpdateClient");
    EXPECT_EQ(service.client()->parent(), &service);
    EXPECT_EQ(service.client()->manifest_url(), AppUpdateClient::DEFAULT_MANIFEST_URL);
    EXPECT_EQ(service.client()->http().pending_count(), 0u);

    // Taking the child out hands over its ownership, and the reset destroys it, so the service is
    // left without a client.
    service.remove_child(service.client()).reset();
    // These two return nothing and must simply do no work without a client. The install request
    // has a result to return, so it answers service_unavailable.
    service.check_now("https://127.0.0.1:1/app-update.json");
    service.download_available();
    UpdateResult r = service.request_android_install();
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.status, "service_unavailable");
}
