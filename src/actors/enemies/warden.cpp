/*
 * Runs a hovering boss as a state machine stepped by _physics_process, where a blink takes
 * precedence over a flare and a flare over the current phase. begin_attack picks the next phase
 * and loads both the flare and the tell; they run out in that order, the attack follows, and the
 * warden returns to REPOSITION until its timer starts the next one. Hits cut in from outside
 * through take_hit, which may start a blink that drops the attack under way, or end the fight in
 * die. Horizontal moves are held inside the leash, and _hover_base is the height the hover swings
 * about.
 */
#include "src/actors/enemies/warden.hpp"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>

#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/core/tween.hpp"
#include "engine/physics/area_2d.hpp"
#include "engine/physics/collision_shape_2d.hpp"
#include "engine/render/animated_sprite_2d.hpp"
#include "engine/render/sprite_frames.hpp"
#include "services/events.hpp"
#include "src/actors/enemies/boss_scenes.hpp"
#include "src/actors/pickups/pickup.hpp"
#include "src/actors/rig_spec.hpp"
#include "src/lib/palette.hpp"
#include "src/lib/sprite_strips.hpp"
#include "src/weapons/fight_outlets.hpp"
#include "src/weapons/green_bolt.hpp"
#include "src/weapons/loadout.hpp"

using engine::Color;
using engine::Tween;
using engine::Vector2;

namespace {

constexpr const char* RIG = "warden";
constexpr Color WHITE{1.0f, 1.0f, 1.0f};
constexpr Warden::Phase ROTATION[] = {Warden::Phase::FAN, Warden::Phase::SUMMON, Warden::Phase::DASH};

// +1 when `to` lies at or to the right of `from`, else -1: a hero exactly above counts as right.
float toward(float from, float to) { return to >= from ? 1.0f : -1.0f; }

void set_alpha(engine::CanvasItem* item, float alpha) { item->set_modulate(item->modulate().with_alpha(alpha)); }

}  // namespace

std::string Warden::strip_path(std::string_view boss_id, const Strip& strip) {
    return engine::strfmt("assets/sprites/clergy/%s_%s_%d.png", std::string(boss_id), strip.name, strip.frames);
}

Vector2 Warden::cascade_offset(int i) {
    const float x = -30.0f + 10.0f * static_cast<float>(i);
    return {x, -26.0f + std::fabs(x) / 2.0f};
}

std::unique_ptr<Warden> Warden::create() {
    auto warden = std::make_unique<Warden>();
    // _ready looks these nodes up by name, so a name changed here must change there too.
    warden->add_shape(engine::Shape2D::rectangle(RigSpec::body(RIG)), {}, "Collision");
    auto* hitbox = warden->make_child<engine::Area2D>("Hitbox");
    hitbox->set_collision_layer(CollisionLayers::HITBOX);
    hitbox->set_collision_mask(CollisionLayers::PLAYER_SHOT);
    hitbox->add_shape(engine::Shape2D::rectangle(RigSpec::hurt(RIG)), {}, "HitShape");
    auto* visual = warden->make_child<engine::Node2D>("Visual");
    // Two nodes keep two colours apart: Visual carries the hit flash, the opacity and the facing,
    // Sprite the flare and tell tints.
    visual->make_child<engine::AnimatedSprite2D>()->set_name("Sprite");
    return warden;
}

void Warden::register_scene() {
    engine::SceneRegistry::register_scene(SCENE_PATH,
                                          [](const std::string&) -> std::unique_ptr<engine::Node> { return create(); });
}

Warden::Warden() : engine::CharacterBody2D("Warden") {
    // It hovers and is moved by hand: nothing stands on it and it walks through nothing.
    set_collision_layer(0);
    set_collision_mask(0);
    // Until a leash is set, these bounds let move_x go anywhere.
    leash_min = std::numeric_limits<float>::lowest();
    leash_max = std::numeric_limits<float>::max();
    add_to_group(Groups::ENEMIES);
}

Warden::~Warden() = default;

void Warden::_ready() {
    if (auto* shape = dynamic_cast<engine::CollisionShape2D*>(find_child("Collision", false)))
        shape->set_shape(engine::Shape2D::rectangle(RigSpec::body(RIG)));
    _hitbox = dynamic_cast<engine::Area2D*>(find_child("Hitbox", false));
    if (_hitbox)
        if (auto* shape = dynamic_cast<engine::CollisionShape2D*>(_hitbox->find_child("HitShape", false)))
            shape->set_shape(engine::Shape2D::rectangle(RigSpec::hurt(RIG)));
    // The entry height becomes the centre of the hover, so the position has to be set before the
    // warden is added.
    _hover_base = position().y;

    _visual = dynamic_cast<engine::Node2D*>(find_child("Visual", false));
    _sprite = _visual ? dynamic_cast<engine::AnimatedSprite2D*>(_visual->find_child("Sprite", false)) : nullptr;
    // Later code uses both without a test, whereas _hitbox is tested for null.
    assert(_visual && _sprite && "the warden's scene needs Visual and Sprite");
    build_strips();
    build_sweep_area();

    if (Events* bus = Events::instance()) {
        const Vector2 at = global_position();
        bus->boss_spawned.emit(boss_id, at);
        bus->warden_spawned.emit(at);
        bus->warden_damaged.emit(_hp, MAX_HP);
    }
}

void Warden::build_strips() {
    auto frames = std::make_shared<engine::SpriteFrames>();
    for (const Strip& strip : STRIPS)
        SpriteStrips::add_strip(*frames, strip.name, strip_path(boss_id, strip), strip.frames, strip.fps, strip.loop);
    _sprite->set_sprite_frames(std::move(frames));
    _sprite->set_position({0.0f, RigSpec::baseline(RIG)});
    _sprite->set_scale({RigSpec::art_scale(), RigSpec::art_scale()});
    _sprite->play("idle");
}

void Warden::build_sweep_area() {
    auto sweep = std::make_unique<engine::Area2D>("SweepArea");
    sweep->set_collision_layer(0);
    sweep->set_collision_mask(CollisionLayers::PLAYER);
    sweep->set_monitoring(false);  // outside the tree: at once
    sweep->add_shape(engine::Shape2D::rectangle(SWEEP_SIZE), {}, "SweepShape");
    // As a child it travels with the dash. Monitoring goes on only in run_dash_tell, and off again
    // when a dash ends or a blink or the death cuts in.
    _sweep = add_child(std::move(sweep));
}

bool Warden::take_hit_ex(int damage, Vector2, HitKind kind) {
    // Recorded first because take_hit may lead to die, which announces the kind.
    _kill.record(kind);
    take_hit(damage);
    return false;
}

void Warden::take_hit(int damage) {
    if (_dying || is_blinking() || is_flaring()) return;
    _hp -= damage;
    // Hits of 4 and 3 add up to 7, which starts a blink; start_blink sets the sum to 0, so the
    // extra point is not carried over. A killing hit goes to die instead, since hp is tested
    // first.
    _since_blink += damage;
    if (Events* bus = Events::instance()) bus->warden_damaged.emit(std::max(_hp, 0), MAX_HP);
    flash();
    if (_hp <= 0)
        die();
    else if (_since_blink >= BLINK_AFTER_DAMAGE)
        start_blink();
}

void Warden::_physics_process(double delta) {
    if (_dying) return;
    const float dt = static_cast<float>(delta);
    _elapsed += dt;
    auto* hero = dynamic_cast<engine::Node2D*>(tree()->first_in_group(Groups::PLAYER));
    // Without a hero the whole fight stands still, timers included; only _elapsed has moved on.
    if (!hero) return;
    const float hero_x = hero->global_position().x;

    // A blink and a flare never overlap: hits are ignored during a flare, and no attack begins
    // during a blink.
    if (is_blinking()) {
        run_blink(hero_x, dt);
        return;
    }
    if (is_flaring()) {
        run_flare(dt);
        apply_hover();
        return;
    }
    if (_phase != Phase::DASH) face(hero_x);
    switch (_phase) {
        case Phase::REPOSITION:
            reposition(hero_x, dt);
            break;
        case Phase::FAN:
        case Phase::SUMMON:
            run_tell(*hero, dt);
            break;
        case Phase::DASH:
            if (is_dashing())
                run_dash(dt);
            else
                run_dash_tell(hero_x, dt);
            break;
    }
    apply_hover();
}

void Warden::move_x(float dx) {
    // std::clamp needs its low bound not above its high one, so the two are sorted: a leash given
    // as 500 and 100 still means 100 to 500.
    const float lo = std::min(leash_min, leash_max), hi = std::max(leash_min, leash_max);
    Vector2 p = position();
    p.x = std::clamp(p.x + dx, lo, hi);
    set_position(p);
}

void Warden::face(float hero_x) { _visual->set_scale({hero_x < position().x ? -1.0f : 1.0f, 1.0f}); }

void Warden::apply_hover() {
    // A dash stays level. Otherwise y swings 5 px either side of the base, one full swing in about
    // 3.9 s.
    if (_phase == Phase::DASH && is_dashing()) return;
    set_position({position().x, _hover_base + std::sin(_elapsed * HOVER_RATE) * HOVER_AMPLITUDE});
}

void Warden::reposition(float hero_x, float dt) {
    const float dx = hero_x - position().x;
    const float side = toward(position().x, hero_x);
    // Between 86 and 150 px it stays put. With the warden at x 300 and the hero at 360, the
    // distance of 60 is too short and side is +1, so it drifts left at 46 px/s. The timer runs on
    // regardless, so the attack comes even when the leash stops the retreat.
    if (std::fabs(dx) < HOLD_MIN)
        move_x(-side * STRAFE_SPEED * dt);
    else if (std::fabs(dx) > HOLD_MAX)
        move_x(side * STRAFE_SPEED * dt);
    _timer -= dt;
    if (_timer <= 0.0f) begin_attack();
}

void Warden::begin_attack() {
    Phase next;
    // _rotation starts at -1, so the first attack is the fan. After two summons the loop passes
    // over SUMMON, leaving fan and dash in turn; it must end because those two are never refused.
    do {
        _rotation = (_rotation + 1) % 3;
        next = ROTATION[_rotation];
    } while (next == Phase::SUMMON && _summons >= MAX_SUMMONS);
    _phase = next;

    const char* strip = next == Phase::FAN ? "cast" : next == Phase::SUMMON ? "summon" : "sweep";
    _sprite->play(strip, 0);
    // Tell and flare are loaded together, but the flare runs first: the tell's steps count only
    // after it has run out.
    _tell = next == Phase::FAN ? FAN_TELL : next == Phase::SUMMON ? SUMMON_TELL : DASH_TELL;
    _flare = PHASE_FLARE;
    FightOutlets::play("warden_roar");
    FightOutlets::play(next == Phase::FAN ? "warden_fan" : next == Phase::SUMMON ? "warden_summon" : "warden_sweep");
    if (Events* bus = Events::instance()) bus->warden_phase.emit(static_cast<int>(next), global_position());
}

void Warden::run_flare(float dt) {
    _flare -= dt;
    if (_flare <= 0.0f) {
        _flare = 0.0f;
        tint(WHITE);
        return;
    }
    // With 0.47 s left the remainder by 0.12 is 0.11, over half, so BONE; with 0.40 s left it is
    // 0.04, so VIOLET.
    tint(std::fmod(_flare, FLARE_BLINK_PERIOD) > FLARE_BLINK_PERIOD / 2.0f ? Palette::BONE : Palette::VIOLET);
}

// Remaining 11 to 9 divide to 3, BONE; 8 to 6 to 2, GREEN; 2 to 0 give 0, so a tell's last steps
// are green.
void Warden::pulse(int remaining) { tint((remaining / TELL_PULSE_STEPS) % 2 == 0 ? Palette::GREEN : Palette::BONE); }

void Warden::tint(Color c) { _sprite->set_modulate(c); }

void Warden::run_tell(engine::Node2D& hero, float dt) {
    const float hero_x = hero.global_position().x;
    // The attack falls on the step after the count reaches 0, so a fan comes on the thirteenth
    // step and aims at where the hero is then.
    if (_tell > 0) {
        --_tell;
        pulse(_tell);
        move_x(-toward(position().x, hero_x) * TELL_BACKSTEP * dt);
        return;
    }
    tint(WHITE);
    if (_phase == Phase::FAN)
        fire_fan(hero.global_position());
    else
        summon();
    _sprite->play("idle");
    _phase = Phase::REPOSITION;
    _timer = REPOSITION_TIME;
}

void Warden::run_dash_tell(float hero_x, float dt) {
    if (_tell <= 0) {  // nothing left of an interrupted tell
        end_dash();
        return;
    }
    // One side for the whole step: the back-step must not turn a hero exactly above into one
    // on the left.
    const float side = toward(position().x, hero_x);
    --_tell;
    pulse(_tell);
    move_x(-side * DASH_RECOIL * dt);
    if (_tell > 0) return;
    // Unlike run_tell, this launches on the very step the count reaches 0. The direction is fixed
    // here, so a hero who jumps across is not followed.
    _dash_dir = static_cast<int>(side);
    _dash = DASH_TIME;
    _sweep->set_monitoring(true);
    tint(Palette::GREEN);
    FightOutlets::play("warden_sweep", DASH_SWEEP_DB);
}

void Warden::run_dash(float dt) {
    _dash -= dt;
    move_x(static_cast<float>(_dash_dir) * DASH_SPEED * dt);
    const auto bodies = _sweep->overlapping_bodies();
    for (engine::PhysicsBody2D* body : bodies)
        if (body && body->is_in_group(Groups::PLAYER))
            if (DieReceiver* hero = answers<DieReceiver>(body))
                hero->die(global_position(), Shieldable::YES, DeathTag::WARDEN_SWEEP);
    // move_x clamps onto the bound, so reaching it shows as equality and ends the dash early.
    const float x = position().x;
    if (_dash <= 0.0f || x <= std::min(leash_min, leash_max) || x >= std::max(leash_min, leash_max)) end_dash();
}

void Warden::end_dash() {
    _dash = 0.0f;
    _sweep->set_monitoring(false);
    tint(WHITE);
    _sprite->play("idle");
    _hover_base = position().y;
    _phase = Phase::REPOSITION;
    _timer = REPOSITION_AFTER_DASH;
}

void Warden::fire_fan(Vector2 hero_at) {
    engine::Node* parent = this->parent();
    if (!parent) return;
    const Vector2 at = global_position();
    Vector2 aim = (hero_at - at).normalized();
    // A hero exactly on the warden's origin has no direction: shoot the way it faces.
    if (aim == Vector2{}) aim = {_visual->scale().x < 0.0f ? -1.0f : 1.0f, 0.0f};
    const Vector2 origin = at + Vector2{0.0f, -BOLT_RISE};
    for (int k = 0; k < FAN_BOLTS; ++k) {
        // k of 0, 1 and 2 gives turns of -21, 0 and 21 degrees.
        const float turn = FAN_SPREAD_DEGREES * static_cast<float>(k - (FAN_BOLTS - 1) / 2);
        std::unique_ptr<GreenBolt> bolt = GreenBolt::instantiate();
        bolt->direction = aim.rotated(engine::deg_to_rad(turn));
        bolt->speed = BOLT_SPEED;
        parent->add_child(std::move(bolt))->set_global_position(origin);
    }
}

void Warden::summon() {
    ++_summons;
    engine::Node* parent = this->parent();
    if (!parent) return;
    const float lo = std::min(leash_min, leash_max), hi = std::max(leash_min, leash_max);
    for (int i = 0; i < SUMMON_COUNT; ++i) {
        const float side = i == 0 ? -1.0f : 1.0f;
        Vector2 at = position() + Vector2{side * SUMMON_OFFSET.x, SUMMON_OFFSET.y};
        // With the leash at 100 to 500 and the warden at x 120, the left acolyte's 76 becomes 100
        // and the right one stays at 164.
        at.x = std::clamp(at.x, lo, hi);
        BossScenes::summon_acolyte(parent, at);
    }
}

void Warden::start_blink() {
    _since_blink = 0;
    _blink = BLINK_TIME;
    _blink_moved = false;
    // A hit can interrupt a tell or a dash, so both are cleared. _phase stays as it was until
    // run_blink ends, though the event below already reports REPOSITION.
    _tell = 0;
    _dash = 0.0f;
    _sweep->set_monitoring(false);
    tint(Palette::VIOLET);
    _sprite->play("idle");
    FightOutlets::play("warden_blink");
    if (Events* bus = Events::instance())
        bus->warden_phase.emit(static_cast<int>(Phase::REPOSITION), global_position());
}

void Warden::run_blink(float hero_x, float dt) {
    constexpr float HALF = BLINK_TIME / 2.0f;
    _blink -= dt;
    if (_blink > HALF) {
        // The first 0.22 s fade out: with 0.33 s left, opacity is 0.5.
        set_alpha(_visual, (_blink - HALF) / HALF);
        return;
    }
    // The jump happens once, at the turn between the fades. A single step long enough to pass the
    // whole first half still falls through to it.
    if (!_blink_moved) {
        _blink_moved = true;
        const float side = toward(hero_x, position().x);  // the side it was on, right when equal
        const float lo = std::min(leash_min, leash_max), hi = std::max(leash_min, leash_max);
        // With the hero at 400 and the warden at 350, side is -1, so it reappears at 250, unless
        // the leash holds it nearer.
        set_position({std::clamp(hero_x + side * BLINK_DISTANCE, lo, hi), position().y});
        _hover_base = position().y;
        FightOutlets::one_shot(parent(), BossScenes::SPARK_STRIP, BossScenes::SPARK_FRAMES, BossScenes::SPARK_FPS,
                               global_position());
    }
    if (_blink > 0.0f) {
        set_alpha(_visual, 1.0f - _blink / HALF);
        return;
    }
    _blink = 0.0f;
    set_alpha(_visual, 1.0f);
    _phase = Phase::REPOSITION;
    _timer = REPOSITION_AFTER_BLINK;
}

void Warden::flash() {
    // An old flash still running would write the same modulate as the new one.
    if (Tween* old = _flash.get()) old->kill();
    // Only the colour: the blink owns the visual's opacity.
    engine::Node2D* visual = _visual;
    Tween* t = create_tween();
    t->tween_method<float>(
        [visual](float k) {
            // Opacity is read afresh at each call, so a blink's fade goes on under the flash.
            const Color c = HIT_FLASH.lerp(WHITE, k);
            visual->set_modulate({c.r, c.g, c.b, visual->modulate().a});
        },
        0.0f, 1.0f, HIT_FLASH_TIME);
    _flash = t;
}

void Warden::die() {
    // Set first: from here hits and steps return at once, and the node only plays out its death.
    _dying = true;
    _flare = 0.0f;
    _blink = 0.0f;
    _dash = 0.0f;
    _tell = 0;
    _sweep->set_monitoring(false);
    remove_from_group(Groups::ENEMIES);
    if (_hitbox) _hitbox->set_monitorable(false);  // at the end of the frame
    if (auto* body_shape = dynamic_cast<engine::CollisionShape2D*>(find_child("Collision", false)))
        call_deferred([shape = engine::Ref<engine::CollisionShape2D>(body_shape)] {
            if (engine::CollisionShape2D* s = shape.get()) s->set_disabled(true);
        });

    if (Tween* old = _flash.get()) old->kill();
    _visual->set_modulate(WHITE);
    tint(WHITE);
    _sprite->play("death");
    FightOutlets::play("warden_death");

    const Vector2 at = global_position();
    engine::Node* parent = this->parent();
    Pickup::drop(parent, at, Loadout::SPARA, SHIELD_TOSS);
    Pickup::drop(parent, at + POTS_OFFSET, Loadout::POTS, POTS_TOSS);

    announce_enemy_death(POINTS, ARCHETYPE, _kill.kind(), at);
    if (Events* bus = Events::instance()) bus->warden_died.emit(at);

    start_cascade(at);
    start_slow_motion();

    engine::Node2D* visual = _visual;
    const Vector2 rest = visual->position();
    // Fade and rise run together after the interval and the callback waits for both: 0.5 + 0.6 =
    // 1.1 s of game time, or about 1.7 s of real time with the first 0.9 s in slow motion.
    Tween* t = create_tween();
    t->tween_interval(DEATH_FADE_DELAY);
    t->tween_method<float>([visual](float a) { set_alpha(visual, a); }, 1.0f, 0.0f, DEATH_FADE_TIME);
    t->parallel();
    t->tween_method<Vector2>([visual](Vector2 p) { visual->set_position(p); }, rest, rest + Vector2{0.0f, -DEATH_RISE},
                             DEATH_FADE_TIME);
    t->tween_callback([this] { queue_free(); });
}

void Warden::start_cascade(Vector2 at) {
    engine::SceneTree* t = tree();
    const engine::Ref<engine::Node> parent = this->parent();
    // Tree timers on real time, running through pause: the blasts come at their real-time
    // moments, and the warden (freed about 1.1 s of game time later) need not outlive them.
    const engine::TimerFlags flags{.process_always = true, .ignore_time_scale = true};
    for (int i = 0; i < CASCADE_COUNT; ++i) {
        const Vector2 point = at + cascade_offset(i);
        // Delays run from 0 to 0.66 s, so the last blast still falls within the 0.9 s of slow
        // motion.
        engine::SceneTreeTimer* timer = t->timer(t->create_timer(CASCADE_STEP * static_cast<double>(i), flags));
        timer->timeout.connect([parent, point] {
            engine::Node* p = parent.get();
            if (!p) return;  // the mission was left or reloaded
            FightOutlets::one_shot(p, EXPLOSION_STRIP, EXPLOSION_FRAMES, EXPLOSION_FPS, point);
            if (Events* bus = Events::instance()) bus->explosion_spawned.emit(point, CASCADE_POWER);
        });
    }
}

void Warden::start_slow_motion() {
    engine::SceneTree* t = tree();
    t->set_time_scale(SLOWMO_SCALE);
    if (Events* bus = Events::instance()) bus->slowmo_started.emit(SLOWMO_TIME);
    const engine::TimerFlags flags{.process_always = true, .ignore_time_scale = true};
    // On game time, 0.9 s at scale 0.35 would last about 2.6 s. The callback holds the tree and
    // not the warden, so it does not depend on the warden still being there, and it sets the scale
    // to 1.0 whatever it was before.
    engine::SceneTreeTimer* timer = t->timer(t->create_timer(SLOWMO_TIME, flags));
    timer->timeout.connect([t] {
        t->set_time_scale(1.0);
        if (Events* bus = Events::instance()) bus->slowmo_ended.emit();
    });
}
