#pragma once
// ActorDust: kicks up dust under a walking body, a puff when it lands from a fast fall and
// small puffs while it runs. A child of a walking actor's character body; it needs nothing
// else, and under anything but a character body it never acts. It works on physics steps
// (game time), so a paused game raises no dust. The dust goes under the body's parent (the
// mission root), at the body's feet.
#include <vector>

#include "engine/core/math.hpp"
#include "engine/core/node.hpp"
#include "src/fx/kit/juice.hpp"

namespace engine {
class CharacterBody2D;
}

class ActorDust : public engine::Node {
public:
    static constexpr const char* SCRIPT_PATH = "src/fx/actor_dust";
    static constexpr float RUN_SPEED_MIN = 55.0f;    // px/s, slowest run that raises dust
    static constexpr double STRIDE_INTERVAL = 0.19;  // s between running puffs
    static constexpr float LAND_SPEED_MIN = 170.0f;  // px/s, a slower fall lands quietly
    static constexpr float FOOT_OFFSET = 15.0f;      // px below the body's position
    static constexpr float RUN_PUFF_BACK = 4.0f;     // px behind the feet, against the facing

    ActorDust();

    // One puff to raise: `dust_land` or `dust_run` at a world point, with a facing (+1 right).
    struct Puff {
        JuicePreset preset;
        engine::Vector2 at;
        int facing = 1;
        bool operator==(const Puff&) const = default;
    };
    // One physics step of `delta` s of a body at `position` (world px) moving at `velocity`
    // (px/s, y down), standing on the floor after its last move or not: the puffs it raises.
    std::vector<Puff> step(bool grounded, engine::Vector2 velocity, engine::Vector2 position, double delta);

protected:
    void _enter_tree() override;
    void _physics_process(double delta) override;

private:
    engine::CharacterBody2D* _body = nullptr;  // its parent, when that is a character body
    bool _was_grounded = true;                 // a body placed on the ground raises no landing dust
    float _fastest_fall = 0.0f;                // px/s since it left the floor
    double _stride_left = 0.0;                 // s to the next running puff
};
