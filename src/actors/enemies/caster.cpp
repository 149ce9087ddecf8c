/*
 * Drives a hovering enemy that attacks with bolts or, as a scribe, with a beam. A physics step
 * near the hero turns, strafes, looks for arrows to dodge and sets the height, then hands over to
 * beam_step for a scribe or to the tell and cool-down logic for a bolt caster. Strafe owns x and
 * hover owns y; both work from the spawn point saved in _ready, so the position must be final
 * before it enters the tree. _cooldown is shared by both attacks, and a choir can clear it or
 * start a cast from outside through begin_cast.
 */
#include "src/actors/enemies/caster.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "engine/core/scene_tree.hpp"
#include "engine/render/animated_sprite_2d.hpp"
#include "engine/render/line_2d.hpp"
#include "services/events.hpp"
#include "src/actors/enemies/clergy_kit.hpp"
#include "src/actors/pickups/pickup.hpp"
#include "src/lib/palette.hpp"
#include "src/weapons/arrow.hpp"
#include "src/weapons/fight_outlets.hpp"
#include "src/weapons/green_bolt.hpp"
#include "src/weapons/loadout.hpp"

using engine::Vector2;

namespace {

constexpr std::array<ClergyKit::Strip, 3> STRIPS = {{
    {"idle", "idle_2.png", 2, 4.0f, true},
    {"cast", "cast_3.png", 3, 10.0f, false},
    {"death", "death_3.png", 3, 10.0f, false},
}};

constexpr const char* EXPLOSION_STRIP = "assets/sprites/fx/explosion_6.png";
constexpr int EXPLOSION_FRAMES = 6;
constexpr float EXPLOSION_FPS = 14.0f;
constexpr float DEATH_CENTS = 160.0f;  // the audio director's usual spread
constexpr float TELEGRAPH_PITCH = 1.15f;
constexpr float LINE_WIDTH = 1.0f;           // px, drawn and at the start of a telegraph
constexpr float LINE_CHARGE_WIDTH = 2.0f;    // px more at the end of a telegraph
constexpr float LINE_OPACITY = 0.35f;        // at the start of a telegraph
constexpr float LINE_CHARGE_OPACITY = 0.5f;  // more at its end
constexpr float FLASH_WIDTH = 5.0f;          // px

// The point of the segment a..b nearest to p.
Vector2 nearest_on_segment(Vector2 a, Vector2 b, Vector2 p) {
    const Vector2 ab = b - a;
    const float len2 = ab.length_squared();
    // A segment of no length has no direction, and going on would divide by zero.
    if (len2 <= 0.0f) return a;
    // The clamp keeps the result between the ends. With a = (0,0), b = (10,0) and p = (14,3), t is
    // 1.4, cut to 1, and the nearest point is b.
    const float t = std::clamp(((p - a).x * ab.x + (p - a).y * ab.y) / len2, 0.0f, 1.0f);
    return a + ab * t;
}

}  // namespace

std::unique_ptr<Caster> Caster::create() {
    auto caster = std::make_unique<Caster>();
    ClergyKit::build_scene(*caster, RIG);
    return caster;
}

void Caster::register_scene() { ClergyKit::register_scene<Caster>(SCENE_PATH); }

std::unique_ptr<Caster> Caster::instantiate() { return ClergyKit::instantiate<Caster>(SCENE_PATH); }

Caster::Caster() : engine::CharacterBody2D("Caster") {}

void Caster::_ready() {
    ClergyKit::size_shapes(*this, RIG);
    _visual = ClergyKit::visual(*this);
    _sprite = ClergyKit::sprite(*this);
    ClergyKit::dress_sprite(_sprite, STRIP_PREFIX, STRIPS, RIG, "idle");

    const Vector2 at = global_position();
    // The leash and the hover are measured from here for the rest of its life.
    _spawn_x = at.x;
    _spawn_y = at.y;
    // The seed depends on the spawn point cut to whole pixels: (100, 50) gives 1750. The same spot
    // therefore replays the same draws.
    const int64_t seed = 17 * static_cast<int64_t>(at.x) + static_cast<int64_t>(at.y);
    _random.set_seed(static_cast<uint64_t>(seed));
    // Drawn even for a choir member, which does not use it, so later draws for dodges and drops
    // come out the same either way.
    const float first = FIRST_COOLDOWN_MIN + FIRST_COOLDOWN_SPREAD * _random.randf();
    // A caster bound into a choir before it entered keeps the cool-down the choir cleared.
    _cooldown = choir_member ? 0.0f : first;

    _line = make_child<engine::Line2D>("BeamLine");
    _line->set_top_level(true);  // its points are world points
    _line->set_z_index(1);
    _line->set_width(LINE_WIDTH);
    _line->set_default_color(Palette::GREEN.with_alpha(0.0f));
}

void Caster::join_choir() {
    choir_member = true;
    _cooldown = 0.0f;
}

bool Caster::begin_cast() {
    if (_dying || _tell > 0) return false;
    // The scribe starts nothing here: beam_step finds the cool-down over and telegraphs once the
    // hero is in range. A call made during a telegraph has no lasting effect, because fire_beam
    // sets the cool-down again.
    if (scribe) {
        _cooldown = 0.0f;
        return true;
    }
    if (_cooldown > 0.0f) return false;
    // No range check, unlike a cast of its own: a volley starts the tell at any distance, but it
    // counts down only while the hero is within ACTIVE_RANGE.
    _tell = TELL_FRAMES;
    show("cast");
    return true;
}

void Caster::take_hit(int damage) {
    if (_dying) return;
    hp -= damage;
    if (hp <= 0) die();
}

bool Caster::take_hit_ex(int damage, Vector2, HitKind kind) {
    if (_dying) return false;
    // Has to come before take_hit, which may die and announce this kind.
    _last_kind.record(kind);
    take_hit(damage);
    return false;
}

void Caster::_physics_process(double delta) {
    if (_dying) return;
    const float dt = static_cast<float>(delta);
    _clock += dt;
    ClergyKit::count_down(_dodge_cooldown, dt);

    engine::Node2D* hero = ClergyKit::find_hero(*this);
    if (!hero) return;
    const Vector2 d = hero->global_position() - global_position();
    // Far from the hero only the hover runs: tells, cool-downs, telegraphs and flashes wait.
    if (std::fabs(d.x) > ACTIVE_RANGE) {
        hover(dt);
        return;
    }
    face(d.x);
    strafe(d.x, dt);
    maybe_dodge();
    // Runs after maybe_dodge, so a hop begins in the same step in which the arrow is noticed.
    hover(dt);

    if (scribe) {
        beam_step(*hero, dt);
        return;
    }
    if (_tell > 0) {
        // The bolt is aimed at where the hero is when the tell ends, not where it began.
        if (--_tell == 0) shoot(hero->global_position());
        return;
    }
    ClergyKit::count_down(_cooldown, dt);
    // A choir member's cool-down still runs, since begin_cast refuses a volley until it is over;
    // only the cast of its own is left out.
    if (choir_member) return;
    if (_cooldown <= 0.0f && std::fabs(d.x) < RANGE) {
        _tell = TELL_FRAMES;
        show("cast");
    }
}

bool Caster::may_sleep() const { return !_dying && _dodge_left <= 0.0f; }

void Caster::wake_up(const SleptTime& slept) {
    // As the far step runs them, one step at a time.
    slept.each_step([this](double delta) {
        const float dt = static_cast<float>(delta);
        _clock += dt;
        ClergyKit::count_down(_dodge_cooldown, dt);
    });
    // A zero step changes no timer; it only puts the height where the advanced clock says it
    // should be.
    if (slept.step_count() > 0) hover(0.0f);
}

void Caster::face(float dx) {
    if (!_visual) return;
    const Vector2 s = _visual->scale();
    _visual->set_scale({dx < 0.0f ? -1.0f : 1.0f, s.y});
}

// Away from the hero inside HOLD_MIN, toward it beyond HOLD_MAX, never off the leash.
void Caster::strafe(float dx, float dt) {
    float speed = 0.0f;
    // With the hero 80 px to the right it moves left at 34 px/s, at 120 px it stands, and at 200
    // px it moves right.
    if (std::fabs(dx) < HOLD_MIN)
        speed = -engine::sign(dx) * STRAFE_SPEED;
    else if (std::fabs(dx) > HOLD_MAX)
        speed = engine::sign(dx) * STRAFE_SPEED;
    Vector2 at = global_position();
    // A spawn x of 500 confines it to 436 .. 564, so at the end of the leash it stays put even if
    // the hero comes closer.
    at.x = std::clamp(at.x + speed * dt, _spawn_x - LEASH, _spawn_x + LEASH);
    set_global_position(at);
}

// Only arrows coming at it, close and flat enough, make it hop.
void Caster::maybe_dodge() {
    // The cool-down starts together with the hop, so after a hop of 0.42 s about 0.38 s remain in
    // which arrows are ignored.
    if (_dodge_left > 0.0f || _dodge_cooldown > 0.0f) return;
    const Vector2 at = global_position();
    for (engine::Node* node : tree()->nodes_in_group(Groups::PLAYER_PROJECTILES)) {
        auto* arrow = dynamic_cast<Arrow*>(node);
        if (!arrow) continue;
        const Vector2 offset = at - arrow->global_position();
        if (std::fabs(offset.x) > DODGE_WATCH_X || std::fabs(offset.y) > DODGE_WATCH_Y) continue;
        // The offset points from the arrow to the caster, so equal signs mean it is approaching:
        // an arrow at x 100 flying right gives +40 for a caster at 140.
        if (engine::sign(arrow->direction.x) != engine::sign(offset.x)) continue;
        if (std::fabs(arrow->direction.x) < DODGE_MIN_DIR_X) continue;
        _dodge_left = DODGE_TIME;
        _dodge_cooldown = DODGE_COOLDOWN;
        _dodge_dir = _random.randf() < DODGE_UP_CHANCE ? -1.0f : 1.0f;
        return;
    }
}

// Height = spawn height + the bob + the hop, whose offset rises and falls as a half sine.
void Caster::hover(float dt) {
    float hop = 0.0f;
    if (_dodge_left > 0.0f) {
        ClergyKit::count_down(_dodge_left, dt);
        // With half of DODGE_TIME left the sine is 1 and the hop reaches its full 22 px; it starts
        // from zero, so the height does not jump.
        hop = _dodge_dir * DODGE_HEIGHT * std::sin(engine::PI * (1.0f - _dodge_left / DODGE_TIME));
    }
    Vector2 at = global_position();
    // Computed afresh from the spawn height rather than added to the present one, so errors do not
    // build up and any other vertical move is overwritten.
    at.y = _spawn_y + HOVER_AMPLITUDE * std::sin(HOVER_RATE * _clock) + hop;
    set_global_position(at);
}

// One phase per step, checked in the order flash, telegraph, rest. The cool-down set at firing
// does not run during the flash, so the next telegraph comes at least 2.8 s after the flash ends.
void Caster::beam_step(engine::Node2D& hero, float dt) {
    if (_flash > 0.0f) {
        const bool over = ClergyKit::count_down(_flash, dt);
        _line->set_default_color(Palette::BONE.with_alpha(_flash / BEAM_FLASH));
        _line->set_width(FLASH_WIDTH);
        if (over) _line->clear_points();
        return;
    }
    if (_telegraph > 0.0f) {
        const bool over = ClergyKit::count_down(_telegraph, dt);
        const float charge = 1.0f - _telegraph / BEAM_TELL;
        _line->set_default_color(Palette::GREEN.with_alpha(LINE_OPACITY + LINE_CHARGE_OPACITY * charge));
        _line->set_width(LINE_WIDTH + LINE_CHARGE_WIDTH * charge);
        if (over) fire_beam(hero);
        return;
    }
    ClergyKit::count_down(_cooldown, dt);
    if (_cooldown > 0.0f || hero.global_position().distance_to(global_position()) > BEAM_RANGE) return;
    telegraph(hero.global_position());
}

void Caster::telegraph(Vector2 target) {
    const Vector2 at = global_position();
    // The aim is locked for the whole telegraph, which gives the hero BEAM_TELL seconds to step
    // out of the line.
    _target = target;
    _telegraph = BEAM_TELL;
    show("cast", 0);
    _line->set_points({at, target});
    FightOutlets::play("enemy_cast", 0.0f, TELEGRAPH_PITCH);
    if (Events* bus = Events::instance()) bus->beam_telegraphed.emit(at, target);
}

// The beam runs from where the scribe is now to the target it locked; the drawn line keeps the
// telegraph's points.
void Caster::fire_beam(engine::Node2D& hero) {
    _cooldown = BEAM_COOLDOWN;
    _flash = BEAM_FLASH;
    show("idle");
    const Vector2 from = global_position();
    if (Events* bus = Events::instance()) bus->beam_fired.emit(from, _target);
    const Vector2 hero_at = hero.global_position();
    const Vector2 nearest = nearest_on_segment(from, _target, hero_at);
    // The beam ends at the locked target. A hero 10 px straight behind it is 10 px from the
    // nearest point and survives; one exactly 7 px away is hit.
    if (nearest.distance_to(hero_at) > BEAM_WIDTH) return;
    if (DieReceiver* victim = answers<DieReceiver>(&hero)) victim->die(nearest, Shieldable::YES, DeathTag::SCRIBE_BEAM);
    FightOutlets::play("enemy_cast", 0.0f, 1.0f);
}

void Caster::shoot(Vector2 at) {
    _cooldown = FIRE_COOLDOWN;
    auto bolt = GreenBolt::instantiate();
    bolt->direction = (at - global_position()).normalized();
    ClergyKit::launch(parent(), std::move(bolt), global_position() + Vector2{0.0f, BOLT_DROP});
    show("idle");
}

void Caster::show(const char* animation, int from_frame) {
    if (_sprite) _sprite->play(animation, from_frame);
}

void Caster::die() {
    // Set first: take_hit, begin_cast and the physics step return early on it, so the points and
    // the drop are given only once.
    _dying = true;
    ClergyKit::leave_fight(*this, ClergyKit::BodyShape::OFF);
    const Vector2 at = global_position();
    // The explosion, like the pickup below, is given to the parent, so it does not depend on this
    // node staying in the tree.
    FightOutlets::one_shot(parent(), EXPLOSION_STRIP, EXPLOSION_FRAMES, EXPLOSION_FPS, at);
    FightOutlets::play_varied("enemy_die_caster", DEATH_CENTS);
    show("death");
    // The kind takes a second draw, made only when something drops; the remainder keeps the index
    // inside DROPS.
    if (_random.randf() < DROP_CHANCE) {
        const auto kind = Loadout::DROPS[_random.randi() % Loadout::DROPS.size()];
        Pickup::drop(parent(), at, kind, DROP_TOSS);
    }
    announce_enemy_death(POINTS, "caster", _last_kind.kind(), at);
    ClergyKit::fade_and_free(*this, nullptr, DEATH_TIME, 0.0);
}
