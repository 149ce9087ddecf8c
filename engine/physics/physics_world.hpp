#pragma once
// PhysicsWorld: the bodies, areas and shapes of one SceneTree (tree.ext<PhysicsWorld>()), and
// the ray and shape queries on them. Units: px, px/s, seconds.
//
// Each physics step of the tree:
//   step started   the world looks at where every object stands now;
//   nodes' steps   move_and_slide and queries: they see objects where they stood at the start
//                  of the step, or where move_and_slide / force_update_transform put them since;
//   step finished  the world looks again, moves rigid bodies, works out area overlaps and
//                  sends the area signals.
// Objects join the world when they enter the tree and leave it when they exit, so a query
// never returns a freed object. Result lists come in the order objects joined the world.
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/canvas_item.hpp"
#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/core/signal.hpp"
#include "engine/physics/broadphase_grid.hpp"
#include "engine/physics/collide.hpp"
#include "engine/physics/shape_2d.hpp"

namespace engine {

class SceneTree;
class Node;
class CanvasItem;
class Node2D;
class CollisionObject2D;
class CollisionShape2D;
class CharacterBody2D;
class RigidBody2D;
class PhysicsBody2D;
class Area2D;

inline constexpr uint32_t ALL_LAYERS = 0xFFFFFFFFu;

struct RayQuery {
    Vector2 from;  // px, world
    Vector2 to;    // px, world
    uint32_t collision_mask = ALL_LAYERS;
    bool collide_with_bodies = true;
    bool collide_with_areas = false;  // monitorable areas only
    // A ray starting inside a shape reports it at `from` with a zero normal; otherwise
    // shapes around the start are passed through.
    bool hit_from_inside = false;
    std::vector<ObjectId> exclude;
};

struct RayHit {
    Vector2 position;                       // px, world
    Vector2 normal;                         // unit, facing the ray; zero for a hit from inside
    CollisionObject2D* collider = nullptr;  // valid until something is freed
    int shape = 0;
};

struct ShapeQuery {
    Shape2D shape;
    Transform2D transform;  // where the shape's centre goes (position and scale count)
    uint32_t collision_mask = ALL_LAYERS;
    bool collide_with_bodies = true;
    bool collide_with_areas = false;  // monitorable areas only
    int max_results = 32;
    std::vector<ObjectId> exclude;
};

struct ShapeHit {
    CollisionObject2D* collider = nullptr;  // one result per object
    int shape = 0;                          // its first shape that overlaps
};

class PhysicsWorld final : private TransformWatch {
public:
    static constexpr float DEFAULT_GRAVITY = 980.0f;  // px/s², downward

    explicit PhysicsWorld(SceneTree& tree);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    float gravity() const { return _gravity; }
    void set_gravity(float px_per_s2) { _gravity = px_per_s2; }
    // Delta of the current physics step (or the last one; 1/60 s before any), s.
    double step_delta() const { return _step_delta; }

    // The nearest hit along the segment; ties go to the object that joined first.
    std::optional<RayHit> intersect_ray(const RayQuery& query);
    // Objects whose shapes overlap the query shape (touching edges do not), at most max_results.
    std::vector<ShapeHit> intersect_shape(const ShapeQuery& query);

    // Makes the world see the object where it stands now.
    void refresh(CollisionObject2D* object);
    size_t object_count() const { return _live; }

    // Used by the nodes of engine/physics.
    void add_object(CollisionObject2D* object);
    void remove_object(CollisionObject2D* object);
    void object_changed(CollisionObject2D* object);

private:
    friend class CharacterBody2D;

    struct Proxy {
        int entry = -1;
        int shape_index = 0;
        CollisionShape2D* node = nullptr;  // null once the shape left
        collide::Placed placed;
        bool enabled = false;  // has a shape and is not disabled
        bool one_way = false;
        float one_way_margin = 0.0f;
        // The shape node's local state when last placed, to notice changes made by hand.
        Vector2 local_position;
        float local_rotation = 0.0f;
        Vector2 local_scale;
        uint32_t version = 0;
        // What areas filter by, as of the owner's last rebuild (its layer and switches rebuild it).
        bool area = false;       // of an area
        bool detectable = true;  // a body, or a monitorable area
        uint32_t layer = 0;
        // Where the areas last saw it (and whether it was in the grid then); moved since.
        Rect2 looked;
        bool looked_in = false;
        bool moved = false;
    };
    struct Entry {
        CollisionObject2D* node = nullptr;  // null: a free slot
        ObjectId id = 0;
        uint64_t serial = 0;
        Transform2D xform;
        Vector2 step_mark;       // origin at the end of the last step
        Vector2 step_motion;     // how far it moved over the last step (px)
        bool in_motion = false;  // moved since the last step ended, or over it (in _in_motion)
        bool dirty = true;
        bool touched = false;  // an item it is placed by was set since it was last placed
        bool always = false;   // placed by an item that is no Node2D (not watched): looked at always
        std::vector<int> proxies;
        int parent = -1;  // the nearest collision object above it in the tree
        std::vector<int> children;
        // The node and its canvas-item ancestors, nearest first (Node2D pointer when it is one),
        // so its transform is found without walking the tree; valid while it is registered,
        // since any change of ancestry takes it out of the tree first.
        std::vector<std::pair<const CanvasItem*, const Node2D*>> chain;
    };
    enum class Solids { ALL_BODIES, STILL_BODIES };  // STILL_BODIES: static and animatable only
    struct MotionHit {
        float t = 0.0f;
        int axis = 0;
        float gap = 0.0f;
        Vector2 normal;
        int entry = -1;
        int proxy = -1;
    };

    void physics_started(double delta);
    void physics_finished(double delta);
    void node_added(Node* node);
    void node_removed(Node* node);

    int entry_of(const CollisionObject2D* object) const;
    void sync_all();
    void flush_dirty();
    void ensure_synced();
    void refresh_entry(int e);
    // The items an entry is placed by (its chain, its shapes) tell the world when they are set.
    void watch(const CanvasItem* item, int e);
    void unwatch(const CanvasItem* item, int e);
    void transform_set(uint32_t slot) override;
    // The global transform along the entry's chain, from link `from` upward.
    Transform2D chain_transform(const Entry& en, size_t from = 0) const;
    void rebuild_proxies(int e);
    void place(int p, const Transform2D& body_xform);
    void free_proxy(int p);
    // The proxy leaves where it stood (its owner's overlaps, and those of areas around it).
    void shape_left(int p);
    void note_moved(int p);
    void placed_anew(int p);
    bool proxy_is_solid_for(const Proxy& p, uint32_t mask, Solids solids) const;
    bool area_detectable(const Entry& e) const;
    bool excluded(const std::vector<ObjectId>& exclude, const Entry& e) const;

    // Motion primitives for character and rigid bodies.
    std::optional<MotionHit> cast_motion(int e, Vector2 motion, uint32_t mask, Solids solids, ObjectId ignore = 0);
    // Moves the object (and the collision objects under it) by `delta` px and updates the world.
    void translate(int e, Vector2 delta);
    // Pushes the object out of solids it overlaps by more than a contact; returns how far.
    Vector2 depenetrate(int e, uint32_t mask, Solids solids);
    // Where `m` gets the body along the contact of `hit`: exact on the contact axis.
    static Vector2 travel_to(const MotionHit& hit, Vector2 m);

    void integrate_rigid(int e, double delta);
    void update_areas();

    SceneTree& _tree;
    float _gravity = DEFAULT_GRAVITY;
    double _step_delta = 1.0 / 60.0;
    std::vector<Entry> _entries;
    std::vector<int> _free_entries;
    std::vector<Proxy> _proxies;
    std::vector<int> _free_proxies;
    std::vector<int> _dirty;
    // The watched items by slot, with the entries placed by each; entries touched since placed.
    struct Watched {
        std::vector<int> entries;
    };
    std::vector<Watched> _watched;
    std::vector<int> _free_watched;
    std::vector<int> _touched, _always, _sync_scratch;
    std::vector<int> _in_motion;
    std::vector<int> _areas;   // entries of areas, in joining order
    std::vector<int> _rigids;  // entries of rigid bodies, in joining order
    BroadphaseGrid _grid;
    uint64_t _next_serial = 1;
    size_t _live = 0;
    Connection _c_started, _c_finished, _c_added, _c_removed;
    std::vector<int> _scratch;
    std::vector<PhysicsBody2D*> _found_bodies;  // an area's new lists, swapped with its old ones
    std::vector<Area2D*> _found_areas;
    // Proxies placed since the areas last looked, and where those gone since stood.
    static constexpr size_t MOST_MOVED = 4096;
    std::vector<int> _moved_proxies;
    std::vector<uint8_t> _stale;  // by entry: an area whose overlaps must be worked out again
    std::vector<Rect2> _gone_boxes;
    bool _all_areas_stale = false;
};

}  // namespace engine
