#pragma once
// SaveService: the one store of the player's lasting progress (campaign nodes, currencies,
// upgrade trees, perks and feats, robes, the muster hero, freed civilians, counters). Every
// other part reads and changes progress through the operations below and never touches the
// file. A global service for the whole process (SaveService::instance()).
//
// The file, "save.json" in the per-user folder, is an envelope around the data tree "data",
// whose SHA-256 over a canonical hash text (hash_text()) detects damage. Loading falls back to
// "save.json.bak" (the previous good save) and then to "save.json.tmp" (the write stage), the
// stage first when it is whole and newer than the backup (a write that never landed); a
// damaged "save.json" is moved to "save.json.corrupt" first. A recovered save is written back
// at once.
//
// Writing: every change announces changed(section) and asks for a write DEBOUNCE_SECONDS
// later, each change restarting the wait (real time, halted while the tree is paused), so the
// dozens of changes of a won mission's settlement cost one write. Pausing the application,
// losing focus, and a close or back request write a pending change at once. A write goes to
// the write stage and replaces "save.json", and then the backup rolls to the save it replaced
// (only while "save.json" was known good), so killing the game at any moment leaves the
// previous or the new progress, and a refused write leaves the save and the backup as they were.
//
// A write that fails (a full disk, a read-only folder, a folder in the way) keeps the change
// pending and is announced: save_failed here and on the event bus, which is what tells the
// player. It is tried again with the next change, the next application event above, or when
// the scene changes. A write stage that could not take the place of "save.json" is kept: the
// next load falls back to it. While such a stage lies there, a new one is written beside it
// and replaces it only when whole, so no failed write leaves less on disk than the one before.
//
// Nothing is written while a QA screen is requested (UiQa, debug builds only), after loading a
// save of a newer schema (read-only), or when "save.json" is a file that could not be opened
// at start (the copy loaded instead is used for this run and "save.json" is left alone). A
// "save.json" that is no file at all (a folder, a named pipe, a device) holds no progress: it
// is moved aside like a damaged file, or, when it cannot be moved, the player is told to
// remove it.
//
// Reads hand out copies; a caller never changes the save through a value it was given. No id
// is checked against a catalogue or the campaign graph. Game thread only.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/object.hpp"
#include "engine/core/signal.hpp"
#include "engine/io/json.hpp"
#include "services/service_slot.hpp"

namespace engine {
class SceneTree;
class SceneTreeTimer;
}  // namespace engine

class SaveService {
public:
    using JsonValue = engine::JsonValue;
    using Ids = std::vector<std::string>;

    static constexpr int LATEST_SCHEMA = 1;
    static constexpr double DEBOUNCE_SECONDS = 1.0;  // s from the last change to the write
    static constexpr std::array<std::string_view, 3> NODE_STATES = {"locked", "available", "cleared"};
    // A save of the sizes the game makes is a few tens of KiB; anything past this is not ours.
    static constexpr uint64_t MAX_FILE_BYTES = 16 * 1024 * 1024;
    static constexpr int MAX_FILE_DEPTH = 64;  // nested arrays and objects a save may hold

    static constexpr const char* SAVE_FILE = "save.json";
    static constexpr const char* BAK_FILE = "save.json.bak";
    static constexpr const char* TMP_FILE = "save.json.tmp";
    static constexpr const char* CORRUPT_FILE = "save.json.corrupt";
    // A new write stage while an older one is kept (see above).
    static constexpr const char* NEXT_TMP_FILE = "save.json.tmp.next";
    // Older quarantined files step aside as "save.json.corrupt.1", ".2", ... up to this many.
    static constexpr int MAX_QUARANTINED = 99;

    // Section names of changed(section).
    static constexpr const char* CAMPAIGN = "campaign";
    static constexpr const char* CURRENCY = "currency";
    static constexpr const char* TREES = "trees";
    static constexpr const char* PERKS = "perks";
    static constexpr const char* KIT = "kit";
    static constexpr const char* UNLOCKS = "unlocks";
    static constexpr const char* COSMETICS = "cosmetics";
    static constexpr const char* HERO = "hero";
    static constexpr const char* FREED = "freed";
    static constexpr const char* SEEN = "seen";
    static constexpr const char* LIFETIME = "lifetime";
    static constexpr const char* STATS = "stats";

    enum class StartLoad { NOW, LATER };
    // What the last load has to tell the player, who would otherwise not know.
    enum class LoadNotice {
        NONE,
        RESTORED,     // "save.json" was damaged; the progress comes from its backup or write stage
        STARTED_NEW,  // no copy could be read; a new save was started (the damaged file is kept)
        UNREADABLE,   // "save.json" cannot be opened (no permission, locked); not written over
        BLOCKED,      // "save.json" is no file and could not be moved aside; the player must remove it
    };
    enum class WriteWhen { AFTER_WAIT, NOW };

    // The four files in the per-user folder as it is at construction.
    const std::string save_path;
    const std::string bak_path;
    const std::string tmp_path;
    const std::string corrupt_path;

    // Loads the save at once unless told LATER (tests that listen to the first load).
    explicit SaveService(StartLoad start = StartLoad::NOW);
    ~SaveService();
    SaveService(const SaveService&) = delete;
    SaveService& operator=(const SaveService&) = delete;

    // The installed service; null before start-up and in tests that installed none.
    static SaveService* instance() { return ServiceSlot<SaveService>::get(); }

    // The tree whose frames time the write wait and whose application notifications write a
    // pending change at once. Without one, changes wait for a write requested NOW. The tree
    // must outlive the service or be detached first.
    void attach(engine::SceneTree& tree);
    void detach();

    // The load: "save.json", else its backup, else the write stage, else a new save; checks
    // the schema, fills in missing sections and clamps values. Announces save_loaded.
    void load_game();
    // Asks for a write: after the wait (restarted by every request) or NOW. Nothing happens
    // while read-only.
    void save_game(WriteWhen when = WriteWhen::AFTER_WAIT);
    bool has_save() const;                    // "save.json" exists
    bool is_fresh() const { return _fresh; }  // no save loaded at start and none written since
    bool is_read_only() const { return _read_only; }
    bool is_dirty() const { return _dirty; }
    LoadNotice load_notice() const { return _notice; }
    // The error number of the last write when it failed, 0 when it landed (or none was tried).
    int write_error() const { return _write_error; }
    // The envelope's "schema_version", 1 when absent.
    int64_t schema_version() const;
    // Deletes the save's files and starts a new save in memory; writes nothing until a change.
    void wipe();
    // The envelope as the file holds it.
    std::string export_json() const;
    const JsonValue& envelope() const { return _data; }

    // A migration step turning a data tree of `from_schema` into one of from_schema + 1.
    void register_migration(int64_t from_schema, std::function<void(JsonValue& data)> step);

    // The file format.
    static JsonValue default_data();
    // Compact JSON of `data` with every number taken as a real (so 5 and 5.0 read alike),
    // keys in ascending byte order, no whitespace; independent of the C locale.
    static std::string hash_text(const JsonValue& data);
    static std::string checksum_of(const JsonValue& data);  // SHA-256 of hash_text, lower-case hex
    // Tab-indented, sorted keys, no line break after the closing brace.
    static std::string pretty_text(const JsonValue& envelope);

    // Announced on the service itself; whether a write landed also goes on the event bus
    // (Events::save_written and save_failed, with SAVE_FILE).
    engine::Signal<bool> save_loaded;  // fresh
    engine::Signal<> save_written;
    engine::Signal<std::string> save_failed;                  // reason: the file, the step, the system's text
    engine::Signal<std::string, std::string> save_corrupted;  // source "none", reason of "save.json"
    engine::Signal<std::string> recovered_from_backup;        // "bak" or "tmp"
    engine::Signal<int, int> migrated;                        // from, to
    engine::Signal<std::string> changed;                      // section
    engine::Signal<> wiped;

    // Campaign.
    struct NodeClear {
        std::string rank;  // "S", "A", "B", "C"; "" for none
        int64_t score = 0;
        bool deathless = false;
        Ids rescues;
        Ids secrets;
        Ids stones;
    };
    struct ClearOutcome {
        bool first_clear = false;
        Ids new_stones;  // stones restored for the first time, in the order given
    };
    // A copy of the node's entry, or a locked default entry (not stored) for an untouched node.
    JsonValue node_state(const std::string& node_id) const;
    // Refuses (with a warning, changing nothing) any state outside NODE_STATES.
    void set_node_state(const std::string& node_id, const std::string& state);
    void set_route_choice(const std::string& node_id, const std::string& edge_id);
    ClearOutcome record_node_clear(const std::string& node_id, const NodeClear& result);
    std::string current_node() const;
    void set_current_node(const std::string& node_id);
    int64_t current_act() const;
    void set_current_act(int64_t act);
    Ids chosen_edges() const;

    // Currency. Amounts of 0 or less earn nothing and spend nothing (a spend of them succeeds).
    int64_t daric_balance() const;
    void earn_darics(int64_t n);
    bool spend_darics(int64_t n);  // false, changing nothing, when the balance is short
    int64_t pages() const;
    void earn_pages(int64_t n);
    bool spend_pages(int64_t n);

    // Upgrade trees: per hero, node ids in order of purchase.
    bool has_tree_node(const std::string& hero_id, const std::string& node_id) const;
    void unlock_tree_node(const std::string& hero_id, const std::string& node_id);
    Ids tree_nodes(const std::string& hero_id) const;

    // Perks and feats.
    bool perk_unlocked(const std::string& perk_id) const;
    void unlock_perk(const std::string& perk_id);
    Ids equipped_perks() const;
    // Keeps the given ids that are unlocked, in order, up to perk_slots() of them.
    void set_equipped_perks(const Ids& ids);
    int64_t perk_slots() const;      // 1 to 3
    void set_perk_slots(int64_t n);  // held to 1 to 3
    int64_t feat_progress(const std::string& feat_id) const;
    // Adds `by` (also 0 or negative) and returns the new counter.
    int64_t bump_feat(const std::string& feat_id, int64_t by = 1);
    Ids unlocked_perks() const;

    // Robes.
    bool has_cosmetic(const std::string& drop_id) const;
    int64_t cosmetic_count() const;  // robes owned
    // False, changing nothing, when already owned; else owned from now with its rarity.
    bool grant_cosmetic(const std::string& drop_id, const std::string& rarity);
    Ids equipped_cosmetics() const;
    void set_equipped_cosmetics(const Ids& ids);                    // owned ids only, in the order given
    std::string cosmetic_rarity(const std::string& drop_id) const;  // "" when not owned

    // The hero chosen on the muster screen, "" until one is.
    std::string hero_selected() const;
    void set_hero_selected(const std::string& hero_id);

    // Freed civilians (by rescue id) and paid milestones.
    bool is_freed(const std::string& civ_id) const;
    bool is_viewed(const std::string& civ_id) const;
    // True when the civilian is freed for the first time.
    bool register_rescue(const std::string& civ_id, const std::string& node_id);
    void mark_viewed(const std::string& civ_id);
    int64_t freed_count() const;
    bool milestone_paid(const std::string& milestone_id) const;
    void mark_milestone_paid(const std::string& milestone_id);

    // Named values.
    JsonValue stat(const std::string& key, const JsonValue& default_value = nullptr) const;
    void set_stat(const std::string& key, const JsonValue& value);

    // Reserved sections, kept for later use.
    int64_t kit_count(const std::string& item_id) const;
    void add_kit(const std::string& item_id, int64_t n = 1);
    bool consume_kit(const std::string& item_id, int64_t n = 1);
    bool is_hero_unlocked(const std::string& hero_id) const;
    void unlock_hero(const std::string& hero_id);
    bool is_skin_unlocked(const std::string& skin_id) const;
    void unlock_skin(const std::string& skin_id);
    bool intro_seen() const;
    void set_intro_seen();
    bool vignette_seen(const std::string& vignette_id) const;
    void mark_vignette_seen(const std::string& vignette_id);
    int64_t lifetime_stat(const std::string& key) const;
    int64_t bump_lifetime(const std::string& key, int64_t by = 1);

private:
    struct FileTest;
    FileTest test_file(const std::string& path) const;
    JsonValue new_envelope() const;
    bool migrate(int64_t from_schema);  // true when the tree reached LATEST_SCHEMA
    bool quarantine();                  // true when "save.json" was moved aside
    void write_now();
    void announce_failure(int err, const std::string& reason);
    void restart_timer();
    void stop_timer();
    void on_timer();
    void mark(const char* section);

    const JsonValue* meta() const;
    JsonValue& meta_for_change();
    JsonValue& node_for_change(const std::string& node_id);
    void append_once_and_mark(const char* list_key, const char* sub_key, const std::string& id, const char* section);

    const std::string _next_tmp_path;
    JsonValue _data;
    bool _dirty = false;
    bool _fresh = false;
    bool _read_only = false;
    bool _last_load_ok = false;
    // "save.json" exists but could not be opened at the load: never written over this run.
    bool _save_unopenable = false;
    int _write_error = 0;
    LoadNotice _notice = LoadNotice::NONE;
    std::map<int64_t, std::function<void(JsonValue&)>> _migrations;

    engine::Object _owner;  // binds timer and notification listeners to the service's life
    engine::SceneTree* _tree = nullptr;
    engine::Connection _notification_connection;
    engine::Connection _scene_connection;
    engine::Ref<engine::SceneTreeTimer> _timer;  // the running write wait, if any
    bool _timer_armed = false;
};
