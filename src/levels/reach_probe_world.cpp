/*
 * Keeps one level's ground in a private scene tree and rebuilds everything movable for each try.
 * Building, stepping and tearing down run inside a Scope, which swaps the global services for the
 * probe's own and puts them back afterwards. begin must come before step, since it makes the hero
 * and lifts and sets the clock. The lift queries work from the level's data and a given time, so
 * they can look ahead without stepping the world.
 */
#include "src/levels/reach_probe_world.hpp"

#include <cmath>

#include "engine/core/canvas_item.hpp"
#include "engine/core/log.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/collision_shape_2d.hpp"
#include "services/audio_director.hpp"
#include "services/events.hpp"
#include "services/game_input.hpp"
#include "services/game_state.hpp"
#include "services/save_service.hpp"
#include "services/service_slot.hpp"
#include "src/actors/player/player.hpp"
#include "src/actors/rig_spec.hpp"
#include "src/levels/level_builder.hpp"
#include "src/levels/mission_world.hpp"
#include "src/levels/props/falling_column.hpp"
#include "src/levels/props/false_wall.hpp"
#include "src/levels/props/moving_platform.hpp"
#include "src/levels/props/water_zone.hpp"

using engine::Vector2;

// While the probe's world runs, its own bus and run state are the ones every node reaches, and
// the game's sound and save are out of reach: a jump, a broken wall or a fall in a try is heard
// by nothing of the mission being probed, and nothing is written. Its props' log lines (a column
// falling, thousands of times over) are the mission's own lines again, and are let go.
class ReachProbeWorld::Scope {
public:
    // The current services are remembered in the initialiser list, before the body replaces them.
    explicit Scope(ReachProbeWorld& world)
        : _events(ServiceSlot<Events>::get()), _run(ServiceSlot<GameState>::get()),
          _audio(ServiceSlot<AudioDirector>::get()), _save(ServiceSlot<SaveService>::get()) {
        ServiceSlot<Events>::install(world._events.get());
        ServiceSlot<GameState>::install(world._run.get());
        ServiceSlot<AudioDirector>::install(nullptr);
        ServiceSlot<SaveService>::install(nullptr);
    }
    // Being a destructor, this also runs on an early return or an exception, so the game's
    // services are not left swapped out.
    ~Scope() {
        ServiceSlot<Events>::install(_events);
        ServiceSlot<GameState>::install(_run);
        ServiceSlot<AudioDirector>::install(_audio);
        ServiceSlot<SaveService>::install(_save);
    }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

private:
    Events* _events;
    GameState* _run;
    AudioDirector* _audio;
    SaveService* _save;
    // Holds the log capture for as long as the scope lives.
    engine::LogCapture _quiet;
};

ReachProbeWorld::ReachProbeWorld(std::shared_ptr<const LevelData> level, int hero_index)
    : _level(std::move(level)), _events(std::make_unique<Events>()), _run(std::make_unique<GameState>()) {
    // The bus and run state are made in the initialiser list because the scope installs them here,
    // before any node is built.
    Scope scope(*this);
    _run->set_hero_index(hero_index);
    _input = &engine::Input::of(_tree);
    GameInput::register_actions(_input->map());
    _ground = _tree.root()->make_child<engine::Node2D>("ReachProbeWorld");
    _world = std::make_unique<MissionWorld>(*_ground);
    _world->build_ground(_level, _level->id);
    for (Vector2 at : _world->spawns().list("false_walls")) {
        const int col = static_cast<int>(at.x) / LevelBuilder::TILE, row = static_cast<int>(at.y) / LevelBuilder::TILE;
        // The spawn point is the wall's top cell; the wall fills the rows below it. The list is
        // not changed by later tries, so it describes the walls as begin puts them up.
        for (int r = 0; r < FalseWall::TILES_TALL; ++r) _false_walls.push_back({col, row + r});
    }
}

// The nodes are freed here, with the probe's services still installed; the members themselves are
// destroyed after the scope has ended.
ReachProbeWorld::~ReachProbeWorld() {
    Scope scope(*this);
    for (engine::Node* child : _tree.root()->children()) child->queue_free();
    _tree.flush_end_of_frame();
}

void ReachProbeWorld::begin(Vector2 at, double seconds) {
    Scope scope(*this);
    if (engine::Node2D* old = _props.get()) old->queue_free();
    // Flushing now removes the last try's props before new ones are made, so old and new never
    // share the world.
    _tree.flush_end_of_frame();
    // Otherwise a key held at the end of one try would move the hero in the next.
    release_all();
    _seconds = seconds;
    auto* props = _ground->make_child<engine::Node2D>("Try");
    _props = engine::Ref<engine::Node2D>(props);
    for (const engine::Rect2& water : _world->spawns().water) WaterZone::build(props, water);
    for (Vector2 spot : _world->spawns().list("columns")) props->add_child(_world->make_column(spot));
    for (Vector2 spot : _world->spawns().list("false_walls")) props->add_child(_world->make_false_wall(spot));
    _lifts.clear();
    // Filled in the order of the level's platforms, so an index into _lifts is also an index into
    // moving_platforms.
    for (const MovingPlatformSpec& spec : _level->moving_platforms)
        _lifts.emplace_back(props->add_child(_world->make_platform(spec, seconds)));
    std::unique_ptr<Player> made = Player::create();
    // Set before the hero joins the tree, so it enters already in place.
    made->set_position(at);
    Player* hero = props->add_child(std::move(made));
    hero->set_kill_y(_level->kill_y());
    hero->set_invulnerability(HERO_IMMUNITY);
    _hero = engine::Ref<Player>(hero);
}

void ReachProbeWorld::step() {
    Scope scope(*this);
    // Renewed before every step, so it cannot run down during a long try.
    if (Player* hero = _hero.get()) hero->set_invulnerability(HERO_IMMUNITY);
    _tree.physics_step(STEP);
    _tree.process_step(STEP, STEP);
    _tree.flush_end_of_frame();
    _seconds += STEP;
}

void ReachProbeWorld::press(std::string_view action) { _input->action_press(action); }

void ReachProbeWorld::release(std::string_view action) { _input->action_release(action); }

// These are the three actions the search presses; a further one used in a move would have to be
// added here.
void ReachProbeWorld::release_all() {
    for (const char* action : {"move_left", "move_right", "jump"}) release(action);
}

// A dead hero is reported as gone even while its node still exists, which is how the search learns
// of a fall.
Player* ReachProbeWorld::hero() const {
    Player* hero = _hero.get();
    return hero && !hero->is_dead() ? hero : nullptr;
}

// Gives 0 when there is no hero, which is also a possible height, so check hero() first.
float ReachProbeWorld::feet() const {
    const Player* hero = _hero.get();
    return hero ? hero->global_position().y + RigSpec::feet("hero") : 0.0f;
}

// Compares the hero's floor collider with each lift; in the air there is no lift under it.
int ReachProbeWorld::lift_under_hero() const {
    const Player* standing = hero();
    if (!standing || !standing->is_on_floor()) return -1;
    for (size_t k = 0; k < _lifts.size(); ++k)
        if (_lifts[k].get() && standing->floor_collider() == _lifts[k].get()) return static_cast<int>(k);
    return -1;
}

Vector2 ReachProbeWorld::lift_top(int k, double seconds) const {
    const MovingPlatformSpec& spec = _level->moving_platforms[static_cast<size_t>(k)];
    // The spec names the left tile, so half the width is added to get the centre.
    const Vector2 origin{static_cast<float>(spec.col * LevelBuilder::TILE) + lift_width(k) / 2.0f,
                         static_cast<float>(spec.row * LevelBuilder::TILE)};
    return MovingPlatform::point_on_path(origin, spec.travel, spec.phase + MissionWorld::legs_after(spec, seconds));
}

double ReachProbeWorld::next_rest(int k, double after, int end) const {
    const MovingPlatformSpec& spec = _level->moving_platforms[static_cast<size_t>(k)];
    // Legs gained in one second; negative for a platform run backwards.
    const double per_second = MissionWorld::legs_after(spec, 1.0);
    if (per_second == 0.0) return after;
    // The platform rests where its clock of legs is a whole number: even at its start, odd at the
    // far end. A platform run backwards meets them in falling order.
    const double now = spec.phase + per_second * after;
    // The small margin lets a clock a hair past a whole number still count as that rest, instead
    // of skipping to a later one.
    double legs = per_second > 0.0 ? std::ceil(now - 1e-9) : std::floor(now + 1e-9);
    const double step = per_second > 0.0 ? 1.0 : -1.0;
    // Whole numbers alternate between the ends, so one more leg is enough. At 0.25 legs a second
    // from phase 0, asked from 2 s, now is 0.5 and legs is 1: the far end comes at 4 s, the start
    // at legs 2, or 8 s.
    if (std::abs(std::fmod(legs, 2.0)) != static_cast<double>(end)) legs += step;
    return after + (legs - now) / per_second;
}

float ReachProbeWorld::lift_width(int k) const {
    return static_cast<float>(_level->moving_platforms[static_cast<size_t>(k)].tiles * LevelBuilder::TILE);
}

const std::vector<std::string>& ReachProbeWorld::rows() const { return _world->rows(); }

// Cells outside the map count as open, and each row is checked against its own length.
bool ReachProbeWorld::is_solid(int col, int row) const {
    const std::vector<std::string>& r = rows();
    if (row < 0 || row >= static_cast<int>(r.size()) || col < 0) return false;
    const std::string& line = r[static_cast<size_t>(row)];
    return col < static_cast<int>(line.size()) && LevelBuilder::is_solid(line[static_cast<size_t>(col)]);
}

bool ReachProbeWorld::is_false_wall(int col, int row) const {
    for (engine::Vector2i cell : _false_walls)
        if (cell.x == col && cell.y == row) return true;
    return false;
}
