#pragma once
// MissionRunner: the root of every mission scene ("src/levels/<level id>"). When the scene
// starts it loads the level, builds the world around its grid (parallax, tiles, terrain, the
// seam's fissure, edge walls), wires itself to the event bus, places the hero with its camera
// and starts the mission's sound; while the mission runs it keeps the books shown in the four
// labels (score, column, loadout, banner), the run time and the ambience.
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/canvas_item.hpp"
#include "src/levels/level_builder.hpp"
#include "src/levels/level_data.hpp"

class ArenaGate;
class Caster;
class FeatTracker;
class LedgerStone;
class LiberationFlag;
class MusterEvent;
class ScoreKeeper;

namespace engine {
class Area2D;
class Label;
class Texture;
}

class MissionRunner : public engine::Node2D {
public:
    static constexpr int TILE = 16;
    static constexpr double BANNER_HOLD = 2.0;   // s a banner stays up
    static constexpr int COLUMN_CAP = 8;
    static constexpr int ELITE_HP = 10;
    static constexpr double RESPAWN_DELAY = 0.35;  // s of game time after a death
    static constexpr double RELOAD_DELAY = 1.5;    // s of game time after the column is spent
    static constexpr int RESPAWN_SEARCH_DISTANCE = 9;  // columns either way
    static constexpr float EAST_MARGIN = 48.0f;        // px kept clear of the level's east end
    static constexpr float PARALLAX_REPEAT = 480.0f;  // px
    static constexpr int START_SEARCH_DISTANCE = 11;  // columns either way
    static constexpr float CAMERA_SMOOTHING_SPEED = 6.0f;
    static constexpr const char* PLAYER_SCENE = "src/actors/player/player";
    static constexpr const char* TOUCH_SCENE = "src/ui/touch/touch_controls";
    static constexpr const char* GOLD_ATLAS = "assets/tiles/mission1_gold.png";
    static constexpr const char* COLD_ATLAS = "assets/tiles/mission1_cold.png";

    MissionRunner();

    // (The whole mission scene around the runner is put together by MissionScene.)

    // The level id this scene plays: "--level=" in a debug build, else the scene's name, else
    // "mission1".
    std::string choose_level_id() const;
    const std::shared_ptr<const LevelData>& level() const { return _level; }
    bool is_built() const { return _built; }
    // When the level could not be loaded: the loader's line saying why; else "".
    const std::string& load_failure() const { return _load_failure; }
    const std::vector<std::string>& rows() const { return _rows; }
    engine::Node2D* hero() const;
    engine::Vector2 hero_spawn() const { return _spawn; }
    double run_time() const { return _run_time; }
    ScoreKeeper* score_keeper() const;

    // The top of the floor in a column (px), or a negative value when it has none.
    float floor_top(int column) const;
    // How many cells of the runner's rows hold `c`.
    int count_in_rows(char c) const;
    static bool is_solid_char(char c) { return LevelBuilder::is_solid(c); }
    // Muster court flattening on rows: ground rows and below become "#", solids above "w".
    static void flatten_columns(std::vector<std::string>& rows, int ground_row, int first, int last);

    // Label texts as last written.
    const std::string& score_text() const { return _score_text; }
    const std::string& column_text() const { return _column_text; }
    const std::string& loadout_text() const { return _loadout_text; }
    const std::string& banner_text() const { return _banner_text; }
    bool is_banner_visible() const { return _banner_visible; }
    // Shows a translated banner for 2.0 s (held: until another replaces it), its %s/%d filled
    // from `args`.
    enum class BannerHold { TIMED, HELD };
    void show_banner(const std::string& key, const std::vector<std::string>& args = {},
                     BannerHold hold = BannerHold::TIMED);
    // Members left and most members this attempt (the column label's numbers).
    int members_left() const { return _members_left; }
    int members_most() const { return _members_most; }
    void refresh_labels();
    int captives() const { return _captives; }
    int hollowed_freed() const { return _hollowed_freed; }

    // Deaths and the column.
    void on_player_died();
    void on_captive_freed();
    void on_hollowed_joined();
    // Where the next member comes in after a death at `fallen_x` (px).
    engine::Vector2 respawn_point(float fallen_x) const;
    // The x window a respawn must land in (px): the level by default; the live shrine, arena or
    // muster pen when one is under way.
    std::pair<float, float> respawn_window() const;

    // The mission tally sent with mission_stats (the feat tracker's fields included).
    engine::JsonValue tally() const;
    bool is_won() const { return _won; }
    LedgerStone* ledger_stone() const;
    static std::string translate_key(const std::string& key);
    // The stem of a patterned key ("GAMEPLAY_KILLER_%s") from an id: ASCII upper case.
    static std::string upper_case(std::string id);
    int souls_total() const { return _souls_total; }
    // What each civilian jail of `level` holds, west to east (one entry per "J" marker, or per
    // "jails" record when there are more): the record's craft when it is a plain id, else the
    // jail table's kind for that place. "shepherd" makes the jail a kennel.
    static std::vector<std::string> jail_kinds(const LevelData& level);
    size_t arena_count() const { return _arenas.size(); }
    bool has_shrine() const { return _has_shrine; }
    MusterEvent* muster() const;

protected:
    void _ready() override;
    void _exit_tree() override;
    void _process(double delta) override;

private:
    void build_parallax();
    void build_fissure();
    void build_edge_walls();
    void connect_events();
    void place_hero();
    int start_column() const;
    enum class LabelSlot { SCORE, COLUMN, LOADOUT, BANNER };
    engine::Label* label(LabelSlot slot);
    void write_label(LabelSlot slot, const std::string& text);

    // The cast (enemies, ledger stone, props, pickups, water).
    bool in_sacred_span(engine::Vector2 at) const;
    std::shared_ptr<engine::Texture> atlas_for(float x) const;
    engine::Node2D* spawn_scene(const char* scene, engine::Vector2 at);
    void place_enemies();
    void place_acolyte(engine::Vector2 at, char marker);
    void bind_choirs(const std::vector<Caster*>& casters);
    void tune_elites();
    void place_ledger_stone();
    void place_props();
    void move_flags_to_front();

    // The goals (arenas, shrine, beats, flags, the win).
    engine::Area2D* add_trigger_zone(float x1, float x2, float height, std::function<void()> on_enter);
    ArenaGate* add_gate(engine::Vector2 at, bool raised);
    void build_arenas();
    void seal_arena(size_t index);
    void watch_arenas();
    void build_shrine();
    void build_muster();
    void enter_muster();
    void enter_shrine();
    void build_shrine_boss();
    // The columns the shrine's fight holds: the boss record's "cols", else the shrine's.
    engine::Vector2i shrine_span() const;
    void raise_barriers(engine::Vector2i cols, std::vector<engine::Ref<ArenaGate>>& into);
    void sink_barriers(std::vector<engine::Ref<ArenaGate>>& barriers);
    void raise_flag(LiberationFlag* flag);
    void raise_nearest_flag(engine::Vector2i cols, float x);
    void on_warden_died();
    void on_beat_restored(int from, int to);
    void on_civilian_freed(const std::string& kind);
    void on_muster_ended();
    void on_ledger_broken();
    void award(int points);
    void connect_goal_events();

    // Debug-build hooks.
    void apply_qa_hero();
    void run_debug_hooks();
    void clearance_audit() const;

    std::string _level_id = "mission1";
    std::string _load_failure;  // the loader's line when the level could not be loaded
    std::shared_ptr<const LevelData> _level;
    std::vector<std::string> _rows;
    LevelSpawns _spawns;
    float _ground_y = 0.0f;
    int _chariot_retire_col = 0;
    bool _built = false;
    engine::Ref<engine::Node2D> _hero;
    engine::Vector2 _spawn;

    std::string _weapon_text = "BOW";
    int _shields = 0;
    int _pots = 0;
    int _members_left = 8;
    int _members_most = 8;
    double _banner_left = 0.0;
    double _run_time = 0.0;
    std::string _ambience;
    bool _won = false;

    int _captives = 0;
    int _hollowed_freed = 0;

    // Fights under way that hold a respawn inside them.
    bool _shrine_live = false;
    bool _muster_live = false;
    bool _shrine_done = false;
    bool _has_shrine = false;
    bool _muster_done = false;
    struct ArenaState {
        engine::Vector2i cols;
        engine::Ref<ArenaGate> gate;
        std::vector<engine::Ref<engine::Node>> wave;
        bool live = false;
        bool done = false;
        int left = -1;
    };
    std::vector<ArenaState> _arenas;
    std::vector<engine::Ref<ArenaGate>> _shrine_barriers;
    std::vector<engine::Ref<ArenaGate>> _muster_barriers;
    engine::Ref<LedgerStone> _ledger;
    engine::Ref<MusterEvent> _muster;
    std::vector<engine::Ref<LiberationFlag>> _flags;

    // The tally's counters.
    int _kills = 0;
    int _best_combo = 0;
    int _souls_freed = 0;
    int _souls_total = 0;
    double _souls_multiplier = 1.0;
    bool _shepherd_freed = false;
    int _shepherd_kills = 0;
    int _flags_raised = 0;
    int _ledgers_restored = 0;
    int _secrets = 0;

    // Where a hero stands in the nearest column with a floor: distance 0 to `distance` from
    // `column`, east before west; `allowed` may pass over a column. Empty when none has one.
    std::optional<engine::Vector2> stand_near(int column, int distance, const std::function<bool(int)>& allowed) const;
    void respawn();
    void reload_after_spent_column();

    std::array<engine::Ref<engine::Label>, 4> _labels;
    std::array<bool, 4> _label_looked{};
    std::string _score_text, _column_text, _loadout_text, _banner_text;
    bool _banner_visible = false;
};
