#pragma once
// Pickup: the collectible token of one loadout kind. It falls from where it was dropped, rests
// on the floor and bobs, flies to the hero when the hero comes within MAGNET_RANGE, and on
// contact gives its kind through the hero's `grant` and announces pickup_collected, once. A
// dropped token lives LIFETIME and blinks over its last BLINK_TAIL; a map token is permanent.
//
// Children, in this order: the contact circle, then the picture (a PickupBadge: frame, plate
// and glyph), the first drawable child that is neither a shape nor an area.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/physics/area_2d.hpp"
#include "src/actors/capabilities.hpp"

class PickupBadge;

class Pickup : public engine::Area2D, public Sleeper {
public:
    static constexpr float MAGNET_RANGE = 30.0f;                    // px
    static constexpr float MAGNET_SPEED = 190.0f;                   // px/s
    static constexpr float GRAB_DIST = 6.0f;                        // px
    static constexpr float GRAVITY = 460.0f;                        // px/s²
    static constexpr float MAX_FALL = 260.0f;                       // px/s
    static constexpr float REST_OFFSET = 8.0f;                      // px: a resting token's centre above the floor
    static constexpr float BOB_AMPLITUDE = 2.0f;                    // px
    static constexpr float BOB_RATE = 5.0f;                         // rad/s
    static constexpr float LIFETIME = 26.0f;                        // s, a dropped token
    static constexpr float BLINK_TAIL = 4.0f;                       // s
    static constexpr float BLINK_PERIOD = 0.24f;                    // s
    static constexpr float BLINK_SHOWN = 0.14f;                     // s of each period the picture shows
    static constexpr float RADIUS = 7.0f;                           // px, the contact circle
    static constexpr engine::Vector2 HERO_PULL_POINT{0.0f, -8.0f};  // px from the hero's origin
    static constexpr float FLOOR_PROBE_UP = 14.0f;                  // px above the token
    static constexpr float FLOOR_PROBE_DOWN = 22.0f;

    enum class Lifetime { DROPPED, FOREVER };

    // A token of `kind` at the world point `at` with velocity `toss` (px/s), added under
    // `parent` at the end of the frame.
    static Pickup* drop(engine::Node* parent, engine::Vector2 at, std::string_view kind, engine::Vector2 toss = {},
                        Lifetime lifetime = Lifetime::DROPPED);

    Pickup();

    std::string kind = "naphtha";  // a Loadout kind
    engine::Vector2 velocity;      // px/s

    bool is_resting() const { return _resting; }
    bool is_taken() const { return _taken; }
    bool is_permanent() const { return _permanent; }
    float age() const { return _age; }
    PickupBadge* picture() const { return _picture; }

    // Sleeper: a pickup placed for good and resting, which only bobs; it wakes with its clocks
    // run on. A dropped one never sleeps: its lifetime runs out wherever it lies.
    bool may_sleep() const override;
    void wake_up(const SleptTime& slept) override;

protected:
    void _ready() override;
    void _physics_process(double delta) override;

private:
    void collect(engine::Node* hero);
    void fall(float delta);

    engine::Vector2 _spawn_point;
    float _clock = 0.0f;
    float _age = 0.0f;
    bool _resting = false;
    bool _taken = false;
    bool _permanent = false;
    bool _expired = false;
    PickupBadge* _picture = nullptr;
};

// A token's picture: an INK frame, a plate in the kind's body colour and its glyph in the
// kind's mark colour.
class PickupBadge : public engine::Node2D {
public:
    struct Look {
        std::string_view kind;  // empty: every other kind
        engine::Color body;
        engine::Color mark;
        std::vector<engine::Vector2> glyph;
    };
    // The look of `kind`; the last row for a kind not listed.
    static const Look& look_for(std::string_view kind);

    explicit PickupBadge(std::string_view kind);

protected:
    void _draw(engine::Canvas& canvas) override;

private:
    const Look& _look;
};
