#pragma once
// Assassin: the enemy of the muster. A fast lunger like the rusher acolyte that lives in a
// fixed pool: the muster makes a set number once, wakes an idle one at each arrival
// (activate), and every assassin hands itself back by `retired` when its death has played out
// or when it is dismissed. It passes through terrain and actors (its body sits on no layer and
// masks nothing), floats at the hero's height, kills with a telegraphed lunge through the
// hero's `die`, takes hits by the hit protocol (never blocks) and answers `shove`, both only
// while active. Worth POINTS; it drops nothing.
//
// It has no scene: it builds its body box, its visual node with the sprite and its hitbox
// (undetectable until woken) when it enters the mission as a child of the muster, then waits
// idle. Set `seed_value` before it enters: its generator is seeded from it once, and its
// re-tell waits go on drawing from it across activations.
#include <array>
#include <string_view>

#include "engine/core/random.hpp"
#include "engine/core/signal.hpp"
#include "engine/physics/character_body_2d.hpp"
#include "src/actors/capabilities.hpp"
#include "src/actors/enemies/clergy_kit.hpp"
#include "src/actors/enemies/lunge_core.hpp"
#include "src/actors/hit_protocol.hpp"

namespace engine {
class AnimatedSprite2D;
class Area2D;
}  // namespace engine

class Assassin : public engine::CharacterBody2D, public HitTaker, public HitTakerEx, public Shoveable {
public:
    static constexpr const char* RIG = "acolyte";

    static constexpr float DRIFT_SPEED = 84.0f;      // px/s
    static constexpr float LUNGE_RANGE = 60.0f;      // px, horizontal distance that starts a tell
    static constexpr float TELL_HEIGHT = 40.0f;      // px: a tell starts only within this vertically
    static constexpr int TELL_FRAMES = 12;           // physics steps
    static constexpr float WINDUP_RECOIL = 30.0f;    // px/s, backward during the tell
    static constexpr float LUNGE_SPEED = 208.0f;     // px/s
    static constexpr float LUNGE_TIME = 0.3f;        // s
    static constexpr float RETELL_MIN = 1.1f;        // s: the wait after a lunge is drawn in
    static constexpr float RETELL_MAX = 1.9f;        //    RETELL_MIN .. RETELL_MAX
    static constexpr float FIRST_RETELL_MIN = 0.3f;  // s: the first wait after waking is drawn in
    static constexpr float FIRST_RETELL_MAX = 1.4f;  //    FIRST_RETELL_MIN .. FIRST_RETELL_MAX
    static constexpr float LUNGE_CONTACT = 12.0f;    // px: a lunge kills only this close
    static constexpr float STRIKE_WINDOW = 0.16f;    // s: ... and only this early in the lunge
    static constexpr float STRIKE_FACING = 0.25f;    // ... and only this squarely (a dot product)
    static constexpr float VERTICAL_TRACK = 55.0f;   // px/s: the resting height following the hero's
    static constexpr float BOB_AMPLITUDE = 3.0f;     // px
    static constexpr float BOB_RATE = 3.4f;          // rad/s
    static constexpr float SHOVE_RANGE = 13.0f;      // px: closer than this it backs off
    static constexpr float SHOVE_SPEED = 90.0f;      // px/s
    static constexpr float SHOVE_TIME = 0.75f;       // s of flight after a shove
    static constexpr float SHOVE_GRAVITY = 700.0f;   // px/s²
    static constexpr float DROP_SPEED = 250.0f;      // px/s, dropping in from above
    static constexpr int POINTS = 50;
    static constexpr std::string_view ARCHETYPE = "assassin";
    static constexpr engine::Vector2 PARKED{-2000.0f, -2000.0f};  // where an idle assassin waits
    static constexpr const char* DEATH_CUE = "enemy_die_acolyte";
    static constexpr float DEATH_CUE_SPREAD = 160.0f;  // cents, the audio director's usual spread
    static constexpr const char* EXPLOSION_STRIP = "assets/sprites/fx/explosion_6.png";
    static constexpr int EXPLOSION_FRAMES = 6;
    static constexpr float EXPLOSION_FPS = 14.0f;

    // Its own art, used when both files are packaged ("skinned": the tell also tints it GREEN).
    // Files are whole paths under the packaged data.
    static constexpr std::array<ClergyKit::Strip, 3> SKIN_STRIPS = {{
        {"run", "assets/sprites/clergy/assassin_run_4.png", 4, 10.0f, true},
        {"death", "assets/sprites/clergy/assassin_death_4.png", 4, 12.0f, false},
        {"cast", "assets/sprites/clergy/assassin_run_4.png", 4, 4.0f, true},
    }};
    // Otherwise the rusher acolyte's, with no tint.
    static constexpr std::array<ClergyKit::Strip, 3> RUSHER_STRIPS = {{
        {"run", "assets/sprites/clergy/acolyte_rusher_drift_2.png", 2, 8.0f, true},
        {"cast", "assets/sprites/clergy/acolyte_rusher_cast_3.png", 3, 10.0f, false},
        {"death", "assets/sprites/clergy/acolyte_rusher_death_3.png", 3, 10.0f, false},
    }};

    enum class DropIn { NO, YES };

    Assassin();

    int seed_value = 0;  // set by the pool's owner before it enters the mission
    int hp = 1;

    // The assassin itself, when its death has played out or when it was dismissed while active.
    engine::Signal<Assassin*> retired;

    // Wakes it at `at` (world px): resting height at.y, falling in from above with DropIn::YES,
    // one hit point, a first re-tell wait drawn in FIRST_RETELL_MIN .. FIRST_RETELL_MAX, the kill
    // kind back to "env", "run" showing, in "enemies", its hitbox detectable at the end of the
    // frame and its physics step running.
    void activate(engine::Vector2 at, DropIn drop_in);
    // Idle: hidden, out of "enemies", hitbox undetectable at the end of the frame, physics step
    // stopped, parked at PARKED. Done once when it enters the mission.
    void deactivate();
    // In use: from activate until it retires (a killed one stays active while its death plays).
    bool is_active() const { return _active; }
    // An active assassin is put away at once and retires; an idle one ignores it.
    void dismiss();

    // The tell counts down, it is active and not dying (the play bot reads it).
    bool is_winding_up() const { return _lunge.is_telling() && _active && !_dying; }

    // Shoveable: ignored while dying or idle; a flight of SHOVE_TIME that ends the lunge and
    // clears the tell and the tint.
    void shove(engine::Vector2 impulse) override;
    // HitTaker: ignored while dying or idle; dies at 0 hit points or below.
    void take_hit(int damage) override;
    // HitTakerEx: records the kind, then take_hit; never blocks.
    bool take_hit_ex(int damage, engine::Vector2 from, HitKind kind) override;

    bool is_dying() const { return _dying; }
    bool is_dropping() const { return _dropping; }
    bool is_skinned() const { return _skinned; }
    bool is_lunging() const { return _lunge.is_lunging(); }
    bool is_flying() const { return _lunge.is_flying(); }
    HitKind last_kind() const { return _kill.kind(); }
    float resting_height() const { return _base_y; }
    float retell_wait() const { return _lunge.retell(); }
    // How long its death plays (s): the "death" strip's frames over its rate.
    double death_time() const;
    engine::AnimatedSprite2D* sprite() const { return _sprite; }
    engine::Node2D* visual() const { return _visual; }
    engine::Area2D* hitbox() const { return _hitbox; }

protected:
    void _ready() override;
    void _physics_process(double delta) override;

private:
    void build_parts();
    void start_dying();
    void finish_dying(int death);
    void tint(engine::Color colour);

    engine::AnimatedSprite2D* _sprite = nullptr;
    engine::Node2D* _visual = nullptr;
    engine::Area2D* _hitbox = nullptr;
    LungeCore _lunge;
    KillRecord _kill;
    engine::Random _random{0};
    float _time = 0.0f;  // s, its clock since it woke
    float _base_y = 0.0f;
    bool _active = false;
    bool _dying = false;
    bool _dropping = false;
    bool _skinned = false;
    int _deaths = 0;  // counts deaths, so the end of an earlier death's strip finds nothing to end
};
