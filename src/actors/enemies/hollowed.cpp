/*
 * Runs a masked walker that ends in one of two ways, steered by the flags _freed and _dying. A
 * melee hit sets _freed, and from then on each physics step goes through ally_step until the ally
 * time runs out and join_column plays the exit. Other hits, or a fall past the kill line while
 * masked, lead to die(). Both endings set _dying first, which stops later hits and physics steps
 * while the closing tween runs and then frees the node.
 */
#include "src/actors/enemies/hollowed.hpp"

#include <array>
#include <cmath>

#include "engine/core/scene_tree.hpp"
#include "engine/core/tween.hpp"
#include "engine/render/animated_sprite_2d.hpp"
#include "engine/render/polygon_2d.hpp"
#include "services/events.hpp"
#include "src/actors/enemies/clergy_kit.hpp"
#include "src/fx/kit/actor_dust.hpp"
#include "src/lib/palette.hpp"
#include "src/meta/effects_sheet.hpp"
#include "src/weapons/arrow.hpp"
#include "src/weapons/fight_outlets.hpp"

using engine::Vector2;

namespace {

constexpr std::array<ClergyKit::Strip, 3> STRIPS = {{
    {"idle", "idle_2.png", 2, 2.0f, true},
    {"run", "run_4.png", 4, 7.0f, true},
    {"death", "death_2.png", 2, 8.0f, false},
}};

constexpr const char* SPARK_STRIP = "assets/sprites/fx/hit_spark_2.png";
constexpr int SPARK_FRAMES = 2;
constexpr float FREED_SPARK_FPS = 14.0f;
constexpr float JOIN_SPARK_FPS = 12.0f;
constexpr float DEATH_CENTS = 90.0f;
constexpr float DEATH_DB = -4.0f;

}  // namespace

std::unique_ptr<Hollowed> Hollowed::create() {
    auto hollowed = std::make_unique<Hollowed>();
    ClergyKit::build_scene(*hollowed, RIG);
    hollowed->make_child<ActorDust>();  // a drained hero still kicks up the road
    return hollowed;
}

void Hollowed::register_scene() { ClergyKit::register_scene<Hollowed>(SCENE_PATH); }

std::unique_ptr<Hollowed> Hollowed::instantiate() { return ClergyKit::instantiate<Hollowed>(SCENE_PATH); }

Hollowed::Hollowed() : engine::CharacterBody2D("Hollowed") {}

void Hollowed::_ready() {
    ClergyKit::size_shapes(*this, RIG);
    _visual = ClergyKit::visual(*this);
    _sprite = ClergyKit::sprite(*this);
    // Two different rigs meet here: the constant RIG picks the shapes and the baseline, while the
    // member rig picks the art files.
    ClergyKit::dress_sprite(_sprite, std::string(STRIP_DIR) + rig + "_", STRIPS, RIG, "idle");
    // The tint sits on the sprite, while flashes and fades work on the parent visual, so neither
    // overwrites the other.
    if (_sprite) _sprite->set_modulate(HOLLOW_TINT);
    if (_visual) {
        // A child of the visual, so the mask turns with face() and fades along with the body.
        _mask = _visual->make_child<engine::Polygon2D>("Mask");
        _mask->set_polygon({{-4.0f, -20.0f}, {4.0f, -20.0f}, {4.0f, -12.0f}, {-4.0f, -12.0f}});
        _mask->set_color(Palette::BONE);
        auto* stroke = _visual->make_child<engine::Polygon2D>("MaskStroke");
        stroke->set_polygon({{-4.0f, -17.0f}, {4.0f, -16.0f}, {4.0f, -15.0f}, {-4.0f, -16.0f}});
        stroke->set_color(Palette::VIOLET);
    }
}

bool Hollowed::take_hit_ex(int damage, Vector2, HitKind kind) {
    if (_dying || _freed) return false;
    if (kind == HitKind::MELEE) {
        free_from_mask();
        return false;
    }
    // Recorded before the damage, because a lethal hit runs die() inside take_hit, and die()
    // reports this kind.
    _last_kind.record(kind);
    take_hit(damage);
    return false;
}

void Hollowed::take_hit(int damage) {
    if (_dying || _freed) return;
    hp -= damage;
    ClergyKit::flash(_visual, FLASH, FLASH_TIME);
    if (hp <= 0) die();
}

bool Hollowed::may_sleep() const { return !_dying && !_freed && ClergyKit::at_rest(*this); }

void Hollowed::wake_up(const SleptTime& slept) {
    // Adds the slept time step by step, as _physics_process would have done.
    slept.each_step([this](double delta) { _clock += static_cast<float>(delta); });
}

void Hollowed::_physics_process(double delta) {
    if (_dying) return;
    // A freed ally is exempt from the kill line; its end comes through join_column.
    if (!_freed && global_position().y > ClergyKit::kill_line()) {
        // Fallen out of the level: it dies there and leaves the fight (and its arena's wave).
        _last_kind.record(HitKind::ENV);
        die();
        return;
    }
    const float dt = static_cast<float>(delta);
    _clock += dt;
    // Zeroing the fall speed on the floor also lets at_rest see a velocity of exactly 0, which
    // sleeping requires.
    if (is_on_floor())
        velocity.y = 0.0f;
    else
        velocity.y += GRAVITY * dt;

    engine::Node2D* hero = ClergyKit::find_hero(*this);
    // Without a hero ally_step is not reached, so the ally time and the shot cooldown stand still.
    if (!hero) {
        move_and_slide();
        return;
    }
    const Vector2 d = hero->global_position() - global_position();
    if (_freed) {
        ally_step(d, dt);
        // Joining ends its time in the mission: it stands where it joined.
        if (!_dying) move_and_slide();
        return;
    }
    // Height plays no part: a hero 40 px to the side draws it on, one at 10 or 90 px leaves it
    // idle.
    const float reach = std::fabs(d.x);
    if (reach > STOP_RANGE && reach < NOTICE_RANGE) {
        face(d.x);
        velocity.x = engine::sign(d.x) * SHAMBLE_SPEED;
        show("run");
    } else {
        velocity.x = 0.0f;
        show("idle");
    }
    move_and_slide();
}

void Hollowed::ally_step(Vector2 d, float dt) {
    // Counted first but acted on last, so an arrow that is due still leaves on the final step.
    const bool time_up = ClergyKit::count_down(_ally_time, dt);
    velocity.x = 0.0f;
    if (std::fabs(d.x) > ALLY_FOLLOW) {
        velocity.x = engine::sign(d.x) * SHAMBLE_SPEED * ALLY_SPEED_FACTOR;
        face(d.x);
    }
    // The opacity swings between 0.43 and 0.67 about once every 0.9 s. Only the alpha is written,
    // so a running flash keeps its colour.
    if (_visual)
        _visual->set_modulate(
            _visual->modulate().with_alpha(ALLY_OPACITY + ALLY_FLICKER * std::sin(ALLY_FLICKER_RATE * _clock)));
    if (ClergyKit::count_down(_shot_cooldown, dt)) shoot_nearest();
    if (time_up) join_column();
}

// The nearest living enemy within ALLY_RANGE; the first found wins a tie.
void Hollowed::shoot_nearest() {
    const Vector2 at = global_position();
    engine::Node2D* nearest = nullptr;
    // Starting at the range lets one comparison serve as both limit and minimum; an enemy at
    // exactly 190 px is not taken.
    float best = ALLY_RANGE;
    for (engine::Node* node : tree()->nodes_in_group(Groups::ENEMIES)) {
        auto* enemy = dynamic_cast<engine::Node2D*>(node);
        // Masked Hollowed are in this group as well, so an ally may aim at one.
        if (!enemy || enemy == this) continue;
        const float distance = enemy->global_position().distance_to(at);
        if (distance < best) {
            best = distance;
            nearest = enemy;
        }
    }
    if (!nearest) return;
    // Set only once a target is found. Without one the cooldown stays at 0 and the search repeats
    // every step, so the first enemy to come in range is shot at without a wait.
    _shot_cooldown = ALLY_INTERVAL;
    const Vector2 toward = nearest->global_position() - at;
    face(toward.x);
    auto arrow = Arrow::instantiate();
    arrow->direction = toward.normalized();
    // The aim is taken between the origins, then the start is raised and moved forward. From (100,
    // 200) at an enemy level with it on the right, the direction is (1, 0) and the arrow starts at
    // (110, 188).
    const Vector2 muzzle = at + ARROW_LIFT + arrow->direction * ARROW_LEAD;
    ClergyKit::launch(parent(), std::move(arrow), muzzle);
}

void Hollowed::face(float dx) {
    // With no horizontal offset it keeps its last facing.
    if (!_visual || dx == 0.0f) return;
    const Vector2 s = _visual->scale();
    // A negative x scale mirrors the art; the y scale is carried over.
    _visual->set_scale({dx < 0.0f ? -1.0f : 1.0f, s.y});
}

void Hollowed::show(const char* animation) {
    if (_sprite) _sprite->play(animation);
}

void Hollowed::free_from_mask() {
    _freed = true;
    // The upgrade bonus is read once, here, so a later change does not alter a running ally time.
    _ally_time = ALLY_TIME + static_cast<float>(hero_effects(*this).hollowed_time);
    // Leaving the group stops other allies from aiming at it; the body shape stays on because it
    // still has to walk on the terrain.
    ClergyKit::leave_fight(*this, ClergyKit::BodyShape::KEEP);
    if (_mask) _mask->hide();
    if (_sprite) _sprite->set_modulate(engine::Color{});
    const Vector2 at = global_position();
    FightOutlets::play("captive_freed");
    FightOutlets::one_shot(parent(), SPARK_STRIP, SPARK_FRAMES, FREED_SPARK_FPS, at + SPARK_LIFT);
    if (Events* bus = Events::instance()) bus->hollowed_freed.emit(at);
}

void Hollowed::join_column() {
    // Set before anything else, so the physics step that called this skips its final slide.
    _dying = true;
    const Vector2 at = global_position();
    if (Events* bus = Events::instance()) bus->hollowed_joined.emit(at);
    FightOutlets::one_shot(parent(), SPARK_STRIP, SPARK_FRAMES, JOIN_SPARK_FPS, at + SPARK_LIFT);
    // With nothing to animate, or no tree to run a tween in, it is freed directly.
    if (!_visual || !is_inside_tree()) {
        queue_free();
        return;
    }
    engine::Ref<engine::Node2D> visual(_visual);
    engine::Tween* tween = create_tween();
    // Fade and rise run side by side over the same 0.45 s.
    tween->set_parallel(true);
    tween->tween_method<float>(
        [visual](float a) {
            if (engine::Node2D* v = visual.get()) v->set_modulate(v->modulate().with_alpha(a));
        },
        _visual->modulate().a, 0.0f, JOIN_TIME);
    tween->tween_method<float>(
        [visual](float y) {
            if (engine::Node2D* v = visual.get()) v->set_position({v->position().x, y});
        },
        _visual->position().y, _visual->position().y - JOIN_RISE, JOIN_TIME);
    // Ends the parallel group, so the node is freed after both movements and not alongside them.
    tween->chain();
    tween->tween_callback([this] { queue_free(); });
}

void Hollowed::die() {
    _dying = true;
    velocity = {};
    // With the shape off the body would drop through the floor, but _physics_process returns early
    // while dying, so it stays in place.
    ClergyKit::leave_fight(*this, ClergyKit::BodyShape::OFF);
    show("death");
    FightOutlets::play_varied("player_death", DEATH_CENTS, DEATH_DB);
    announce_enemy_death(POINTS, "hollowed", _last_kind.kind(), global_position());
    // The wait and the fade add up to 0.7 s before the node is freed.
    ClergyKit::fade_and_free(*this, _visual, DEATH_DELAY, DEATH_FADE);
}
