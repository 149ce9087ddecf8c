#pragma once
// Acolyte: the common enemy of the hostile clergy, a robed figure that floats, bobs, drifts
// toward the hero and kills by a short telegraphed lunge through the hero's `die`. Three
// breeds: the plain acolyte, the faster rusher (worth more), and the lobber, which keeps its
// distance and lobs green mortars instead of lunging. Beyond ACTIVE_RANGE (horizontally) it
// only bobs in place, and a tell or cool-down under way waits. It takes hits by the hit
// protocol (never blocks), answers `shove`, and on death plays its explosion and sound, may
// drop a pickup and announces the three death events.
//
// Made from the scene "src/actors/enemies/acolyte" (create()): the body on no layer, masking
// the terrain (it slides against walls and floors); `Collision` (body box), `Hitbox` on the
// hitbox layer masking player shots, with `HitShape` (hurt box); `Visual` holding `Sprite`;
// membership of "enemies". Set before it enters the mission: its position and `breed`.
#include <array>
#include <memory>
#include <optional>
#include <string_view>

#include "engine/core/random.hpp"
#include "engine/physics/character_body_2d.hpp"
#include "src/actors/capabilities.hpp"
#include "src/actors/enemies/clergy_kit.hpp"
#include "src/actors/enemies/lunge_core.hpp"
#include "src/actors/hit_protocol.hpp"

namespace engine {
class AnimatedSprite2D;
}

class Acolyte : public engine::CharacterBody2D, public HitTaker, public HitTakerEx, public Shoveable, public Sleeper {
public:
    static constexpr const char* SCENE_PATH = "src/actors/enemies/acolyte";
    static constexpr const char* RIG = "acolyte";

    enum class Breed { STANDARD, RUSHER, LOBBER, COUNT };

    static constexpr float DRIFT_SPEED = 38.0f;        // px/s
    static constexpr float RUSH_DRIFT_SPEED = 62.0f;   // px/s
    static constexpr float LOB_SPEED = 30.0f;          // px/s, the lobber keeping its distance
    static constexpr float LUNGE_RANGE = 56.0f;        // px, horizontal reach that starts a tell
    static constexpr float RUSH_LUNGE_RANGE = 78.0f;   // px
    static constexpr int TELL_FRAMES = 12;             // physics steps (also before each lob)
    static constexpr int RUSH_TELL_FRAMES = 8;         // physics steps
    static constexpr float LUNGE_SPEED = 130.0f;       // px/s
    static constexpr float RUSH_LUNGE_SPEED = 196.0f;  // px/s
    static constexpr float LUNGE_TIME = 0.45f;         // s
    static constexpr float RUSH_LUNGE_TIME = 0.34f;    // s

    static constexpr float ACTIVE_RANGE = 290.0f;      // px, horizontal
    static constexpr float BOB_AMPLITUDE = 3.0f;       // px
    static constexpr float BOB_RATE = 3.0f;            // rad/s
    static constexpr float VERTICAL_TRACK = 34.0f;     // px/s: the resting height following the hero's
    static constexpr float RETELL_COOLDOWN = 0.9f;     // s after a lunge
    static constexpr float WINDUP_RECOIL = 26.0f;      // px/s, backward during the tell
    static constexpr float LUNGE_CONTACT = 13.0f;      // px: a lunge kills only this close
    static constexpr float STRIKE_WINDOW = 0.22f;      // s: ... and only this early in the lunge
    static constexpr float STRIKE_FACING = 0.25f;      // ... and only this squarely (a dot product)
    static constexpr float SHOVE_RANGE = 13.0f;        // px: closer than this it backs off
    static constexpr float SHOVE_SPEED = 90.0f;        // px/s
    static constexpr float SHOVE_TIME = 0.75f;         // s of flight after a shove
    static constexpr float SHOVE_GRAVITY = 700.0f;     // px/s²
    static constexpr float LOB_HOLD_MIN = 96.0f;       // px: the lobber backs off inside this
    static constexpr float LOB_HOLD_MAX = 178.0f;      // px: ... and closes in beyond this
    static constexpr float LOB_RANGE = 230.0f;         // px, horizontal: a lob's tell may start
    static constexpr float LOB_COOLDOWN = 2.4f;        // s between lobs
    static constexpr float LOB_FIRST_COOLDOWN = 1.0f;  // s before the first
    static constexpr float LOB_GRAVITY = 420.0f;       // px/s², given to the mortar
    static constexpr float LOB_HOVER = 24.0f;          // px above the hero's height
    static constexpr float LOB_TRACK_FACTOR = 0.6f;    // of VERTICAL_TRACK: 20.4 px/s
    static constexpr float LOB_BOB_RATE = 2.1f;        // rad/s
    static constexpr float LOB_MUZZLE_RISE = 10.0f;    // px: the mortar leaves above the origin
    static constexpr float DROP_CHANCE = 0.16f;
    static constexpr float LOBBER_POT_CHANCE = 0.5f;
    static constexpr engine::Vector2 DROP_TOSS{0.0f, -70.0f};  // px/s
    static constexpr double DEATH_TIME = 0.3;                  // s: the death strip, 3 frames at 10 per second
    static constexpr const char* DEATH_CUE = "enemy_die_acolyte";
    static constexpr float DEATH_CUE_SPREAD = 160.0f;  // cents, the audio director's usual spread
    static constexpr const char* EXPLOSION_STRIP = "assets/sprites/fx/explosion_6.png";
    static constexpr int EXPLOSION_FRAMES = 6;
    static constexpr float EXPLOSION_FPS = 14.0f;

    struct BreedRow {
        Breed breed;
        float drift_speed;  // px/s
        float lunge_range;  // px; 0: no lunge
        int tell_frames;    // physics steps
        float lunge_speed;  // px/s
        float lunge_time;   // s
        std::string_view death_tag;
        int points;
        std::string_view archetype;   // in enemy_slain
        std::string_view art_prefix;  // after "acolyte_" in the strip names
    };
    static constexpr std::array<BreedRow, static_cast<size_t>(Breed::COUNT)> BREEDS = {{
        {Breed::STANDARD, DRIFT_SPEED, LUNGE_RANGE, TELL_FRAMES, LUNGE_SPEED, LUNGE_TIME, DeathTag::ACOLYTE_LUNGE, 100,
         "acolyte", ""},
        {Breed::RUSHER, RUSH_DRIFT_SPEED, RUSH_LUNGE_RANGE, RUSH_TELL_FRAMES, RUSH_LUNGE_SPEED, RUSH_LUNGE_TIME,
         DeathTag::RUSHER_LUNGE, 150, "rusher", "rusher_"},
        {Breed::LOBBER, LOB_SPEED, 0.0f, TELL_FRAMES, 0.0f, 0.0f, DeathTag::GREEN_MORTAR, 100, "lobber", "lobber_"},
    }};
    static const BreedRow& row(Breed breed);

    // After "assets/sprites/clergy/acolyte_" and the breed's prefix.
    static constexpr std::array<ClergyKit::Strip, 3> STRIPS = {{
        {"drift", "drift_2.png", 2, 4.0f, true},
        {"cast", "cast_3.png", 3, 10.0f, false},
        {"death", "death_3.png", 3, 10.0f, false},
    }};
    // "assets/sprites/clergy/acolyte_rusher_cast_3.png" for the rusher's cast.
    static std::string strip_path(Breed breed, const ClergyKit::Strip& strip);

    // Builds the acolyte's scene in code; it sets itself up when it enters the tree.
    static std::unique_ptr<Acolyte> create();
    // Registers SCENE_PATH with the scene registry (start-up and tests).
    static void register_scenes();
    // The breed of a level map marker: "a" STANDARD, "b" RUSHER, "g" LOBBER; none for others.
    static std::optional<Breed> breed_for_marker(char marker);

    Acolyte();

    Breed breed = Breed::STANDARD;  // set before it enters the mission
    int hp = 1;

    // HitTaker: ignored while dying; dies at 0 hit points or below.
    void take_hit(int damage) override;
    // HitTakerEx: records the kind, then take_hit; never blocks.
    bool take_hit_ex(int damage, engine::Vector2 from, HitKind kind) override;
    // Shoveable: ignored while dying; a flight of SHOVE_TIME that ends any lunge and clears the
    // tell (the re-tell and lob cool-downs are kept).
    void shove(engine::Vector2 impulse) override;
    // Sleeper: while it would only bob in place (not flying, lunging or dying); it wakes with
    // its clock run on and bobbing where it would be.
    bool may_sleep() const override;
    void wake_up(const SleptTime& slept) override;

    // The tell counts down and it is not dying (the play bot reads it).
    bool is_winding_up() const { return _lunge.is_telling() && !_dying; }
    bool is_dying() const { return _dying; }
    bool is_lunging() const { return _lunge.is_lunging(); }
    bool is_flying() const { return _lunge.is_flying(); }
    HitKind last_kind() const { return _kill.kind(); }
    float resting_height() const { return _base_y; }
    float retell_cooldown() const { return _lunge.retell(); }
    float lob_cooldown() const { return _cooldown; }
    engine::AnimatedSprite2D* sprite() const { return _sprite; }
    engine::Node2D* visual() const { return _visual; }

protected:
    void _ready() override;
    void _physics_process(double delta) override;

private:
    void bob_in_place();
    void step_lunger(engine::Node2D* hero, engine::Vector2 d, float dt);
    void step_lobber(engine::Vector2 hero, engine::Vector2 d, float dt);
    void lob(engine::Vector2 hero);
    void start_dying();
    void drop();
    void show(std::string_view animation);

    engine::AnimatedSprite2D* _sprite = nullptr;
    engine::Node2D* _visual = nullptr;
    LungeCore _lunge;
    KillRecord _kill;
    engine::Random _random{0};
    float _time = 0.0f;                    // s, its clock
    float _cooldown = LOB_FIRST_COOLDOWN;  // s, the lobber's
    float _base_y = 0.0f;                  // px, resting height
    bool _dying = false;
};
