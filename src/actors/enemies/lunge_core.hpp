#pragma once
// LungeCore: the moves the clergy's lungers share (the acolyte's plain and rusher breeds and
// the assassin): the tell counted in physics steps, the lunge along a fixed direction with its
// strike window, and the flight after a shove. It holds the state; its owner decides the order
// of the steps and the numbers of its kind. A member, not a base class.
#include <string_view>

#include "engine/core/math.hpp"
#include "src/actors/enemies/clergy_kit.hpp"

namespace engine {
class CharacterBody2D;
}

class LungeCore {
public:
    using Vector2 = engine::Vector2;

    // What a lunger carried below the kill line by a shove takes (as the kind "env").
    static constexpr int KILL_LINE_DAMAGE = 999;

    // The horizontal sign that points away from a hero `dx` px to the side: toward -x when the
    // hero is straight above or below.
    static float away_from(float dx) { return dx > 0.0f ? -1.0f : (dx < 0.0f ? 1.0f : -1.0f); }
    // The horizontal sign that faces the hero: the visual node's x scale.
    static float facing(float dx) { return dx < 0.0f ? -1.0f : 1.0f; }

    // What makes a lunge deadly: how long after it starts (s), how close (px) and how squarely
    // (the dot product of the direction to the hero and the lunge direction must exceed it).
    struct StrikeRule {
        float window;
        float contact;
        float facing;
    };
    // How a shove flight falls (px/s²) and where it kills (world y, px).
    struct FlightRule {
        float gravity;
        float kill_y;
    };

    // The tell: `frames` physics steps before the lunge (or the lob).
    void begin_tell(int frames) { _tell = frames; }
    // One step of the tell: true when it has just reached 0.
    bool tick_tell() {
        if (_tell > 0) --_tell;
        return _tell == 0;
    }
    bool is_telling() const { return _tell > 0; }
    int tell_left() const { return _tell; }

    // A lunge of `seconds` along `offset` normalised (aimed at the hero, vertical part included).
    void begin_lunge(Vector2 offset, float seconds);
    // One step of the lunge: true when its time has just run out (it has then stopped).
    bool tick_lunge(float step);
    bool is_lunging() const { return _lunging; }
    Vector2 lunge_direction() const { return _lunge_dir; }
    // Whether a lunge under way kills a hero at `offset` (hero minus lunger, px) measured at the
    // start of this step.
    bool strikes(Vector2 offset, const StrikeRule& rule) const;

    // The wait after a lunge before the next tell may start (s).
    float retell() const { return _retell; }
    void set_retell(float seconds) { _retell = seconds; }
    void tick_retell(float step) { ClergyKit::count_down(_retell, step); }

    // A shove: a flight with `impulse` (px/s) for `seconds`; it ends any lunge and clears the tell.
    void begin_shove(Vector2 impulse, float seconds);
    bool is_flying() const { return _shove_t > 0.0f; }
    // One step of the flight: falls under the rule's gravity and moves `body` by slide. When
    // the flight has just run out, the body's height becomes `resting_height`. True when the
    // body's world y has passed the kill line (the flight is then over; the owner dies).
    bool fly(engine::CharacterBody2D& body, float step, const FlightRule& rule, float& resting_height);

    // Back to a lunger with no tell, lunge or flight (the wait after a lunge is kept).
    void clear() {
        _tell = 0;
        _lunging = false;
        _shove_t = 0.0f;
    }

private:
    int _tell = 0;
    bool _lunging = false;
    float _lunge_t = 0.0f;
    float _lunge_time = 0.0f;
    Vector2 _lunge_dir;
    float _retell = 0.0f;
    Vector2 _shove_v;
    float _shove_t = 0.0f;
};
