/*
 * Each physics step turns what stands around the hero into a small set of held input actions. The
 * step first runs down the timers, then gathers enemy offsets into _enemies, which the later
 * questions read, and lets drive choose one movement by priority. Dodging jumps and pot throws are
 * added after that, and tick_pulses finally turns requested blows into presses one step long.
 * Presses go through hold and release, so _held mirrors what the bot has pressed and leaving the
 * tree can undo it. With a navigator, _dir and the leaps follow its route; without one, _dir stays
 * east and terrain rays decide the jumps.
 */
#include "src/actors/player/autopilot.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "engine/core/canvas_item.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/physics_world.hpp"
#include "services/game_state.hpp"
#include "src/actors/enemies/acolyte.hpp"
#include "src/actors/enemies/assassin.hpp"
#include "src/actors/enemies/caster.hpp"
#include "src/actors/enemies/sealbearer.hpp"
#include "src/actors/hit_protocol.hpp"
#include "src/actors/player/player.hpp"
#include "src/lib/debug_args.hpp"
#include "src/weapons/green_bolt.hpp"
#include "src/weapons/naphtha_pool.hpp"

using engine::Vector2;

namespace {

// Infinity stands for nothing found, so a plain "nearer than" test fails by itself and std::min
// takes the first real distance.
constexpr float NONE = std::numeric_limits<float>::infinity();

int col_of(float x) { return AutopilotCommentary::col_of(x); }

// Counts a timer down by one step, never below 0.
void count_down(float& timer, float dt) { timer = std::max(0.0f, timer - dt); }

int sign_of(float v) { return (v > 0.0f) - (v < 0.0f); }

// Only these two kinds report a wind-up here; any other enemy yields false, so lunge_incoming does
// not jump for it.
bool is_winding_up(engine::Node* enemy) {
    if (auto* a = dynamic_cast<Acolyte*>(enemy)) return a->is_winding_up();
    if (auto* a = dynamic_cast<Assassin*>(enemy)) return a->is_winding_up();
    return false;
}

}  // namespace

bool Autopilot::requested() { return pilot_requested() || DebugArgs::has_flag(CAMPAIGN_SWITCH); }

bool Autopilot::pilot_requested() { return DebugArgs::has_flag(SWITCH) || DebugArgs::has_flag(BARE_SWITCH); }

Autopilot* Autopilot::attach(engine::Node* parent, Player* player) {
    if (!parent) return nullptr;
    return parent->add_child(std::make_unique<Autopilot>(player));
}

Autopilot::Autopilot(Player* player) : _hero(player) { set_name("Autopilot"); }

Autopilot::~Autopilot() = default;

// The old navigator goes first, so empty rows put the bot back to its routeless play. A hero
// already gone leaves the default kill floor as the lower bound.
void Autopilot::know_ground(const std::vector<std::string>& rows) {
    _nav.reset();
    if (rows.empty() || rows.front().empty()) return;
    const Player* hero = _hero.get();
    _nav = std::make_unique<BotNavigator>(rows, hero ? hero->kill_y() : Player::KILL_FLOOR_Y);
}

// Both x marks start at the hero's own position. Left at 0, a hero starting at x = -200 would
// count as 200 px behind its best and be judged pinned at once.
void Autopilot::_enter_tree() {
    set_process_priority(PRIORITY);
    _input = &engine::Input::of(*tree());
    if (Player* hero = _hero.get()) {
        _last_x = _best_x = hero->global_position().x;
        engine::Log::info(engine::strfmt("[autoplay] start at col %d", col_of(_best_x)));
    }
    // The commentary reaches the bot only through these three hooks. The last one merely sets
    // _evading and _dash_x; the flight itself happens in drive on the following steps.
    _commentary.start(this,
                      {[this]() -> const Player* { return _hero.get(); }, [this] { return _elapsed; },
                       [this](float x) {
                           _evading = DASH_EVADE;
                           _dash_x = x;
                       }});
    // Props join no group: they are found once in the tree and then as they enter.
    _sight.look(tree()->root());
    tree()->node_added.connect(this, [this](engine::Node* n) { _sight.note(n); });
}

// release_all comes last and still needs _input, which is kept from _enter_tree.
void Autopilot::_exit_tree() {
    _commentary.stop();
    if (engine::SceneTree* t = tree()) t->node_added.disconnect_owner(this);
    release_all();
}

// Asking again for an action already held does nothing, so callers may repeat it every step while
// the input sees a single press.
void Autopilot::hold(std::string_view action) {
    if (std::find(_held.begin(), _held.end(), action) != _held.end()) return;
    _held.emplace_back(action);
    if (_input) _input->action_press(action);
}

void Autopilot::release(std::string_view action) {
    auto it = std::find(_held.begin(), _held.end(), action);
    if (it == _held.end()) return;
    _held.erase(it);
    if (_input) _input->action_release(action);
}

bool Autopilot::holds(std::string_view action) const {
    return std::find(_held.begin(), _held.end(), action) != _held.end();
}

// Walks the list without calling release, which erases from _held and would invalidate this loop.
void Autopilot::release_all() {
    for (const std::string& action : _held)
        if (_input) _input->action_release(action);
    _held.clear();
}

void Autopilot::face_left() {
    release("move_right");
    hold("move_left");
}

void Autopilot::push_on() {
    release("move_left");
    hold("move_right");
}

void Autopilot::go(int dir) {
    if (dir > 0)
        push_on();
    else if (dir < 0)
        face_left();
    else
        stand();
}

void Autopilot::stand() {
    release("move_left");
    release("move_right");
}

// The hold time doubles as a lock: until _physics_process has run it down and let go of the key,
// further calls are ignored and do not lengthen the jump.
void Autopilot::jump() {
    if (_jump_hold > 0.0f) return;
    _jump_hold = JUMP_HOLD;
    hold("jump");
}

// Only files a request; tick_pulses presses the key. During the cooldown the request is dropped,
// not queued, so calling this each step with a 0.3 s period gives a blow about every 18 steps at
// 60 steps a second.
void Autopilot::pulse(Pulse& p) {
    if (p.cooldown > 0.0f) return;
    p.cooldown = p.period;
    p.pending = true;
}

// A request pressed in one step is released in the next, because pending is cleared as the key
// goes down. That release is what lets the next pulse count as a fresh press, since hold ignores
// an action already held.
void Autopilot::tick_pulses(float dt) {
    // On a route a blow is struck standing: a swing on the run is Arda's dash, which carries the
    // hero half a screen off the way (and off ledges).
    if (routed() && _melee.pending) stand();
    for (Pulse* p : {&_melee, &_grenade}) {
        count_down(p->cooldown, dt);
        if (p->pending) {
            hold(p->action);
            p->pending = false;
        } else {
            release(p->action);
        }
    }
}

// Rebuilt from nothing each time, so node pointers from an earlier step are not carried over.
// Offsets are relative to the hero: negative y is above it.
void Autopilot::sense_enemies(const Player& hero) {
    const Vector2 at = hero.global_position();
    _enemies.clear();
    for (engine::Node* n : tree()->nodes_in_group(Groups::ENEMIES)) {
        // One asleep stands far beyond every reach the bot senses (the mission's sleep watch).
        if (n->process_mode() == engine::ProcessMode::DISABLED) continue;
        if (auto* e = dynamic_cast<engine::Node2D*>(n)) _enemies.push_back({n, e->global_position() - at});
    }
}

float Autopilot::nearest_enemy(const Player&, int side) const {
    float best = NONE;
    for (const auto& [n, d] : _enemies) {
        const float along = d.x * static_cast<float>(side * _dir);
        if (along > 0.0f && along < 2.0f * HOLD_RANGE && std::abs(d.y) < HOLD_HEIGHT) best = std::min(best, along);
    }
    return best;
}

// A cage slightly passed still counts: one 4 px behind returns -4, which is below every striking
// distance, so the bot goes on hitting it.
float Autopilot::cage_ahead(const Player& hero) const {
    const Vector2 at = hero.global_position();
    float best = NONE;
    for (engine::Node2D* cage : _sight.cages()) {
        const Vector2 d = cage->global_position() - at;
        const float along = d.x * static_cast<float>(_dir);
        if (along > -CAGE_BEHIND && along < HOLD_RANGE && std::abs(d.y) < CAGE_HEIGHT) best = std::min(best, along);
    }
    return best;
}

// Allows 40 px of height where nearest_enemy allows 22, so this can be true while the gap measured
// in drive does not include the sealbearer.
bool Autopilot::sealed_ahead(const Player&) const {
    for (const auto& [n, d] : _enemies) {
        const float along = d.x * static_cast<float>(_dir);
        if (!(along > 0.0f && along < HOLD_RANGE && std::abs(d.y) < CAGE_HEIGHT)) continue;
        if (auto* s = dynamic_cast<Sealbearer*>(n); s && s->is_sealed()) return true;
    }
    return false;
}

// The reach is 30 px, wider than the 20 px at which drive strikes an ordinary enemy.
bool Autopilot::swing_would_land(const Player& hero) const {
    const float reach = 1.5f * MELEE_RANGE;
    return nearest_enemy(hero, 1) < reach || cage_ahead(hero) < reach;
}

bool Autopilot::ray_blocked(Vector2 from, Vector2 offset) const {
    engine::RayQuery q;
    q.from = from;
    q.to = from + offset;
    q.collision_mask = CollisionLayers::TERRAIN;
    return tree()->ext<engine::PhysicsWorld>().intersect_ray(q).has_value();
}

// Either wall ray is enough, one just below the hero's origin and one 12 px above it; so is a gap,
// when the downward ray 10 px ahead finds no terrain within 44 px. A jump key still held is
// refused, as it could not give a new press.
bool Autopilot::should_jump(const Player& hero) const {
    if (!hero.is_on_floor() || holds("jump")) return false;
    const Vector2 at = hero.global_position();
    const float dir = static_cast<float>(_dir);
    return ray_blocked(at + Vector2{0.0f, 2.0f}, {WALL_PROBE * dir, 0.0f}) ||
        ray_blocked(at + Vector2{0.0f, -12.0f}, {WALL_PROBE * dir, 0.0f}) ||
        !ray_blocked(at + Vector2{GAP_PROBE_AHEAD * dir, 0.0f}, {0.0f, GAP_PROBE_DEPTH});
}

// Unlike should_jump this needs both rays blocked, so an obstacle that stops only one of them is
// jumped but is no reason to turn back.
bool Autopilot::wall_ahead(const Player& hero) const {
    const Vector2 at = hero.global_position();
    const float dir = static_cast<float>(_dir);
    return ray_blocked(at + Vector2{0.0f, 2.0f}, {WALL_PROBE * dir, 0.0f}) &&
        ray_blocked(at + Vector2{0.0f, -12.0f}, {WALL_PROBE * dir, 0.0f});
}

bool Autopilot::lunge_incoming(const Player& hero) const {
    if (!hero.is_on_floor()) return false;
    for (const auto& [n, d] : _enemies)
        if (d.length() < LUNGE_JUMP_RANGE && std::abs(d.y) < LUNGE_HEIGHT && is_winding_up(n)) return true;
    return false;
}

// e points from the bolt to the hero, so equal signs mean the bolt is closing in. A bolt 40 px to
// the right flying left has e.x = -40 and negative velocity, and is jumped; once it has passed,
// the signs differ.
bool Autopilot::bolt_incoming(const Player& hero) const {
    if (!hero.is_on_floor()) return false;
    const Vector2 at = hero.global_position();
    for (engine::Node* n : tree()->nodes_in_group(Groups::ENEMY_PROJECTILES)) {
        auto* bolt = dynamic_cast<GreenBolt*>(n);
        if (!bolt) continue;
        const Vector2 e = at - bolt->global_position();
        if (e.length() <= DODGE_RANGE && std::abs(e.y) <= DODGE_HEIGHT && sign_of(bolt->velocity.x) == sign_of(e.x))
            return true;
    }
    return false;
}

// Measures to the pool's near edge: a centre 25 px ahead leaves 15 px and triggers the jump, while
// one 10 px ahead leaves 0 and does not, the hero being at the edge already.
bool Autopilot::pool_ahead(const Player& hero) const {
    if (!hero.is_on_floor()) return false;
    const Vector2 at = hero.global_position();
    for (engine::Node* n : tree()->nodes_in_group(Groups::NAPHTHA_POOLS)) {
        auto* pool = dynamic_cast<engine::Node2D*>(n);
        if (!pool) continue;
        const Vector2 d = pool->global_position() - at;
        const float edge = d.x * static_cast<float>(_dir) - POOL_HALF_WIDTH;
        if (std::abs(d.y) <= POOL_HEIGHT && edge > 0.0f && edge < POOL_JUMP_AT) return true;
    }
    return false;
}

bool Autopilot::hoverer_overhead(const Player&) const {
    for (const auto& [n, d] : _enemies) {
        if (std::abs(d.x) < AIM_UP_X && d.y > -AIM_UP_Y_MAX && d.y < -AIM_UP_Y_MIN) return true;
    }
    return false;
}

// The jump timer runs before the back-up's early return, so a jump key is still let go on time
// while backing up.
void Autopilot::_physics_process(double delta) {
    Player* hero = _hero.get();
    if (!hero) {
        release_all();
        return;
    }
    const float dt = static_cast<float>(delta);
    if (_jump_hold > 0.0f) {
        _jump_hold -= dt;
        if (_jump_hold <= 0.0f) {
            _jump_hold = 0.0f;
            release("jump");
        }
    }
    count_down(_turn_cooldown, dt);
    if (_backup > 0.0f) {
        // A press pulsed in the step the back-up began ends now, as every pulse does after
        // one step; the pulses' clocks then stand still until the back-up is over.
        for (Pulse* p : {&_melee, &_grenade}) {
            p->pending = false;
            release(p->action);
        }
        _backup -= dt;
        go(-_dir);
        if (_backup <= 0.0f) {
            _backup = 0.0f;
            stand();
        }
        return;  // pulses, the clock and the report stand still while backing up
    }
    // Must come before the aiming, driving, dodging and pot decisions, which all read _enemies.
    sense_enemies(*hero);
    if (hoverer_overhead(*hero))
        hold("aim_up");
    else
        release("aim_up");
    // The navigator is brought up to date before drive asks it for a way.
    if (routed()) _nav->sense(*hero, _sight, _elapsed);
    drive(*hero, dt);
    if (!routed() || !_nav->is_leaping()) {
        // On a route the leaps are the route's: the rays only dodge.
        const bool rays = !routed() && should_jump(*hero);
        if (rays || bolt_incoming(*hero) || pool_ahead(*hero) || lunge_incoming(*hero)) jump();
        maybe_throw_pot(*hero, dt);
    }
    tick_pulses(dt);
    track_run(*hero, dt);
}

// A ladder of priorities in which the first matching state takes the step: forcing, riding, a leap
// in flight, fleeing a dash, a beam, turning back, and last the fight or the way on.
void Autopilot::drive(Player& hero, float dt) {
    const float x = hero.global_position().x;
    // Called wherever the bot stands or moves on purpose, so that time is not taken for being
    // stuck by track_progress.
    auto settle = [&] {
        _stuck = 0.0f;
        _last_x = x;
    };
    if (_forcing > 0.0f) {
        count_down(_forcing, dt);
        _dir = 1;
        push_on();
        if (swing_would_land(hero)) pulse(_melee);
        if (hero.is_on_floor()) jump();
        return;
    }
    if (hero.is_riding()) {
        _dir = 1;
        push_on();
        track_progress(hero, dt);
        return;
    }
    if (routed() && _nav->is_leaping()) {
        steer(hero, _nav->fly(hero, dt), dt);
        return;
    }
    // Runs away from the x where the dash was announced, to the west if the hero is left of it and
    // otherwise to the east.
    if (_evading > 0.0f) {
        count_down(_evading, dt);
        if (x < _dash_x)
            face_left();
        else
            push_on();
        settle();
        return;
    }
    if (int away = 0; routed() && beam_drawn(hero, away)) {
        // A scribe's beam drawn at the hero: out from under its line before it fires.
        go(may_step(hero, away) ? away : may_step(hero, -away) ? -away : 0);
        settle();
        return;
    }
    // The cooldown starts only when the turn ends. Without it the same wall and the same enemy
    // could start another turn at once.
    if (_turning > 0.0f) {
        _turning -= dt;
        face_left();
        if (_turning <= 0.0f) {
            _turning = 0.0f;
            release("move_left");
            _turn_cooldown = TURN_COOLDOWN;
        }
        settle();
        return;
    }
    // Only arms the timer; the walk back begins in the next step, in the branch above.
    if (!routed() && _turn_cooldown <= 0.0f && wall_ahead(hero) && nearest_enemy(hero, -1) < TURN_RANGE) {
        _turning = TURN_TIME;
        return;
    }
    const float gap = nearest_enemy(hero, 1);
    // Without a route this stays infinite, which switches off the branch for an enemy at the back.
    const float behind = routed() ? nearest_enemy(hero, -1) : NONE;
    if (gap < MELEE_RANGE) pulse(_melee);
    if (cage_ahead(hero) < SEAL_CLOSE) pulse(_melee);
    // Strike, retreat for 0.45 s, close in again. The backoff outlasts the 0.3 s melee cooldown,
    // so a new strike is not refused on account of the last one.
    if (sealed_ahead(hero)) {
        count_down(_seal_backoff, dt);
        if (gap < SEAL_CLOSE && _seal_backoff <= 0.0f) {
            pulse(_melee);
            _seal_backoff = SEAL_BACKOFF;
        }
        if (_seal_backoff > 0.0f && may_step(hero, -_dir))
            go(-_dir);
        else if (_seal_backoff > 0.0f)
            stand();
        else
            go_on(hero, dt);
        settle();
    } else if (gap < BACK_OFF_RANGE && _holding < HOLD_MAX) {
        _holding += dt;
        if (may_step(hero, -_dir))
            go(-_dir);
        else
            stand();
        settle();
    } else if (gap < HOLD_RANGE && _holding < HOLD_MAX) {
        _holding += dt;
        stand();
        settle();
    } else if (behind < BACK_OFF_RANGE && _holding < HOLD_MAX) {
        // An enemy at its back: it turns to face it (its bow shoots the way it faces) and stands.
        _holding += dt;
        const int toward = -_dir;
        if (hero.facing != toward) {
            go(toward);
        } else {
            stand();
            if (behind < MELEE_RANGE) pulse(_melee);
        }
        settle();
    } else {
        // The budget refills only with no enemy near, and at half speed: 3 s spent take 6 s to win
        // back.
        if (gap >= HOLD_RANGE && behind >= BACK_OFF_RANGE) count_down(_holding, dt / 2.0f);
        go_on(hero, dt);
    }
}

// _last_x moves only after more than 3 px of travel, so a slow creep still adds up to progress
// while jitter on the spot does not. The answers grow with time: jump and swing after 0.7 s, a
// sooner pot after 1.4 s, a back-up after 2.4 s.
void Autopilot::track_progress(Player& hero, float dt) {
    const float x = hero.global_position().x;
    if (std::abs(x - _last_x) > STUCK_EPSILON) {
        _last_x = x;
        _stuck = 0.0f;
        return;
    }
    _stuck += dt;
    if (_stuck > BACKUP_AFTER) {
        _backup = BACKUP_TIME;
        _stuck = 0.0f;
        _last_x = x;
        return;
    }
    if (_stuck > STUCK_WINDOW) {
        jump();
        if (swing_would_land(hero)) pulse(_melee);
    }
    if (_stuck > POT_STUCK_AFTER && _pot_cooldown > POT_STUCK_WAIT) _pot_cooldown = POT_STUCK_WAIT;
}

// The wait runs only in steps that reach this call, so it pauses during leaps and back-ups. With
// an enemy at (90, -100) the distance is about 135 px and a pot flies; at (90, -110) it is 142 px
// and none does.
void Autopilot::maybe_throw_pot(Player&, float dt) {
    count_down(_pot_cooldown, dt);
    if (_pot_cooldown > 0.0f) return;
    for (const auto& [n, d] : _enemies) {
        if (std::abs(d.x) > POT_MIN_RANGE && d.length() < POT_ENEMY_RANGE) {
            _pot_cooldown = POT_INTERVAL;
            pulse(_grenade);
            return;
        }
    }
}

void Autopilot::track_run(Player& hero, float dt) {
    const Vector2 at = hero.global_position();
    _elapsed += dt;
    _best_x = std::max(_best_x, at.x);
    if (routed()) {
        // On a route, being pinned is judged by the route itself (go_on).
    } else if (at.x < _best_x - DESPERATE_SLIP) {
        // With a best x of 1000, standing at 870 adds to the clock and 890 resets it, so the six
        // seconds must be unbroken.
        _no_progress += dt;
        if (_no_progress > DESPERATE_AFTER) {
            _no_progress = 0.0f;
            _forcing = DESPERATE_TIME;
            engine::Log::info(engine::strfmt("[autoplay] pinned at col %d — forcing forward", col_of(at.x)));
        }
    } else {
        _no_progress = 0.0f;
    }
    _report += dt;
    // A small allowance so 120 steps of 1/60 s make the period despite rounding.
    if (_report >= REPORT_EVERY - 1e-4f) {
        _report = 0.0f;
        const GameState* gs = GameState::instance();
        engine::Log::info(engine::strfmt("[autoplay] t=%5.1fs  x=%5d  y=%4d  furthest=%5d  column lost=%d", _elapsed,
                                         static_cast<int>(at.x), static_cast<int>(at.y), static_cast<int>(_best_x),
                                         gs ? gs->deaths() : 0));
    }
}

void Autopilot::go_on(Player& hero, float dt) {
    if (!routed()) {
        push_on();
        track_progress(hero, dt);
        return;
    }
    if (!hero.is_on_floor()) {
        // Turns what is left of the jump's hold time into whole model steps, rounded up so that a
        // part of a step still counts.
        const int steps = static_cast<int>(std::ceil(_jump_hold / HeroModel::STEP));
        go(_nav->air_way(hero, _dir, holds("jump"), steps));
        return;
    }
    const bool near = nearest_enemy(hero, 1) < HOLD_RANGE || nearest_enemy(hero, -1) < HOLD_RANGE;
    // Both must hold: the key can be down with no timer when steer pressed it, and the timer can
    // still run after steer let the key go.
    const bool jump_free = !holds("jump") && _jump_hold <= 0.0f;
    steer(hero, _nav->go_on(hero, _enemies, near, jump_free, dt), dt);
}

void Autopilot::steer(Player& hero, const BotNavigator::Steer& s, float dt) {
    // The way and the key pressed are separate: dir sets what "ahead" means and 0 keeps it, while
    // axis may point the other way for this step.
    if (s.dir != 0) _dir = s.dir;
    go(s.axis);
    // Pressing here starts no timer, unlike jump(), so the key stays down until a later release.
    // Any other value leaves the key as it is.
    if (s.jump == BotNavigator::Steer::Jump::HOLD)
        hold("jump");
    else if (s.jump == BotNavigator::Steer::Jump::LET_GO)
        release("jump");
    if (s.strike) pulse(_melee);
    const float x = hero.global_position().x;
    // Only walking is measured for progress; otherwise a planned wait or a leap would end in a
    // back-up.
    if (s.walking) {
        track_progress(hero, dt);
    } else {
        _stuck = 0.0f;
        _last_x = x;
    }
    if (s.pinned) engine::Log::info(engine::strfmt("[autoplay] way lost at col %d — trying another", col_of(x)));
    if (s.idle) {
        // Nothing it knows of to do and nowhere to go: the push east, in case the way on is one
        // its routes do not know.
        _forcing = DESPERATE_TIME;
        engine::Log::info(engine::strfmt("[autoplay] pinned at col %d — forcing forward", col_of(x)));
    }
}

// Testing routed() first also keeps the null navigator from being used.
bool Autopilot::may_step(const Player& hero, int dir) const { return !routed() || _nav->may_step(hero, dir); }

// The first matching scribe decides, and away is written only on true. A scribe straight above
// (d.x = 0) sends the hero east.
bool Autopilot::beam_drawn(const Player& hero, int& away) const {
    const Vector2 at = hero.global_position();
    for (const auto& [n, d] : _enemies) {
        const auto* caster = dynamic_cast<const Caster*>(n);
        if (!caster || !caster->scribe || !caster->is_telegraphing()) continue;
        if ((caster->beam_target() - at).length() > BEAM_DODGE) continue;
        // Away from the scribe: its line runs down from it to the point it marked.
        away = d.x > 0.0f ? -1 : 1;
        return true;
    }
    return false;
}
