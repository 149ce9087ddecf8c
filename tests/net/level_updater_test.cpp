/*
 * Runs a LevelUpdater against a loopback HTTPS server and checks what ends up on disk, in the log,
 * in its signals and on the title screen. The fixture keeps one folder of served files plus user
 * and packaged folders, and a test builds a JSON manifest, serves the files it lists, signs it,
 * runs a check and compares the results. The ledger in the user levels folder records installed
 * versions, and a signed copy of the last installing manifest lies beside it. A manifest must be
 * published after its entries are complete, because the signature covers the bytes on disk. The
 * service tests use the updater inside a LevelUpdateService, driven by the frame steps of a scene
 * tree.
 */
#include "src/net/level_updater.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/clock.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/crypto/sha256.hpp"
#include "engine/io/files.hpp"
#include "engine/io/json.hpp"
#include "engine/io/paths.hpp"
#include "services/level_update_service.hpp"
#include "src/campaign/campaign_data.hpp"
#include "src/ui/title/title_screen.hpp"
#include "support/https_server.hpp"
#include "support/release_signer.hpp"
#include "support/temp_dir.hpp"

using engine::Files;
using engine::JsonValue;
using engine::Sha256;

namespace {

using Ids = std::vector<std::string>;

// The same id and version give the same bytes on each call, so a test can offer a level and later
// compare the installed file against a second call. A new version changes the text and so the
// hash.
std::string level_bytes(const std::string& id, int version) {
    return "{\"id\": \"" + id + "\", \"version\": " + std::to_string(version) + ", \"rows\": []}\n";
}

// A graph of two nodes: one on the level `first`, one on `second` ("" for no mission).
std::string campaign_bytes(const std::string& first, const std::string& second = "") {
    // Both nodes have a position and the link runs one way, from susa to pasargadae, so the graph
    // has no cycle. With the default `second`, pasargadae carries an empty level_id, which the
    // updater accepts as a node that needs no level file.
    return "{\"nodes\": [{\"id\": \"susa\", \"connects_to\": [\"pasargadae\"], \"pos\": [0.1, 0.5], \"level_id\": \"" +
        first + "\"}, {\"id\": \"pasargadae\", \"connects_to\": [], \"pos\": [0.9, 0.5], \"level_id\": \"" + second +
        "\"}]}";
}

}  // namespace

// An updater against the loopback server, trusting a test release key, with user and packaged
// folders of its own (the packaged levels folder holds "oldroad").
class LevelUpdaterTest : public ::testing::Test {
protected:
    // The old folders are read before the new ones are set, because the paths are shared by the
    // whole process and TearDown puts them back.
    void SetUp() override {
        test_support::no_proxy_for_loopback();
        ASSERT_TRUE(signer.ok());
        server = std::make_unique<test_support::HttpsServer>(served);
        ASSERT_TRUE(server->running()) << "the loopback HTTPS server did not start";
        old_user_dir = engine::Paths::user_dir();
        old_data_dir = engine::Paths::data_dir();
        engine::Paths::set_user_dir(user.path());
        engine::Paths::set_data_dir(data.path());
        ASSERT_TRUE(Files::make_dirs(data.file("levels")));
        // This level exists in the packaged folder alone and is offered by no manifest here, so a
        // graph that names "oldroad" passes only if the updater also looks among the packaged
        // levels.
        ASSERT_TRUE(Files::write(data.file("levels/oldroad.json"), level_bytes("oldroad", 1)));

        // The updater has to trust the loopback server's own certificate, or every check would end
        // at the TLS handshake, as the last part of the hostile answers test shows.
        updater.http().set_ca_file(server->cert());
        updater.set_public_key_path(signer.public_key_path());
        // Two seconds bound the rows in which the server stalls or stays silent, since those end
        // only through the timeout.
        updater.set_request_timeout(2.0);
        updater.check_started.connect([this] { events.push_back("check_started"); });
        updater.campaign_mounted.connect([this] {
            events.push_back("campaign_mounted");
            // The ledger is read inside the handler, so the string holds what was on disk at the
            // moment of the signal and not what the finished check left there.
            ledger_at_campaign_mounted = read(ledger_path());
        });
        updater.check_finished.connect([this](const Ids& m, const Ids& r) {
            events.push_back("check_finished");
            mounted = m;
            rejected = r;
        });
    }
    // Runs after a failed test as well, so the folders of one test do not leak into the next.
    void TearDown() override {
        engine::Paths::set_user_dir(old_user_dir);
        engine::Paths::set_data_dir(old_data_dir);
    }

    // Serves `file` with `bytes` at the base address.
    void serve(const std::string& file, const std::string& bytes) {
        // A failed ASSERT leaves only the function it stands in. The test that called this helper
        // goes on unless it wraps the call in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(Files::write(served.file(file), bytes));
    }
    // Serves the level and lists it in `manifest` with its true hash (or `hash`).
    void offer_level(JsonValue& manifest, const std::string& id, int version, const std::string& bytes,
                     const std::string& hash = "") {
        // The file is written under the id, so an id such as "campaign" or "manifest" overwrites
        // the served file of that name.
        serve(id + ".json", bytes);
        // Entries are appended, and the order of the calls is the order in which the tests expect
        // ids in `mounted` and `rejected`. Passing a hash other than that of the bytes makes a
        // download that arrives whole and is still refused.
        manifest["levels"].push_back(
            {{"id", id}, {"hash", hash.empty() ? Sha256::hex(bytes) : hash}, {"version", version}});
    }
    void offer_campaign(JsonValue& manifest, int version, const std::string& bytes) {
        serve("campaign.json", bytes);
        // Assignment replaces an earlier campaign entry, so one manifest object can be reused to
        // offer another graph version, while a second offer_level call would add a second entry.
        manifest["campaign"] = {{"version", version}, {"hash", Sha256::hex(bytes)}};
    }
    // Serves the manifest signed with the test key.
    void publish(const JsonValue& manifest) { publish_bytes(engine::Json::write_pretty(manifest)); }
    void publish_bytes(const std::string& bytes) {
        // The manifest has to be on disk before it is signed. Writing it again later leaves a
        // signature that belongs to the earlier bytes.
        serve("manifest.json", bytes);
        ASSERT_TRUE(signer.sign(served.file("manifest.json"), served.file("manifest.json.sig")));
    }
    void check() { check_at(server->url("/files/")); }
    // A check that installs ridge v5 and a v5 graph naming it.
    void install_ridge_v5() {
        // Gives the rollback and replay tests a floor of version 5 for both a level and the graph.
        // The graph names ridge, which exists only once this same check has mounted it, so levels
        // must be handled before the graph.
        JsonValue manifest = empty_manifest();
        offer_level(manifest, "ridge", 5, level_bytes("ridge", 5));
        offer_campaign(manifest, 5, campaign_bytes("oldroad", "ridge"));
        publish(manifest);
        check();
        ASSERT_EQ(mounted, (Ids{"ridge", "campaign"}));
    }
    void check_at(const std::string& base) {
        // Each check starts from an empty event list and from "unset" in both id lists. A check
        // that never reports would leave "unset" there and fail a comparison with an empty list,
        // where leftovers or blanks could pass.
        events.clear();
        mounted = {"unset"};
        rejected = {"unset"};
        updater.check_for_updates(base);
        // No scene tree steps this updater, so the loop polls its HTTP client by hand until the
        // check is over. A refused base address may end the check before the first poll, and the
        // loop then has nothing to wait for.
        ASSERT_TRUE(test_support::poll_until(updater.http(), [this] { return !updater.is_busy(); }));
        ASSERT_EQ(events.back(), "check_finished");
    }
    // What the title's update plate shows for the last check's result.
    TitleScreen::UpdateState told() const {
        TitleScreen title;  // no services: the checks it starts go nowhere
        // The plate is activated first so that the title is waiting for a result when it arrives.
        // A new screen is built on each call, so the state follows from this check's two lists and
        // failure text and not from an earlier one.
        title.activate_update_plate();
        title.on_content_checked(mounted, rejected, updater.last_failure());
        return title.update_state();
    }

    // "levels" is set to an explicit empty array, so a manifest that offers no level still has a
    // list there. Tests that want the key absent build their own object.
    static JsonValue empty_manifest() { return {{"manifest_version", 1}, {"levels", JsonValue::array()}}; }
    static std::string read(const std::string& path) { return Files::read_all(path, 16 << 20).value_or("<none>"); }
    std::string installed(const std::string& name) const { return read(user.file("levels/" + name)); }
    std::string ledger_path() const { return user.file("levels/_installed.json"); }
    // Returns the names in the order list_dir gives them, and an empty list when the folder cannot
    // be listed. The tests compare the whole list, so an unexpected extra file also fails them.
    std::vector<std::string> user_level_files() const {
        std::vector<std::string> names;
        for (const auto& e : Files::list_dir(user.file("levels")).value_or({})) names.push_back(e.name);
        return names;
    }

    test_support::ReleaseSigner signer;
    test_support::TempDir served;
    test_support::TempDir user;
    test_support::TempDir data;
    // Declared after the folders, so it is destroyed before them and the server does not outlive
    // the folder it serves from.
    std::unique_ptr<test_support::HttpsServer> server;
    std::string old_user_dir;
    std::string old_data_dir;
    LevelUpdater updater;
    std::vector<std::string> events;
    Ids mounted;
    Ids rejected;
    // Not cleared by check_at, so it keeps the value of the last campaign_mounted signal, even
    // across later checks that mount no graph.
    std::string ledger_at_campaign_mounted;
};

TEST_F(LevelUpdaterTest, GoodCheckMountsLevelsThenTheGraphAndWritesTheLedger) {
    JsonValue manifest = empty_manifest();
    const std::string ridge = level_bytes("ridge", 2);
    const std::string pass = level_bytes("pass", 1);
    offer_level(manifest, "ridge", 2, ridge);
    offer_level(manifest, "pass", 1, pass);
    // The graph names a level mounted in this run and one that is only packaged.
    const std::string graph = campaign_bytes("pass", "oldroad");
    // The campaign version is separate from the level versions. Here it is 3 while the levels are
    // at 2 and 1, which shows in the ledger.
    offer_campaign(manifest, 3, graph);
    publish(manifest);

    engine::LogCapture log;
    check();
    // Levels come in manifest order and the graph last, because it may name levels mounted in the
    // same run. The ledger instead has its keys sorted, so "pass" stands before "ridge" there.
    EXPECT_EQ(mounted, (Ids{"ridge", "pass", "campaign"}));
    EXPECT_EQ(rejected, Ids{});
    EXPECT_EQ(events, (Ids{"check_started", "campaign_mounted", "check_finished"}));
    // The event comes once the ledger records the new graph.
    EXPECT_EQ(ledger_at_campaign_mounted, R"({"campaign":3,"levels":{"pass":1,"ridge":2},"schema":2})");
    EXPECT_EQ(installed("ridge.json"), ridge);
    EXPECT_EQ(installed("pass.json"), pass);
    EXPECT_EQ(installed("campaign.json"), graph);
    EXPECT_EQ(read(ledger_path()), R"({"campaign":3,"levels":{"pass":1,"ridge":2},"schema":2})");
    EXPECT_EQ(user_level_files(),
              (Ids{"_installed.json", "_installed.manifest", "_installed.manifest.sig", "campaign.json", "pass.json",
                   "ridge.json"}));
    // The signed manifest of the check is kept beside the ledger, byte for byte.
    EXPECT_EQ(installed("_installed.manifest"), read(served.file("manifest.json")));
    // Both files are kept because the copy counts only while its signature verifies, as the
    // rollback test shows with a forged one.
    EXPECT_EQ(installed("_installed.manifest.sig"), read(served.file("manifest.json.sig")));
    EXPECT_EQ(updater.last_failure(), "");
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(LevelLoader::installed_version("ridge"), 2);

    // The same manifest again finds everything installed and intact: nothing mounted, nothing written.
    const std::string ledger_before = read(ledger_path());
    check();
    EXPECT_EQ(mounted, Ids{});
    EXPECT_EQ(rejected, Ids{});
    // With nothing new to install there is no campaign_mounted between start and finish, so
    // listeners do not reload a graph that has not changed.
    EXPECT_EQ(events, (Ids{"check_started", "check_finished"}));
    EXPECT_EQ(read(ledger_path()), ledger_before);
}

TEST_F(LevelUpdaterTest, VersionsDecideWhatIsFetchedAgain) {
    ASSERT_TRUE(Files::make_dirs(user.file("levels")));
    // "newer" is in the ledger but not in the manifest. It checks that a level the manifest does
    // not mention keeps both its file and its ledger entry.
    ASSERT_TRUE(Files::write(user.file("levels/newer.json"), level_bytes("newer", 5)));
    ASSERT_TRUE(Files::write(user.file("levels/intact.json"), level_bytes("intact", 2)));
    ASSERT_TRUE(Files::write(user.file("levels/altered.json"), "damaged"));
    // An older flat ledger, with keys that are not level ids.
    const std::string flat = R"({"newer": 5, "intact": 2.7, "altered": 2, "deleted": 2, "Bad Key": 9, "x": "2"})";
    // Fractions are cut off, so "intact": 2.7 counts as version 2 and equals the offered 2. "Bad
    // Key" is not a level id and "x" holds a string instead of a number, so neither reaches the
    // new ledger.
    ASSERT_TRUE(Files::write(ledger_path(), flat));

    JsonValue manifest = empty_manifest();
    offer_level(manifest, "intact", 2, level_bytes("intact", 2));    // same version, intact: skipped
    offer_level(manifest, "altered", 2, level_bytes("altered", 2));  // same version, damaged: again
    offer_level(manifest, "deleted", 2, level_bytes("deleted", 2));  // same version, gone: again
    offer_level(manifest, "fresh", 1, level_bytes("fresh", 1));
    publish(manifest);

    check();
    // Three of the four offers are fetched. An equal version alone does not skip a level, because
    // the installed file must also still match the manifest's hash.
    EXPECT_EQ(mounted, (Ids{"altered", "deleted", "fresh"}));
    EXPECT_EQ(rejected, Ids{});
    EXPECT_EQ(installed("newer.json"), level_bytes("newer", 5));
    EXPECT_EQ(installed("altered.json"), level_bytes("altered", 2));
    // Written in the schema-2 form: the flat ledger's level ids kept, the rest dropped.
    EXPECT_EQ(read(ledger_path()),
              R"({"campaign":-1,"levels":{"altered":2,"deleted":2,"fresh":1,"intact":2,"newer":5},"schema":2})");
}

TEST_F(LevelUpdaterTest, RefusedDownloadsNeverReplaceTheInstalledCopy) {
    ASSERT_TRUE(Files::make_dirs(user.file("levels")));
    ASSERT_TRUE(Files::write(user.file("levels/ridge.json"), level_bytes("ridge", 1)));
    ASSERT_TRUE(Files::write(ledger_path(), R"({"ridge": 1})"));

    JsonValue manifest = empty_manifest();
    // The version is newer and the file arrives whole, but the listed hash belongs to other text,
    // so the hash comparison is what refuses it.
    offer_level(manifest, "ridge", 2, level_bytes("ridge", 2), Sha256::hex("something else"));
    offer_level(manifest, "absent", 1, "");
    // offer_level has just written this file and listed it. Removing it afterwards leaves a valid
    // entry whose address answers 404.
    ASSERT_TRUE(Files::remove(served.file("absent.json")));
    // One byte over the limit: 8388608 + 1 = 8388609 spaces. The listed hash is the true one, so
    // the size is the only reason left to refuse it.
    const std::string huge(LevelUpdater::MAX_LEVEL_BYTES + 1, ' ');
    offer_level(manifest, "huge", 1, huge);
    // Entries skipped without a report: never requested, in neither list.
    serve("x.json", "{}");
    // Each of these entries breaks one rule: an id with path characters, an id with a capital
    // letter, a hash of 63 digits where SHA-256 has 64, a version below 1, and an entry that is
    // not an object.
    manifest["levels"].push_back({{"id", "../x"}, {"hash", Sha256::hex("{}")}, {"version", 1}});
    manifest["levels"].push_back({{"id", "Mission1"}, {"hash", Sha256::hex("{}")}, {"version", 1}});
    manifest["levels"].push_back({{"id", "short"}, {"hash", std::string(63, 'a')}, {"version", 1}});
    manifest["levels"].push_back({{"id", "zero"}, {"hash", Sha256::hex("{}")}, {"version", 0}});
    manifest["levels"].push_back("not an entry");
    publish(manifest);

    engine::LogCapture log;
    check();
    EXPECT_EQ(mounted, Ids{});
    // A well-formed entry whose download fails is reported here, in manifest order. The malformed
    // entries below it in the manifest are absent from this list.
    EXPECT_EQ(rejected, (Ids{"ridge", "absent", "huge"}));
    // One line for each refused file, naming why.
    EXPECT_EQ(
        log.texts(),
        (Ids{"LevelUpdater: hash mismatch for level 'ridge' — discarding download.",
             "LevelUpdater: could not download level 'absent' (http_error: HTTP 404) — keeping the installed copy.",
             "LevelUpdater: could not download level 'huge' (too_large: body larger than 8388608 bytes) — keeping "
             "the installed copy."}));
    EXPECT_EQ(installed("ridge.json"), level_bytes("ridge", 1));
    EXPECT_EQ(read(ledger_path()), R"({"ridge": 1})");  // nothing mounted: the old ledger stays
    // Neither the manifest nor its signature is kept when nothing was mounted. The kept copy
    // belongs to a check that installed something.
    EXPECT_EQ(user_level_files(), (Ids{"_installed.json", "ridge.json"}));
    // With the id "../x" the path "levels/../x.json" would lead here, one folder above the levels.
    EXPECT_FALSE(Files::exists(user.file("x.json")));
}

TEST_F(LevelUpdaterTest, AnUntrustedOrUnreadableManifestEndsTheCheck) {
    // A second valid key pair. Its signatures are well formed, so what fails is the match with the
    // key the updater trusts.
    test_support::ReleaseSigner stranger;
    ASSERT_TRUE(stranger.ok());
    JsonValue good = empty_manifest();
    offer_level(good, "ridge", 1, level_bytes("ridge", 1));
    struct Row {
        const char* name;
        std::function<void()> arrange;
        Ids log;
    };
    // The rows run in order on the same served folder. "manifest missing" removes a file that the
    // row before it published, so it cannot stand first. The oversized manifest is good JSON
    // padded with 524288 spaces and properly signed, so its length alone refuses it.
    const Row rows[] = {
        {"signed by another key",
         [&] {
             publish(good);
             // Overwrites the good signature that publish has just made, so the manifest stays
             // intact and only the signer is wrong.
             ASSERT_TRUE(stranger.sign(served.file("manifest.json"), served.file("manifest.json.sig")));
         },
         {"LevelUpdater: manifest signature verification FAILED — discarding manifest."}},
        {"signature missing",
         [&] {
             publish(good);
             ASSERT_TRUE(Files::remove(served.file("manifest.json.sig")));
         },
         {"LevelUpdater: manifest signature missing or empty — discarding manifest."}},
        {"manifest missing",
         [&] { ASSERT_TRUE(Files::remove(served.file("manifest.json"))); },
         {"LevelUpdater: could not fetch the manifest (http_error: HTTP 404) — nothing is installed."}},
        {"manifest over 512 KiB",
         [&] { publish_bytes(engine::Json::write_compact(good) + std::string(LevelUpdater::MAX_MANIFEST_BYTES, ' ')); },
         {"LevelUpdater: could not fetch the manifest (too_large: body larger than 524288 bytes) — nothing is "
          "installed."}},
        {"signed but not JSON",
         [&] { publish_bytes("{\"levels\": ["); },
         {"LevelUpdater: manifest JSON did not parse despite a valid signature (line 1, column 13 (byte 12): "
          "syntax error while parsing value - unexpected end of input; expected '[', '{', or a literal) — treating "
          "as corrupt."}},
        {"signed empty object",
         [&] { publish_bytes("{}"); },
         {"LevelUpdater: manifest is not a JSON object with entries — discarding manifest."}},
        {"signed array",
         [&] { publish_bytes("[1]"); },
         {"LevelUpdater: manifest is not a JSON object with entries — discarding manifest."}},
        {"manifest version 2",
         [&] {
             JsonValue v2 = good;
             v2["manifest_version"] = 2;
             publish(v2);
         },
         {"LevelUpdater: unsupported manifest version; discarding manifest."}},
        {"levels not an array",
         [&] {
             JsonValue odd = good;
             // An object where a list belongs. The valid graph offered beside it is not installed
             // either, so a wrong "levels" refuses the whole manifest, while a manifest with no
             // "levels" key at all is accepted.
             odd["levels"] = {{"ridge", 1}};
             offer_campaign(odd, 1, campaign_bytes("oldroad"));
             publish(odd);
         },
         {"LevelUpdater: manifest \"levels\" is not a list — discarding manifest."}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        r.arrange();
        engine::LogCapture log;
        check();
        EXPECT_EQ(mounted, Ids{});
        EXPECT_EQ(rejected, Ids{});
        EXPECT_EQ(log.texts(), r.log);
        // What the title is told: the logged cause.
        EXPECT_EQ(updater.last_failure(), r.log.front());
        EXPECT_EQ(told(), TitleScreen::UpdateState::FAILED);
        // The user levels folder is not even created, so a check that ends at the manifest leaves
        // no trace on disk.
        EXPECT_FALSE(Files::exists(user.file("levels")));
    }

    // The manifest is good again and correctly signed, which leaves the missing key file as the
    // one reason to refuse.
    publish(good);
    updater.set_public_key_path(user.file("missing.pem"));
    engine::LogCapture log;
    check();
    EXPECT_EQ(log.texts(), (Ids{"LevelUpdater: no embedded public key — refusing to trust any download."}));
    EXPECT_EQ(updater.http().pending_count(), 0u);
}

TEST_F(LevelUpdaterTest, CampaignGraphMustMatchValidateAndNameExistingLevels) {
    const std::string bad_shape = R"({"nodes": []})";
    // Apart from the mismatch row, each graph carries its true hash, so it is the validation that
    // refuses it. The oversized graph is padded past 524288 bytes and gets the validation line,
    // not a too_large download error, so the download itself accepts more than the graph check
    // does.
    struct Row {
        const char* name;
        std::string graph;
        std::string hash;  // "" for the graph's own
        Ids log;
    };
    // clang-format off
    const Row rows[] = {
        {"no nodes", bad_shape, "", {"LevelUpdater: invalid or incomplete campaign graph; discarding download."}},
        {"a node without pos", R"({"nodes": [{"id": "susa", "connects_to": []}]})", "",
         {"LevelUpdater: invalid or incomplete campaign graph; discarding download."}},
        {"a cycle", R"({"nodes": [{"id": "susa", "connects_to": ["susa"], "pos": [0.5, 0.5]}]})", "",
         {"LevelUpdater: invalid or incomplete campaign graph; discarding download."}},
        {"a level in neither folder", campaign_bytes("oldroad", "lostcity"), "",
         {"LevelUpdater: invalid or incomplete campaign graph; discarding download."}},
        {"larger than the campaign check takes", campaign_bytes("oldroad") + std::string(524'288, ' '), "",
         {"LevelUpdater: invalid or incomplete campaign graph; discarding download."}},
        {"hash mismatch", campaign_bytes("oldroad"), Sha256::hex("other"),
         {"LevelUpdater: hash mismatch for the campaign graph — discarding download."}},
    };
    // clang-format on
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        JsonValue manifest = {{"manifest_version", 1}};  // no "levels" at all
        offer_campaign(manifest, 2, r.graph);
        // Has to follow offer_campaign, which has just set the graph's true hash, and come before
        // publish, which signs the result.
        if (!r.hash.empty()) manifest["campaign"]["hash"] = r.hash;
        publish(manifest);
        engine::LogCapture log;
        check();
        EXPECT_EQ(mounted, Ids{});
        // The graph is reported under the fixed name "campaign", in the same list as refused level
        // ids.
        EXPECT_EQ(rejected, Ids{"campaign"});
        EXPECT_EQ(log.texts(), r.log);
        EXPECT_FALSE(Files::exists(user.file("levels/campaign.json")));
        EXPECT_FALSE(Files::exists(ledger_path()));
    }

    // A manifest without "levels" still installs a newer good graph.
    JsonValue manifest = {{"manifest_version", 1}};
    offer_campaign(manifest, 2, campaign_bytes("oldroad"));
    publish(manifest);
    check();
    EXPECT_EQ(mounted, Ids{"campaign"});
    EXPECT_EQ(read(ledger_path()), R"({"campaign":2,"levels":{},"schema":2})");

    // An older graph than the installed one is never installed; the manifest that offers it is
    // stale (see StaleOrReplayedManifestsAreAFailure).
    offer_campaign(manifest, 1, campaign_bytes("oldroad", "oldroad"));
    publish(manifest);
    check();
    EXPECT_EQ(mounted, Ids{});
    EXPECT_EQ(installed("campaign.json"), campaign_bytes("oldroad"));
}

TEST_F(LevelUpdaterTest, InstalledLedgerReadsDamagedAndOlderForms) {
    struct Row {
        const char* name;
        const char* file;
        const char* read_as;
    };
    // A ledger that cannot be read counts as empty. The row with "levels": [] falls back to the
    // flat reading, where "schema": 2 is itself a valid id with a number and becomes level
    // "schema" at version 2. In the last row 1.9 becomes 1, "B" and the string "3" are dropped,
    // and the hyphen in "d-2" is allowed.
    const Row rows[] = {
        {"absent", nullptr, R"({"campaign":-1,"levels":{},"schema":2})"},
        {"not JSON", "{\"levels\": ", R"({"campaign":-1,"levels":{},"schema":2})"},
        {"root not an object", "[1, 2]", R"({"campaign":-1,"levels":{},"schema":2})"},
        {"schema 2", R"({"schema": 2, "levels": {"a": 3}, "campaign": 4})",
         R"({"campaign":4,"levels":{"a":3},"schema":2})"},
        {"schema 2 without levels object", R"({"schema": 2, "levels": [], "a": 1})",
         R"({"campaign":-1,"levels":{"a":1,"schema":2},"schema":2})"},  // read as a flat ledger
        {"flat", R"({"a": 1.9, "B": 2, "c": "3", "d-2": 4})", R"({"campaign":-1,"levels":{"a":1,"d-2":4},"schema":2})"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        (void)Files::remove(ledger_path());
        // A null file means that the ledger is absent. That row comes first, before any row has
        // created the levels folder, so a missing folder is covered as well.
        if (r.file) {
            ASSERT_TRUE(Files::make_dirs(user.file("levels")));
            ASSERT_TRUE(Files::write(ledger_path(), r.file));
        }
        // read_ledger is static and finds the file through the user folder set in SetUp, so no
        // check has to run first.
        EXPECT_EQ(engine::Json::write_compact(LevelUpdater::read_ledger()), r.read_as);
    }
}

TEST_F(LevelUpdaterTest, ServiceRunsOneCheckAndLetsTheTitleWaitForIt) {
    engine::SceneTree tree;
    auto* service = tree.root()->add_child(std::make_unique<LevelUpdateService>());
    // The tree owns the service through the unique_ptr, and these pointers only look into it. This
    // is a different updater from the fixture's, so it needs its own certificate, key and timeout
    // below.
    LevelUpdater* owned = service->updater();
    ASSERT_NE(owned, nullptr);
    EXPECT_EQ(owned->name(), "LevelUpdater");
    EXPECT_EQ(owned->base_url(), LevelUpdater::DEFAULT_BASE_URL);
    EXPECT_EQ(owned->http().pending_count(), 0u);  // nothing sent before the player asks
    owned->http().set_ca_file(server->cert());
    owned->set_public_key_path(signer.public_key_path());
    owned->set_request_timeout(2.0);
    int finished = 0;
    owned->check_finished.connect([&](const Ids&, const Ids&) { ++finished; });

    JsonValue manifest = empty_manifest();
    offer_level(manifest, "ridge", 1, level_bytes("ridge", 1));
    publish(manifest);

    int waited = 0;
    // The first call starts the check, and its callback waits for the end of it. The second
    // check_once below joins the same check, which is why both callbacks run after a single
    // check_finished.
    service->check_once([&] { ++waited; }, server->url("/files/"));
    EXPECT_TRUE(owned->is_busy());
    service->check_now();  // dropped while busy
    service->check_once([&] { ++waited; });
    EXPECT_EQ(waited, 0);
    // The tree's frame steps deliver the answers.
    struct FrameSteps {
        // poll_until calls poll() on what it is given, so this wraps the tree and advances it by a
        // sixtieth of a second each time.
        engine::SceneTree& tree;
        void poll() { tree.step(1.0 / 60.0); }
    } frames{tree};
    ASSERT_TRUE(test_support::poll_until(frames, [&] { return finished > 0; }));
    // Both waiting callbacks have run by the time the finished signal is seen. The count of one
    // finished check also shows that check_now started no second one.
    EXPECT_EQ(waited, 2);
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(service->check_finished());
    EXPECT_EQ(installed("ridge.json"), level_bytes("ridge", 1));

    // The callback runs inside this call, with no frame step between, and the updater stays idle
    // because no new check is started.
    service->check_once([&] { ++waited; });  // a finished check answers at once
    EXPECT_EQ(waited, 3);
    EXPECT_FALSE(owned->is_busy());
}

TEST_F(LevelUpdaterTest, ServiceMakesTheCampaignDataReadAMountedGraph) {
    ASSERT_TRUE(Files::write(data.file("levels/campaign.json"),
                             R"({"nodes": [{"id": "shipped", "connects_to": [], "pos": [0.5, 0.5]}]})"));
    // The campaign data keeps its graph in a cache shared by the whole process, so an earlier
    // test's graph has to be dropped before the packaged one can be read.
    CampaignData::invalidate_cache();
    // This read also fills the cache with the packaged graph. The later comparison therefore
    // passes only if something drops the cache when the new graph is mounted.
    ASSERT_EQ(CampaignData::node_ids(), Ids{"shipped"});

    engine::SceneTree tree;
    auto* service = tree.root()->add_child(std::make_unique<LevelUpdateService>());
    LevelUpdater* owned = service->updater();
    owned->http().set_ca_file(server->cert());
    owned->set_public_key_path(signer.public_key_path());
    owned->set_request_timeout(2.0);
    JsonValue manifest = empty_manifest();
    offer_campaign(manifest, 2, campaign_bytes("oldroad"));
    publish(manifest);
    service->check_now(server->url("/files/"));
    struct FrameSteps {
        engine::SceneTree& tree;
        void poll() { tree.step(1.0 / 60.0); }
    } frames{tree};
    ASSERT_TRUE(test_support::poll_until(frames, [&] { return service->check_finished(); }));
    // The test does not clear the cache before this read, so the new nodes appear because the
    // service reacted to the mounted graph.
    EXPECT_EQ(CampaignData::node_ids(), (Ids{"susa", "pasargadae"}));
    // Leaves no graph from this test's folders in the shared cache for the tests that follow.
    CampaignData::invalidate_cache();
}

// Every hostile answer of a server in the middle is refused, leaves the installed level as it
// was, is named by one log line, and shows as a failure on the title, never as "up to date".
TEST_F(LevelUpdaterTest, HostileAnswersInstallNothingAndShowAsAFailure) {
    using State = TitleScreen::UpdateState;
    ASSERT_TRUE(Files::make_dirs(user.file("levels")));
    const std::string v1 = level_bytes("ridge", 1);
    const std::string v2 = level_bytes("ridge", 2);
    // Builds a base address that names how the server misbehaves and for which file, as in
    // /hostile/endless/ridge.json/. The other files are still answered properly: with ridge.json
    // as the victim the manifest arrives and verifies, and the level is what gets refused.
    auto hostile = [this](const char* mode, const char* victim) {
        return server->url(std::string("/hostile/") + mode + "/" + victim + "/");
    };
    test_support::ReleaseSigner stranger;
    ASSERT_TRUE(stranger.ok());
    struct Row {
        const char* name;
        std::function<void(JsonValue&)> offer;  // what the signed manifest offers (ridge v2 by default)
        std::string base;                       // where the check goes
        // Empty when the manifest or the address itself is refused, since no entry is reached
        // then. It holds "ridge" when a verified manifest offered the level and its download
        // failed.
        Ids rejected;
        std::string log;  // the start of the one error line
    };
    const auto v2_offer = [&](JsonValue& m) { offer_level(m, "ridge", 2, v2); };
    // clang-format off
    const Row rows[] = {
        {"wrong hash", [&](JsonValue& m) { offer_level(m, "ridge", 2, v2, Sha256::hex("another level")); },
         server->url("/files/"), {"ridge"}, "LevelUpdater: hash mismatch for level 'ridge'"},
        {"bad signature",
         [&](JsonValue& m) {
             // This row publishes by itself, because the foreign signature has to be written after
             // the good one.
             v2_offer(m);
             publish(m);
             ASSERT_TRUE(stranger.sign(served.file("manifest.json"), served.file("manifest.json.sig")));
         },
         server->url("/files/"), {}, "LevelUpdater: manifest signature verification FAILED"},
        {"endless level body", v2_offer, hostile("endless", "ridge.json"), {"ridge"},
         "LevelUpdater: could not download level 'ridge' (too_large"},
        {"stalled level body", v2_offer, hostile("stall", "ridge.json"), {"ridge"},
         "LevelUpdater: could not download level 'ridge' (timeout"},
        {"level redirected to http", v2_offer, hostile("redirect-http", "ridge.json"), {"ridge"},
         "LevelUpdater: could not download level 'ridge' (redirect_refused"},
        {"level body larger than declared", v2_offer, hostile("double", "ridge.json"), {"ridge"},
         "LevelUpdater: hash mismatch for level 'ridge'"},
        {"endless manifest", v2_offer, hostile("endless", "manifest.json"), {},
         "LevelUpdater: could not fetch the manifest (too_large"},
        {"manifest never answered", v2_offer, hostile("silent", "manifest.json"), {},
         "LevelUpdater: could not fetch the manifest (timeout"},
        {"manifest redirected to http", v2_offer, hostile("redirect-http", "manifest.json"), {},
         "LevelUpdater: could not fetch the manifest (redirect_refused"},
        {"a plain http base address", v2_offer, "http://127.0.0.1:" + std::to_string(server->port()) + "/files/", {},
         "LevelUpdater: refusing the update address 'http://"},
    };
    // clang-format on
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Each row starts again from version 1 on disk and in the ledger, so no row depends on
        // what the one before it left.
        ASSERT_TRUE(Files::write(user.file("levels/ridge.json"), v1));
        ASSERT_TRUE(Files::write(ledger_path(), R"({"levels":{"ridge":1},"schema":2})"));
        JsonValue manifest = empty_manifest();
        r.offer(manifest);
        // Publishing again here would replace the foreign signature with a valid one, and the row
        // would test nothing.
        if (std::string(r.name) != "bad signature") publish(manifest);
        engine::LogCapture log;
        check_at(r.base);
        EXPECT_EQ(mounted, Ids{});
        EXPECT_EQ(rejected, r.rejected);
        EXPECT_EQ(installed("ridge.json"), v1) << "the installed level stays";
        // The ledger was written without a "campaign" key. A rewrite by the updater would add one,
        // so equal bytes show that the file was not touched.
        EXPECT_EQ(read(ledger_path()), R"({"levels":{"ridge":1},"schema":2})");
        ASSERT_EQ(log.texts(engine::LogLevel::ERROR).size(), 1u) << testing::PrintToString(log.texts());
        // rfind with position 0 tries a match at the start only, so a result of 0 means that the
        // line begins with the expected text.
        EXPECT_EQ(log.texts(engine::LogLevel::ERROR)[0].rfind(r.log, 0), 0u) << log.texts(engine::LogLevel::ERROR)[0];
        EXPECT_EQ(told(), State::FAILED);
    }
    // The plain http row must stay last. The row before it set the last accepted address, and that
    // one is still the base after the refusal.
    EXPECT_EQ(updater.base_url(), hostile("redirect-http", "manifest.json"))
        << "a refused address never becomes the base";

    // An untrusted certificate fails at the handshake.
    test_support::TempDir elsewhere;
    test_support::HttpsServer other(elsewhere);
    ASSERT_TRUE(other.running());
    // The updater now trusts the other server's certificate, while check() still connects to the
    // first one, whose certificate it can no longer verify.
    updater.http().set_ca_file(other.cert());
    engine::LogCapture log;
    check();
    EXPECT_EQ(log.texts(engine::LogLevel::ERROR).size(), 1u);
    EXPECT_EQ(updater.last_failure().rfind("LevelUpdater: could not fetch the manifest (tls_error", 0), 0u)
        << updater.last_failure();
    EXPECT_EQ(told(), State::FAILED);
    EXPECT_EQ(installed("ridge.json"), v1);

    // And the good answer after all that still installs, and says so.
    updater.http().set_ca_file(server->cert());
    JsonValue manifest = empty_manifest();
    v2_offer(manifest);
    publish(manifest);
    check();
    EXPECT_EQ(mounted, Ids{"ridge"});
    EXPECT_EQ(installed("ridge.json"), v2);
    EXPECT_EQ(told(), State::CONTENT);
    // The second check finds version 2 installed and intact. Nothing is mounted, nothing is
    // rejected and no failure is left from before, and that combination is what the title shows as
    // CURRENT.
    check();
    EXPECT_EQ(told(), State::CURRENT) << "nothing newer, nothing refused";
}

// An older release replayed by a server in the middle never replaces a newer installed one, with
// its ledger or without: the signed manifest of the installing check is kept beside the ledger.
TEST_F(LevelUpdaterTest, AnOlderSignedManifestNeverRollsTheInstalledFilesBack) {
    // install_ridge_v5 asserts inside itself, which ends only that helper. The wrapper ends this
    // test too when the version 5 files were not installed.
    ASSERT_NO_FATAL_FAILURE(install_ridge_v5());
    const std::string old_manifest_bytes = [&] {
        JsonValue v3 = empty_manifest();
        // The offers also overwrite the served ridge.json and campaign.json, so the server holds
        // true version 3 files with matching hashes. Only the version comparison can refuse them.
        offer_level(v3, "ridge", 3, level_bytes("ridge", 3));
        offer_campaign(v3, 3, campaign_bytes("oldroad"));
        return engine::Json::write_pretty(v3);
    }();

    struct Row {
        const char* name;
        std::function<void()> damage;  // what happened to the ledger
    };
    // The damage adds up, since a refused check writes no new ledger: the third row puts a cut-off
    // ledger in the place of the removed one. From the second row on, the floor of 5 comes from
    // the kept manifest.
    const Row rows[] = {
        {"ledger in place", [] {}},
        {"ledger lost", [&] { ASSERT_TRUE(Files::remove(ledger_path())); }},
        {"ledger damaged", [&] { ASSERT_TRUE(Files::write(ledger_path(), "{\"levels\": {\"ridge\"")); }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        r.damage();
        publish_bytes(old_manifest_bytes);
        engine::LogCapture log;
        check();
        EXPECT_EQ(mounted, Ids{});
        EXPECT_EQ(rejected, Ids{});
        EXPECT_EQ(installed("ridge.json"), level_bytes("ridge", 5));
        EXPECT_EQ(installed("campaign.json"), campaign_bytes("oldroad", "ridge"));
        EXPECT_EQ(told(), TitleScreen::UpdateState::FAILED) << "a replay is no \"up to date\"";
        // The graph is offered at version 3 as well, below the installed 5, yet one line appears.
        // The first stale level already ends the check.
        EXPECT_EQ(log.texts(engine::LogLevel::ERROR),
                  Ids{"LevelUpdater: the manifest offers level 'ridge' version 3, older than the installed 5 — a stale "
                      "or replayed manifest; nothing is installed from it."});
        EXPECT_EQ(LevelLoader::installed_version("ridge"), 5) << "the loader knows the installed version too";
    }

    // A kept manifest that does not verify counts for nothing (the ledger is lost too): the old
    // behaviour, an older release installs, shows the copy is what keeps the floor.
    ASSERT_TRUE(Files::remove(ledger_path()));
    // Both records must be gone before version 3 can install: the ledger is removed, and the kept
    // manifest no longer matches its signature.
    ASSERT_TRUE(Files::write(user.file("levels/_installed.manifest.sig"), "forged"));
    publish_bytes(old_manifest_bytes);
    check();
    EXPECT_EQ(mounted, (Ids{"ridge", "campaign"}));
}

// campaign_mounted comes once the ledger records the graph (the campaign data reads it then),
// and a downloaded graph older than the packaged one is not used.
TEST_F(LevelUpdaterTest, ADownloadedGraphOlderThanThePackagedOneIsNotUsed) {
    ASSERT_TRUE(Files::write(data.file("levels/campaign.json"),
                             R"({"nodes": [{"id": "shipped", "connects_to": [], "pos": [0.5, 0.5]}]})"));
    // Sets the version of the packaged graph through the packaged manifest and leaves the graph
    // file as it is. The cache is dropped so that the next read compares the versions again.
    auto packaged_version = [&](int v) {
        ASSERT_TRUE(Files::write(data.file("levels/manifest.json"),
                                 R"({"manifest_version": 1, "levels": [], "campaign": {"version": )" +
                                     std::to_string(v) + R"(, "hash": "00"}})"));
        CampaignData::invalidate_cache();
    };
    JsonValue manifest = empty_manifest();
    offer_campaign(manifest, 2, campaign_bytes("oldroad"));
    publish(manifest);
    check();
    ASSERT_EQ(mounted, Ids{"campaign"});
    EXPECT_EQ(ledger_at_campaign_mounted, R"({"campaign":2,"levels":{},"schema":2})");

    // Equal versions go to the downloaded graph: 2 against 2 uses the download, 3 against 2 uses
    // the packaged one.
    packaged_version(2);
    EXPECT_EQ(CampaignData::node_ids(), (Ids{"susa", "pasargadae"})) << "as new as the packaged one: used";
    packaged_version(3);
    EXPECT_EQ(CampaignData::node_ids(), Ids{"shipped"}) << "a release shipped a newer graph since";
    ASSERT_TRUE(Files::remove(ledger_path()));
    CampaignData::invalidate_cache();
    EXPECT_EQ(CampaignData::node_ids(), Ids{"shipped"}) << "the kept manifest still knows the download's version";
    CampaignData::invalidate_cache();
}

// A signed manifest that is stale, replayed, expired or has nothing acceptable in it ends the
// check as a failure: one error line, nothing installed, the title says the update failed.
TEST_F(LevelUpdaterTest, StaleOrReplayedManifestsAreAFailure) {
    engine::FakeClock clock;
    clock.set_unix_time(1'767'225'600);  // 2026-01-01T00:00:00Z
    // Puts the fake clock in place for the test. It is declared after the clock and so destroyed
    // before it, which keeps the clock alive for as long as the scope refers to it.
    engine::ClockScope clock_scope(&clock);
    ASSERT_NO_FATAL_FAILURE(install_ridge_v5());
    const std::string ledger = read(ledger_path());
    // The complete file list after version 5 was installed. Each refused manifest is compared
    // against it, which catches added files as well as removed ones.
    const Ids files = user_level_files();

    const std::string fresh = level_bytes("fresh", 1);
    // The stale and expired rows carry this new, valid level too. It would install on its own
    // merits, so its absence shows that the manifest is refused as a whole and not entry by entry.
    const auto with_fresh = [&](JsonValue& m) { offer_level(m, "fresh", 1, fresh); };
    struct Row {
        const char* name;
        std::function<void(JsonValue&)> offer;
        Ids log;  // the start of each error line, in order
    };
    // clang-format off
    const Row rows[] = {
        {"a level older than the installed one",
         [&](JsonValue& m) { with_fresh(m); offer_level(m, "ridge", 3, level_bytes("ridge", 3)); },
         {"LevelUpdater: the manifest offers level 'ridge' version 3, older than the installed 5"}},
        {"a graph older than the installed one",
         [&](JsonValue& m) { with_fresh(m); offer_campaign(m, 4, campaign_bytes("oldroad")); },
         {"LevelUpdater: the manifest offers campaign graph version 4, older than the installed 5"}},
        {"expired",
         [&](JsonValue& m) { with_fresh(m); m["expires"] = "2025-12-31T23:59:59Z"; },
         {"LevelUpdater: manifest expired at 2025-12-31T23:59:59Z — a stale or replayed manifest"}},
        {"expiring this very second",
         [&](JsonValue& m) { with_fresh(m); m["expires"] = "2026-01-01T00:00:00Z"; },
         {"LevelUpdater: manifest expired at 2026-01-01T00:00:00Z"}},
        {"an expiry that is no time", [&](JsonValue& m) { with_fresh(m); m["expires"] = "2026-02-30T00:00:00Z"; },
         {"LevelUpdater: manifest \"expires\" is not a UTC time"}},
        {"an expiry that is a number", [&](JsonValue& m) { with_fresh(m); m["expires"] = 1'900'000'000; },
         {"LevelUpdater: manifest \"expires\" is not a UTC time"}},
        {"every entry malformed",
         [&](JsonValue& m) {
             // Nine malformed ids, each with a usable hash and version, and the campaign entry
             // below make the 10 that the log line counts.
             for (const char* id : {"../evil", "..", "a/b", "/abs", "UP", "x.y", "%2e%2e", "", "a\\b"})
                 m["levels"].push_back({{"id", id}, {"hash", Sha256::hex(fresh)}, {"version", 1}});
             // Version 6 is newer than the installed 5, so the graph is not stale. Its hash is
             // what makes the entry malformed.
             m["campaign"] = {{"version", 6}, {"hash", "short"}};
         },
         {"LevelUpdater: every entry of the manifest (10) is malformed or refused — discarding manifest."}},
        {"levels not a list", [&](JsonValue& m) { m["levels"] = "fresh"; },
         {"LevelUpdater: manifest \"levels\" is not a list — discarding manifest."}},
        {"only reserved ids",
         [&](JsonValue& m) {
             // These ids pass as names but belong to other files of the levels folder. Each gets
             // its own line and then the closing line counts 4, so five errors are expected. The
             // offer for "manifest" also overwrites the served manifest.json, which the later
             // publish writes again.
             for (const char* id : {"campaign", "manifest", "_installed", "_installed-manifest"})
                 offer_level(m, id, 9, campaign_bytes("nowhere"));
         },
         {"LevelUpdater: refusing level 'campaign' — the id names a file of the levels folder that is not a level.",
          "LevelUpdater: refusing level 'manifest'", "LevelUpdater: refusing level '_installed'",
          "LevelUpdater: refusing level '_installed-manifest'",
          "LevelUpdater: every entry of the manifest (4) is malformed or refused"}},
    };
    // clang-format on
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        JsonValue manifest = empty_manifest();
        r.offer(manifest);
        publish(manifest);
        engine::LogCapture log;
        check();
        EXPECT_EQ(mounted, Ids{});
        const Ids errors = log.texts(engine::LogLevel::ERROR);
        // An ASSERT, because the loop below indexes r.log with the position in `errors` and the
        // two must have the same length.
        ASSERT_EQ(errors.size(), r.log.size()) << testing::PrintToString(errors);
        for (size_t i = 0; i < errors.size(); ++i) EXPECT_EQ(errors[i].rfind(r.log[i], 0), 0u) << errors[i];
        // When a check logs several errors, the last one is what the title is given, here the line
        // that ended the check.
        EXPECT_EQ(updater.last_failure(), errors.back());
        EXPECT_EQ(told(), TitleScreen::UpdateState::FAILED);
        EXPECT_EQ(user_level_files(), files) << "nothing was installed";
        EXPECT_EQ(read(ledger_path()), ledger);
        EXPECT_EQ(installed("ridge.json"), level_bytes("ridge", 5));
        EXPECT_EQ(installed("campaign.json"), campaign_bytes("oldroad", "ridge"));
    }

    // A manifest signed to hold until later is taken; the same bytes are refused once that time
    // is past. (The release tool writes the time into the manifest as it signs it.)
    JsonValue holding = empty_manifest();
    with_fresh(holding);
    // Served without publish, because publish signs with no expiry. The sign call below passes the
    // time as its third argument.
    serve("manifest.json", engine::Json::write_pretty(holding));
    ASSERT_TRUE(signer.sign(served.file("manifest.json"), served.file("manifest.json.sig"), "2026-01-02T00:00:00Z"));
    // Confirms that the time went into the signed manifest itself. Without it the second check
    // would not be refused and the last part would test something else.
    ASSERT_NE(read(served.file("manifest.json")).find(R"("expires": "2026-01-02T00:00:00Z")"), std::string::npos);
    check();
    EXPECT_EQ(mounted, Ids{"fresh"});
    EXPECT_EQ(told(), TitleScreen::UpdateState::CONTENT);
    ASSERT_TRUE(Files::remove(user.file("levels/fresh.json")));  // so the same manifest would install it again
    // One day later, 1767225600 + 86400 = 1767312000, which is exactly the expiry. The time named
    // in the manifest already counts as past.
    clock.set_unix_time(1'767'312'000);                          // 2026-01-02T00:00:00Z
    check();
    EXPECT_EQ(mounted, Ids{});
    EXPECT_EQ(told(), TitleScreen::UpdateState::FAILED);
    EXPECT_FALSE(Files::exists(user.file("levels/fresh.json")));
}

// A reserved id beside good entries is refused with its line and never becomes a file; the
// graph is only ever replaced through its own entry and checks.
TEST_F(LevelUpdaterTest, AReservedIdNeverReplacesTheGraphOrTheLedger) {
    JsonValue manifest = empty_manifest();
    offer_campaign(manifest, 2, campaign_bytes("oldroad"));
    publish(manifest);
    check();
    ASSERT_EQ(mounted, Ids{"campaign"});

    manifest = empty_manifest();
    offer_level(manifest, "fresh", 1, level_bytes("fresh", 1));
    // The bytes match their hash and version 7 is above the installed 2, so the id is the only
    // ground for refusal. Taken as a level, it would overwrite the installed graph with one that
    // names a level found in neither folder.
    offer_level(manifest, "campaign", 7, campaign_bytes("nowhere"));
    // A ledger in valid form that claims version 99. If it were written as "_installed.json",
    // later offers of ridge or the graph below 99 would count as stale.
    offer_level(manifest, "_installed", 7, R"({"schema":2,"levels":{"ridge":99},"campaign":99})");
    publish(manifest);
    engine::LogCapture log;
    check();
    EXPECT_EQ(mounted, Ids{"fresh"});
    // Reserved ids are reported as rejected, unlike malformed entries, which are skipped without
    // being listed.
    EXPECT_EQ(rejected, (Ids{"campaign", "_installed"}));
    EXPECT_EQ(log.count_containing("LevelUpdater: refusing level 'campaign'"), 1u);
    EXPECT_EQ(log.count_containing("LevelUpdater: refusing level '_installed'"), 1u);
    EXPECT_EQ(installed("campaign.json"), campaign_bytes("oldroad"));
    // The ledger gains "fresh" and keeps campaign 2 from the first check, although this manifest
    // has no campaign entry of its own.
    EXPECT_EQ(read(ledger_path()), R"({"campaign":2,"levels":{"fresh":1},"schema":2})");
    // One mounted level is enough for the title to show new content, even with two refused entries
    // beside it.
    EXPECT_EQ(told(), TitleScreen::UpdateState::CONTENT);
}
