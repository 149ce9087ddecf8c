#pragma once
// FxWatch: the watch of every object entering the mission (art in place of the placeholder
// shapes of pickups, cages, false walls and hollowed heroes, the scribe's sheets, lights on the
// warden and a banked station, launch effects of projectiles), owning what each class of
// arrival is to it, the sling stones in flight for their ricochet sparks and the shared
// cool-down of arrows and pots.
//
// Sling stones join the flights at once; every other arrival is looked at at the end of the
// frame it came in, when it has built its own children.
#include <cstdint>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "src/lib/class_memo.hpp"

namespace engine {
class Node;
class Node2D;
}  // namespace engine
class CaptiveCage;
class FalseWall;
class FxBeats;
class FxStage;
class FxWorld;
class Glandes;
class Hollowed;
class Pickup;

class FxWatch {
public:
    static constexpr double MUZZLE_COOLDOWN = 0.07;  // s of real time, arrows and pots together
    static constexpr int CAGE_W = 28;                // px, a cage's art frame
    static constexpr int CAGE_H = 44;

    FxWatch(FxStage& stage, FxWorld& world, FxBeats& beats);

    // Connected last, so it is offered every object that enters the scene from then on.
    void connect();
    // Each frame: a sling stone that turned sharply since the last frame sparks.
    void tick_glandes();

private:
    void on_node_added(engine::Node* node);
    void react_to_arrival(engine::Node* node);
    void on_projectile(engine::Node2D* shot);
    void reskin_pickup(Pickup* pickup);
    void reskin_cage(CaptiveCage* cage);
    void mark_false_wall(FalseWall* wall);
    void reskin_hollowed(Hollowed* hollowed);

    FxStage& _stage;
    FxWorld& _world;
    FxBeats& _beats;
    double _last_muzzle_at = -10.0;
    struct Flight {
        engine::Ref<Glandes> stone;
        bool has_dir = false;
        engine::Vector2 dir;  // its direction at the last frame
    };
    std::vector<Flight> _glandes;
    enum class Arrival : uint8_t { NONE, SLING_STONE, WATCHED };
    ClassMemo<Arrival> _arrivals;  // what each class of arriving node is to the watch
};
