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
#include "services/events.hpp"
#include "services/game_state.hpp"
#include "src/actors/enemies/acolyte.hpp"
#include "src/actors/enemies/assassin.hpp"
#include "src/actors/enemies/sealbearer.hpp"
#include "src/actors/hit_protocol.hpp"
#include "src/actors/player/player.hpp"
#include "src/levels/props/captive_cage.hpp"
#include "src/levels/props/civilian_jail.hpp"
#include "src/lib/debug_args.hpp"
#include "src/weapons/green_bolt.hpp"
#include "src/weapons/naphtha_pool.hpp"

using engine::Vector2;

namespace {

constexpr float NONE = std::numeric_limits<float>::infinity();

// Adds a listener bound to `owner` and remembers how to stop it.
template <typename... Args, typename Fn>
void listen_to(engine::Signal<Args...>& event, const engine::Object* owner, std::vector<std::function<void()>>& stops,
               Fn fn) {
    const engine::Connection c = event.connect(owner, std::function<void(Args...)>(std::move(fn)));
    stops.push_back([&event, c] { event.disconnect(c); });
}

int col_of(float x) { return static_cast<int>(x / static_cast<float>(Autopilot::TILE)); }

// Counts a timer down by one step, never below 0.
void count_down(float& timer, float dt) { timer = std::max(0.0f, timer - dt); }

int sign_of(float v) { return (v > 0.0f) - (v < 0.0f); }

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

Autopilot::~Autopilot() { stop_listening(); }

void Autopilot::_enter_tree() {
    set_process_priority(PRIORITY);
    _input = &engine::Input::of(*tree());
    if (Player* hero = _hero.get()) {
        _last_x = _best_x = hero->global_position().x;
        engine::Log::info(engine::strfmt("[autoplay] start at col %d", col_of(_best_x)));
    }
    listen();
    // Cages and jails join no group: they are found once in the tree and then as they enter.
    _cages.clear();
    std::vector<engine::Node*> open{tree()->root()};
    while (!open.empty()) {
        engine::Node* n = open.back();
        open.pop_back();
        note_cage(n);
        for (engine::Node* c : n->children()) open.push_back(c);
    }
    tree()->node_added.connect(this, [this](engine::Node* n) { note_cage(n); });
}

void Autopilot::_exit_tree() {
    stop_listening();
    if (engine::SceneTree* t = tree()) t->node_added.disconnect_owner(this);
    release_all();
}

void Autopilot::note_cage(engine::Node* node) {
    const bool cage = _cage_classes.of(
        *node, [](engine::Node& n) { return dynamic_cast<CaptiveCage*>(&n) || dynamic_cast<CivilianJail*>(&n); });
    if (cage) _cages.emplace_back(static_cast<engine::Node2D*>(node));
}

void Autopilot::listen() {
    stop_listening();
    Events* bus = Events::instance();
    if (!bus) return;
    _bus = bus;
    auto& s = _listeners;
    using engine::Log;
    using engine::strfmt;
    listen_to(bus->arena_started, this, s,
              [](int total) { Log::info(strfmt("[autoplay] arena engaged, %d hostiles", total)); });
    listen_to(bus->arena_cleared, this, s, [] { Log::info("[autoplay] arena cleared"); });
    listen_to(bus->checkpoint_reached, this, s,
              [](Vector2 at) { Log::info(strfmt("[autoplay] Chapar Station banked at col %d", col_of(at.x))); });
    listen_to(bus->warden_spawned, this, s,
              [](Vector2 at) { Log::info(strfmt("[autoplay] Warden of the Ledger at col %d", col_of(at.x))); });
    listen_to(bus->warden_phase, this, s, [this](int phase, Vector2 at) {
        if (phase != WARDEN_DASH_PHASE) return;
        _evading = DASH_EVADE;
        _dash_x = at.x;
    });
    listen_to(bus->warden_died, this, s,
              [this](Vector2) { Log::info(strfmt("[autoplay] Warden down at %.1fs", _elapsed)); });
    listen_to(bus->ledger_unlocked, this, s, [] { Log::info("[autoplay] ledger unsealed"); });
    listen_to(bus->player_died, this, s, [this] {
        const Player* hero = _hero.get();
        const int x = hero ? static_cast<int>(hero->global_position().x) : 0;
        Log::info(strfmt("[autoplay] Immortal down at x=%d t=%.1fs — %s", x, _elapsed,
                         hero ? hero->last_killer() : std::string()));
    });
    listen_to(bus->chariot_mounted, this, s,
              [](Vector2 at) { Log::info(strfmt("[autoplay] mounted the chariot at col %d", col_of(at.x))); });
    listen_to(bus->chariot_wrecked, this, s, [this](Vector2 at, int hits) {
        Log::info(
            strfmt("[autoplay] chariot wrecked at col %d after %d hits, %d trampled", col_of(at.x), hits, _trampled));
    });
    listen_to(bus->chariot_trample_kill, this, s, [this](Vector2) { ++_trampled; });
    listen_to(bus->ambush_incoming, this, s, [](Vector2 side, Vector2 den) {
        Log::info(
            strfmt("[autoplay] AMBUSH INCOMING from the %s at col %d", side.x < 0.0f ? "west" : "east", col_of(den.x)));
    });
    listen_to(bus->flag_raised, this, s, [this](Vector2 at) {
        ++_flags;
        Log::info(strfmt("[autoplay] LION AND SUN up at col %d", col_of(at.x)));
    });
    listen_to(bus->shepherd_summoned, this, s, [](const std::string& source, Vector2 at) {
        Log::info(strfmt("[autoplay] Shirdel is loose (%s) at col %d", source, col_of(at.x)));
    });
    listen_to(bus->shepherd_kill, this, s, [this](Vector2) { ++_mauled; });
    listen_to(bus->shepherd_departed, this, s,
              [this](Vector2) { Log::info(strfmt("[autoplay] Shirdel ran off — %d mauled", _mauled)); });
    listen_to(bus->muster_started, this, s, [](Vector2 centre) {
        Log::info(strfmt("[autoplay] MUSTER — the reckoning call at col %d", col_of(centre.x)));
    });
    listen_to(bus->muster_ended, this, s,
              [this] { Log::info(strfmt("[autoplay] muster survived at %.1fs", _elapsed)); });
    listen_to(bus->captive_freed, this, s, [this](Vector2 at) {
        ++_captives;
        Log::info(strfmt("[autoplay] captive freed at col %d", col_of(at.x)));
    });
    listen_to(bus->pickup_collected, this, s, [this](const std::string&, Vector2) { ++_pickups; });
    listen_to(bus->column_changed, this, s, [this](int remaining) {
        const GameState* gs = GameState::instance();
        _largest_column = std::max(_largest_column, remaining + (gs ? gs->deaths() : 0));
    });
    listen_to(bus->score_changed, this, s, [this](int total) { _score = total; });
    listen_to(bus->combo_changed, this, s, [this](int count, int) { _best_chain = std::max(_best_chain, count); });
    listen_to(bus->mission_won, this, s, [this] { print_summary(); });
}

void Autopilot::stop_listening() {
    // The bus may have gone before a bot that outlived its tree (tests tear down in any order).
    if (_bus && _bus == Events::instance())
        for (auto& stop : _listeners) stop();
    _listeners.clear();
    _bus = nullptr;
}

void Autopilot::print_summary() const {
    const GameState* gs = GameState::instance();
    const int deaths = gs ? gs->deaths() : 0;
    engine::Log::info(engine::strfmt("[autoplay] MISSION WON at %.1fs — %d of %d Immortals spent, ", _elapsed, deaths,
                                     std::max(_largest_column, deaths)) +
                      engine::strfmt("%d powerups, %d captives, %d trampled, %d mauled, %d flags, ", _pickups,
                                     _captives, _trampled, _mauled, _flags) +
                      engine::strfmt("%d points, best chain %d", _score, _best_chain));
}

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

void Autopilot::jump() {
    if (_jump_hold > 0.0f) return;
    _jump_hold = JUMP_HOLD;
    hold("jump");
}

void Autopilot::pulse(Pulse& p) {
    if (p.cooldown > 0.0f) return;
    p.cooldown = p.period;
    p.pending = true;
}

void Autopilot::tick_pulses(float dt) {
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
        const float along = d.x * static_cast<float>(side);
        if (along > 0.0f && along < 2.0f * HOLD_RANGE && std::abs(d.y) < HOLD_HEIGHT) best = std::min(best, along);
    }
    return best;
}

float Autopilot::cage_ahead(const Player& hero) const {
    const Vector2 at = hero.global_position();
    float best = NONE;
    for (const auto& ref : _cages) {
        engine::Node2D* cage = ref.get();
        if (!cage || !cage->is_inside_tree()) continue;
        const Vector2 d = cage->global_position() - at;
        if (d.x > -CAGE_BEHIND && d.x < HOLD_RANGE && std::abs(d.y) < CAGE_HEIGHT) best = std::min(best, d.x);
    }
    return best;
}

bool Autopilot::sealed_ahead(const Player&) const {
    for (const auto& [n, d] : _enemies) {
        if (!(d.x > 0.0f && d.x < HOLD_RANGE && std::abs(d.y) < CAGE_HEIGHT)) continue;
        if (auto* s = dynamic_cast<Sealbearer*>(n); s && s->is_sealed()) return true;
    }
    return false;
}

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

bool Autopilot::should_jump(const Player& hero) const {
    if (!hero.is_on_floor() || std::find(_held.begin(), _held.end(), "jump") != _held.end()) return false;
    const Vector2 at = hero.global_position();
    return ray_blocked(at + Vector2{0.0f, 2.0f}, {WALL_PROBE, 0.0f}) ||
        ray_blocked(at + Vector2{0.0f, -12.0f}, {WALL_PROBE, 0.0f}) ||
        !ray_blocked(at + Vector2{GAP_PROBE_AHEAD, 0.0f}, {0.0f, GAP_PROBE_DEPTH});
}

bool Autopilot::wall_ahead(const Player& hero) const {
    const Vector2 at = hero.global_position();
    return ray_blocked(at + Vector2{0.0f, 2.0f}, {WALL_PROBE, 0.0f}) &&
        ray_blocked(at + Vector2{0.0f, -12.0f}, {WALL_PROBE, 0.0f});
}

bool Autopilot::lunge_incoming(const Player& hero) const {
    if (!hero.is_on_floor()) return false;
    for (const auto& [n, d] : _enemies)
        if (d.length() < LUNGE_JUMP_RANGE && std::abs(d.y) < LUNGE_HEIGHT && is_winding_up(n)) return true;
    return false;
}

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

bool Autopilot::pool_ahead(const Player& hero) const {
    if (!hero.is_on_floor()) return false;
    const Vector2 at = hero.global_position();
    for (engine::Node* n : tree()->nodes_in_group(Groups::NAPHTHA_POOLS)) {
        auto* pool = dynamic_cast<engine::Node2D*>(n);
        if (!pool) continue;
        const Vector2 d = pool->global_position() - at;
        const float edge = d.x - POOL_HALF_WIDTH;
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
        face_left();
        if (_backup <= 0.0f) {
            _backup = 0.0f;
            release("move_left");
        }
        return;  // pulses, the clock and the report stand still while backing up
    }
    sense_enemies(*hero);
    if (hoverer_overhead(*hero))
        hold("aim_up");
    else
        release("aim_up");
    drive(*hero, dt);
    if (should_jump(*hero) || bolt_incoming(*hero) || pool_ahead(*hero) || lunge_incoming(*hero)) jump();
    maybe_throw_pot(*hero, dt);
    tick_pulses(dt);
    track_run(*hero, dt);
}

void Autopilot::drive(Player& hero, float dt) {
    const float x = hero.global_position().x;
    auto settle = [&] {
        _stuck = 0.0f;
        _last_x = x;
    };
    if (_forcing > 0.0f) {
        count_down(_forcing, dt);
        push_on();
        if (swing_would_land(hero)) pulse(_melee);
        if (hero.is_on_floor()) jump();
        return;
    }
    if (hero.is_riding()) {
        push_on();
        track_progress(hero, dt);
        return;
    }
    if (_evading > 0.0f) {
        count_down(_evading, dt);
        if (x < _dash_x)
            face_left();
        else
            push_on();
        settle();
        return;
    }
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
    if (_turn_cooldown <= 0.0f && wall_ahead(hero) && nearest_enemy(hero, -1) < TURN_RANGE) {
        _turning = TURN_TIME;
        return;
    }
    const float gap = nearest_enemy(hero, 1);
    if (gap < MELEE_RANGE) pulse(_melee);
    if (cage_ahead(hero) < SEAL_CLOSE) pulse(_melee);
    if (sealed_ahead(hero)) {
        count_down(_seal_backoff, dt);
        if (gap < SEAL_CLOSE && _seal_backoff <= 0.0f) {
            pulse(_melee);
            _seal_backoff = SEAL_BACKOFF;
        }
        if (_seal_backoff > 0.0f)
            face_left();
        else
            push_on();
        settle();
    } else if (gap < BACK_OFF_RANGE && _holding < HOLD_MAX) {
        _holding += dt;
        face_left();
        settle();
    } else if (gap < HOLD_RANGE && _holding < HOLD_MAX) {
        _holding += dt;
        release("move_left");
        release("move_right");
        settle();
    } else {
        if (gap >= HOLD_RANGE) count_down(_holding, dt / 2.0f);
        push_on();
        track_progress(hero, dt);
    }
}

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
    if (at.x < _best_x - DESPERATE_SLIP) {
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
