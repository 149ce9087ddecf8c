/*
 * Switches an area's two detection flags and answers overlap questions from the lists kept by the
 * physics world.
 */
#include "engine/physics/area_2d.hpp"

#include <algorithm>

#include "engine/physics/physics_world.hpp"

namespace engine {

void Area2D::set_monitoring(bool on) {
    if (!is_inside_tree()) {
        _monitoring = on;
        return;
    }
    // Until this runs the getter still returns the old value, and the area may have left its world
    // by then.
    call_deferred([this, on] {
        _monitoring = on;
        if (world()) world()->object_changed(this);
    });
}

void Area2D::set_monitorable(bool on) {
    if (!is_inside_tree()) {
        _monitorable = on;
        return;
    }
    call_deferred([this, on] {
        _monitorable = on;
        if (world()) world()->object_changed(this);
    });
}

// Only the address is compared; the argument is never dereferenced.
bool Area2D::overlaps_body(const Node* body) const {
    return std::find(_bodies.begin(), _bodies.end(), body) != _bodies.end();
}

bool Area2D::overlaps_area(const Node* area) const {
    return std::find(_areas.begin(), _areas.end(), area) != _areas.end();
}

}  // namespace engine
