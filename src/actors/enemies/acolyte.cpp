/*
 * Steps one floating enemy: while it is thrown only the flight runs, far from the hero it bobs,
 * and near him its breed picks the lunging or the lobbing step. Both steps share _lunge for the
 * tell and _base_y for the resting height, on which the bob is laid as an offset taken from _time.
 * Blows with or without a kind meet in take_hit, which starts a single dying sequence that shuts
 * out later hits, shoves and steps.
 */
#include "src/actors/enemies/acolyte.hpp"

#include <cmath>
#include <string>

#include "engine/core/scene_tree.hpp"
#include "engine/render/animated_sprite_2d.hpp"
#include "src/actors/pickups/pickup.hpp"
#include "src/weapons/fight_outlets.hpp"
#include "src/weapons/green_bolt.hpp"
#include "src/weapons/loadout.hpp"

using engine::Vector2;

// row() indexes the table by the enum's value, so a misplaced row would hand one breed another's
// numbers; the build stops instead.
static_assert(
    [] {
        for (size_t i = 0; i < Acolyte::BREEDS.size(); ++i)
            if (static_cast<size_t>(Acolyte::BREEDS[i].breed) != i) return false;
        return true;
    }(),
    "BREEDS has one row per Breed, in enum order");

const Acolyte::BreedRow& Acolyte::row(Breed breed) {
    const auto i = static_cast<size_t>(breed);
    // A value past the table, such as COUNT (3, with three rows), gets the plain acolyte's row.
    return i < BREEDS.size() ? BREEDS[i] : BREEDS[0];
}

namespace {
std::string strip_prefix(Acolyte::Breed breed) {
    return "assets/sprites/clergy/acolyte_" + std::string(Acolyte::row(breed).art_prefix);
}
}  // namespace

std::string Acolyte::strip_path(Breed breed, const ClergyKit::Strip& strip) {
    return strip_prefix(breed) + std::string(strip.file);
}

std::unique_ptr<Acolyte> Acolyte::create() {
    auto acolyte = std::make_unique<Acolyte>();
    ClergyKit::build_scene(*acolyte, RIG);
    return acolyte;
}

void Acolyte::register_scenes() { ClergyKit::register_scene<Acolyte>(SCENE_PATH); }

std::optional<Acolyte::Breed> Acolyte::breed_for_marker(char marker) {
    switch (marker) {
        case 'a':
            return Breed::STANDARD;
        case 'b':
            return Breed::RUSHER;
        case 'g':
            return Breed::LOBBER;
        default:
            return std::nullopt;
    }
}

Acolyte::Acolyte() : engine::CharacterBody2D("Acolyte") {}

void Acolyte::_ready() {
    ClergyKit::size_shapes(*this, RIG);
    _visual = ClergyKit::visual(*this);
    _sprite = ClergyKit::sprite(*this);
    // The strips are picked here by breed, while the steps read breed anew: a later change would
    // alter the behaviour but not the art.
    ClergyKit::dress_sprite(_sprite, strip_prefix(breed), STRIPS, RIG, "drift");
    const Vector2 at = global_position();
    _base_y = at.y;
    // The same acolyte at the same point makes the same drop decision in every run.
    const int64_t seed = 31 * static_cast<int64_t>(at.x) + static_cast<int64_t>(at.y);
    // The casts drop fractions: at (100.7, 40.2) the seed is 31 * 100 + 40 = 3140. A negative sum
    // wraps to a large unsigned value, which is well defined.
    _random.set_seed(static_cast<uint64_t>(seed));
}

void Acolyte::take_hit(int damage) {
    if (_dying) return;
    hp -= damage;
    if (hp <= 0) start_dying();
}

bool Acolyte::take_hit_ex(int damage, Vector2, HitKind kind) {
    // Stored before the damage, because a fatal blow announces its kind from inside take_hit.
    _kill.record(kind);
    take_hit(damage);
    return false;
}

void Acolyte::shove(Vector2 impulse) {
    if (_dying) return;
    _lunge.begin_shove(impulse, SHOVE_TIME);
}

void Acolyte::_physics_process(double delta) {
    if (_dying) return;
    const float dt = static_cast<float>(delta);

    if (_lunge.is_flying()) {
        // The clock stands still in the air.
        if (_lunge.fly(*this, dt, {SHOVE_GRAVITY, ClergyKit::kill_line()}, _base_y)) {
            // The fall replaces the kind of the blow that came before it, then takes the ordinary
            // way to death.
            _kill.record(HitKind::ENV);
            take_hit(LungeCore::KILL_LINE_DAMAGE);
        }
        return;
    }

    _time += dt;
    engine::Node2D* hero = ClergyKit::find_hero(*this);
    if (!hero) return;
    const Vector2 target = hero->global_position();
    const Vector2 d = target - global_position();

    // A lunge under way is exempt, so it runs to its end instead of freezing when the hero gets
    // beyond 290 px.
    if (std::fabs(d.x) > ACTIVE_RANGE && !_lunge.is_lunging()) {
        // Far away it only bobs; a tell or a cool-down under way waits for the hero's return.
        bob_in_place();
        return;
    }

    if (_visual) _visual->set_scale({LungeCore::facing(d.x), _visual->scale().y});
    if (breed == Breed::LOBBER)
        step_lobber(target, d, dt);
    else
        step_lunger(hero, d, dt);
}

void Acolyte::bob_in_place() {
    velocity = {};
    // Computed from the clock rather than added up, so the height never creeps: at 0.5 s the
    // offset is 3 * sin(1.5), about 2.99 px.
    set_global_position({global_position().x, _base_y + BOB_AMPLITUDE * std::sin(BOB_RATE * _time)});
}

// A pending tell or cool-down does not bar sleep, since neither counts while the hero is out of
// range. The distance itself is not tested here.
bool Acolyte::may_sleep() const { return !_dying && !_lunge.is_flying() && !_lunge.is_lunging(); }

void Acolyte::wake_up(const SleptTime& slept) {
    // The clock counts as its steps would have, one step at a time, to the same last bit.
    slept.each_step([this](double delta) { _time += static_cast<float>(delta); });
    // Must follow the loop, as the bob reads the clock just advanced. With no step missed,
    // position and velocity stay untouched.
    if (slept.step_count() > 0) bob_in_place();
}

void Acolyte::step_lunger(engine::Node2D* hero, Vector2 d, float dt) {
    const BreedRow& stats = row(breed);
    _lunge.tick_retell(dt);

    if (_lunge.is_lunging()) {
        velocity = _lunge.lunge_direction() * stats.lunge_speed;
        if (_lunge.tick_lunge(dt)) {
            _lunge.set_retell(RETELL_COOLDOWN);
            // The lunge left the old resting height behind; adopting the present one keeps the
            // next drift from snapping back to it.
            _base_y = global_position().y;
        }
    } else if (_lunge.is_telling()) {
        velocity = {LungeCore::away_from(d.x) * WINDUP_RECOIL, 0.0f};
        // The aim is taken when the tell runs out, from the hero's offset on this step, not from
        // where he stood when it began.
        if (_lunge.tick_tell()) _lunge.begin_lunge(d, stats.lunge_time);
    } else if (_lunge.retell() <= 0.0f && std::fabs(d.x) < stats.lunge_range) {
        // Only the horizontal distance counts: the lunge aims up or down at the hero itself.
        _lunge.begin_tell(stats.tell_frames);
        if (_sprite) _sprite->play("cast", 0);
    } else {
        velocity = {engine::sign(d.x) * stats.drift_speed, 0.0f};
        _base_y = engine::move_toward(_base_y, hero->global_position().y, VERTICAL_TRACK * dt);
        // The height is written directly and the drift velocity has no vertical part, so the slide
        // below adds only the sideways motion.
        set_global_position({global_position().x, _base_y + BOB_AMPLITUDE * std::sin(BOB_RATE * _time)});
        show("drift");
    }

    // Replaces the sideways speed of a tell or drift, and so must come before the move; a lunge is
    // left alone, or it could never close in.
    if (!_lunge.is_lunging() && d.length() <= SHOVE_RANGE) velocity.x = LungeCore::away_from(d.x) * SHOVE_SPEED;
    move_and_slide();

    // The offset from the start of the step: a lunge can strike on the step it begins.
    if (_lunge.strikes(d, {STRIKE_WINDOW, LUNGE_CONTACT, STRIKE_FACING}))
        if (auto* target = answers<DieReceiver>(hero)) target->die(global_position(), Shieldable::YES, stats.death_tag);
}

void Acolyte::step_lobber(Vector2 hero, Vector2 d, float dt) {
    _base_y = engine::move_toward(_base_y, hero.y - LOB_HOVER, LOB_TRACK_FACTOR * VERTICAL_TRACK * dt);
    set_global_position({global_position().x, _base_y + BOB_AMPLITUDE * std::sin(LOB_BOB_RATE * _time)});

    // Between 96 and 178 px it holds its place; at 90 px it backs off and at 200 px it closes in.
    // This goes on during a tell.
    const float gap = std::fabs(d.x);
    float run = 0.0f;
    if (gap < LOB_HOLD_MIN)
        run = LungeCore::away_from(d.x);
    else if (gap > LOB_HOLD_MAX)
        run = engine::sign(d.x);
    velocity = {run * LOB_SPEED, 0.0f};
    move_and_slide();

    if (_lunge.is_telling()) {
        if (_lunge.tick_tell()) lob(hero);
        return;
    }
    // Reached only outside a tell, so the wait between two lobs is the 2.4 s plus the tell's
    // steps.
    ClergyKit::count_down(_cooldown, dt);
    if (_cooldown <= 0.0f && gap < LOB_RANGE) {
        _lunge.begin_tell(TELL_FRAMES);
        show("cast");
    }
}

void Acolyte::lob(Vector2 hero) {
    // Starts at the throw, not at the tell, so a tell cleared by a shove costs no new wait.
    _cooldown = LOB_COOLDOWN;
    const Vector2 muzzle = global_position() + Vector2{0.0f, -LOB_MUZZLE_RISE};
    std::unique_ptr<GreenBolt> bolt = GreenBolt::instantiate();
    bolt->arc_gravity = LOB_GRAVITY;
    // The same gravity must go into the bolt and into this calculation, or the arc would not match
    // the aim.
    bolt->velocity = GreenBolt::lob_velocity(muzzle, hero, LOB_GRAVITY);
    ClergyKit::launch(parent(), std::move(bolt), muzzle);
    show("drift");
}

void Acolyte::start_dying() {
    // Raised before the calls below, so a hit or shove they might bring about is ignored and death
    // runs once.
    _dying = true;
    velocity = {};
    _lunge.clear();
    ClergyKit::leave_fight(*this, ClergyKit::BodyShape::OFF);

    const Vector2 at = global_position();
    FightOutlets::one_shot(parent(), EXPLOSION_STRIP, EXPLOSION_FRAMES, EXPLOSION_FPS, at);
    FightOutlets::play_varied(DEATH_CUE, DEATH_CUE_SPREAD);
    if (_sprite) _sprite->play("death");
    drop();
    const BreedRow& stats = row(breed);
    // The kind is the last one recorded; a plain take_hit records none and leaves the earlier
    // value standing.
    announce_enemy_death(stats.points, stats.archetype, _kill.kind(), at);

    ClergyKit::fade_and_free(*this, nullptr, DEATH_TIME, 0.0);
}

void Acolyte::drop() {
    std::string_view kind;
    // A lobber draws for pots first; the other breeds skip that draw.
    if (breed == Breed::LOBBER && _random.randf() < LOBBER_POT_CHANCE)
        kind = Loadout::POTS;
    else if (_random.randf() < DROP_CHANCE)
        kind = Loadout::draw_drop(_random);
    if (!kind.empty()) Pickup::drop(parent(), global_position(), kind, DROP_TOSS);
}

void Acolyte::show(std::string_view animation) {
    // step_lunger asks for the drift strip on each drifting step; the comparison keeps those calls
    // from playing it anew.
    if (_sprite && _sprite->animation() != animation) _sprite->play(std::string(animation));
}
