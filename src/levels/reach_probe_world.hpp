#pragma once
// ReachProbeWorld: the reachability probe's own copy of a level, in a scene tree of its own, in
// which every try starts from a fresh world. The ground (tiles, terrain, edge walls) is built
// once; everything a try could change, the hero, the lifts, the false walls, the falling columns
// and the water, is made anew by `begin`. Nothing in it fights: no enemy, barrier, trigger zone,
// pickup or prop that is not in the hero's way is placed, so no try inherits a fight, a risen
// barrier or a broken wall from the one before. While it steps, a bus and a run state of its own
// stand in for the game's and no sound plays: the mission being probed hears nothing of it.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/core/scene_tree.hpp"
#include "src/levels/level_data.hpp"

class Events;
class GameState;
class MissionWorld;
class MovingPlatform;
class Player;

namespace engine {
class Input;
class Node2D;
}  // namespace engine

class ReachProbeWorld {
public:
    static constexpr double STEP = 1.0 / 60.0;      // s: one physics step
    static constexpr float HERO_IMMUNITY = 999.0f;  // s, set every step: only a fall ends the hero

    // The world of `level` (as loaded: the muster's court is flattened here as the mission does),
    // with the hero the column's member at `hero_index` (GameState::COLUMN).
    ReachProbeWorld(std::shared_ptr<const LevelData> level, int hero_index);
    ~ReachProbeWorld();
    ReachProbeWorld(const ReachProbeWorld&) = delete;
    ReachProbeWorld& operator=(const ReachProbeWorld&) = delete;

    // A fresh world `seconds` into the level's clock (the lifts stand where the clock puts them),
    // with a new hero at `at` (its origin, px) at rest and every action let go.
    void begin(engine::Vector2 at, double seconds);
    // One physics step of the world; its clock moves on by STEP.
    void step();
    void press(std::string_view action);
    void release(std::string_view action);
    void release_all();

    // The hero of the current try; null before the first `begin` or once it fell out of the level.
    Player* hero() const;
    // The bottom of the hero's body (px).
    float feet() const;
    // The level's clock (s).
    double seconds() const { return _seconds; }

    int lift_count() const { return static_cast<int>(_level->moving_platforms.size()); }
    // The lift the hero stands on, or -1.
    int lift_under_hero() const;
    // The top centre of lift `k` at `seconds` into the level's clock (px).
    engine::Vector2 lift_top(int k, double seconds) const;
    // The first moment at or after `after` (s) when lift `k` rests at its end `end` (0 its start,
    // 1 the far end of its path); `after` itself for a lift that never moves.
    double next_rest(int k, double after, int end) const;
    // Its width (px).
    float lift_width(int k) const;

    const LevelData& level() const { return *_level; }
    // The rows the mission stands on (the muster's court flattened when the level asks).
    const std::vector<std::string>& rows() const;
    bool is_solid(int col, int row) const;
    // Whether a false wall stands in the cell at the start of every try.
    bool is_false_wall(int col, int row) const;

private:
    class Scope;

    std::shared_ptr<const LevelData> _level;
    std::unique_ptr<Events> _events;
    std::unique_ptr<GameState> _run;
    engine::SceneTree _tree;
    engine::Input* _input = nullptr;
    engine::Node2D* _ground = nullptr;
    std::unique_ptr<MissionWorld> _world;
    engine::Ref<engine::Node2D> _props;  // this try's things, the hero among them
    engine::Ref<Player> _hero;
    std::vector<engine::Ref<MovingPlatform>> _lifts;
    std::vector<engine::Vector2i> _false_walls;  // the cells every false wall fills
    double _seconds = 0.0;
};
