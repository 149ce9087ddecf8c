/*
 * Steps an enemy that walks at the hero, winds up and strikes, behind a seal that the first melee
 * blow breaks. Each physics step goes down a ladder of early returns (dying, fallen, stunned, no
 * hero, hero too far) before it may count a tell, start one or walk. Hits come in through
 * take_hit_ex or take_hit and act on the next step through _sealed, _stun, hp and _dying. Once die
 * sets _dying, hits and steps return at once while the body fades.
 */
#include "src/actors/enemies/sealbearer.hpp"

#include <array>
#include <cmath>
#include <cstdint>

#include "engine/core/scene_tree.hpp"
#include "engine/render/animated_sprite_2d.hpp"
#include "services/events.hpp"
#include "src/actors/enemies/clergy_kit.hpp"
#include "src/actors/pickups/pickup.hpp"
#include "src/levels/props/shard.hpp"
#include "src/meta/effects_sheet.hpp"
#include "src/lib/palette.hpp"
#include "src/weapons/fight_outlets.hpp"
#include "src/weapons/loadout.hpp"

using engine::Vector2;

namespace {

constexpr std::array<ClergyKit::Strip, 4> STRIPS = {{
    {"walk", "walk_3.png", 3, 8.0f, true},
    {"block", "block_2.png", 2, 14.0f, false},
    {"stun", "stun_2.png", 2, 5.0f, true},
    {"death", "death_3.png", 3, 10.0f, false},
}};

constexpr const char* SPARK_STRIP = "assets/sprites/fx/hit_spark_2.png";
constexpr int SPARK_FRAMES = 2;
constexpr float SPARK_FPS = 14.0f;
constexpr Vector2 SPARK_OFFSET{10.0f, -4.0f};  // px; x is mirrored by the facing
constexpr const char* EXPLOSION_STRIP = "assets/sprites/fx/explosion_6.png";
constexpr int EXPLOSION_FRAMES = 6;
constexpr float EXPLOSION_FPS = 14.0f;
constexpr float TELL_DB = -2.0f;
constexpr float TELL_PITCH = 0.72f;
constexpr float BASH_PITCH = 0.7f;
constexpr float DEATH_DB = 1.0f;
constexpr float DEATH_PITCH = 0.8f;
constexpr int SEED_FACTOR = 13;  // seed = whole spawn x × 13 + 5
constexpr int SEED_OFFSET = 5;

// Gives 0 for equal x, which matches neither value of `facing`: a hero or shot exactly above is
// never in front.
int side_of(float dx) { return static_cast<int>(engine::sign(dx)); }

}  // namespace

std::unique_ptr<Sealbearer> Sealbearer::create() {
    auto sealbearer = std::make_unique<Sealbearer>();
    ClergyKit::build_scene(*sealbearer, RIG);
    return sealbearer;
}

void Sealbearer::register_scene() { ClergyKit::register_scene<Sealbearer>(SCENE_PATH); }

std::unique_ptr<Sealbearer> Sealbearer::instantiate() { return ClergyKit::instantiate<Sealbearer>(SCENE_PATH); }

Sealbearer::Sealbearer() : engine::CharacterBody2D("Sealbearer") {}

void Sealbearer::_ready() {
    ClergyKit::size_shapes(*this, RIG);
    _visual = ClergyKit::visual(*this);
    _sprite = ClergyKit::sprite(*this);
    // The cast drops the fraction, so x 100.7 seeds with 100 * 13 + 5 = 1305, the same as x 100.
    const int64_t seed = static_cast<int64_t>(global_position().x) * SEED_FACTOR + SEED_OFFSET;
    _random.set_seed(static_cast<uint64_t>(seed));
    ClergyKit::dress_sprite(_sprite, STRIP_PREFIX, STRIPS, RIG, "walk");
    if (_visual) _visual->set_scale({static_cast<float>(facing), _visual->scale().y});
}

// True tells the caller the hit was turned aside. The kind is recorded before any damage because
// hurt may call die, which announces it.
bool Sealbearer::take_hit_ex(int damage, Vector2 from, HitKind kind) {
    if (_dying) return false;
    _last_kind.record(kind);
    if (kind == HitKind::MELEE) {
        // The strike that breaks the seal costs no hp: at 4 hp, blows of 2 need three strikes, one
        // for the seal and two for the body.
        if (_sealed)
            break_seal();
        else
            hurt(damage);
        return false;
    }
    // The seal only turns arrows aside from the front: a shot from behind, or from exactly
    // above (equal x), always lands. A seal the hero's upgrades weakened by a hit breaks at the
    // first shot it would have turned aside, which is spent on it as a blow is.
    if (kind == HitKind::ARROW && _sealed && side_of(from.x - global_position().x) == facing) {
        // Reached with the source in front: facing -1 at x 200, an arrow from x 150 gives side -1
        // and stops here, while one from x 250 gives +1 and hurts.
        if (hero_effects(*this).seal_break_hits >= 1.0) {
            break_seal();
            return false;
        }
        _block_flash = BLOCK_FLASH;
        if (_sprite) _sprite->play("block");
        if (Events* bus = Events::instance()) bus->seal_blocked.emit(from);
        return true;
    }
    hurt(damage);
    return false;
}

void Sealbearer::take_hit(int damage) {
    if (_dying) return;
    hurt(damage);
}

// A stun must run out awake, since wake_up makes up only the block flash.
bool Sealbearer::may_sleep() const { return !_dying && _stun <= 0.0f && ClergyKit::at_rest(*this); }

void Sealbearer::wake_up(const SleptTime& slept) {
    slept.each_step([this](double delta) { ClergyKit::count_down(_block_flash, static_cast<float>(delta)); });
}

void Sealbearer::_physics_process(double delta) {
    if (_dying) return;
    if (global_position().y > ClergyKit::kill_line()) {
        // Fallen out of the level: it dies there and leaves the fight (and its arena's wave).
        _last_kind.record(HitKind::ENV);
        die();
        return;
    }
    const float dt = static_cast<float>(delta);
    // Each living branch below ends in move_and_slide, even when standing still, so that gravity
    // still moves it. Zeroing on the floor keeps fall speed from piling up.
    if (is_on_floor())
        velocity.y = 0.0f;
    else
        velocity.y += GRAVITY * dt;
    ClergyKit::count_down(_block_flash, dt);

    // The stun runs whatever the hero's distance; a tell under way waits it out.
    if (_stun > 0.0f) {
        ClergyKit::count_down(_stun, dt);
        velocity.x = 0.0f;
        play_if_other("stun");
        move_and_slide();
        return;
    }
    engine::Node2D* hero = ClergyKit::find_hero(*this);
    if (!hero) {
        velocity.x = 0.0f;
        move_and_slide();
        return;
    }
    const float dx = hero->global_position().x - global_position().x;
    // Asleep: the tell and the recovery hold where they are.
    if (std::fabs(dx) > ACTIVE_RANGE) {
        velocity.x = 0.0f;
        if (_sprite) _sprite->pause();
        move_and_slide();
        return;
    }
    ClergyKit::count_down(_recover, dt);

    if (_tell > 0) {
        // Counts 11 down to 0: 11 to 9 divide to 3, plain; 8 to 6 to 2, green; and so on, until 0
        // clears the colour and bashes. Facing holds meanwhile, as only the walk branch turns it.
        --_tell;
        velocity.x = 0.0f;
        if (_sprite) _sprite->set_modulate((_tell / TELL_BLINK) % 2 == 0 ? Palette::GREEN : engine::Color{});
        if (_tell == 0) {
            if (_sprite) _sprite->set_modulate(engine::Color{});
            bash(*hero);
        }
    } else if (std::fabs(dx) < BASH_RANGE && _recover <= 0.0f && side_of(dx) == facing) {
        _tell = TELL_FRAMES;
        FightOutlets::play("enemy_cast", TELL_DB, TELL_PITCH);
    } else {
        // Inside the deadzone it keeps its way, which stops it flipping back and forth on top of
        // the hero and keeps `facing` from becoming 0.
        if (std::fabs(dx) > TURN_DEADZONE) {
            facing = side_of(dx);
            if (_visual) _visual->set_scale({static_cast<float>(facing), _visual->scale().y});
        }
        velocity.x = static_cast<float>(facing) * WALK_SPEED;
        // A block strip is left alone while it plays and its flash runs, but a strip that ended,
        // or was paused while the hero was far, gives way to the walk at once.
        if (_sprite && ((_block_flash <= 0.0f && _sprite->animation() != "walk") || !_sprite->is_playing()))
            _sprite->play("walk");
    }
    move_and_slide();
}

// The bash reaches whoever stands close now, on either side: the tell committed to it.
void Sealbearer::bash(engine::Node2D& hero) {
    // Set before the reach test, so a miss costs the same wait. The reach of 30 px is wider than
    // the 24 px that start a tell: a hero who steps back from 20 to 28 px at the same height is
    // still hit.
    _recover = BASH_RECOVER;
    FightOutlets::play("melee_hit", 0.0f, BASH_PITCH);
    const Vector2 d = hero.global_position() - global_position();
    if (std::fabs(d.x) >= BASH_REACH_X || std::fabs(d.y) >= BASH_REACH_Y) return;
    if (DieReceiver* victim = answers<DieReceiver>(&hero))
        victim->die(global_position(), Shieldable::YES, DeathTag::SEALBEARER_BASH);
}

void Sealbearer::break_seal() {
    _sealed = false;
    _stun = STUN_TIME;
    if (_sprite) _sprite->play("stun");
    const Vector2 at = global_position();
    FightOutlets::one_shot(parent(), SPARK_STRIP, SPARK_FRAMES, SPARK_FPS,
                           at + Vector2{SPARK_OFFSET.x * static_cast<float>(facing), SPARK_OFFSET.y});
    if (Events* bus = Events::instance()) bus->seal_broken.emit(at);
}

void Sealbearer::hurt(int damage) {
    hp -= damage;
    ClergyKit::flash(_visual, FLASH, FLASH_TIME);
    // Both callers of hurt have ruled out _dying, so a second hit cannot run the death again.
    if (hp <= 0) die();
}

void Sealbearer::play_if_other(const char* animation) {
    if (_sprite && _sprite->animation() != animation) _sprite->play(animation);
}

void Sealbearer::die() {
    _dying = true;
    velocity = {};
    ClergyKit::leave_fight(*this, ClergyKit::BodyShape::OFF);
    const Vector2 at = global_position();
    if (_sprite) {
        _sprite->set_modulate(engine::Color{});
        _sprite->play("death");
    }
    FightOutlets::one_shot(parent(), EXPLOSION_STRIP, EXPLOSION_FRAMES, EXPLOSION_FPS, at);
    FightOutlets::play("enemy_die_caster", DEATH_DB, DEATH_PITCH);
    // The burst always takes the same draws, so the drop depends on the spawn x alone.
    Shard::burst(parent(), at, Palette::ASH_DEEP, SHARDS, _random);
    // The second draw happens only when the first is under 0.75. A draw added before these would
    // change which pickup a given spawn x yields.
    if (_random.randf() < DROP_CHANCE) {
        const auto kind = Loadout::DROPS[_random.randi() % Loadout::DROPS.size()];
        Pickup::drop(parent(), at + DROP_LIFT, kind, DROP_TOSS);
    }
    announce_enemy_death(POINTS, "sealbearer", _last_kind.kind(), at);
    // The node lives on to show its death strip: 0.32 s of delay and 0.3 s of fade, about 0.62 s
    // in all.
    ClergyKit::fade_and_free(*this, _visual, DEATH_DELAY, DEATH_FADE);
}
