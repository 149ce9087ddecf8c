/*
 * Sleeping drops all motion, waking keeps it; both restart the rest time.
 */
#include "engine/physics/rigid_body_2d.hpp"

namespace engine {

void RigidBody2D::set_sleeping(bool s) {
    _sleeping = s;
    _rest_time = 0.0f;
    if (s) {
        _velocity = {};
        _spin = 0.0f;
    }
}

}  // namespace engine
