/*
 * Runs a pooled enemy as a small state machine. _ready builds the parts and parks it, activate
 * wakes it, and it goes idle again through dismiss or finish_dying, which both call deactivate
 * before they emit retired. While it is awake, a physics step takes at most one branch: flight
 * after a shove, drop-in, lunge, tell or drift. _lunge carries the state of flight, tell, lunge
 * and re-tell wait between steps, and _base_y carries the resting height from one branch to the
 * next. A hit that uses up hp leads to start_dying, whose timer ends the death later.
 */
#include "src/actors/enemies/assassin.hpp"

#include <cmath>
#include <string>

#include "engine/core/scene_tree.hpp"
#include "engine/io/files.hpp"
#include "engine/io/paths.hpp"
#include "engine/physics/area_2d.hpp"
#include "engine/physics/collision_shape_2d.hpp"
#include "engine/render/animated_sprite_2d.hpp"
#include "src/actors/rig_spec.hpp"
#include "src/fx/kit/actor_dust.hpp"
#include "src/lib/palette.hpp"
#include "src/weapons/fight_outlets.hpp"

using engine::Vector2;

namespace {

constexpr engine::TimerFlags GAME_TIME{false, false};  // waits under pause, follows the time scale
constexpr engine::Color WHITE{};

double strip_time(const ClergyKit::Strip& strip) { return strip.frames / static_cast<double>(strip.fps); }

}  // namespace

Assassin::Assassin() : engine::CharacterBody2D("Assassin") {
    set_collision_layer(0);
    set_collision_mask(0);
}

void Assassin::_ready() {
    build_parts();
    // Different seed values give different waits: 0 seeds with 7919, 1 with 8050. The product is
    // widened to 64 bits first, so a large seed_value cannot overflow an int.
    _random.set_seed(static_cast<uint64_t>(7919 + 131 * static_cast<int64_t>(seed_value)));
    // Must follow build_parts, because deactivate reaches the hitbox through _hitbox. It emits
    // nothing, so a pool hears no retirement at start-up.
    deactivate();
}

void Assassin::build_parts() {
    add_shape(engine::Shape2D::rectangle(RigSpec::body(RIG)), {}, "Collision");
    make_child<ActorDust>();  // the dash and the landing raise dust
    _visual = make_child<engine::Node2D>("Visual");
    _sprite = _visual->make_child<engine::AnimatedSprite2D>();
    _sprite->set_name("Sprite");
    _hitbox = make_child<engine::Area2D>("Hitbox");
    _hitbox->set_collision_layer(CollisionLayers::HITBOX);
    _hitbox->set_collision_mask(CollisionLayers::PLAYER_SHOT);
    _hitbox->add_shape(engine::Shape2D::rectangle(RigSpec::hurt(RIG)), {}, "HitShape");
    _hitbox->set_monitorable(false);

    // All or nothing: one absent file switches the whole set to the rusher strips, so the two
    // looks never mix.
    _skinned = true;
    for (const ClergyKit::Strip& strip : SKIN_STRIPS)
        if (!engine::Files::is_file(engine::Paths::data_path(strip.file))) _skinned = false;
    ClergyKit::dress_sprite(_sprite, "", _skinned ? SKIN_STRIPS : RUSHER_STRIPS, RIG, "run");
}

// Follows the strip set in use: 4 frames at 12 a second give about 0.33 s with its own art, 3 at
// 10 give 0.3 s otherwise.
double Assassin::death_time() const {
    for (const ClergyKit::Strip& strip : _skinned ? SKIN_STRIPS : RUSHER_STRIPS)
        if (strip.name == "death") return strip_time(strip);
    return 0.0;
}

void Assassin::activate(Vector2 at, DropIn drop_in) {
    set_global_position(at);
    _base_y = at.y;
    _dropping = drop_in == DropIn::YES;
    hp = 1;
    _active = true;
    _dying = false;
    _time = 0.0f;
    _lunge.clear();
    velocity = {};
    // Drawn anew at each waking, so assassins woken together with different seeds do not start
    // their tells in step.
    _lunge.set_retell(_random.randf_range(FIRST_RETELL_MIN, FIRST_RETELL_MAX));
    _kill = KillRecord{};
    tint(WHITE);
    if (_sprite) _sprite->play("run");
    show();
    add_to_group(Groups::ENEMIES);
    if (_hitbox) _hitbox->set_monitorable(true);
    set_physics_process(true);
}

void Assassin::deactivate() {
    _active = false;
    hide();
    velocity = {};
    remove_from_group(Groups::ENEMIES);
    if (_hitbox) _hitbox->set_monitorable(false);
    set_physics_process(false);
    set_global_position(PARKED);
}

void Assassin::dismiss() {
    if (!_active) return;
    // Makes finish_dying return early if a death timer is still running, so one activation does
    // not retire twice.
    _dying = false;
    deactivate();
    // Emitted last, when it is already idle, so a listener that wakes it again at once is not
    // undone by deactivate.
    retired.emit(this);
}

void Assassin::shove(Vector2 impulse) {
    if (_dying || !_active) return;
    _lunge.begin_shove(impulse, SHOVE_TIME);
    tint(WHITE);
}

void Assassin::take_hit(int damage) {
    if (_dying || !_active) return;
    hp -= damage;
    if (hp <= 0) start_dying();
}

bool Assassin::take_hit_ex(int damage, Vector2, HitKind kind) {
    // Recorded before the damage, because a fatal hit announces the death, with this kind, inside
    // take_hit.
    _kill.record(kind);
    take_hit(damage);
    return false;
}

void Assassin::_physics_process(double delta) {
    if (!_active || _dying) return;
    const float dt = static_cast<float>(delta);

    // A flight takes the whole step: it neither looks for the hero nor advances _time or the
    // re-tell wait.
    if (_lunge.is_flying()) {
        // It collides with nothing, so a shove carries it through floors.
        if (_lunge.fly(*this, dt, {SHOVE_GRAVITY, ClergyKit::kill_line()}, _base_y)) {
            _kill.record(HitKind::ENV);
            take_hit(LungeCore::KILL_LINE_DAMAGE);
        }
        return;
    }

    _time += dt;
    engine::Node2D* hero = ClergyKit::find_hero(*this);
    if (!hero) {
        velocity = {};
        return;
    }
    const Vector2 target = hero->global_position();
    const Vector2 d = target - global_position();
    if (_visual) _visual->set_scale({LungeCore::facing(d.x), _visual->scale().y});

    if (_dropping) {
        // Falling in from above, it does nothing else: it cannot strike, but it can be hit.
        velocity = {};
        // Worked out again in each step from the hero's present height, so the landing spot
        // follows a hero who climbs or falls. The last step is cut to this height instead of
        // overshooting it.
        const float rest = target.y - RigSpec::hover(RIG);
        const float y = global_position().y + DROP_SPEED * dt;
        if (y >= rest) {
            set_global_position({global_position().x, rest});
            _base_y = rest;
            _dropping = false;
        } else {
            set_global_position({global_position().x, y});
        }
        return;
    }

    _lunge.tick_retell(dt);
    if (_lunge.is_lunging()) {
        velocity = _lunge.lunge_direction() * LUNGE_SPEED;
        if (_lunge.tick_lunge(dt)) {
            _lunge.set_retell(_random.randf_range(RETELL_MIN, RETELL_MAX));
            // The drift places it from _base_y. Without this line it would jump back to its height
            // from before the lunge.
            _base_y = global_position().y;
        }
    } else if (_lunge.is_telling()) {
        velocity = {LungeCore::away_from(d.x) * WINDUP_RECOIL, 0.0f};
        if (_lunge.tick_tell()) {
            // The aim is taken here, at the end of the tell, so moving during the tell changes the
            // lunge. At 208 px/s for 0.3 s it covers about 62 px, just over LUNGE_RANGE.
            _lunge.begin_lunge(d, LUNGE_TIME);
            tint(WHITE);
        }
    } else if (_lunge.retell() <= 0.0f && std::fabs(d.x) < LUNGE_RANGE && std::fabs(d.y) < TELL_HEIGHT) {
        _lunge.begin_tell(TELL_FRAMES);
        if (_sprite) _sprite->play("cast", 0);
        if (_skinned) tint(Palette::GREEN);
    } else {
        velocity = {engine::sign(d.x) * DRIFT_SPEED, 0.0f};
        _base_y = engine::move_toward(_base_y, target.y, VERTICAL_TRACK * dt);
        // Height is set directly while x moves through velocity. The bob is added to _base_y and
        // never stored in it, so it cannot build up. One bob takes about 1.85 s (2π / 3.4).
        set_global_position({global_position().x, _base_y + BOB_AMPLITUDE * std::sin(BOB_RATE * _time)});
        // The "cast" strip and the tint from a tell are left behind by a lunge or a shove; the
        // first drift step afterwards restores "run".
        if (_sprite && _sprite->animation() != "run") {
            _sprite->play("run");
            tint(WHITE);
        }
    }

    // Replaces the horizontal speed chosen by the tell or the drift, but leaves a lunge alone,
    // which has to get close to kill. At 10 px it retreats at 90 px/s instead of drifting in at
    // 84.
    if (!_lunge.is_lunging() && d.length() <= SHOVE_RANGE) velocity.x = LungeCore::away_from(d.x) * SHOVE_SPEED;
    move_and_slide();

    if (_lunge.strikes(d, {STRIKE_WINDOW, LUNGE_CONTACT, STRIKE_FACING}))
        if (auto* victim = answers<DieReceiver>(hero))
            victim->die(global_position(), Shieldable::YES, DeathTag::ASSASSIN_BLADE);
}

// Takes it out of the fight at once but leaves _active set, so the pool does not see it as idle
// while the death strip plays.
void Assassin::start_dying() {
    _dying = true;
    velocity = {};
    _lunge.clear();
    remove_from_group(Groups::ENEMIES);
    if (_hitbox) _hitbox->set_monitorable(false);
    tint(WHITE);

    const Vector2 at = global_position();
    FightOutlets::one_shot(parent(), EXPLOSION_STRIP, EXPLOSION_FRAMES, EXPLOSION_FPS, at);
    FightOutlets::play_varied(DEATH_CUE, DEATH_CUE_SPREAD);
    if (_sprite) _sprite->play("death");
    announce_enemy_death(POINTS, ARCHETYPE, _kill.kind(), at);

    // The timer keeps this number. If death 3 is cut short by dismiss and the assassin is woken
    // and killed again as death 4, the timer of death 3 finds 4 in _deaths and does nothing.
    const int death = ++_deaths;
    if (engine::SceneTree* t = tree())
        t->create_timer(death_time(), GAME_TIME, this)->timeout.connect(this, [this, death] { finish_dying(death); });
}

void Assassin::finish_dying(int death) {
    // Dismissed meanwhile (and perhaps woken and killed again): this death is over already.
    if (death != _deaths || !_dying) return;
    _dying = false;
    deactivate();
    retired.emit(this);
}

void Assassin::tint(engine::Color colour) {
    if (_sprite) _sprite->set_modulate(colour);
}
