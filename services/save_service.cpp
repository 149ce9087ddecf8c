#include "services/save_service.hpp"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

#include "engine/core/clock.hpp"
#include "engine/core/log.hpp"
#include "engine/core/os.hpp"
#include "engine/core/random.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/crypto/sha256.hpp"
#include "engine/io/files.hpp"
#include "engine/io/paths.hpp"
#include "services/events.hpp"
#include "src/lib/qa_screen.hpp"

using engine::Files;
using engine::JsonValue;
using engine::Log;
using engine::strfmt;

namespace {

constexpr int64_t WHOLE_MAX = std::numeric_limits<int64_t>::max();
constexpr int64_t WHOLE_MIN = std::numeric_limits<int64_t>::min();

int64_t now_unix() { return engine::Clock::get().unix_time(); }

// A number from the file as a whole number: the whole part, cut toward zero, held inside the
// 64-bit range. Anything else (text, null, a list) gives the fallback.
int64_t whole_or(const JsonValue* v, int64_t fallback) {
    return v ? engine::Json::as_whole_clamped(*v, WHOLE_MIN, WHOLE_MAX).value_or(fallback) : fallback;
}

int64_t sat_add(int64_t a, int64_t b) {
    int64_t out;
    if (!__builtin_add_overflow(a, b, &out)) return out;
    return b > 0 ? WHOLE_MAX : WHOLE_MIN;
}

int64_t sat_sub(int64_t a, int64_t b) {
    int64_t out;
    if (!__builtin_sub_overflow(a, b, &out)) return out;
    return b < 0 ? WHOLE_MAX : WHOLE_MIN;
}

// The member `key` of an object, or null when `parent` is null, not an object, or lacks it.
const JsonValue* child(const JsonValue* parent, std::string_view key) {
    if (!parent || !parent->is_object()) return nullptr;
    auto it = parent->find(key);
    return it == parent->end() ? nullptr : &*it;
}

// The member `key` of an object as an object (or an array), made empty when it is missing or
// of another kind, so that a change never fails on a section of the wrong type.
JsonValue& object_member(JsonValue& parent, std::string_view key) {
    JsonValue& v = parent[std::string(key)];
    if (!v.is_object()) v = JsonValue::object();
    return v;
}

JsonValue& array_member(JsonValue& parent, std::string_view key) {
    JsonValue& v = parent[std::string(key)];
    if (!v.is_array()) v = JsonValue::array();
    return v;
}

bool holds(const JsonValue* list, std::string_view id) {
    if (!list || !list->is_array()) return false;
    for (const JsonValue& e : *list)
        if (e.is_string() && e.get_ref<const std::string&>() == id) return true;
    return false;
}

bool append_once(JsonValue& list, const std::string& id) {
    if (holds(&list, id)) return false;
    list.push_back(id);
    return true;
}

// The texts of a list, in order; other elements are passed over.
SaveService::Ids strings_of(const JsonValue* list) {
    SaveService::Ids out;
    if (!list || !list->is_array()) return out;
    for (const JsonValue& e : *list)
        if (e.is_string()) out.push_back(e.get<std::string>());
    return out;
}

std::string text_or(const JsonValue* v, std::string fallback = {}) {
    return v && v->is_string() ? v->get<std::string>() : fallback;
}

bool is_true(const JsonValue* v) { return v && v->is_boolean() && v->get<bool>(); }

bool is_node_state(std::string_view state) {
    return std::find(SaveService::NODE_STATES.begin(), SaveService::NODE_STATES.end(), state) !=
        SaveService::NODE_STATES.end();
}

int rank_value(std::string_view rank) {
    if (rank == "S") return 4;
    if (rank == "A") return 3;
    if (rank == "B") return 2;
    if (rank == "C") return 1;
    return 0;
}

JsonValue default_node_entry() {
    return JsonValue{
        {"best_rank", ""},
        {"best_score", 0},
        {"captives_freed", JsonValue::array()},
        {"deathless", false},
        {"first_clear_paid", false},
        {"rescue_count", 0},
        {"route_choice", ""},
        {"secrets_found", JsonValue::array()},
        {"state", "locked"},
        {"stones_first_restored", JsonValue::array()},
    };
}

// Hash text pieces. Strings go through the same serializer as the file itself, so a text
// that is not valid UTF-8 in memory hashes exactly as its repaired form reads back.
void append_string(std::string& out, const std::string& s) {
    out += JsonValue(s).dump(-1, ' ', false, JsonValue::error_handler_t::replace);
}

// A real written by its value alone: the shortest text that reads back as the same double,
// from std::to_chars, which never looks at the C locale. Infinities and NaN cannot come from a
// file (the reader refuses them) and are written to it as null, so they hash as null.
void append_real(std::string& out, double d) {
    if (!std::isfinite(d)) {
        out += "null";
        return;
    }
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, d);
    out.append(buf, end);
}

void append_hash_text(std::string& out, const JsonValue& v) {
    switch (v.type()) {
        case JsonValue::value_t::object: {
            out += '{';
            bool first = true;
            for (auto it = v.begin(); it != v.end(); ++it) {  // std::map: ascending byte order
                if (!first) out += ',';
                first = false;
                append_string(out, it.key());
                out += ':';
                append_hash_text(out, it.value());
            }
            out += '}';
            break;
        }
        case JsonValue::value_t::array: {
            out += '[';
            bool first = true;
            for (const JsonValue& e : v) {
                if (!first) out += ',';
                first = false;
                append_hash_text(out, e);
            }
            out += ']';
            break;
        }
        case JsonValue::value_t::string:
            append_string(out, v.get_ref<const std::string&>());
            break;
        case JsonValue::value_t::boolean:
            out += v.get<bool>() ? "true" : "false";
            break;
        case JsonValue::value_t::number_integer:
            append_real(out, static_cast<double>(v.get<int64_t>()));
            break;
        case JsonValue::value_t::number_unsigned:
            append_real(out, static_cast<double>(v.get<uint64_t>()));
            break;
        case JsonValue::value_t::number_float:
            append_real(out, v.get<double>());
            break;
        default:
            out += "null";
            break;
    }
}

// Missing keys get their defaults; objects present on both sides are walked the same way. A
// present key is never replaced, whatever its type; lists are not walked.
void fill_defaults(JsonValue& loaded, const JsonValue& defaults) {
    for (auto it = defaults.begin(); it != defaults.end(); ++it) {
        auto found = loaded.find(it.key());
        if (found == loaded.end())
            loaded[it.key()] = it.value();
        else if (found->is_object() && it->is_object())
            fill_defaults(*found, *it);
    }
}

// The few values that later code relies on, held to their ranges.
void validate_and_clamp(JsonValue& data) {
    auto found = data.find("meta");
    if (found == data.end() || !found->is_object()) return;
    JsonValue& meta = *found;

    if (auto c = meta.find("currency"); c != meta.end() && c->is_object()) {
        int64_t earned = std::max<int64_t>(0, whole_or(child(&*c, "darics_earned_total"), 0));
        int64_t spent = std::clamp<int64_t>(whole_or(child(&*c, "darics_spent_total"), 0), 0, earned);
        int64_t pages = std::max<int64_t>(0, whole_or(child(&*c, "pages"), 0));
        (*c)["darics_earned_total"] = earned;
        (*c)["darics_spent_total"] = spent;
        (*c)["pages"] = pages;
    }

    if (auto p = meta.find("perks"); p != meta.end() && p->is_object()) {
        int64_t slots = std::clamp<int64_t>(whole_or(child(&*p, "slots"), 1), 1, 3);
        (*p)["slots"] = slots;
        const JsonValue* unlocked = child(&*p, "unlocked");
        JsonValue kept = JsonValue::array();
        for (const std::string& id : strings_of(child(&*p, "equipped"))) {
            if (static_cast<int64_t>(kept.size()) >= slots) break;
            if (holds(unlocked, id)) kept.push_back(id);
        }
        (*p)["equipped"] = std::move(kept);
    }

    if (auto c = meta.find("campaign"); c != meta.end() && c->is_object()) {
        if (auto nodes = c->find("nodes"); nodes != c->end() && nodes->is_object()) {
            for (auto& entry : *nodes) {
                if (!entry.is_object()) continue;
                const JsonValue* state = child(&entry, "state");
                if (!state || !state->is_string() || !is_node_state(state->get_ref<const std::string&>()))
                    entry["state"] = "locked";
            }
        }
    }

    if (auto l = meta.find("lifetime"); l != meta.end() && l->is_object()) {
        for (auto& value : *l)
            if (value.is_number()) value = std::max<int64_t>(0, whole_or(&value, 0));
    }
}

}  // namespace

struct SaveService::FileTest {
    std::string reason;  // empty when the file is good
    JsonValue envelope;
    bool good() const { return reason.empty(); }
};

SaveService::SaveService(StartLoad start)
    : save_path(engine::Paths::user_path(SAVE_FILE)), bak_path(engine::Paths::user_path(BAK_FILE)),
      tmp_path(engine::Paths::user_path(TMP_FILE)), corrupt_path(engine::Paths::user_path(CORRUPT_FILE)),
      _next_tmp_path(engine::Paths::user_path(NEXT_TMP_FILE)), _data(new_envelope()) {
    if (start == StartLoad::NOW) load_game();
}

SaveService::~SaveService() = default;  // listeners and the timer are bound to _owner

void SaveService::attach(engine::SceneTree& tree) {
    detach();
    _tree = &tree;
    _notification_connection = tree.app_notification.connect(&_owner, [this](engine::Notification what) {
        using engine::Notification;
        bool leaving = what == Notification::APP_PAUSED || what == Notification::FOCUS_OUT ||
            what == Notification::CLOSE_REQUEST || what == Notification::GO_BACK_REQUEST;
        if (leaving && _dirty) save_game(WriteWhen::NOW);
    });
    // A failed write waits for the next change; leaving a screen whose progress is not kept
    // tries it again at once (so the player hears of it as they go, or sees it land).
    _scene_connection = tree.scene_changed.connect(&_owner, [this] {
        if (_dirty && _write_error != 0) save_game(WriteWhen::NOW);
    });
}

void SaveService::detach() {
    if (!_tree) return;
    _tree->app_notification.disconnect(_notification_connection);
    _tree->scene_changed.disconnect(_scene_connection);
    stop_timer();
    _tree = nullptr;
}

JsonValue SaveService::default_data() {
    // clang-format off
    JsonValue meta = {
        {"campaign",
         {{"act", 1}, {"chosen_edges", JsonValue::array()}, {"current_node", ""}, {"nodes", JsonValue::object()}}},
        {"cosmetics", {{"equipped", JsonValue::array()}, {"unlocked", JsonValue::object()}}},
        {"currency", {{"darics_earned_total", 0}, {"darics_spent_total", 0}, {"pages", 0}}},
        {"freed", JsonValue::object()},
        {"freed_milestones_paid", JsonValue::array()},
        {"hero_selected", ""},
        {"intro_seen", false},
        {"kit", {{"owned", JsonValue::object()}}},
        {"lifetime",
         {{"deaths", 0},
          {"finale_tally_best", 0},
          {"kills", 0},
          {"missions_completed", 0},
          {"play_time_s", 0},
          {"rescues", 0},
          {"runs", 0}}},
        {"perks",
         {{"equipped", JsonValue::array()},
          {"feat_progress", JsonValue::object()},
          {"slots", 1},
          {"unlocked", JsonValue::array()}}},
        {"stats", JsonValue::object()},
        {"trees", JsonValue::object()},
        {"unlocks", {{"heroes", JsonValue::array()}, {"skins", JsonValue::array()}}},
        {"vignettes_seen", JsonValue::array()},
    };
    // clang-format on
    JsonValue sync = {{"last_sync_channel", ""}, {"last_synced_at", -1}, {"rev", 0}};
    return JsonValue{{"meta", std::move(meta)}, {"sync", std::move(sync)}};
}

std::string SaveService::hash_text(const JsonValue& data) {
    std::string out;
    out.reserve(4096);
    append_hash_text(out, data);
    return out;
}

std::string SaveService::checksum_of(const JsonValue& data) { return engine::Sha256::hex(hash_text(data)); }

std::string SaveService::pretty_text(const JsonValue& envelope) {
    return envelope.dump(1, '\t', false, JsonValue::error_handler_t::replace);
}

JsonValue SaveService::new_envelope() const {
    int64_t now = now_unix();
    return JsonValue{
        {"app_version", engine::Os::version()},
        {"checksum", ""},
        {"created_at", now},
        {"data", default_data()},
        {"device_id", strfmt("%08x", engine::Random::global().randi())},
        {"schema_version", LATEST_SCHEMA},
        {"updated_at", now},
    };
}

SaveService::FileTest SaveService::test_file(const std::string& path) const {
    if (!Files::exists(path)) return {"missing", {}};
    auto bytes = Files::read_all(path, MAX_FILE_BYTES);
    if (!bytes) {
        // A file past the size bound was looked at and refused: it is damage, not a file that
        // could not be opened.
        int err = bytes.error_info().os_error();
        if (err == EFBIG) return {"parse_error", {}};
        return {strfmt("open_error:%d", err), {}};
    }
    if (bytes->empty()) return {"empty", {}};
    auto parsed = engine::Json::parse(*bytes, engine::JsonLimits{MAX_FILE_BYTES, MAX_FILE_DEPTH});
    if (!parsed || !parsed->is_object()) return {"parse_error", {}};
    const JsonValue* data = child(&*parsed, "data");
    const JsonValue* checksum = child(&*parsed, "checksum");
    if (!data || !checksum) return {"malformed", {}};
    if (!data->is_object()) return {"malformed_data", {}};
    if (!checksum->is_string() || checksum->get_ref<const std::string&>() != checksum_of(*data))
        return {"checksum_mismatch", {}};
    return {"", std::move(*parsed)};
}

void SaveService::load_game() {
    stop_timer();
    _read_only = false;
    _dirty = false;
    _save_unopenable = false;
    const bool any_existed = Files::exists(save_path) || Files::exists(bak_path) || Files::exists(tmp_path);
    bool not_a_file = false;
    bool blocked = false;  // no file, and it could not be moved aside

    FileTest main = test_file(save_path);
    std::string source = "none";
    JsonValue loaded;
    if (main.good()) {
        source = "save";
        loaded = std::move(main.envelope);
    } else {
        // Only a file that was read and failed its checks is damaged. One that could not be
        // opened just now (locked by another program, a permission slip) may hold the newest
        // progress: it stays where it is and nothing is written over it this run. A name that
        // is no regular file at all (a folder, a named pipe, a device) holds no save: it steps
        // aside like a damaged file, so that the game saves again.
        const bool present = Files::exists(save_path);
        not_a_file = present && !Files::is_file(save_path);
        _save_unopenable = !not_a_file && main.reason.rfind("open_error:", 0) == 0;
        if (!_save_unopenable && present) blocked = !quarantine() && not_a_file;
        // A whole write stage is a write that never landed (a refused rename, or a kill just
        // before one): newer than the backup when it says so, and then the newest progress.
        FileTest bak = test_file(bak_path);
        FileTest tmp = test_file(tmp_path);
        const bool take_stage = tmp.good() &&
            (!bak.good() ||
             whole_or(child(&tmp.envelope, "updated_at"), 0) > whole_or(child(&bak.envelope, "updated_at"), 0));
        if (take_stage) {
            source = "tmp";
            loaded = std::move(tmp.envelope);
        } else if (bak.good()) {
            source = "bak";
            loaded = std::move(bak.envelope);
        }
        if (_save_unopenable) {
            std::string used = source == "bak" ? strfmt("the copy in '%s' is used", BAK_FILE)
                : source == "tmp"              ? strfmt("the copy in '%s' is used", TMP_FILE)
                                               : std::string("a new save is used");
            Log::error(strfmt("SaveService: could not open '%s' (%s); %s for this run and '%s' is not written over.",
                              save_path, main.reason, used, SAVE_FILE));
        }
    }

    _notice = LoadNotice::NONE;
    if (source == "none") {
        _data = new_envelope();
        if (any_existed) {
            _notice = LoadNotice::STARTED_NEW;
            save_corrupted.emit("none", main.reason);
        }
    } else {
        _data = std::move(loaded);
        if (source != "save") {
            // A first write killed before its rename leaves only the write stage: nothing was
            // damaged then, and nothing is worth a word to the player.
            if (main.reason != "missing") _notice = LoadNotice::RESTORED;
            recovered_from_backup.emit(source);
        }
    }
    if (_save_unopenable) {
        _notice = LoadNotice::UNREADABLE;
    } else if (blocked) {
        _notice = LoadNotice::BLOCKED;
        Log::error(
            strfmt("SaveService: '%s' is not a file (%s) and cannot be moved aside; progress is not kept "
                   "until it is removed.",
                   save_path, main.reason));
    } else if (source != "save" && main.reason != "missing") {
        const std::string used = source == "none"
            ? std::string("no good copy was found and a new save is started")
            : strfmt("the copy in '%s' is used", source == "bak" ? BAK_FILE : TMP_FILE);
        Log::warn(strfmt("SaveService: '%s' is %s (%s); it is kept as '%s' and %s.", SAVE_FILE,
                         not_a_file ? "not a file" : "damaged", main.reason, CORRUPT_FILE, used));
    }
    _last_load_ok = source == "save";
    _fresh = source == "none";

    int64_t schema = whole_or(child(&_data, "schema_version"), LATEST_SCHEMA);
    if (schema > LATEST_SCHEMA) {
        _read_only = true;
        Log::warn(strfmt("SaveService: save schema %lld is newer than %d — loading read-only",
                         static_cast<long long>(schema), LATEST_SCHEMA));
    } else if (schema < LATEST_SCHEMA) {
        // Without every step the tree is still of its own schema and keeps its number, so a
        // later version that learns the missing step still knows to run it.
        if (migrate(schema)) _data["schema_version"] = LATEST_SCHEMA;
    }

    fill_defaults(_data["data"], default_data());
    const JsonValue* device = child(&_data, "device_id");
    if (!device || (device->is_string() && device->get_ref<const std::string&>().empty()))
        _data["device_id"] = strfmt("%08x", engine::Random::global().randi());
    if (!child(&_data, "created_at")) _data["created_at"] = now_unix();
    if (!child(&_data, "schema_version")) _data["schema_version"] = LATEST_SCHEMA;
    validate_and_clamp(_data["data"]);

    save_loaded.emit(_fresh);
    if (!_read_only && !_save_unopenable && (source == "bak" || source == "tmp")) save_game(WriteWhen::NOW);
}

void SaveService::register_migration(int64_t from_schema, std::function<void(JsonValue& data)> step) {
    _migrations[from_schema] = std::move(step);
}

bool SaveService::migrate(int64_t from_schema) {
    for (int64_t v = from_schema; v < LATEST_SCHEMA; ++v) {
        auto step = _migrations.find(v);
        if (step == _migrations.end()) {
            Log::warn(strfmt("SaveService: no migration registered for schema %lld -> %lld", static_cast<long long>(v),
                             static_cast<long long>(v + 1)));
            return false;
        }
        step->second(_data["data"]);
        _data["schema_version"] = v + 1;
        migrated.emit(static_cast<int>(v), static_cast<int>(v + 1));
    }
    return true;
}

bool SaveService::quarantine() {
    // An earlier quarantined file steps aside under the first free number rather than being
    // deleted: each may hold progress worth rescuing by hand.
    if (Files::exists(corrupt_path)) {
        for (int n = 1; n <= MAX_QUARANTINED; ++n) {
            const std::string older = strfmt("%s.%d", corrupt_path, n);
            if (Files::exists(older)) continue;
            (void)Files::rename(corrupt_path, older);
            break;
        }
        if (Files::exists(corrupt_path)) (void)Files::remove(corrupt_path);  // every number taken
    }
    // A failure is ignored (the load goes on) save for its answer.
    return bool(Files::rename(save_path, corrupt_path));
}

bool SaveService::has_save() const { return Files::exists(save_path); }

int64_t SaveService::schema_version() const { return whole_or(child(&_data, "schema_version"), LATEST_SCHEMA); }

void SaveService::wipe() {
    stop_timer();
    for (const std::string* path : {&save_path, &bak_path, &tmp_path, &corrupt_path, &_next_tmp_path})
        if (Files::exists(*path)) (void)Files::remove(*path);
    _data = new_envelope();
    _last_load_ok = false;
    _dirty = false;
    _read_only = false;
    _save_unopenable = Files::exists(save_path);
    _fresh = true;
    wiped.emit();
    save_loaded.emit(true);
}

std::string SaveService::export_json() const { return pretty_text(_data); }

void SaveService::save_game(WriteWhen when) {
    if (_read_only || _save_unopenable) return;
    _dirty = true;
    if (when == WriteWhen::NOW) {
        stop_timer();
        write_now();
    } else {
        restart_timer();
    }
}

void SaveService::restart_timer() {
    if (!_tree) return;
    _timer_armed = true;
    // One wait for the whole process: each request pushes it back to the full length. A timer
    // that has just run out (time left 0) is replaced, since the tree drops it this frame.
    if (engine::SceneTreeTimer* t = _timer.get(); t && t->time_left() > 0.0) {
        t->set_time_left(DEBOUNCE_SECONDS);
        return;
    }
    engine::TimerFlags flags;
    flags.process_always = false;    // the wait stops while the game is paused
    flags.ignore_time_scale = true;  // and counts real seconds through slow motion
    _timer = _tree->create_timer(DEBOUNCE_SECONDS, flags, &_owner);
    if (engine::SceneTreeTimer* t = _timer.get()) t->timeout.connect(&_owner, [this] { on_timer(); });
}

void SaveService::stop_timer() { _timer_armed = false; }

void SaveService::on_timer() {
    if (!_timer_armed) return;
    _timer_armed = false;
    if (_dirty) write_now();
}

void SaveService::write_now() {
    // QA screens change progress in memory only; the change stays pending.
    if (!QaScreen::name().empty()) return;

    _data["updated_at"] = now_unix();
    _data["checksum"] = checksum_of(_data["data"]);
    const std::string text = pretty_text(_data);

    // A write stage already lying there (kept by a refused rename, or left by a kill just
    // before one) may be the newest progress on disk: the new stage is written beside it and
    // takes its place only once it is whole.
    const bool stage_kept = Files::is_file(tmp_path);
    const std::string& stage = stage_kept ? _next_tmp_path : tmp_path;
    Files::AtomicOptions options;
    options.temp_path = stage;
    options.keep_temp_on_failed_rename = true;
    // The backup is the previous good save, so it rolls only while "save.json" is known good
    // (never from a damaged file, and not on the first write after a recovery or fresh start).
    // It is taken from the save about to be replaced and put in place after the new one has
    // landed, so a refused write leaves both as they were; it is rolled the way the save is
    // written, so a kill in the middle leaves the old backup or the new one, never a torn file.
    std::optional<std::string> replaced;
    int roll_error = 0;
    options.before_rename = [&] {
        if (!_last_load_ok || !Files::exists(save_path)) return;
        if (auto bytes = Files::read_all(save_path, MAX_FILE_BYTES)) {
            replaced = std::move(*bytes);
        } else {
            roll_error = bytes.error_info().os_error();
        }
    };
    Files::AtomicStep failed = Files::AtomicStep::OPEN_TEMP;
    options.failed_step = &failed;
    auto written = Files::write_atomic(save_path, text, options);
    if (!written) {
        int err = written.error_info().os_error();
        switch (failed) {
            case Files::AtomicStep::OPEN_TEMP:
                Log::warn(strfmt("SaveService: could not open %s for write (%d)", stage, err));
                break;
            case Files::AtomicStep::RENAME: {
                Log::warn(strfmt("SaveService: atomic rename failed (%d)", err));
                // The stage is whole and synced: it stays, as the newest progress the next
                // load can fall back to.
                if (stage_kept && !Files::rename(stage, tmp_path)) {
                    Log::warn(
                        strfmt("SaveService: %s; it is kept, and so is the older '%s'.", written.error(), tmp_path));
                } else {
                    Log::warn(strfmt("SaveService: %s; '%s' is kept and holds the newest progress.", written.error(),
                                     tmp_path));
                }
                break;
            }
            default:
                // A short write (a full disk) must never take the place of the save.
                Log::warn(strfmt("SaveService: could not write %s (%d); the save on disk is kept", stage, err));
                break;
        }
        announce_failure(err, written.error());
        return;  // still dirty: the next change, application event or screen tries again
    }
    if (stage_kept) (void)Files::remove(tmp_path);  // older than what has just landed
    if (replaced) {
        auto rolled = Files::write_atomic(bak_path, *replaced, bak_path + ".tmp");
        if (!rolled) roll_error = rolled.error_info().os_error();
    }
    if (roll_error != 0) Log::warn(strfmt("SaveService: could not roll .bak (%d)", roll_error));
    _last_load_ok = true;
    _dirty = false;
    _fresh = false;
    _write_error = 0;
    save_written.emit();
    if (Events* bus = Events::instance()) bus->save_written.emit(SAVE_FILE);
}

void SaveService::announce_failure(int err, const std::string& reason) {
    _write_error = err != 0 ? err : EIO;
    save_failed.emit(reason);
    if (Events* bus = Events::instance()) bus->save_failed.emit(SAVE_FILE, _write_error);
}

void SaveService::mark(const char* section) {
    changed.emit(section);
    save_game(WriteWhen::AFTER_WAIT);
}

const JsonValue* SaveService::meta() const { return child(child(&_data, "data"), "meta"); }

JsonValue& SaveService::meta_for_change() { return object_member(object_member(_data, "data"), "meta"); }

JsonValue& SaveService::node_for_change(const std::string& node_id) {
    JsonValue& nodes = object_member(object_member(meta_for_change(), "campaign"), "nodes");
    JsonValue& entry = nodes[node_id];
    if (!entry.is_object()) entry = default_node_entry();
    return entry;
}

void SaveService::append_once_and_mark(const char* list_key, const char* sub_key, const std::string& id,
                                       const char* section) {
    JsonValue& holder = sub_key ? object_member(meta_for_change(), list_key) : meta_for_change();
    append_once(array_member(holder, sub_key ? sub_key : list_key), id);
    mark(section);
}

JsonValue SaveService::node_state(const std::string& node_id) const {
    const JsonValue* entry = child(child(child(meta(), "campaign"), "nodes"), node_id);
    return entry && entry->is_object() ? *entry : default_node_entry();
}

void SaveService::set_node_state(const std::string& node_id, const std::string& state) {
    if (!is_node_state(state)) {
        Log::warn(strfmt("SaveService: invalid node state '%s'", state));
        return;
    }
    node_for_change(node_id)["state"] = state;
    mark(CAMPAIGN);
}

void SaveService::set_route_choice(const std::string& node_id, const std::string& edge_id) {
    node_for_change(node_id)["route_choice"] = edge_id;
    append_once(array_member(object_member(meta_for_change(), "campaign"), "chosen_edges"), edge_id);
    mark(CAMPAIGN);
}

SaveService::ClearOutcome SaveService::record_node_clear(const std::string& node_id, const NodeClear& result) {
    JsonValue& entry = node_for_change(node_id);
    ClearOutcome out;
    entry["state"] = "cleared";
    out.first_clear = !is_true(child(&entry, "first_clear_paid"));
    entry["first_clear_paid"] = true;
    if (!result.rank.empty() && rank_value(result.rank) > rank_value(text_or(child(&entry, "best_rank"))))
        entry["best_rank"] = result.rank;
    entry["best_score"] = std::max(whole_or(child(&entry, "best_score"), 0), result.score);
    if (result.deathless) entry["deathless"] = true;
    JsonValue& captives = array_member(entry, "captives_freed");
    for (const std::string& id : result.rescues) append_once(captives, id);
    entry["rescue_count"] = static_cast<int64_t>(captives.size());
    JsonValue& secrets = array_member(entry, "secrets_found");
    for (const std::string& id : result.secrets) append_once(secrets, id);
    JsonValue& stones = array_member(entry, "stones_first_restored");
    for (const std::string& id : result.stones)
        if (append_once(stones, id)) out.new_stones.push_back(id);
    mark(CAMPAIGN);
    return out;
}

std::string SaveService::current_node() const { return text_or(child(child(meta(), "campaign"), "current_node")); }

void SaveService::set_current_node(const std::string& node_id) {
    object_member(meta_for_change(), "campaign")["current_node"] = node_id;
    mark(CAMPAIGN);
}

int64_t SaveService::current_act() const { return whole_or(child(child(meta(), "campaign"), "act"), 1); }

void SaveService::set_current_act(int64_t act) {
    object_member(meta_for_change(), "campaign")["act"] = act;
    mark(CAMPAIGN);
}

SaveService::Ids SaveService::chosen_edges() const {
    return strings_of(child(child(meta(), "campaign"), "chosen_edges"));
}

int64_t SaveService::daric_balance() const {
    const JsonValue* c = child(meta(), "currency");
    return sat_sub(whole_or(child(c, "darics_earned_total"), 0), whole_or(child(c, "darics_spent_total"), 0));
}

void SaveService::earn_darics(int64_t n) {
    if (n <= 0) return;
    JsonValue& c = object_member(meta_for_change(), "currency");
    c["darics_earned_total"] = sat_add(whole_or(child(&c, "darics_earned_total"), 0), n);
    mark(CURRENCY);
}

bool SaveService::spend_darics(int64_t n) {
    if (n <= 0) return true;
    if (daric_balance() < n) return false;
    JsonValue& c = object_member(meta_for_change(), "currency");
    c["darics_spent_total"] = sat_add(whole_or(child(&c, "darics_spent_total"), 0), n);
    mark(CURRENCY);
    return true;
}

int64_t SaveService::pages() const { return whole_or(child(child(meta(), "currency"), "pages"), 0); }

void SaveService::earn_pages(int64_t n) {
    if (n <= 0) return;
    JsonValue& c = object_member(meta_for_change(), "currency");
    c["pages"] = sat_add(whole_or(child(&c, "pages"), 0), n);
    mark(CURRENCY);
}

bool SaveService::spend_pages(int64_t n) {
    if (n <= 0) return true;
    int64_t held = pages();
    if (held < n) return false;
    object_member(meta_for_change(), "currency")["pages"] = held - n;
    mark(CURRENCY);
    return true;
}

bool SaveService::has_tree_node(const std::string& hero_id, const std::string& node_id) const {
    return holds(child(child(meta(), "trees"), hero_id), node_id);
}

void SaveService::unlock_tree_node(const std::string& hero_id, const std::string& node_id) {
    append_once(array_member(object_member(meta_for_change(), "trees"), hero_id), node_id);
    mark(TREES);
}

SaveService::Ids SaveService::tree_nodes(const std::string& hero_id) const {
    return strings_of(child(child(meta(), "trees"), hero_id));
}

bool SaveService::perk_unlocked(const std::string& perk_id) const {
    return holds(child(child(meta(), "perks"), "unlocked"), perk_id);
}

void SaveService::unlock_perk(const std::string& perk_id) { append_once_and_mark("perks", "unlocked", perk_id, PERKS); }

SaveService::Ids SaveService::equipped_perks() const { return strings_of(child(child(meta(), "perks"), "equipped")); }

void SaveService::set_equipped_perks(const Ids& ids) {
    const int64_t slots = perk_slots();
    const JsonValue* unlocked = child(child(meta(), "perks"), "unlocked");
    JsonValue kept = JsonValue::array();
    for (const std::string& id : ids) {
        if (static_cast<int64_t>(kept.size()) >= slots) break;
        if (holds(unlocked, id)) kept.push_back(id);  // a repeated id counts again
    }
    object_member(meta_for_change(), "perks")["equipped"] = std::move(kept);
    mark(PERKS);
}

int64_t SaveService::perk_slots() const {
    return std::clamp<int64_t>(whole_or(child(child(meta(), "perks"), "slots"), 1), 1, 3);
}

void SaveService::set_perk_slots(int64_t n) {
    object_member(meta_for_change(), "perks")["slots"] = std::clamp<int64_t>(n, 1, 3);
    mark(PERKS);
}

int64_t SaveService::feat_progress(const std::string& feat_id) const {
    return whole_or(child(child(child(meta(), "perks"), "feat_progress"), feat_id), 0);
}

int64_t SaveService::bump_feat(const std::string& feat_id, int64_t by) {
    int64_t value = sat_add(feat_progress(feat_id), by);
    object_member(object_member(meta_for_change(), "perks"), "feat_progress")[feat_id] = value;
    mark(PERKS);
    return value;
}

SaveService::Ids SaveService::unlocked_perks() const { return strings_of(child(child(meta(), "perks"), "unlocked")); }

bool SaveService::has_cosmetic(const std::string& drop_id) const {
    return child(child(child(meta(), "cosmetics"), "unlocked"), drop_id) != nullptr;
}

int64_t SaveService::cosmetic_count() const {
    const JsonValue* unlocked = child(child(meta(), "cosmetics"), "unlocked");
    return unlocked && unlocked->is_object() ? static_cast<int64_t>(unlocked->size()) : 0;
}

bool SaveService::grant_cosmetic(const std::string& drop_id, const std::string& rarity) {
    if (has_cosmetic(drop_id)) return false;
    object_member(object_member(meta_for_change(), "cosmetics"), "unlocked")[drop_id] =
        JsonValue{{"obtained_at", now_unix()}, {"rarity", rarity}};
    mark(COSMETICS);
    return true;
}

SaveService::Ids SaveService::equipped_cosmetics() const {
    return strings_of(child(child(meta(), "cosmetics"), "equipped"));
}

void SaveService::set_equipped_cosmetics(const Ids& ids) {
    JsonValue kept = JsonValue::array();
    for (const std::string& id : ids)
        if (has_cosmetic(id)) kept.push_back(id);
    object_member(meta_for_change(), "cosmetics")["equipped"] = std::move(kept);
    mark(COSMETICS);
}

std::string SaveService::cosmetic_rarity(const std::string& drop_id) const {
    return text_or(child(child(child(child(meta(), "cosmetics"), "unlocked"), drop_id), "rarity"));
}

std::string SaveService::hero_selected() const { return text_or(child(meta(), "hero_selected")); }

void SaveService::set_hero_selected(const std::string& hero_id) {
    meta_for_change()["hero_selected"] = hero_id;
    mark(HERO);
}

bool SaveService::is_freed(const std::string& civ_id) const {
    return is_true(child(child(child(meta(), "freed"), civ_id), "freed"));
}

bool SaveService::is_viewed(const std::string& civ_id) const {
    return is_true(child(child(child(meta(), "freed"), civ_id), "viewed"));
}

bool SaveService::register_rescue(const std::string& civ_id, const std::string& node_id) {
    JsonValue& entry = object_member(object_member(meta_for_change(), "freed"), civ_id);
    const bool is_new = !is_true(child(&entry, "freed"));
    entry["freed"] = true;
    if (is_new) {
        entry["first_rescued_at"] = now_unix();
        entry["mission"] = node_id;
        if (!entry.contains("viewed")) entry["viewed"] = false;
    }
    mark(FREED);
    return is_new;
}

void SaveService::mark_viewed(const std::string& civ_id) {
    object_member(object_member(meta_for_change(), "freed"), civ_id)["viewed"] = true;
    mark(FREED);
}

int64_t SaveService::freed_count() const {
    const JsonValue* freed = child(meta(), "freed");
    if (!freed || !freed->is_object()) return 0;
    int64_t n = 0;
    for (const JsonValue& entry : *freed) n += is_true(child(&entry, "freed")) ? 1 : 0;
    return n;
}

bool SaveService::milestone_paid(const std::string& milestone_id) const {
    return holds(child(meta(), "freed_milestones_paid"), milestone_id);
}

void SaveService::mark_milestone_paid(const std::string& milestone_id) {
    append_once_and_mark("freed_milestones_paid", nullptr, milestone_id, FREED);
}

JsonValue SaveService::stat(const std::string& key, const JsonValue& default_value) const {
    const JsonValue* v = child(child(meta(), "stats"), key);
    return v ? *v : default_value;
}

void SaveService::set_stat(const std::string& key, const JsonValue& value) {
    object_member(meta_for_change(), "stats")[key] = value;
    mark(STATS);
}

int64_t SaveService::kit_count(const std::string& item_id) const {
    return whole_or(child(child(child(meta(), "kit"), "owned"), item_id), 0);
}

void SaveService::add_kit(const std::string& item_id, int64_t n) {
    if (n <= 0) return;
    object_member(object_member(meta_for_change(), "kit"), "owned")[item_id] = sat_add(kit_count(item_id), n);
    mark(KIT);
}

bool SaveService::consume_kit(const std::string& item_id, int64_t n) {
    if (n <= 0) return true;
    int64_t held = kit_count(item_id);
    if (held < n) return false;
    object_member(object_member(meta_for_change(), "kit"), "owned")[item_id] = held - n;
    mark(KIT);
    return true;
}

bool SaveService::is_hero_unlocked(const std::string& hero_id) const {
    return holds(child(child(meta(), "unlocks"), "heroes"), hero_id);
}

void SaveService::unlock_hero(const std::string& hero_id) {
    append_once_and_mark("unlocks", "heroes", hero_id, UNLOCKS);
}

bool SaveService::is_skin_unlocked(const std::string& skin_id) const {
    return holds(child(child(meta(), "unlocks"), "skins"), skin_id);
}

void SaveService::unlock_skin(const std::string& skin_id) {
    append_once_and_mark("unlocks", "skins", skin_id, UNLOCKS);
}

bool SaveService::intro_seen() const { return is_true(child(meta(), "intro_seen")); }

void SaveService::set_intro_seen() {
    meta_for_change()["intro_seen"] = true;
    mark(SEEN);
}

bool SaveService::vignette_seen(const std::string& vignette_id) const {
    return holds(child(meta(), "vignettes_seen"), vignette_id);
}

void SaveService::mark_vignette_seen(const std::string& vignette_id) {
    append_once_and_mark("vignettes_seen", nullptr, vignette_id, SEEN);
}

int64_t SaveService::lifetime_stat(const std::string& key) const {
    return whole_or(child(child(meta(), "lifetime"), key), 0);
}

int64_t SaveService::bump_lifetime(const std::string& key, int64_t by) {
    int64_t value = sat_add(lifetime_stat(key), by);
    object_member(meta_for_change(), "lifetime")[key] = value;
    mark(LIFETIME);
    return value;
}
