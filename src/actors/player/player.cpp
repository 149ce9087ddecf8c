/*
 * Drives the hero's body: each physics step reads the input, settles aim and facing, sets the
 * horizontal speed, applies gravity and jumps, lets the weapons act, picks the animation and moves
 * last. Entering the tree and being promoted share one sequence (rig, effects, kit, loadout,
 * passive), because the loadout is handed the effects taken just before it. Hits arrive through
 * die and end at the chariot, at a shield charge or in a death. A death halts the physics step
 * until revive_as_next lifts it.
 */
#include "src/actors/player/player.hpp"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/input/input.hpp"
#include "engine/io/paths.hpp"
#include "engine/physics/area_2d.hpp"
#include "engine/physics/collision_shape_2d.hpp"
#include "engine/io/files.hpp"
#include "engine/render/animated_sprite_2d.hpp"
#include "engine/render/sprite_frames.hpp"
#include "services/events.hpp"
#include "services/game_state.hpp"
#include "src/actors/hit_protocol.hpp"
#include "src/actors/player/hero_animation.hpp"
#include "src/actors/player/player_outlets.hpp"
#include "src/actors/player/pot_preview.hpp"
#include "src/actors/rig_spec.hpp"
#include "src/actors/vehicles/chariot.hpp"
#include "src/fx/kit/actor_dust.hpp"
#include "src/levels/level_loader.hpp"
#include "src/lib/sprite_strips.hpp"
#include "src/weapons/fight_outlets.hpp"

using engine::Vector2;

namespace {

constexpr float LAND_CENTS = 170.0f;
constexpr float JUMP_CENTS = 150.0f;
constexpr float AIR_JUMP_CENTS = 260.0f;
constexpr float AIR_JUMP_DB = -2.0f;
constexpr Vector2 SHIMMER_OFFSET{0.0f, -6.0f};  // px above the hero's origin
constexpr float BLINK_PERIOD = 0.2f;            // s: invulnerability blinks at half alpha
constexpr float BLINK_ALPHA = 0.5f;
constexpr const char* EXPLOSION_STRIP = "assets/sprites/fx/explosion_6.png";
constexpr int EXPLOSION_FRAMES = 6;
// The wreck's three blasts, from the hero's position.
constexpr std::array<Vector2, 3> WRECK_BLASTS = {{{-18.0f, -12.0f}, {0.0f, -12.0f}, {18.0f, -12.0f}}};

}  // namespace

// The frame count is part of the file name, so changing a count in STRIPS also changes the file
// looked for: rig "gordafarid" with the idle strip gives
// "assets/sprites/heroes/gordafarid_idle_4.png".
std::string Player::strip_path(std::string_view rig, const Strip& strip) {
    return engine::strfmt("assets/sprites/heroes/%s_%s_%d.png", std::string(rig), std::string(strip.name),
                          strip.frames);
}

// The child names are a contract with _ready, which finds the nodes by these strings; a renamed
// Visual, Sprite or Muzzle trips its assert. No animation exists yet, since the strips depend on
// the member at the front.
std::unique_ptr<Player> Player::create() {
    auto hero = std::make_unique<Player>();
    hero->add_shape(engine::Shape2D::rectangle(RigSpec::body("hero")), {}, "Collision");
    auto* hurtbox = hero->make_child<engine::Area2D>("Hurtbox");
    // Zero layer and mask, with both monitoring flags off, keep this area out of overlap
    // detection; it only carries a shape.
    hurtbox->set_collision_layer(0);
    hurtbox->set_collision_mask(0);
    hurtbox->set_monitoring(false);
    hurtbox->set_monitorable(false);
    hurtbox->add_shape(engine::Shape2D::rectangle(RigSpec::hurt("hero")), {}, "HurtShape");
    auto* visual = hero->make_child<engine::Node2D>("Visual");
    visual->make_child<engine::AnimatedSprite2D>()->set_name("Sprite");
    visual->make_child<engine::Node2D>("Muzzle");
    hero->make_child<ActorDust>();  // landings and runs raise dust
    return hero;
}

void Player::register_scene() {
    engine::SceneRegistry::register_scene(SCENE_PATH,
                                          [](const std::string&) -> std::unique_ptr<engine::Node> { return create(); });
}

Player::Player() : engine::CharacterBody2D("Player") {
    set_collision_layer(CollisionLayers::PLAYER);
    set_collision_mask(CollisionLayers::TERRAIN);
    add_to_group(Groups::PLAYER);
}

Player::~Player() = default;

void Player::_ready() {
    AimInput::ensure_actions(engine::Input::of(*tree()).map());
    _preview = make_child<PotPreview>();

    // Both boxes are sized from "hero", not from the member's rig, and build_rig leaves them
    // alone, so a promotion never changes the collision size.
    if (auto* shape = dynamic_cast<engine::CollisionShape2D*>(find_child("Collision", false)))
        shape->set_shape(engine::Shape2D::rectangle(RigSpec::body("hero")));
    if (engine::Node* hurtbox = find_child("Hurtbox", false))
        if (auto* shape = dynamic_cast<engine::CollisionShape2D*>(hurtbox->find_child("HurtShape", false)))
            shape->set_shape(engine::Shape2D::rectangle(RigSpec::hurt("hero")));
    _visual = dynamic_cast<engine::Node2D*>(find_child("Visual"));
    _sprite = _visual ? dynamic_cast<engine::AnimatedSprite2D*>(_visual->find_child("Sprite")) : nullptr;
    _muzzle = _visual ? dynamic_cast<engine::Node2D*>(_visual->find_child("Muzzle")) : nullptr;
    // build_rig, place_muzzle and the physics step use these three pointers without testing them.
    assert(_visual && _sprite && _muzzle && "the hero's scene needs Visual, Sprite and Muzzle");

    // A current level overrides a kill line set before the hero entered the tree; without a level
    // the earlier value stays.
    if (auto level = LevelLoader::current()) _kill_y = level->kill_y();

    const GameState* run = GameState::instance();
    const GameState::Member member = run ? run->current_member() : GameState::COLUMN[0];
    build_rig(member.rig);
    take_effects(member.rig);
    _weapons.apply_kit(member.rig);
    _weapons.reset_loadout(_effects);
    apply_passive(member.passive);
    // The mission's start only: a member promoted later brings the loadout alone.
    _weapons.add_start_bonus(_effects);
    // Filled only after take_effects, because the maximum includes the member's extra float time.
    _float_meter = float_meter_max();
    _weapons.announce_loadout();
    // A checkpoint reached while the hero is dead grants no shields.
    if (Events* bus = Events::instance())
        bus->checkpoint_reached.connect(this, [this](Vector2) {
            if (!_dead) _weapons.add_shields(MissionEffects::count(_effects.checkpoint_shields));
        });
}

void Player::take_effects(std::string_view rig) { _effects = _sheet ? _sheet->hero(rig) : MissionEffects{}; }

float Player::float_meter_max() const { return FLOAT_METER_MAX + static_cast<float>(_effects.float_time); }

float Player::after_hit(float seconds) const { return seconds + static_cast<float>(_effects.hit_invuln); }

// Fills a fresh frame set, so no animation of the previous rig survives a promotion.
void Player::build_rig(std::string_view rig) {
    _rig = std::string(rig);
    auto frames = std::make_shared<engine::SpriteFrames>();
    for (const Strip& strip : STRIPS) {
        const std::string path = strip_path(rig, strip);
        // A missing optional strip simply leaves the rig without that animation; strips not marked
        // optional go to add_strip with no check for the file.
        if (strip.optional && !engine::Files::is_file(engine::Paths::data_path(path))) continue;
        SpriteStrips::add_strip(*frames, strip.name, path, strip.frames, strip.fps, strip.loop);
    }
    _sprite->set_sprite_frames(std::move(frames));
    _sprite->set_position({0.0f, RigSpec::baseline(rig)});
    _sprite->set_scale({RigSpec::art_scale(), RigSpec::art_scale()});
    _sprite->play("idle");
}

// Sets the factor back to 1 for any other passive, so a swift member's bonus does not pass to the
// next one.
void Player::apply_passive(std::string_view passive) {
    _speed_bonus = passive == "swift" ? SWIFT_SPEED_BONUS : 1.0f;
    _weapons.apply_passive(passive);
}

// A count rather than a flag, because water zones can overlap: entering two and leaving one leaves
// 1, and the hero still wades.
void Player::enter_water() { ++_wading; }

// A promotion zeroes the count, so an exit may come without its enter. Unclamped, the count would
// drop to -1 and the next enter would only bring it to 0, not wading.
void Player::exit_water() { _wading = std::max(0, _wading - 1); }

void Player::set_aim_input(Vector2 v) {
    if (v == Vector2{})
        _aim.clear_touch();
    else
        _aim.set_touch(v);
}

bool Player::pot_preview_active() const { return _preview && _preview->is_active(); }

std::optional<Vector2> Player::pot_predicted_impact() const {
    return _preview ? _preview->impact_point() : std::nullopt;
}

// Only the horizontal side counts. Facing right, a source 10 px to the right gives dx = 10, sign
// 1, and is frontal even if it lies far above.
bool Player::is_frontal(std::optional<Vector2> from) const {
    if (!from) return true;
    const float dx = from->x - global_position().x;
    return dx != 0.0f && (dx > 0.0f ? 1 : -1) == facing;
}

// player_hit goes out before the outcome is decided, so its listeners also hear of hits that the
// chariot or a shield then takes.
void Player::die(std::optional<Vector2> from, Shieldable shieldable, std::string_view tag) {
    if (_dead || _invuln > 0.0f) return;
    const Vector2 at = global_position();
    if (from && from->distance_to(at) > MAX_DAMAGE_RANGE) return;
    // Without a source, or with one within 0.1 px where normalizing would give no useful
    // direction, the hit pushes against the facing: {-1, 0} for a hero facing right.
    Vector2 direction{static_cast<float>(-facing), 0.0f};
    if (from && (at - *from).length() > 0.1f) direction = (at - *from).normalized();

    _last_killer = std::string(tag);
    Events* bus = Events::instance();
    if (bus) bus->player_hit.emit(_last_killer, direction);

    // Tested before the shield, so riding never costs a shield charge.
    if (is_riding()) {
        // The chariot takes every hit, shieldable or not.
        _invuln = after_hit(CHARIOT_IFRAMES);
        // At the full 210 px/s a hit leaves 94.5; the clamp keeps the chariot from ever rolling
        // left.
        velocity.x = std::max(velocity.x * CHARIOT_HIT_SLOWDOWN, 0.0f);
        if (chariot()->absorb_hit()) wreck_chariot();
        return;
    }
    // All three conditions must hold; a hit from behind kills even with charges left.
    if (shieldable == Shieldable::YES && _weapons.shield_charges() > 0 && is_frontal(from)) {
        _invuln = after_hit(HIT_IFRAMES);
        _weapons.set_hurt_flash(HURT_ANIM_TIME);
        velocity = {direction.x * KNOCKBACK_SPEED, KNOCKBACK_LIFT};
        _weapons.spend_shield_charge();
        if (bus) bus->shield_absorbed.emit(at);
        return;
    }

    // Set before the charge is ended and the events go out, so a further die call made by a
    // listener returns at once.
    _dead = true;
    _weapons.end_pot_charge(*this);
    _floating = false;
    if (_sprite) _sprite->play("death");
    if (GameState* run = GameState::instance()) run->add_death();
    if (bus) bus->player_died.emit();
}

Chariot* Player::chariot() const { return _chariot.get(); }

bool Player::is_riding() const { return _chariot.get() != nullptr; }

void Player::mount_chariot() {
    if (is_riding() || _dead) return;
    auto made = std::make_unique<Chariot>();
    // The chariot is a child of the hero, so this is a local offset that puts its wheel contact at
    // the height of the feet.
    made->set_position({0.0f, RigSpec::feet("hero") - Chariot::WHEEL_CONTACT});
    _chariot = add_child(std::move(made));
    // Taking the larger value keeps a longer invulnerability already running, such as the one
    // after a promotion.
    _invuln = std::max(_invuln, CHARIOT_MOUNT_IFRAMES);
    if (Events* bus = Events::instance()) bus->chariot_mounted.emit(global_position());
}

void Player::retire_chariot() {
    if (is_riding()) wreck_chariot();
}

// Must be called only while riding, since the chariot is used without a test; die and
// retire_chariot both check first.
void Player::wreck_chariot() {
    Chariot* ridden = chariot();
    const Vector2 at = global_position();
    // Read before the wreck and the reset, because chariot_wrecked reports it at the end.
    const int hits = ridden->hits_taken;
    ridden->wreck();
    _chariot.reset();
    _invuln = std::max(_invuln, after_hit(CHARIOT_IFRAMES));
    // After a final hit this comes on top of the hit's own slowdown: 210 px/s falls to 94.5, then
    // to 28.35. The lift replaces the vertical speed instead of adding to it.
    velocity = {velocity.x * CHARIOT_WRECK_SLOWDOWN, CHARIOT_WRECK_LIFT};
    for (Vector2 offset : WRECK_BLASTS)
        FightOutlets::one_shot(parent(), EXPLOSION_STRIP, EXPLOSION_FRAMES, CHARIOT_WRECK_FPS, position() + offset);
    FightOutlets::play("explosion", CHARIOT_WRECK_DB);
    if (Events* bus = Events::instance()) {
        bus->explosion_spawned.emit(at, CHARIOT_WRECK_POWER);
        bus->chariot_wrecked.emit(at, hits);
    }
}

void Player::revive_as_next() {
    GameState* run = GameState::instance();
    const GameState::Member member = run ? run->promote_next_in_column() : GameState::COLUMN[0];
    build_rig(member.rig);
    take_effects(member.rig);
    _weapons.apply_kit(member.rig);
    _weapons.reset_loadout(_effects);
    apply_passive(member.passive);
    // Sent while _dead is still set, so a listener that asks is_dead() here gets true; the shield
    // and grenade counts follow once the hero is alive.
    if (Events* bus = Events::instance())
        bus->promoted.emit(GameState::name_key(member), std::string(member.passive), GameState::passive_key(member));

    _dead = false;
    _invuln = REVIVE_IFRAMES + static_cast<float>(_effects.promotion_invuln);
    _last_killer = std::string(DeathTag::DAFTAR);
    _weapons.clear_flashes();
    _air_jumps = AIR_JUMPS;
    _float_meter = float_meter_max();
    _floating = false;
    _weapons.end_pot_charge(*this);
    // Zones entered before the promotion no longer count; wading starts again with the next
    // enter_water.
    _wading = 0;

    _weapons.take_up_bow();
    if (Events* bus = Events::instance()) {
        bus->shield_changed.emit(_weapons.shield_charges());
        bus->grenades_changed.emit(_weapons.grenades());
    }
}

void Player::_physics_process(double delta) {
    if (_dead) return;
    // The kill floor is absolute: it clears any invulnerability first.
    if (global_position().y > _kill_y) {
        _invuln = 0.0f;
        // With no source the range check cannot drop this hit, and Shieldable::NO rules out a
        // shield charge.
        die(std::nullopt, Shieldable::NO, DeathTag::KILLING_FLOOR);
        return;
    }
    const float dt = static_cast<float>(delta);

    _invuln = std::max(0.0f, _invuln - dt);
    engine::Color tint = _visual->modulate();
    // Half alpha covers the upper half of each period: 0.35 s left gives a remainder of 0.15,
    // above 0.1, so the hero is faint; 0.25 s gives 0.05, so he is opaque.
    tint.a = _invuln > 0.0f && std::fmod(_invuln, BLINK_PERIOD) > BLINK_PERIOD / 2.0f ? BLINK_ALPHA : 1.0f;
    _visual->set_modulate(tint);

    const engine::Input& input = engine::Input::of(*tree());
    const float axis = input.axis("move_left", "move_right");
    const bool jump_pressed = input.is_action_just_pressed("jump");
    const bool jump_released = input.is_action_just_released("jump");
    const bool jump_held = input.is_action_pressed("jump");
    PlayerWeapons::StepInput fight;
    fight.axis = axis;
    fight.melee_pressed = input.is_action_just_pressed("melee");
    fight.grenade_pressed = input.is_action_just_pressed("grenade");
    fight.grenade_held = input.is_action_pressed("grenade");

    // Resolved before the facing changes, so it works from the muzzle position and facing of the
    // previous step.
    step_aim(input, dt);

    // Riding builds on the speed of the last step, while on foot the speed is computed anew from
    // the axis. At 60 steps a second, braking takes off about 1.58 px/s per step.
    if (is_riding()) {
        // The chariot rolls rightward only: left brakes it to a stand, anything else drives on.
        if (axis < 0.0f)
            velocity.x = std::max(velocity.x - CHARIOT_BRAKE * dt, 0.0f);
        else
            velocity.x = engine::move_toward(velocity.x, CHARIOT_MAX_SPEED, CHARIOT_ACCEL * dt);
    } else {
        // A swift member wading at full axis with a run_speed effect of 1 gets 112 * 1.08 * 0.6,
        // about 72.6 px/s.
        velocity.x = axis * RUN_SPEED * _speed_bonus * static_cast<float>(_effects.run_speed) *
            (is_wading() ? WATER_SPEED_FACTOR : 1.0f);
    }

    // An aim straight up or down has no side and leaves the choice to the run; with neither, the
    // old facing stays, so it is never 0.
    if (_aim.has_facing_authority() && aim_vector.x != 0.0f)
        facing = aim_vector.x > 0.0f ? 1 : -1;
    else if (axis != 0.0f)
        facing = axis > 0.0f ? 1 : -1;
    _visual->set_scale({static_cast<float>(facing), 1.0f});
    // Placed once the facing is settled, so the mirrored marker always lies along the aim.
    place_muzzle();

    // Comes after the run speed is set, because the dash replaces it.
    if (_weapons.is_dashing())
        velocity.x = static_cast<float>(_weapons.dash_direction()) * PlayerFight::SWORD_DASH_SPEED;

    const bool on_floor = is_on_floor();  // the contact left by the last step's move
    // Must precede step_jump: it renews the coyote time and the air jump that step_jump spends.
    step_vertical(on_floor, jump_held, dt);
    step_jump(on_floor, jump_pressed, jump_released, dt);

    fight.on_floor = on_floor;
    _weapons.step(*this, fight, dt);

    step_animation(axis);
    move_and_slide();
}

void Player::step_aim(const engine::Input& input, float delta) {
    const Vector2 previous = aim_vector;
    aim_vector = _aim.resolve(input, delta, _muzzle->global_position(), input.mouse_world_position(),
                              input.mouse_position(), facing);
    // Squared length, so the aim must move by more than 0.0001 before listeners are told.
    if ((aim_vector - previous).length_squared() > 1e-8f)
        if (Events* bus = Events::instance()) bus->aim_changed.emit(aim_vector);
}

// Multiplying x by the facing cancels the mirroring of Visual. With a rig muzzle of (10, -4),
// facing left and aiming left, local x is -1 * 10 * -1 = 10, which the mirrored parent shows at
// -10.
void Player::place_muzzle() {
    const Vector2 m = RigSpec::muzzle(_rig);
    _muzzle->set_position({aim_vector.x * m.x * static_cast<float>(facing), aim_vector.y * m.x + m.y});
}

void Player::step_vertical(bool on_floor, bool jump_held, float delta) {
    if (on_floor) {
        // Standing keeps the coyote time full, so a lower value on the floor means the hero was
        // airborne or jumped since, and this is a landing.
        if (_coyote < COYOTE_TIME) PlayerOutlets::play_varied("land", LAND_CENTS);
        _coyote = COYOTE_TIME;
        _air_jumps = AIR_JUMPS;
        _floating = false;
        // An empty meter refills in FLOAT_RECHARGE_TIME, however long the upgrades make it.
        const float full = float_meter_max();
        // A 2 s meter regains about 0.67 s per second and a 3 s meter 1 s, so both fill in 3 s.
        _float_meter = std::min(full, _float_meter + delta * full / FLOAT_RECHARGE_TIME);
        return;
    }
    _coyote = std::max(0.0f, _coyote - delta);
    // Floating never starts while rising, and it ends once jump is let go or the meter runs dry.
    _floating = !is_riding() && jump_held && velocity.y >= 0.0f && _float_meter > 0.0f;
    if (!_floating) {
        velocity.y += GRAVITY * delta;
        return;
    }
    _float_meter = std::max(0.0f, _float_meter - delta);
    // The cap acts at once: a fall of 300 px/s drops to 46 in the first floating step.
    velocity.y = std::min(velocity.y + GRAVITY * FLOAT_GRAVITY_FACTOR * delta, FLOAT_FALL_CAP);
    _shimmer -= delta;
    if (_shimmer <= 0.0f) {
        _shimmer = FLOAT_SHIMMER_EVERY;
        PlayerOutlets::gold_sparkle(parent(), global_position() + SHIMMER_OFFSET);
    }
}

void Player::step_jump(bool on_floor, bool jump_pressed, bool jump_released, float delta) {
    // A press in the air goes to the air jump at once if one is left, so the buffer carries a
    // press to the landing only when it is spent or the hero is riding.
    _jump_buffer = jump_pressed ? JUMP_BUFFER : std::max(0.0f, _jump_buffer - delta);
    const float water = is_wading() ? WATER_JUMP_FACTOR : 1.0f;
    // Clearing both timers makes one press give one jump, and stops a second press just after
    // takeoff from counting as another ground jump.
    if (_jump_buffer > 0.0f && _coyote > 0.0f) {
        PlayerOutlets::play_varied("jump", JUMP_CENTS);
        velocity.y = is_riding() ? CHARIOT_JUMP : JUMP_VELOCITY * water;
        _jump_buffer = 0.0f;
        _coyote = 0.0f;
    } else if (_jump_buffer > 0.0f && _air_jumps > 0 && !is_riding() && !on_floor) {
        --_air_jumps;
        _jump_buffer = 0.0f;
        // Assigned, not added, so an air jump rises equally from a slow or a fast fall; wading
        // lowers it to about -175.6 px/s.
        velocity.y = JUMP_VELOCITY * AIR_JUMP_FACTOR * water;
        PlayerOutlets::play_varied("jump", AIR_JUMP_CENTS, AIR_JUMP_DB);
        PlayerOutlets::gold_sparkle(parent(), global_position());
        _sprite->stop();  // the jump poses start again from the first
        _sprite->play("jump");
    }
    // Letting go right after a -252 px/s takeoff leaves -113.4, which makes a tap a short hop.
    if (jump_released && velocity.y < 0.0f) velocity.y *= JUMP_CUT_FACTOR;
}

void Player::step_animation(float axis) {
    HeroAnimState state;
    state.on_floor = is_on_floor();
    state.rising = velocity.y < 0.0f;
    state.axis = axis;
    state.speed_x = velocity.x;
    state.combo_playing = _sprite->animation() == "combo";
    state.hurt_flash = _weapons.hurt_flash() > 0.0f;
    state.combo_flash = _weapons.combo_flash() > 0.0f;
    state.fire_flash = _weapons.fire_flash() > 0.0f;
    const HeroAnimChoice choice = choose_hero_animation(state);
    // Reset before the early return, so a kept animation does not go on with the speed scale of an
    // earlier choice.
    _sprite->set_speed_scale(1.0f);
    if (choice.keep) return;
    _sprite->play(std::string(choice.animation));
    // A negative frame means the choice names none, and the animation stays where play put it.
    if (choice.frame >= 0) _sprite->set_frame(choice.frame);
    _sprite->set_speed_scale(choice.speed_scale);
}
