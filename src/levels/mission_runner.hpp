#pragma once
// MissionRunner: the root of every mission scene ("src/levels/<level id>") and the mission's
// order and rules of play. When the scene starts it loads the level, has its world built,
// places the hero with its camera and starts the mission's sound; while the mission runs it
// keeps the rules: deaths, respawns and the column, the arenas, the shrine's fight and the
// muster, the awards and the win with its tally.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/canvas_item.hpp"
#include "src/levels/level_data.hpp"
#include "src/levels/mission_labels.hpp"
#include "src/levels/mission_world.hpp"

class ArenaGate;
class EffectsSheet;
class LedgerStone;
class LiberationFlag;
class MusterEvent;
class ScoreKeeper;

class MissionRunner : public engine::Node2D {
public:
    static constexpr int TILE = MissionWorld::TILE;
    static constexpr int COLUMN_CAP = 8;
    static constexpr double RESPAWN_DELAY = 0.35;      // s of game time after a death
    static constexpr double RELOAD_DELAY = 1.5;        // s of game time after the column is spent
    static constexpr int RESPAWN_SEARCH_DISTANCE = 9;  // columns either way
    static constexpr float EAST_MARGIN = 48.0f;        // px kept clear of the level's east end
    // A next hero arrives on level ground this many columns either way (not a pit's lip) and
    // this far from every enemy (not inside the swarm that struck its forerunner down).
    static constexpr int ARRIVAL_GROUND_COLS = 2;
    static constexpr float ARRIVAL_CLEARANCE = 64.0f;  // px
    static constexpr int START_SEARCH_DISTANCE = 11;   // columns either way
    static constexpr float CAMERA_SMOOTHING_SPEED = 6.0f;
    static constexpr const char* PLAYER_SCENE = "src/actors/player/player";
    static constexpr const char* TOUCH_SCENE = "src/ui/touch/touch_controls";

    MissionRunner();

    // (The whole mission scene around the runner is put together by MissionScene.)

    // Which campaign node plays a level (for the node's own music when the level id has none);
    // the campaign stands above the mission, so the scene hands the question in before _ready.
    using NodeOfLevel = std::function<std::string(const std::string& level_id)>;
    void set_node_of_level(NodeOfLevel node_of_level) { _node_of_level = std::move(node_of_level); }

    // The level id this scene plays: "--level=" in a debug build, else the scene's name, else
    // "mission1".
    std::string choose_level_id() const;
    const std::shared_ptr<const LevelData>& level() const { return _level; }
    bool is_built() const { return _built; }
    // When the level could not be loaded: the loader's line saying why; else "".
    const std::string& load_failure() const { return _load_failure; }
    // What the level built: its rows, cast and floors (empty when it could not be loaded).
    const MissionWorld& world() const { return _world; }
    // The scene's four labels and the texts last written to them.
    const MissionLabels& labels() const { return _labels; }
    engine::Node2D* hero() const;
    // What the hero's upgrades and worn perks change in this attempt, gathered as it starts; the
    // hero takes it into the field and the settlement of the win reads its bonuses.
    const EffectsSheet& effects() const { return *_effects; }
    engine::Vector2 hero_spawn() const { return _spawn; }
    double run_time() const { return _run_time; }
    ScoreKeeper* score_keeper() const;

    // Members left and most members this attempt (the column label's numbers).
    int members_left() const { return _members_left; }
    int members_most() const { return _members_most; }
    // Captives freed this attempt, also those a full column turned away.
    int captives() const { return _captives; }
    int hollowed_freed() const { return _hollowed_freed; }

    // Deaths and the column.
    void on_player_died();
    void on_captive_freed();
    void on_hollowed_joined();
    // Where the next member comes in after a death at `fallen_x` (px): the nearest safe arrival
    // (searched east, then west, a column further each time), else the nearest floor, else the
    // hero's spawn. Never a floor where a prop stands over it too low for the hero's body.
    engine::Vector2 respawn_point(float fallen_x) const;
    // Whether the next hero may arrive on `column`: level ground around it, no enemy near, room
    // for its body.
    bool is_safe_arrival(int column) const;
    // Whether the hero's body standing on `column`'s floor has room: nothing solid in its upper
    // half, the level's rows or the props that stand like terrain (a resting slab, a raised
    // barrier, a false wall), which the rows do not show.
    bool has_room(int column) const;
    // The x window a respawn must land in (px): the level by default; the live shrine, arena or
    // muster pen when one is under way.
    std::pair<float, float> respawn_window() const;

    // The mission tally sent with mission_stats (the feat tracker's fields included).
    engine::JsonValue tally() const;
    bool is_won() const { return _won; }
    size_t arena_count() const { return _arenas.size(); }
    bool has_shrine() const { return _has_shrine; }
    // The shrine's fight starts, once: its boss comes at the end of the frame. The shrine's zone
    // calls it when the hero walks in, and the tester's start in the fight.
    void enter_shrine();
    MusterEvent* muster() const;

protected:
    void _ready() override;
    void _exit_tree() override;
    void _process(double delta) override;

private:
    void connect_events();
    void place_hero();
    int start_column() const;
    void refresh_labels();

    // The goals (arenas, shrine, beats, flags, the win).
    void build_arenas();
    void seal_arena(size_t index);
    void watch_arenas();
    void build_shrine();
    void build_muster();
    void enter_muster();
    void build_shrine_boss();
    // Shows the boss's entrance banner: its name, or the `unnamed_key` of its kind.
    void announce_boss(const char* unnamed_key);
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

    void respawn();
    void reload_after_spent_column();

    NodeOfLevel _node_of_level;
    std::string _load_failure;  // the loader's line when the level could not be loaded
    std::shared_ptr<const LevelData> _level;
    std::shared_ptr<const EffectsSheet> _effects;
    MissionWorld _world;
    MissionLabels _labels;
    bool _built = false;
    engine::Ref<engine::Node2D> _hero;
    engine::Vector2 _spawn;

    int _members_left = 8;
    int _members_most = 8;
    double _run_time = 0.0;
    std::string _ambience;
    bool _won = false;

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
    engine::Ref<MusterEvent> _muster;

    // The tally's counters.
    int _kills = 0;
    int _best_combo = 0;
    int _captives = 0;
    int _hollowed_freed = 0;
    int _souls_freed = 0;
    double _souls_multiplier = 1.0;
    bool _shepherd_freed = false;
    int _shepherd_kills = 0;
    int _flags_raised = 0;
    int _ledgers_restored = 0;
    int _secrets = 0;
};
