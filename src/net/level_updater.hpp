#pragma once
// LevelUpdater: fetches, when the player asks, the signed level manifest from the update
// server's levels folder, then every level file that is newer than the installed one or whose
// installed copy is damaged, then a newer campaign graph, one file after another. A download
// is used only when its SHA-256 is the one the trusted manifest names (and the graph passes
// the campaign check and names only levels that exist); it is then mounted byte for byte into
// the per-user "levels" folder ("<id>.json" through "<id>.json.tmp" and a rename), where the
// level loader and the campaign data prefer it, and its version goes into the installed
// ledger "_installed.json", written only when the check mounted something.
//
// A refused download never replaces an installed file; faults are logged as "LevelUpdater: "
// lines and reported in the `rejected` list. Game thread only; requests complete from the
// HttpClient's poll (attached to the tree on entering it).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/node.hpp"
#include "engine/core/signal.hpp"
#include "engine/crypto/public_key.hpp"
#include "engine/io/json.hpp"
#include "engine/net/http_client.hpp"
#include "src/levels/level_loader.hpp"

class LevelUpdater : public engine::Node {
public:
    static constexpr const char* DEFAULT_BASE_URL = "https://updates.zorvanek.games/levels/";
    static constexpr const char* PUBLIC_KEY_PATH = "assets/keys/release_pub.pem";  // in the packaged data
    static constexpr const char* INSTALLED_LEDGER_PATH = "_installed.json";        // in levels_dir_user()
    static constexpr const char* MANIFEST_FILE = "manifest.json";
    static constexpr const char* MANIFEST_SIG_FILE = "manifest.json.sig";
    static constexpr const char* CAMPAIGN_FILE = "campaign.json";
    static constexpr const char* CAMPAIGN_ID = "campaign";  // its name in the result lists
    // The signed manifest of the last check that mounted something, with its signature, kept
    // beside the ledger (names no level id can take: ids have no ".").
    static constexpr const char* KEPT_MANIFEST_FILE = "_installed.manifest";
    static constexpr const char* KEPT_MANIFEST_SIG_FILE = "_installed.manifest.sig";
    static constexpr uint64_t MAX_MANIFEST_BYTES = 524'288;                   // manifest or signature body
    static constexpr uint64_t MAX_LEVEL_BYTES = LevelLoader::MAX_FILE_BYTES;  // level or graph body, hashed copy
    static constexpr double REQUEST_TIMEOUT = 12.0;                           // s, the whole request
    static constexpr int LEDGER_SCHEMA = 2;

    // The per-user levels folder where downloads are mounted.
    static std::string levels_dir_user() { return LevelLoader::levels_dir_user(); }

    LevelUpdater();
    ~LevelUpdater() override;

    engine::Signal<> check_started;
    engine::Signal<> campaign_mounted;  // once the ledger records the new graph, before check_finished
    // The ids mounted, in manifest order, then "campaign"; the ids whose download was refused.
    engine::Signal<const std::vector<std::string>&, const std::vector<std::string>&> check_finished;

    // The check; its result arrives with check_finished. A non-empty `url` (ending in "/")
    // replaces the base address for this check and every later one. Dropped while busy.
    void check_for_updates(const std::string& url = "");
    bool is_busy() const { return _busy; }
    // Why the last finished check could not look at the files at all (the logged line: a
    // non-https address, no key, the manifest unfetchable, untrusted or unreadable); "" when it
    // could. Refused files are in its `rejected` list instead.
    const std::string& last_failure() const { return _last_failure; }

    const std::string& base_url() const { return _base_url; }
    const std::string& public_key_path() const { return _public_key_path; }
    void set_public_key_path(std::string path) { _public_key_path = std::move(path); }
    // The time-out of every request, body included (REQUEST_TIMEOUT by default).
    void set_request_timeout(double seconds) { _request_timeout = seconds; }
    // The updater's requests go through this (tests point its CA file at their own server).
    engine::HttpClient& http() { return *_http; }

    // The installed ledger as this check holds it: {"schema": 2, "levels": {...}, "campaign": n},
    // read from disk by the rules for damaged and older flat ledgers.
    static engine::JsonValue read_ledger();
    // The ledger file is there and reads as a JSON object.
    static bool ledger_is_readable();

protected:
    void _enter_tree() override;

private:
    struct LevelEntry {
        std::string id;
        std::string hash;  // lower case
        int64_t version = 0;
    };
    struct Run;

    void on_trusted_manifest(const std::string& bytes);
    void next_level();
    void on_level(const engine::HttpResponse& response);
    void check_campaign();
    void on_campaign(const engine::HttpResponse& response);
    void finish();
    void fail(const std::string& line);  // logs the line and ends the check as failed

    std::unique_ptr<engine::HttpClient> _http;
    bool _http_attached = false;
    std::string _base_url = DEFAULT_BASE_URL;
    std::string _public_key_path;
    double _request_timeout = REQUEST_TIMEOUT;
    bool _busy = false;
    std::unique_ptr<Run> _run;                      // the state of the check under way
    std::shared_ptr<const engine::PublicKey> _key;  // the release key of the check under way
    std::string _last_failure;
};
