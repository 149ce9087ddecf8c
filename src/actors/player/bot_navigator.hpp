#pragma once
// BotNavigator: where the play bot goes and how it gets there, once it knows the level's rows.
// It keeps a map of the ground the hero has had on screen (GroundMap, with the props that stand
// like terrain), plans its way over it (RoutePlanner) and picks what to make for: the nearest
// goal it has seen and not done (a cage, a jail, a relief, a beat stone, the gate's jambs; the
// ledger stone last), else the furthest place east it has not stood on yet, else, shut in with
// no enemy coming, a place within bow shot of the nearest enemy. Each step it answers how to go
// on: which way to walk, a leap to begin or one under way (a program of presses tried on a
// HeroModel first, taken from within a pixel of its start, waiting for a lift or the float
// meter when the leap needs it), or a blow at the goal it stands by. A move that does not go
// as planned is left out of routes for a while.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "src/actors/player/bot_sight.hpp"
#include "src/actors/player/ground_map.hpp"
#include "src/actors/player/hero_model.hpp"
#include "src/actors/player/route_planner.hpp"

namespace engine {
class Node;
class Node2D;
}  // namespace engine
class MovingPlatform;
class Player;

class BotNavigator {
public:
    static constexpr float SIGHT_HEIGHT = 150.0f;  // px above or below the hero a goal is on screen
    static constexpr float START_SLACK = 1.1f;     // px from a leap's start it may begin
    static constexpr float STRIKE_SHIFT = 7.0f;    // px off its place's centre it steps toward a goal to strike
    static constexpr int LEAP_SLACK = 12;          // steps a leap may run past its plan before it is over
    static constexpr double CLOCK_SLACK = 1e-3;    // steps: what 1/60 s deltas summed may fall short by
    static constexpr float METER_SPARE = 0.1f;     // s of float kept in hand beyond a leap's need
    static constexpr float LEAP_WAIT = 1.5f;       // s at a leap's start before it is given up
    static constexpr float LIFT_WAIT_LEGS = 2.5f;  // legs of a lift's path waited for it likewise
    static constexpr float BAN_TIME = 12.0f;       // s a move given up is left out of routes
    static constexpr float PINNED_AFTER = 6.0f;    // s walking on without getting nearer before the move is given up
    static constexpr float GOAL_TRY = 15.0f;       // s spent on one goal before it is set aside
    static constexpr float GOAL_ASIDE = 30.0f;     // s a goal set aside waits
    static constexpr float REPLAN_EVERY = 0.5f;    // s: routes are planned again at least this often
    static constexpr int PROP_EVERY = 4;           // steps between looks at the props that stand like terrain
    static constexpr float IDLE_AFTER = 8.0f;      // s with nothing to do and no enemy before it asks for help
    static constexpr float HUNT_AFTER = 2.0f;      // s shut in with no enemy near before it goes after one
    static constexpr float HUNT_RANGE = 80.0f;     // px from an enemy it goes to stand
    static constexpr float HUNT_HEIGHT = 22.0f;    // px: an enemy this level with a place is shot from it
    static constexpr float HUNT_REACH = 480.0f;    // px either way an enemy is hunted within
    static constexpr int UNDER_REACH = 16;         // columns along its floor it looks for a place from none

    // An enemy the bot senses: its node and where it is from the hero (px).
    struct Foe {
        engine::Node* node;
        engine::Vector2 d;
    };
    // What to do this step.
    struct Steer {
        enum class Jump : unsigned char { LEAVE, HOLD, LET_GO };
        int axis = 0;  // the way to walk: -1, 0, 1
        int dir = 0;   // the way the bot goes now, its "ahead"; 0 leaves it as it was
        Jump jump = Jump::LEAVE;
        bool strike = false;   // a blow at the goal it stands by
        bool walking = false;  // walking on: the bot's watch on getting stuck applies
        bool pinned = false;   // a move given up just now
        bool idle = false;     // nothing to do and nowhere to go for a while
    };

    // What the hero's passive and upgrades make of its run and float.
    static HeroModel::Gait gait_of(const Player& hero);

    // The level's rows (top row first) and its kill line (px).
    BotNavigator(const std::vector<std::string>& rows, float kill_y);
    ~BotNavigator();

    // Each step, first: what is on screen, the props that stand like terrain, the lifts, the
    // hero's run; moves given up long enough come back.
    void sense(const Player& hero, const BotSight& sight, float elapsed);
    // Going on along the route: `foes` this step's enemies, `enemy_near` whether one is near
    // enough to hold for; `jump_free` whether the jump key is free for a leap.
    Steer go_on(const Player& hero, const std::vector<Foe>& foes, bool enemy_near, bool jump_free, float dt);
    // While a leap is under way it has every press, until the hero lands.
    bool is_leaping() const { return _leaping; }
    // `dt` is this step's game time.
    Steer fly(const Player& hero, float dt);
    // In the air off the route (a dodge, a throw): the way to hold so it comes down where it can
    // stand. `jump_steps` is how many more steps the jump key stays down.
    int air_way(const Player& hero, int dir, bool jump_held, int jump_steps) const;
    // Whether a step `dir` from where the hero stands keeps it on its floor.
    bool may_step(const Player& hero, int dir) const;

    const GroundMap& ground() const { return *_ground; }
    const RoutePlanner& planner() const { return *_planner; }

private:
    enum class Aim : unsigned char { NONE, GOAL, EXPLORE, HUNT };
    // A goal seen, by its node: the time tried on it and when it may be tried again.
    struct GoalNote {
        engine::ObjectId id;
        float tried = 0.0f;
        float aside_until = 0.0f;
    };
    struct Ban {
        RoutePlanner::Node from, to;
        float until;
    };

    RoutePlanner::Node hero_node(const Player& hero) const;
    void choose_aim(const Player& hero, const std::vector<Foe>& foes);
    RoutePlanner::Node strike_node(const BotSight::Goal& goal, float* cost) const;
    RoutePlanner::Node hunt_place(const Player& hero, const std::vector<Foe>& foes);
    GoalNote& note_of(engine::ObjectId id);
    void ban(RoutePlanner::Node from, RoutePlanner::Node to);
    Steer at_target(const Player& hero);
    // On a floor where it has no place: out along it to the nearest place.
    Steer out_from_under(const Player& hero) const;
    Steer leap_from(const Player& hero, RoutePlanner::Node from, const RoutePlanner::Move& move, bool jump_free,
                    float dt);

    std::unique_ptr<GroundMap> _ground;
    std::unique_ptr<RoutePlanner> _planner;
    const BotSight* _sight = nullptr;  // this step's, from sense()
    std::vector<const MovingPlatform*> _lift_nodes;
    float _elapsed = 0.0f;
    int _prop_clock = 0;
    bool _ground_changed = true;
    float _replan = 0.0f;

    Aim _aim = Aim::NONE;
    RoutePlanner::Node _target = RoutePlanner::NONE;
    engine::Ref<engine::Node2D> _goal;
    std::vector<GoalNote> _goal_notes;
    float _best_cost = 0.0f;  // the least cost to the target yet: progress along the route
    float _no_progress = 0.0f;
    float _idle = 0.0f;
    float _quiet = 0.0f;     // s without an enemy near
    float _hunt_x = 0.0f;    // px: where the enemy hunted stood
    int _furthest_col = -1;  // the furthest east it has stood

    // The leap under way: its program, the game time it has run, its planned length.
    bool _leaping = false;
    bool _leap_airborne = false;
    HeroModel::Leap _leap;
    double _leap_clock = 0.0;  // steps of game time since it began
    int _leap_calls = 0;       // steps taken since it began, short ones too
    int _leap_steps = 0;
    float _waiting = 0.0f;  // s at a leap's start
    RoutePlanner::Node _wait_from = RoutePlanner::NONE, _wait_to = RoutePlanner::NONE;
    std::vector<Ban> _bans;
};
