#pragma once
// Autopilot: the tester's play bot of a debug build ("--autoplay"). It plays a mission by
// itself so a level can be run through unattended: each physics step, before the hero's own,
// it senses the world around the hero (terrain rays, enemies, enemy bolts, burning pools, cages
// and jails) and presses and releases the game's input actions as a player's keys would. Its
// commentary and mission summary are AutopilotCommentary's "[autoplay]" lines.
//
// Told the level's rows (know_ground), it plays the level as a player would: BotNavigator picks
// what to make for and the way there (ledges, lifts, drops, back the way it came), and "ahead"
// is the way it goes. The bot's own rules still hold where the route does not decide: enemies
// ahead are held off and struck, shots and pools are jumped, pots are thrown. On a route it also
// turns on an enemy at its back, strikes standing, steps out from under a scribe's beam and
// steers a dodge so it comes down on ground. Without rows it only walks east, as it always did.
//
// It lives under the mission's root and ends with the mission scene; leaving the tree stops
// its listeners and releases every action it holds, so no press outlives it. The hero keeps
// firing its bow by itself: the bot only moves, jumps, strikes, throws pots and aims up.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/core/node.hpp"
#include "engine/core/object.hpp"
#include "src/actors/player/autopilot_commentary.hpp"
#include "src/actors/player/bot_navigator.hpp"
#include "src/actors/player/bot_sight.hpp"

namespace engine {
class Input;
class Node2D;
}  // namespace engine
class Player;

class Autopilot : public engine::Node {
public:
    static constexpr std::string_view SWITCH = "--autoplay";
    static constexpr std::string_view BARE_SWITCH = "autoplay";
    static constexpr std::string_view CAMPAIGN_SWITCH =
        "--autoplay=campaign";             // the whole-game run plays its missions too
    static constexpr int PRIORITY = -100;  // frame and physics: before the hero

    static constexpr float JUMP_HOLD = 0.26f;        // s a jump is held
    static constexpr float WALL_PROBE = 20.0f;       // px, the two wall rays ahead
    static constexpr float GAP_PROBE_AHEAD = 10.0f;  // px ahead of the hero the gap ray starts
    static constexpr float GAP_PROBE_DEPTH = 44.0f;  // px, the gap ray downward
    static constexpr float HOLD_RANGE = 104.0f;      // px: nearer enemies ahead make it hold; twice it is sensing reach
    static constexpr float HOLD_HEIGHT = 22.0f;      // px, largest height difference of a sensed enemy
    static constexpr float HOLD_MAX = 3.0f;          // s holding or backing off before pushing on
    static constexpr float BACK_OFF_RANGE = 42.0f;   // px
    static constexpr float MELEE_RANGE = 20.0f;      // px
    static constexpr float MELEE_PULSE = 0.3f;       // s between melee presses
    static constexpr float SEAL_CLOSE = 30.0f;       // px, striking a sealed sealbearer or a cage
    static constexpr float SEAL_BACKOFF = 0.45f;     // s backing off after striking a seal
    static constexpr float POT_PULSE = 0.6f;         // s between pot-throw presses
    static constexpr float TURN_TIME = 1.2f;         // s turned back at a wall
    static constexpr float TURN_COOLDOWN = 0.5f;     // s after a turn before the next
    static constexpr float TURN_RANGE = 120.0f;      // px: an enemy behind this near makes a wall a reason to turn
    static constexpr float AIM_UP_X = 26.0f;         // px
    static constexpr float AIM_UP_Y_MIN = 18.0f;     // px above, at least
    static constexpr float AIM_UP_Y_MAX = 150.0f;    // px above, less than
    static constexpr float DODGE_RANGE = 54.0f;      // px: an incoming bolt this near is jumped
    static constexpr float DODGE_HEIGHT = 18.0f;     // px
    static constexpr float STUCK_WINDOW = 0.7f;      // s without progress before jumping
    static constexpr float STUCK_EPSILON = 3.0f;     // px of movement that counts as none
    static constexpr float BACKUP_AFTER = 2.4f;      // s without progress before backing up
    static constexpr float BACKUP_TIME = 0.35f;      // s backing up
    static constexpr float POT_INTERVAL = 5.0f;      // s after a pot throw
    static constexpr float POT_START_WAIT = 1.5f;    // s before the first pot
    static constexpr float POT_ENEMY_RANGE = 140.0f;  // px: an enemy nearer than this draws a pot
    static constexpr float POT_MIN_RANGE = 82.0f;     // px, and farther than this horizontally
    static constexpr float POT_STUCK_AFTER = 1.4f;    // s without progress before the pot wait is cut
    static constexpr float POT_STUCK_WAIT = 0.5f;     // s: what the pot wait is cut to
    static constexpr float POOL_JUMP_AT = 20.0f;      // px: a pool's near edge this close ahead is jumped
    static constexpr float POOL_HALF_WIDTH = 10.0f;   // px from a pool's centre to its near edge
    static constexpr float POOL_HEIGHT = 26.0f;       // px, largest height difference of a jumped pool
    static constexpr float LUNGE_JUMP_RANGE = 76.0f;  // px: a winding-up enemy this near is jumped
    static constexpr float LUNGE_HEIGHT = 34.0f;      // px
    static constexpr float CAGE_BEHIND = 6.0f;        // px a cage may lie behind and still count as ahead
    static constexpr float CAGE_HEIGHT = 40.0f;       // px, also for a sealed sealbearer
    static constexpr float DASH_EVADE = 1.3f;         // s fleeing the warden's dash
    static constexpr int WARDEN_DASH_PHASE = AutopilotCommentary::WARDEN_DASH_PHASE;
    static constexpr float DESPERATE_AFTER = 6.0f;          // s pinned back before forcing forward
    static constexpr float DESPERATE_TIME = 3.0f;           // s forcing forward
    static constexpr float DESPERATE_SLIP = 120.0f;         // px behind the best x that counts as pinned
    static constexpr float REPORT_EVERY = 2.0f;             // s between progress lines
    static constexpr int TILE = AutopilotCommentary::TILE;  // px per column in the log

    static constexpr float BEAM_DODGE = 28.0f;  // px from the hero a scribe's marked point makes it step aside

    // In a debug build, when a user argument is exactly "--autoplay" or "autoplay" (a pilot run,
    // which the results screen does not settle), or "--autoplay=campaign" (the whole-game run,
    // whose wins settle as a player's do).
    static bool requested();
    static bool pilot_requested();
    // Makes a bot named "Autopilot" that drives `player` and adds it under `parent`.
    static Autopilot* attach(engine::Node* parent, Player* player);

    explicit Autopilot(Player* player);
    ~Autopilot() override;

    // The level's rows (top row first), so the bot plans routes over them; call before the bot
    // enters the tree or at any time after.
    void know_ground(const std::vector<std::string>& rows);

    // The actions the bot holds pressed now, in the order it pressed them.
    const std::vector<std::string>& held() const { return _held; }
    float elapsed() const { return _elapsed; }
    float best_x() const { return _best_x; }

protected:
    void _enter_tree() override;
    void _exit_tree() override;
    void _physics_process(double delta) override;

private:
    struct Pulse {
        const char* action;
        float period;  // s
        float cooldown = 0.0f;
        bool pending = false;
    };

    void hold(std::string_view action);
    void release(std::string_view action);
    bool holds(std::string_view action) const;
    void release_all();
    void face_left();
    void push_on();
    void go(int dir);
    void stand();
    void jump();
    void pulse(Pulse& p);
    void tick_pulses(float dt);

    void drive(Player& hero, float dt);
    void track_progress(Player& hero, float dt);
    void maybe_throw_pot(Player& hero, float dt);
    void track_run(Player& hero, float dt);

    // Sensing; d is the other object's position minus the hero's. The enemies are looked up
    // once a step, before the first question about them (nothing moves while the bot thinks).
    // "Ahead" is the bot's way (_dir): always east without a route.
    void sense_enemies(const Player& hero);
    float nearest_enemy(const Player& hero, int side) const;  // px along the side, infinity for none
    float cage_ahead(const Player& hero) const;               // px, may be slightly negative
    bool sealed_ahead(const Player& hero) const;
    bool swing_would_land(const Player& hero) const;
    bool ray_blocked(engine::Vector2 from, engine::Vector2 offset) const;
    bool should_jump(const Player& hero) const;
    bool wall_ahead(const Player& hero) const;
    bool lunge_incoming(const Player& hero) const;
    bool bolt_incoming(const Player& hero) const;
    bool pool_ahead(const Player& hero) const;
    bool hoverer_overhead(const Player& hero) const;
    // A scribe's beam drawn at the hero; `away` the way out from under it.
    bool beam_drawn(const Player& hero, int& away) const;

    // Playing by a route.
    bool routed() const { return _nav != nullptr; }
    // Going on: east without a route, else the navigator's way.
    void go_on(Player& hero, float dt);
    void steer(Player& hero, const BotNavigator::Steer& s, float dt);
    // Whether a step `dir` keeps the hero on its floor (always, without a route).
    bool may_step(const Player& hero, int dir) const;

    engine::Ref<Player> _hero;
    engine::Input* _input = nullptr;

    float _jump_hold = 0.0f;
    float _pot_cooldown = POT_START_WAIT;
    float _stuck = 0.0f;
    float _backup = 0.0f;
    float _turning = 0.0f;
    float _turn_cooldown = 0.0f;
    float _holding = 0.0f;
    float _seal_backoff = 0.0f;
    float _evading = 0.0f;
    float _forcing = 0.0f;
    float _no_progress = 0.0f;
    float _dash_x = 0.0f;
    float _last_x = 0.0f;
    float _best_x = 0.0f;
    float _elapsed = 0.0f;
    float _report = 0.0f;
    int _dir = 1;  // the way the bot goes: 1 east, -1 west

    Pulse _melee{"melee", MELEE_PULSE};
    Pulse _grenade{"grenade", POT_PULSE};
    std::vector<std::string> _held;
    std::vector<BotNavigator::Foe> _enemies;  // this step's members of "enemies", in the group's order
    BotSight _sight;
    AutopilotCommentary _commentary;
    std::unique_ptr<BotNavigator> _nav;
};
