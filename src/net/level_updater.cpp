#include "src/net/level_updater.hpp"

#include <utility>

#include "engine/core/clock.hpp"
#include "engine/core/log.hpp"
#include "engine/crypto/sha256.hpp"
#include "engine/io/files.hpp"
#include "engine/io/paths.hpp"
#include "src/campaign/campaign_graph_validator.hpp"
#include "src/net/signed_manifest.hpp"

using engine::Files;
using engine::Json;
using engine::JsonValue;
using engine::Log;
using engine::Paths;
using engine::Sha256;
using engine::strfmt;

namespace {

constexpr int MANIFEST_VERSION = 1;

// Every level the graph names is a file in the per-user or the packaged levels folder.
bool campaign_levels_exist(const JsonValue& graph) {
    const JsonValue* nodes = Json::get_array(graph, "nodes");
    if (!nodes) return false;
    for (const JsonValue& node : *nodes) {
        std::string level = Json::get_string(node, "level_id").value_or("");
        if (level.empty()) continue;
        if (!Paths::is_safe_id(level)) return false;
        const std::string name = level + ".json";
        auto user = Paths::join_untrusted(LevelUpdater::levels_dir_user(), name);
        auto packaged = Paths::join_untrusted(LevelLoader::levels_dir_res(), name);
        if (!(user && Files::is_file(*user)) && !(packaged && Files::is_file(*packaged))) return false;
    }
    return true;
}

// The installed copy under `path` matches `hash`: readable, at most MAX_LEVEL_BYTES and of
// that SHA-256. A larger copy is never read.
bool installed_copy_matches(const std::string& path, const std::string& hash) {
    auto size = Files::size(path);
    if (!size || *size > LevelUpdater::MAX_LEVEL_BYTES) return false;
    auto hex = Sha256::hex_of_file(path);
    return hex && *hex == ascii_lower(hash);
}

// Writes `bytes` as `name` in the per-user levels folder through "<name>.tmp" and a rename;
// a failure leaves the installed file as it was and no temporary file behind.
bool mount(const std::string& name, std::string_view bytes) {
    const std::string dir = LevelUpdater::levels_dir_user();
    if (!Files::make_dirs(dir)) return false;
    auto path = Paths::join_untrusted(dir, name);
    if (!path) return false;
    return static_cast<bool>(Files::write_atomic(*path, bytes, *path + ".tmp"));
}

void write_ledger(JsonValue ledger) {
    const std::string dir = LevelUpdater::levels_dir_user();
    if (!Files::make_dirs(dir)) return;
    ledger["schema"] = LevelUpdater::LEDGER_SCHEMA;
    if (!ledger.contains("campaign") || !ledger["campaign"].is_number()) ledger["campaign"] = -1;
    const std::string path = Paths::join(dir, LevelUpdater::INSTALLED_LEDGER_PATH);
    (void)Files::write_atomic(path, Json::write_compact(ledger), path + ".tmp");
}

// The signed manifest of the check that mounted the installed files, kept byte for byte with
// its signature beside the ledger. A ledger can be lost or damaged; this copy cannot be forged.
void keep_manifest(const std::string& manifest, const std::string& signature) {
    const std::string dir = LevelUpdater::levels_dir_user();
    if (!Files::make_dirs(dir)) return;
    const std::string path = Paths::join(dir, LevelUpdater::KEPT_MANIFEST_FILE);
    const std::string sig = Paths::join(dir, LevelUpdater::KEPT_MANIFEST_SIG_FILE);
    (void)Files::write_atomic(sig, signature, sig + ".tmp");
    (void)Files::write_atomic(path, manifest, path + ".tmp");
}

// The ledger rebuilt from the kept manifest: each level of it whose file is installed at that
// version, and its campaign graph. Nothing when the copy is missing or does not verify.
std::optional<JsonValue> ledger_from_kept_manifest(const engine::PublicKey& key) {
    const std::string dir = LevelUpdater::levels_dir_user();
    auto manifest =
        Files::read_all(Paths::join(dir, LevelUpdater::KEPT_MANIFEST_FILE), LevelUpdater::MAX_MANIFEST_BYTES);
    auto signature =
        Files::read_all(Paths::join(dir, LevelUpdater::KEPT_MANIFEST_SIG_FILE), LevelUpdater::MAX_MANIFEST_BYTES);
    if (!manifest || !signature || !key.verify(*manifest, *signature)) return std::nullopt;
    auto doc = Json::parse(*manifest, {LevelUpdater::MAX_MANIFEST_BYTES, 64});
    if (!doc || !doc->is_object()) return std::nullopt;
    JsonValue ledger = {{"schema", LevelUpdater::LEDGER_SCHEMA}, {"levels", JsonValue::object()}, {"campaign", -1}};
    if (const JsonValue* levels = Json::get_array(*doc, "levels")) {
        for (const JsonValue& e : *levels) {
            auto id = Json::get_string(e, "id");
            auto version = Json::get_whole(e, "version");
            if (id && Paths::is_safe_id(*id) && !LevelLoader::is_reserved_id(*id) && version && *version > 0 &&
                Files::is_file(Paths::join(dir, *id + ".json")))
                ledger["levels"][*id] = *version;
        }
    }
    if (const JsonValue* campaign = Json::get_object(*doc, "campaign")) {
        auto version = Json::get_whole(*campaign, "version");
        if (version && *version > 0 && Files::is_file(Paths::join(dir, LevelUpdater::CAMPAIGN_FILE)))
            ledger["campaign"] = *version;
    }
    return ledger;
}

int64_t ledger_version(const JsonValue& versions, const std::string& key) {
    auto v = Json::get_whole(versions, key);
    return v ? *v : -1;
}

}  // namespace

struct LevelUpdater::Run {
    std::vector<std::string> mounted;
    std::vector<std::string> rejected;
    std::string failure;  // why the check ended before it could look at any file, or ""
    JsonValue ledger;
    std::string manifest;   // the trusted manifest's bytes
    std::string signature;  // and its signature's
    bool campaign_mounted = false;
    std::vector<LevelEntry> levels;     // the manifest's well-formed entries, in order
    size_t next = 0;                    // the entry to look at next
    std::optional<JsonValue> campaign;  // the manifest's campaign entry, when an object
    int64_t campaign_version = 0;
    std::string campaign_hash;
};

LevelUpdater::LevelUpdater()
    : engine::Node("LevelUpdater"), _http(std::make_unique<engine::HttpClient>()),
      _public_key_path(Paths::data_path(PUBLIC_KEY_PATH)) {}

LevelUpdater::~LevelUpdater() = default;

void LevelUpdater::_enter_tree() {
    if (_http_attached) return;
    _http->attach(*tree());
    _http_attached = true;
}

JsonValue LevelUpdater::read_ledger() {
    JsonValue ledger = {{"schema", LEDGER_SCHEMA}, {"levels", JsonValue::object()}, {"campaign", -1}};
    auto doc = Json::parse_file(Paths::join(levels_dir_user(), INSTALLED_LEDGER_PATH), {MAX_LEVEL_BYTES, 64});
    if (!doc || !doc->is_object()) return ledger;
    if (Json::get_whole(*doc, "schema") == LEDGER_SCHEMA && Json::get_object(*doc, "levels")) return *doc;
    // The older flat ledger: level id to version.
    for (const auto& [id, version] : doc->items()) {
        auto whole = Json::as_whole(version);
        if (Paths::is_safe_id(id) && whole) ledger["levels"][id] = *whole;
    }
    return ledger;
}

void LevelUpdater::check_for_updates(const std::string& url) {
    if (_busy) return;
    _busy = true;
    check_started.emit();
    _run = std::make_unique<Run>();
    // Only https is ever asked, so an address of another kind never becomes the base either.
    if (!url.empty() && !SignedManifest::is_https(url)) {
        fail(
            strfmt("LevelUpdater: refusing the update address '%s' — only https:// is used; nothing is checked.", url));
        return finish();
    }
    if (!url.empty()) _base_url = url;

    _key = SignedManifest::load_key(_public_key_path);
    if (!_key) {
        fail("LevelUpdater: no embedded public key — refusing to trust any download.");
        return finish();
    }
    SignedManifest::Request request{_base_url + MANIFEST_FILE, _base_url + MANIFEST_SIG_FILE, MAX_MANIFEST_BYTES,
                                    _request_timeout};
    SignedManifest::fetch(
        *_http, this, std::move(request), _key,
        [this](SignedManifest::Outcome outcome, const SignedManifest::Fetched& fetched) {
            switch (outcome) {
                case SignedManifest::Outcome::TRUSTED:
                    _run->manifest = fetched.manifest;
                    _run->signature = fetched.signature;
                    return on_trusted_manifest(fetched.manifest);
                case SignedManifest::Outcome::MANIFEST_UNAVAILABLE:
                    fail(strfmt("LevelUpdater: could not fetch the manifest (%s) — nothing is installed.",
                                fetched.cause));
                    return finish();
                case SignedManifest::Outcome::SIGNATURE_MISSING:
                    fail("LevelUpdater: manifest signature missing or empty — discarding manifest.");
                    return finish();
                case SignedManifest::Outcome::SIGNATURE_INVALID:
                    fail("LevelUpdater: manifest signature verification FAILED — discarding manifest.");
                    return finish();
            }
        });
}

void LevelUpdater::fail(const std::string& line) {
    Log::error(line);
    _run->failure = line;
}

void LevelUpdater::on_trusted_manifest(const std::string& bytes) {
    auto doc = Json::parse(bytes, {MAX_MANIFEST_BYTES, 64});
    if (!doc) {
        fail(strfmt("LevelUpdater: manifest JSON did not parse despite a valid signature (%s) — treating as corrupt.",
                    doc.error()));
        return finish();
    }
    // A signed manifest that offers nothing readable is no "up to date": it may be an old or a
    // broken one standing in for the real one.
    if (!doc->is_object() || doc->empty()) {
        fail("LevelUpdater: manifest is not a JSON object with entries — discarding manifest.");
        return finish();
    }
    if (Json::get_whole(*doc, "manifest_version").value_or(0) != MANIFEST_VERSION) {
        fail("LevelUpdater: unsupported manifest version; discarding manifest.");
        return finish();
    }
    switch (SignedManifest::expiry(*doc, engine::Clock::get().unix_time())) {
        case SignedManifest::Expiry::NONE:
        case SignedManifest::Expiry::VALID:
            break;
        case SignedManifest::Expiry::UNREADABLE:
            fail("LevelUpdater: manifest \"expires\" is not a UTC time (YYYY-MM-DDTHH:MM:SSZ) — discarding manifest.");
            return finish();
        case SignedManifest::Expiry::EXPIRED:
            fail(strfmt("LevelUpdater: manifest expired at %s — a stale or replayed manifest; discarding it.",
                        SignedManifest::expires_text(*doc)));
            return finish();
    }
    _run->ledger = read_ledger();
    // A lost or damaged ledger must not open the door to an older release: the installed
    // versions then come from the signed manifest kept beside it.
    if (!ledger_is_readable())
        if (auto kept = ledger_from_kept_manifest(*_key)) _run->ledger = std::move(*kept);

    size_t offered = 0;  // entries, the campaign's included
    size_t refused = 0;  // of them, malformed or under a reserved id
    if (auto it = doc->find("levels"); it != doc->end()) {
        if (!it->is_array()) {
            fail("LevelUpdater: manifest \"levels\" is not a list — discarding manifest.");
            return finish();
        }
        for (const JsonValue& e : *it) {
            ++offered;
            auto id = Json::get_string(e, "id");
            auto hash = Json::get_string(e, "hash");
            auto version = Json::get_whole(e, "version");
            if (!id || !Paths::is_safe_id(*id) || !hash || !Sha256::is_hex_digest(*hash) || !version || *version <= 0) {
                ++refused;
                continue;
            }
            // Files of the levels folder that are not levels (the graph, the ledger) are never
            // written through a level's path.
            if (LevelLoader::is_reserved_id(*id)) {
                Log::error(
                    strfmt("LevelUpdater: refusing level '%s' — the id names a file of the levels folder that "
                           "is not a level.",
                           *id));
                _run->rejected.push_back(*id);
                ++refused;
                continue;
            }
            _run->levels.push_back({*id, ascii_lower(*hash), *version});
        }
    }
    if (auto it = doc->find("campaign"); it != doc->end()) {
        ++offered;
        const auto version = Json::get_whole(*it, "version");
        const auto hash = Json::get_string(*it, "hash");
        if (it->is_object() && version && *version > 0 && hash && Sha256::is_hex_digest(*hash))
            _run->campaign = *it;
        else
            ++refused;
    }
    if (offered > 0 && refused == offered) {
        fail(strfmt("LevelUpdater: every entry of the manifest (%zu) is malformed or refused — discarding manifest.",
                    offered));
        return finish();
    }
    // Some entries refused among good ones are skipped without a word, as a manifest from a newer
    // server may hold entries this build cannot read; the check reports only its own failures.

    // An entry older than what is installed means the whole manifest is older than the one that
    // installed it: a stale or replayed manifest, of which nothing is taken.
    for (const LevelEntry& entry : _run->levels) {
        const int64_t have = ledger_version(_run->ledger["levels"], entry.id);
        if (entry.version < have) {
            fail(
                strfmt("LevelUpdater: the manifest offers level '%s' version %lld, older than the installed %lld — "
                       "a stale or replayed manifest; nothing is installed from it.",
                       entry.id, static_cast<long long>(entry.version), static_cast<long long>(have)));
            return finish();
        }
    }
    if (_run->campaign) {
        const int64_t version = Json::get_whole(*_run->campaign, "version").value_or(0);
        const int64_t have = ledger_version(_run->ledger, "campaign");
        if (version < have) {
            fail(
                strfmt("LevelUpdater: the manifest offers campaign graph version %lld, older than the installed "
                       "%lld — a stale or replayed manifest; nothing is installed from it.",
                       static_cast<long long>(version), static_cast<long long>(have)));
            return finish();
        }
    }
    next_level();
}

void LevelUpdater::next_level() {
    Run& run = *_run;
    while (run.next < run.levels.size()) {
        const LevelEntry& entry = run.levels[run.next];
        const int64_t have = ledger_version(run.ledger["levels"], entry.id);
        // An installed level is never replaced by an older one, nor fetched again while intact.
        const bool wanted = entry.version > have ||
            (entry.version == have &&
             !installed_copy_matches(Paths::join(levels_dir_user(), entry.id + ".json"), entry.hash));
        if (!wanted) {
            ++run.next;
            continue;
        }
        engine::HttpRequest request =
            SignedManifest::make_request(_base_url + entry.id + ".json", MAX_LEVEL_BYTES, _request_timeout);
        request.hash_body = true;
        _http->get(std::move(request), this, [this](const engine::HttpResponse& r) { on_level(r); });
        return;
    }
    check_campaign();
}

void LevelUpdater::on_level(const engine::HttpResponse& response) {
    Run& run = *_run;
    const LevelEntry entry = run.levels[run.next++];
    if (SignedManifest::is_empty_answer(response)) {
        Log::error(strfmt("LevelUpdater: could not download level '%s' (%s) — keeping the installed copy.", entry.id,
                          SignedManifest::empty_cause(response)));
        run.rejected.push_back(entry.id);
    } else if (response.sha256 != entry.hash) {
        Log::error(strfmt("LevelUpdater: hash mismatch for level '%s' — discarding download.", entry.id));
        run.rejected.push_back(entry.id);
    } else if (!mount(entry.id + ".json", response.body)) {
        Log::error(strfmt("LevelUpdater: could not write '%s' into place.", entry.id));
        run.rejected.push_back(entry.id);
    } else {
        run.ledger["levels"][entry.id] = entry.version;
        run.mounted.push_back(entry.id);
    }
    next_level();
}

void LevelUpdater::check_campaign() {
    Run& run = *_run;
    if (!run.campaign) return finish();
    const JsonValue& entry = *run.campaign;
    run.campaign_version = Json::get_whole(entry, "version").value_or(0);
    run.campaign_hash = ascii_lower(Json::get_string(entry, "hash").value_or(""));
    const int64_t have = ledger_version(run.ledger, "campaign");
    const bool hash_ok = Sha256::is_hex_digest(run.campaign_hash);

    bool current = false;
    if (run.campaign_version == have && hash_ok) {
        const std::string path = Paths::join(levels_dir_user(), CAMPAIGN_FILE);
        if (installed_copy_matches(path, run.campaign_hash)) {
            auto bytes = Files::read_all(path, MAX_LEVEL_BYTES);
            auto graph = bytes ? CampaignGraphValidator::validate_bytes(*bytes) : std::nullopt;
            current = graph && campaign_levels_exist(*graph);
        }
    }
    if (current || run.campaign_version < have || run.campaign_version <= 0 || !hash_ok) return finish();

    engine::HttpRequest request =
        SignedManifest::make_request(_base_url + CAMPAIGN_FILE, MAX_LEVEL_BYTES, _request_timeout);
    request.hash_body = true;
    _http->get(std::move(request), this, [this](const engine::HttpResponse& r) { on_campaign(r); });
}

void LevelUpdater::on_campaign(const engine::HttpResponse& response) {
    Run& run = *_run;
    if (SignedManifest::is_empty_answer(response)) {
        Log::error(strfmt("LevelUpdater: could not download the campaign graph (%s) — keeping the installed one.",
                          SignedManifest::empty_cause(response)));
        run.rejected.push_back(CAMPAIGN_ID);
        return finish();
    }
    if (response.sha256 != run.campaign_hash) {
        Log::error("LevelUpdater: hash mismatch for the campaign graph — discarding download.");
        run.rejected.push_back(CAMPAIGN_ID);
        return finish();
    }
    auto graph = CampaignGraphValidator::validate_bytes(response.body);
    if (!graph || !campaign_levels_exist(*graph)) {
        Log::error("LevelUpdater: invalid or incomplete campaign graph; discarding download.");
        run.rejected.push_back(CAMPAIGN_ID);
        return finish();
    }
    if (!mount(CAMPAIGN_FILE, response.body)) {
        Log::error(strfmt("LevelUpdater: could not write '%s' into place.", CAMPAIGN_ID));
        run.rejected.push_back(CAMPAIGN_ID);
        return finish();
    }
    run.ledger["campaign"] = run.campaign_version;
    run.campaign_mounted = true;
    run.mounted.push_back(CAMPAIGN_ID);
    finish();
}

void LevelUpdater::finish() {
    std::unique_ptr<Run> run = std::move(_run);
    if (!run->mounted.empty()) {
        write_ledger(std::move(run->ledger));
        keep_manifest(run->manifest, run->signature);
    }
    _last_failure = run->failure;
    _busy = false;
    // Told once the ledger says what is installed, so a reader that reacts finds it in order.
    if (run->campaign_mounted) campaign_mounted.emit();
    check_finished.emit(run->mounted, run->rejected);
}

bool LevelUpdater::ledger_is_readable() {
    auto doc = Json::parse_file(Paths::join(levels_dir_user(), INSTALLED_LEDGER_PATH), {MAX_LEVEL_BYTES, 64});
    return doc && doc->is_object();
}
