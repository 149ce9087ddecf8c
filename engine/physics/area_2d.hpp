#pragma once
// Area2D: a trigger zone. It finds the bodies on its mask's layers and, when they are
// monitorable, the areas on them, and tells when they come and go. Overlaps are worked out
// once per physics step, after every node's physics step; the signals follow for each area in
// the order areas joined the world: exits first, then entries (bodies before areas in each).
// Listeners may free or move anything; an object gone before its turn is skipped.
#include <vector>

#include "engine/core/signal.hpp"
#include "engine/physics/collision_object_2d.hpp"

namespace engine {

class Area2D : public CollisionObject2D {
public:
    Area2D() : CollisionObject2D(BodyKind::AREA, "Area2D") {}
    explicit Area2D(std::string name) : CollisionObject2D(BodyKind::AREA, std::move(name)) {}

    // Monitoring: this area looks for others (off: its lists empty at the next step, with exit
    // signals). Monitorable: others, rays and shape queries can find it ("undetectable" when off).
    // Inside a tree both switches take effect at the end of the frame, in order with the other
    // deferred calls; outside a tree at once.
    bool is_monitoring() const { return _monitoring; }
    void set_monitoring(bool on);
    bool is_monitorable() const { return _monitorable; }
    void set_monitorable(bool on);

    // What overlapped at the last physics step, in the order the objects joined the world.
    const std::vector<PhysicsBody2D*>& overlapping_bodies() const { return _bodies; }
    const std::vector<Area2D*>& overlapping_areas() const { return _areas; }
    bool has_overlapping_bodies() const { return !_bodies.empty(); }
    bool overlaps_body(const Node* body) const;
    bool overlaps_area(const Node* area) const;

    Signal<PhysicsBody2D*> body_entered;
    Signal<PhysicsBody2D*> body_exited;
    Signal<Area2D*> area_entered;
    Signal<Area2D*> area_exited;

private:
    friend class PhysicsWorld;
    bool _monitoring = true;
    bool _monitorable = true;
    std::vector<PhysicsBody2D*> _bodies;  // kept valid by the world: a leaving object is dropped
    std::vector<Area2D*> _areas;
};

}  // namespace engine
