/*
 * Keeps a flat mirror of the tree's collision objects and answers ray, shape and motion queries
 * from it. Objects become entries and their shapes become proxies in a broadphase grid; a change
 * merely marks an entry dirty or touched, and refresh_entry later recomputes its transform and
 * re-places its proxies. A physics step begins with sync_all and ends with another sync, the step
 * motions, the rigid bodies and then the areas, whose signals go out last. Entries, proxies and
 * watch slots are pool indices that get reused, so lists of them are checked against a node, id or
 * flag.
 */
#include "engine/physics/physics_world.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/scene_tree.hpp"
#include "engine/physics/area_2d.hpp"
#include "engine/physics/collision_shape_2d.hpp"
#include "engine/physics/rigid_body_2d.hpp"

namespace engine {

using collide::CONTACT_EPSILON;
using collide::Placed;

namespace {
constexpr float INF = std::numeric_limits<float>::infinity();

// A free slot of a pool, reused or new.
template <typename T>
int take_slot(std::vector<T>& pool, std::vector<int>& free_slots) {
    if (free_slots.empty()) {
        pool.emplace_back();
        return static_cast<int>(pool.size()) - 1;
    }
    // A reused slot may hold what its last user left, so users reset it: watch clears the list,
    // add_object assigns a fresh Entry, and free_proxy blanks a proxy before giving it back.
    int i = free_slots.back();
    free_slots.pop_back();
    return i;
}

Rect2 swept_box(const Rect2& box, Vector2 motion, float grow) {
    return box.merge(Rect2{box.position + motion, box.size}).grow(grow);
}
}  // namespace

PhysicsWorld::PhysicsWorld(SceneTree& tree) : _tree(tree) {
    _c_started = tree.physics_step_started.connect([this](double d) { physics_started(d); });
    _c_finished = tree.physics_step_finished.connect([this](double d) { physics_finished(d); });
    _c_added = tree.node_added.connect([this](Node* n) { node_added(n); });
    _c_removed = tree.node_removed.connect([this](Node* n) { node_removed(n); });
    // Objects already in the tree (the world is made on first use), parents first.
    std::vector<Node*> stack{tree.root()};
    while (!stack.empty()) {
        Node* n = stack.back();
        stack.pop_back();
        if (auto* o = dynamic_cast<CollisionObject2D*>(n)) add_object(o);
        for (int i = n->child_count(); i-- > 0;) stack.push_back(n->child(i));
    }
}

// Objects may outlive the world, so their items stop naming it as watcher and their _world goes
// back to null; otherwise a later setter or ~CollisionObject2D would call into a dead world.
PhysicsWorld::~PhysicsWorld() {
    _tree.physics_step_started.disconnect(_c_started);
    _tree.physics_step_finished.disconnect(_c_finished);
    _tree.node_added.disconnect(_c_added);
    _tree.node_removed.disconnect(_c_removed);
    for (Entry& e : _entries)
        if (e.node) {
            for (const auto& link : e.chain) unwatch(link.first, static_cast<int>(&e - _entries.data()));
            for (int p : e.proxies)
                if (_proxies[p].node) unwatch(_proxies[p].node, static_cast<int>(&e - _entries.data()));
            e.node->_world = nullptr;
            e.node->_entry = -1;
        }
}

// An item has room for one watcher and one slot number, so entries that depend on the same item
// share a slot. A body with a hitbox area below it has two entries in its slot, and setting the
// body's transform touches both.
void PhysicsWorld::watch(const CanvasItem* item, int e) {
    uint32_t slot;
    if (item->transform_watch() == this) {
        slot = item->transform_watch_slot();
    } else {
        slot = static_cast<uint32_t>(take_slot(_watched, _free_watched));
        _watched[slot].entries.clear();
        item->set_transform_watch(this, slot);
    }
    _watched[slot].entries.push_back(e);
}

void PhysicsWorld::unwatch(const CanvasItem* item, int e) {
    if (item->transform_watch() != this) return;
    const uint32_t slot = item->transform_watch_slot();
    std::vector<int>& entries = _watched[slot].entries;
    auto it = std::find(entries.begin(), entries.end(), e);
    if (it != entries.end()) entries.erase(it);
    if (entries.empty()) {
        item->set_transform_watch(nullptr, 0);
        _free_watched.push_back(static_cast<int>(slot));
    }
}

void PhysicsWorld::transform_set(uint32_t slot) {
    for (int e : _watched[slot].entries) {
        Entry& en = _entries[e];
        if (en.touched) continue;
        en.touched = true;
        _touched.push_back(e);
    }
}

// Membership

void PhysicsWorld::node_added(Node* node) {
    if (auto* o = dynamic_cast<CollisionObject2D*>(node)) {
        add_object(o);
    } else if (auto* s = dynamic_cast<CollisionShape2D*>(node)) {
        if (auto* owner = dynamic_cast<CollisionObject2D*>(s->parent())) object_changed(owner);
    }
}

void PhysicsWorld::node_removed(Node* node) {
    if (auto* o = dynamic_cast<CollisionObject2D*>(node)) {
        remove_object(o);
        return;
    }
    auto* s = dynamic_cast<CollisionShape2D*>(node);
    if (!s) return;
    auto* owner = dynamic_cast<CollisionObject2D*>(s->parent());
    int e = entry_of(owner);
    if (e < 0) return;
    // The shape may be destroyed before the next flush: let go of it now.
    for (int p : _entries[e].proxies)
        if (_proxies[p].node == s) {
            shape_left(p);
            unwatch(s, e);
            // With node null, free_proxy skips the unwatch during the later rebuild, and place and
            // refresh_entry pass the proxy over, so the departed shape is not touched again.
            _proxies[p].node = nullptr;
            _proxies[p].enabled = false;
            _grid.remove(p);
        }
    object_changed(owner);
}

int PhysicsWorld::entry_of(const CollisionObject2D* object) const {
    return object && object->_world == this ? object->_entry : -1;
}

void PhysicsWorld::add_object(CollisionObject2D* object) {
    if (!object || object->_world == this || !object->is_inside_tree()) return;
    int e = take_slot(_entries, _free_entries);
    _stale.resize(_entries.size());
    _stale[static_cast<size_t>(e)] = 1;
    Entry& en = _entries[e];
    en = Entry{};
    en.node = object;
    en.id = object->object_id();
    // Serials grow in order of joining and, unlike entry indices, are not reused, so they settle
    // ties the same way whichever slot an object got.
    en.serial = _next_serial++;
    object->_world = this;
    object->_entry = e;
    ++_live;
    // The nearest collision object above becomes the parent; plain nodes in between are skipped.
    // translate follows these links to carry, say, a hitbox along with its body.
    for (Node* p = object->parent(); p; p = p->parent()) {
        int pe = entry_of(dynamic_cast<CollisionObject2D*>(p));
        if (pe >= 0) {
            en.parent = pe;
            _entries[pe].children.push_back(e);
            break;
        }
    }
    // The chain runs from the object up through the items it is placed by. One that is not a
    // Node2D puts the entry in _always, so sync_all recomputes it every time instead of waiting
    // for a touch.
    for (const CanvasItem* item = object; item; item = item->parent_item()) {
        en.chain.emplace_back(item, dynamic_cast<const Node2D*>(item));
        if (!en.chain.back().second) en.always = true;
        watch(item, e);
    }
    if (en.always) _always.push_back(e);
    if (object->body_kind() == BodyKind::AREA) _areas.push_back(e);
    if (object->body_kind() == BodyKind::RIGID) _rigids.push_back(e);
    refresh_entry(e);
    // Starting the mark where the object stands keeps its placement from counting as motion: one
    // that joins at (300, 50) and stays put gets a step motion of 0, not (300, 50).
    _entries[e].step_mark = _entries[e].xform.origin;
}

void PhysicsWorld::remove_object(CollisionObject2D* object) {
    int e = entry_of(object);
    if (e < 0) return;
    Entry& en = _entries[e];
    for (int p : en.proxies) free_proxy(p);
    for (const auto& link : en.chain) unwatch(link.first, e);
    if (en.always) std::erase(_always, e);
    if (en.parent >= 0) std::erase(_entries[en.parent].children, e);
    for (int c : en.children) _entries[c].parent = -1;
    std::erase(_areas, e);
    std::erase(_rigids, e);
    std::erase(_dirty, e);
    // No area keeps a pointer to what left.
    for (int a : _areas) {
        auto* area = static_cast<Area2D*>(_entries[a].node);
        std::erase(area->_bodies, object);
        std::erase(area->_areas, object);
    }
    if (auto* area = dynamic_cast<Area2D*>(object)) {
        area->_bodies.clear();
        area->_areas.clear();
    }
    object->_world = nullptr;
    object->_entry = -1;
    // The blank Entry has a null node, which marks the slot as free. Its index may still sit in
    // _touched or _in_motion; the loops over those lists test node and flag and pass it by.
    en = Entry{};
    _free_entries.push_back(e);
    --_live;
}

// Queues the object for a full rebuild; nothing is recomputed here. Flag and list go together: an
// entry flagged dirty but missing from the list would not be queued again.
void PhysicsWorld::object_changed(CollisionObject2D* object) {
    int e = entry_of(object);
    if (e < 0) return;
    if (!_entries[e].dirty) {
        _entries[e].dirty = true;
        _dirty.push_back(e);
    }
}

// Placement

void PhysicsWorld::shape_left(int p) {
    Proxy& px = _proxies[p];
    if (px.entry >= 0) _stale[static_cast<size_t>(px.entry)] = 1;
    // The areas that saw it where it stood look again.
    if (px.looked_in && !_all_areas_stale) {
        if (_gone_boxes.size() >= MOST_MOVED)
            _all_areas_stale = true;
        else
            _gone_boxes.push_back(px.looked);
    }
    px.looked_in = false;
}

void PhysicsWorld::note_moved(int p) {
    Proxy& px = _proxies[p];
    if (px.moved || _all_areas_stale) return;
    // Past this many (a world whose steps do not run) the areas simply all look again.
    if (_moved_proxies.size() >= MOST_MOVED) {
        _all_areas_stale = true;
        return;
    }
    // The flag lists a proxy once however often it moves before the areas look. free_proxy resets
    // it, which is how update_areas knows that a listed index has since been freed.
    px.moved = true;
    _moved_proxies.push_back(p);
}

void PhysicsWorld::free_proxy(int p) {
    shape_left(p);
    if (_proxies[p].node) unwatch(_proxies[p].node, _proxies[p].entry);
    _grid.remove(p);
    _proxies[p] = Proxy{};
    _free_proxies.push_back(p);
}

void PhysicsWorld::rebuild_proxies(int e) {
    Entry& en = _entries[e];
    for (int p : en.proxies) free_proxy(p);
    en.proxies.clear();
    // What the areas filter by, as it stands now (any change of it passes through here).
    const uint32_t layer = en.node->collision_layer();
    const bool area = en.node->is_area(), detectable = !area || area_detectable(en);
    int index = 0;
    for (int i = 0; i < en.node->child_count(); ++i) {
        auto* s = dynamic_cast<CollisionShape2D*>(en.node->child(i));
        if (!s || !s->is_inside_tree()) continue;
        int p = take_slot(_proxies, _free_proxies);
        _proxies[p].entry = e;
        _proxies[p].area = area;
        _proxies[p].layer = layer;
        _proxies[p].detectable = detectable;
        // Counts shape children alone, so it can differ from the child index: with children
        // sprite, shape, shape the two shapes get 0 and 1.
        _proxies[p].shape_index = index++;
        _proxies[p].node = s;
        _entries[e].proxies.push_back(p);
        watch(s, e);
    }
    // The proxies freed above have left the grid, so an enabled shape is placed as a newcomer here
    // and noted as moved, even if its box is the same as before.
    for (int p : _entries[e].proxies) place(p, _entries[e].xform);
}

void PhysicsWorld::place(int p, const Transform2D& body_xform) {
    Proxy& px = _proxies[p];
    CollisionShape2D* s = px.node;
    if (!s) return;
    const bool was_in = _grid.contains(p);
    const Placed was = px.placed;
    px.local_position = s->position();
    px.local_rotation = s->rotation();
    px.local_scale = s->scale();
    px.version = s->version();
    px.one_way = s->is_one_way_collision();
    px.one_way_margin = s->one_way_collision_margin();
    px.enabled = s->shape().has_value() && !s->is_disabled();
    if (!px.enabled) {
        // A shape that has just been switched off is news to the areas around it, so it is noted
        // as it leaves the grid. One that was already off needs no look.
        if (was_in) placed_anew(p);
        _grid.remove(p);
        return;
    }
    // Position and scale carry through; rotation turns the offset only.
    Transform2D t = body_xform * s->local_transform();
    // The lengths of the transformed axes give the scale without the rotation: a 10 by 20
    // rectangle under scale (2, 1) gets half extents (10, 10).
    Vector2 stretch{t.x.length(), t.y.length()};
    const Shape2D& shape = *s->shape();
    px.placed.kind = shape.kind;
    px.placed.center = t.origin;
    if (shape.kind == Shape2D::Kind::RECTANGLE) {
        px.placed.half = shape.half_extents() * stretch;
    } else {
        float r = shape.radius * std::max(stretch.x, stretch.y);
        px.placed.half = {r, r};
    }
    // An unchanged box wakes no area and leaves the grid alone. The one-way settings were already
    // copied above, so they take effect on this path too.
    if (was_in && was.kind == px.placed.kind && was.center == px.placed.center && was.half == px.placed.half) return;
    placed_anew(p);
    _grid.move(p, px.placed.bounds());
}

void PhysicsWorld::placed_anew(int p) {
    // Its own overlaps, and those of the areas around where it stood or stands, are looked at again.
    _stale[static_cast<size_t>(_proxies[p].entry)] = 1;
    note_moved(p);
}

namespace {
Transform2D local_of(const CanvasItem* item, const Node2D* n2d) {
    if (!n2d) return item->local_transform();
    // Most nodes of a level are not turned: skip the trigonometry for them.
    if (n2d->rotation() != 0.0f) return n2d->local_transform();
    Transform2D t;
    Vector2 s = n2d->scale();
    t.x = {s.x, 0.0f};
    t.y = {0.0f, s.y};
    t.origin = n2d->position();
    return t;
}
}  // namespace

// Each step up multiplies the parent's transform on the left. Starting at 1 gives the transform of
// what the object hangs under, which translate inverts to turn a world position into a local one.
Transform2D PhysicsWorld::chain_transform(const Entry& en, size_t from) const {
    // As CanvasItem::global_transform: a top-level item ignores what is above it.
    if (from >= en.chain.size()) return {};
    auto [item, n2d] = en.chain[from];
    Transform2D t = local_of(item, n2d);
    if (item->is_top_level()) return t;
    for (size_t i = from + 1; i < en.chain.size(); ++i) {
        auto [up, up2d] = en.chain[i];
        t = local_of(up, up2d) * t;
        if (up->is_top_level()) break;
    }
    return t;
}

void PhysicsWorld::refresh_entry(int e) {
    Entry& en = _entries[e];
    // Nothing it is placed by was set since it was last placed (its items would have told):
    // it stands where it stood.
    if (!en.dirty && !en.touched && !en.always) return;
    en.touched = false;
    Transform2D x = chain_transform(en);
    bool moved = !(x == en.xform);
    en.xform = x;
    if (moved && !en.in_motion) {
        en.in_motion = true;
        _in_motion.push_back(e);
    }
    // rebuild_proxies places from en.xform, so the new transform has to be stored before this. It
    // places every shape, which makes the check per shape below needless.
    if (en.dirty) {
        en.dirty = false;
        rebuild_proxies(e);
        return;
    }
    for (int p : en.proxies) {
        Proxy& px = _proxies[p];
        CollisionShape2D* s = px.node;
        if (!s) continue;
        bool local_same = s->position() == px.local_position && s->rotation() == px.local_rotation &&
            s->scale() == px.local_scale && s->version() == px.version;
        if (moved || !local_same) place(p, x);
    }
}

void PhysicsWorld::refresh(CollisionObject2D* object) {
    int e = entry_of(object);
    if (e >= 0) refresh_entry(e);
}

void PhysicsWorld::sync_all() {
    // What was set, changed or cannot be watched, in the order of the entries (as a look at
    // every entry would place them).
    std::vector<int>& due = _sync_scratch;
    due.clear();
    for (int e : _dirty)
        if (_entries[e].node && _entries[e].dirty) due.push_back(e);
    for (int e : _touched)
        if (_entries[e].node && _entries[e].touched) due.push_back(e);
    due.insert(due.end(), _always.begin(), _always.end());
    _dirty.clear();
    _touched.clear();
    std::sort(due.begin(), due.end());
    due.erase(std::unique(due.begin(), due.end()), due.end());
    for (int e : due)
        if (_entries[e].node) refresh_entry(e);
}

// Handles queued rebuilds, such as a new shape or layer, but not plain moves. Those stay in
// _touched until the next sync_all or a refresh of that object, so queries within a step see it
// where it was last placed.
void PhysicsWorld::flush_dirty() {
    while (!_dirty.empty()) {
        int e = _dirty.back();
        _dirty.pop_back();
        if (_entries[e].node && _entries[e].dirty) refresh_entry(e);
    }
}

void PhysicsWorld::ensure_synced() {
    // Inside a step the world already looked at the start; outside one (a query from a frame
    // step or from _ready) it looks now.
    if (_tree.is_in_physics_step())
        flush_dirty();
    else
        sync_all();
}

// Filters

bool PhysicsWorld::proxy_is_solid_for(const Proxy& p, uint32_t mask, Solids solids) const {
    if (!p.enabled) return false;
    const Entry& en = _entries[p.entry];
    BodyKind k = en.node->body_kind();
    // Areas and rigid bodies block nobody, so rigid bodies pass through each other; STILL_BODIES
    // leaves out characters too. The given mask is tested against the other's layer, and the
    // other's own mask plays no part.
    if (k == BodyKind::AREA || k == BodyKind::RIGID) return false;
    if (solids == Solids::STILL_BODIES && k == BodyKind::CHARACTER) return false;
    return (en.node->collision_layer() & mask) != 0;
}

bool PhysicsWorld::area_detectable(const Entry& e) const {
    return static_cast<const Area2D*>(e.node)->is_monitorable();
}

bool PhysicsWorld::excluded(const std::vector<ObjectId>& exclude, const Entry& e) const {
    return !exclude.empty() && std::find(exclude.begin(), exclude.end(), e.id) != exclude.end();
}

// Queries

std::optional<RayHit> PhysicsWorld::intersect_ray(const RayQuery& q) {
    ensure_synced();
    Vector2 delta = q.to - q.from;
    struct Best {
        float t = INF;
        uint64_t serial = 0;
        int shape = 0;
        int entry = -1;
        Vector2 normal;
    } best;
    // Walk the segment a cell at a time and stop at the first piece with a hit in it.
    float len = delta.length();
    // At least one piece, so a ray of zero length still makes one look and the divisions below
    // have a divisor of 1 or more.
    int pieces = std::max(1, static_cast<int>(std::ceil(len / BroadphaseGrid::CELL)));
    for (int i = 0; i < pieces && best.t == INF; ++i) {
        float t0 = static_cast<float>(i) / pieces, t1 = static_cast<float>(i + 1) / pieces;
        Vector2 a = q.from + delta * t0, b = q.from + delta * t1;
        Rect2 box{Vector2{std::min(a.x, b.x), std::min(a.y, b.y)}, (b - a).abs()};
        Rect2 reach = box.grow(1.0f);
        _grid.query(reach, [&](int p) {
            const Proxy& px = _proxies[p];
            if (!px.enabled || !reach.intersects(px.placed.bounds())) return;
            const Entry& en = _entries[px.entry];
            bool area = en.node->is_area();
            if (area ? (!q.collide_with_areas || !area_detectable(en)) : !q.collide_with_bodies) return;
            if ((en.node->collision_layer() & q.collision_mask) == 0 || excluded(q.exclude, en)) return;
            float t;
            Vector2 normal;
            if (collide::contains(px.placed, q.from)) {
                if (!q.hit_from_inside) return;
                t = 0.0f;
            } else {
                auto r = collide::ray(px.placed, q.from, delta);
                if (!r) return;
                t = r->t;
                normal = r->normal;
            }
            // At equal t the object that joined first wins, then the lower shape index, so the
            // choice does not hang on the order in which the grid reports proxies.
            bool better = t < best.t ||
                (t == best.t && (en.serial < best.serial || (en.serial == best.serial && px.shape_index < best.shape)));
            if (better) best = {t, en.serial, px.shape_index, px.entry, normal};
        });
    }
    if (best.entry < 0) return std::nullopt;
    return RayHit{q.from + delta * best.t, best.normal, _entries[best.entry].node, best.shape};
}

std::vector<ShapeHit> PhysicsWorld::intersect_shape(const ShapeQuery& q) {
    ensure_synced();
    std::vector<ShapeHit> out;
    if (q.max_results <= 0) return out;
    Placed probe;
    probe.kind = q.shape.kind;
    probe.center = q.transform.origin;
    Vector2 stretch{q.transform.x.length(), q.transform.y.length()};
    if (q.shape.kind == Shape2D::Kind::RECTANGLE) {
        probe.half = q.shape.half_extents() * stretch;
    } else {
        float r = q.shape.radius * std::max(stretch.x, stretch.y);
        probe.half = {r, r};
    }
    struct Found {
        uint64_t serial;
        int shape;
        int entry;
    };
    std::vector<Found> found;
    _grid.query(probe.bounds(), [&](int p) {
        const Proxy& px = _proxies[p];
        if (!px.enabled) return;
        const Entry& en = _entries[px.entry];
        bool area = en.node->is_area();
        if (area ? (!q.collide_with_areas || !area_detectable(en)) : !q.collide_with_bodies) return;
        if ((en.node->collision_layer() & q.collision_mask) == 0 || excluded(q.exclude, en)) return;
        if (!collide::overlaps(probe, px.placed)) return;
        found.push_back({en.serial, px.shape_index, px.entry});
    });
    // Sorting brings the shapes of one object together, lowest index first, and the loop keeps the
    // first of each run. Serial and shape pairs (3, 0), (3, 2), (5, 1) give two hits, with shapes
    // 0 and 1. So max_results counts objects, not shapes.
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        return a.serial != b.serial ? a.serial < b.serial : a.shape < b.shape;
    });
    for (size_t i = 0; i < found.size() && static_cast<int>(out.size()) < q.max_results; ++i) {
        if (i > 0 && found[i].entry == found[i - 1].entry) continue;
        out.push_back({_entries[found[i].entry].node, found[i].shape});
    }
    return out;
}

// Motion

std::optional<PhysicsWorld::MotionHit> PhysicsWorld::cast_motion(int e, Vector2 motion, uint32_t mask, Solids solids,
                                                                 ObjectId ignore) {
    // Sweeps the box of each enabled shape and keeps the earliest hit over them all; at equal t
    // the lower serial wins. Nothing moves here: callers pass the result to travel_to and
    // translate.
    std::optional<MotionHit> best;
    uint64_t best_serial = 0;
    const Entry& me = _entries[e];
    for (int mp : me.proxies) {
        const Proxy& mine = _proxies[mp];
        if (!mine.enabled) continue;
        Vector2 amin = mine.placed.min(), amax = mine.placed.max();
        // Grown by a few px so one-way margins and contacts just outside the sweep count.
        Rect2 reach = swept_box(mine.placed.bounds(), motion, 4.0f);
        _grid.query(reach, [&](int p) {
            const Proxy& px = _proxies[p];
            if (px.entry == e || !reach.intersects(px.placed.bounds()) || !proxy_is_solid_for(px, mask, solids)) return;
            const Entry& other = _entries[px.entry];
            if (ignore != 0 && other.id == ignore) return;
            std::optional<collide::SweepResult> r;
            if (px.one_way) {
                // Up is negative y. If the platform rose 3 px in the last step, step_motion.y is
                // -3 and a margin of 1 becomes 4, so a body it has risen past can still land; a
                // sinking platform adds nothing.
                float rise = std::max(0.0f, -other.step_motion.y);
                r = collide::sweep_one_way(amin, amax, motion, px.placed.min(), px.placed.max(),
                                           px.one_way_margin + rise);
            } else {
                r = collide::sweep(amin, amax, motion, px.placed.min(), px.placed.max());
            }
            if (!r) return;
            if (best && (r->t > best->t || (r->t == best->t && other.serial >= best_serial))) return;
            Vector2 normal = r->axis == 0 ? Vector2{motion.x > 0.0f ? -1.0f : 1.0f, 0.0f}
                                          : Vector2{0.0f, motion.y > 0.0f ? -1.0f : 1.0f};
            best = MotionHit{r->t, r->axis, r->gap, normal, px.entry, p};
            best_serial = other.serial;
        });
    }
    return best;
}

// The blocked axis takes the gap from the sweep instead of m * t, which could be off by rounding.
// Falling 40 with t 0.25 and gap 10 gives a travel.y of exactly 10; the other axis keeps its share
// of the motion.
Vector2 PhysicsWorld::travel_to(const MotionHit& hit, Vector2 m) {
    Vector2 travel = m * hit.t;
    // Land exactly on the contact, so a resting body sits on the floor to the pixel.
    if (hit.axis == 0)
        travel.x = m.x > 0.0f ? hit.gap : -hit.gap;
    else
        travel.y = m.y > 0.0f ? hit.gap : -hit.gap;
    return travel;
}

void PhysicsWorld::translate(int e, Vector2 delta) {
    if (delta.x == 0.0f && delta.y == 0.0f) return;
    Entry& en = _entries[e];
    Vector2 target = en.xform.origin + delta;
    bool free_standing = en.node->is_top_level() || en.chain.size() < 2;
    // The node stores a position relative to its parent, so the world target goes through the
    // inverse of the chain above: under an unscaled parent at (100, 0), target (150, 20) is stored
    // as (50, 20). Top-level items and those with nothing above take the target as it is.
    en.node->set_position(free_standing ? target : chain_transform(en, 1).affine_inverse().xform(target));
    // The object and what hangs under it (a body's hitbox) now stand elsewhere.
    std::vector<int> stack{e};
    while (!stack.empty()) {
        int c = stack.back();
        stack.pop_back();
        refresh_entry(c);
        for (int k : _entries[c].children) stack.push_back(k);
    }
}

Vector2 PhysicsWorld::depenetrate(int e, uint32_t mask, Solids solids) {
    Vector2 total;
    // Each round undoes one overlap and then measures again, since a push out of one solid may
    // lead into another. After four rounds it gives up, so a wedged body can keep some overlap.
    for (int iteration = 0; iteration < 4; ++iteration) {
        Vector2 push;
        uint64_t push_serial = 0;
        for (int mp : _entries[e].proxies) {
            const Proxy& mine = _proxies[mp];
            if (!mine.enabled) continue;
            Vector2 amin = mine.placed.min(), amax = mine.placed.max();
            Rect2 mine_box = mine.placed.bounds();
            _grid.query(mine_box, [&](int p) {
                const Proxy& px = _proxies[p];
                // One-way shapes do not push, or a body rising through a platform would be thrown
                // out of it.
                if (px.entry == e || px.one_way || !mine_box.intersects(px.placed.bounds()) ||
                    !proxy_is_solid_for(px, mask, solids))
                    return;
                Vector2 bmin = px.placed.min(), bmax = px.placed.max();
                // How far to go to get clear on each side. With the body's bottom at 102 and the
                // floor's top at 100, up is 2; if the other three are 10 or more, the push is (0,
                // -2).
                float left = amax.x - bmin.x, right = bmax.x - amin.x;  // push distances
                float up = amax.y - bmin.y, down = bmax.y - amin.y;
                float px_pen = std::min(left, right), py_pen = std::min(up, down);
                // Touching does not count as overlap: a body that rests on the floor, in by no
                // more than CONTACT_EPSILON, is left where it is.
                if (px_pen <= CONTACT_EPSILON || py_pen <= CONTACT_EPSILON) return;
                const Entry& other = _entries[px.entry];
                if (push_serial != 0 && other.serial >= push_serial) return;
                // The shallower way out; on a tie, up (a grown body stands on the floor).
                if (py_pen <= px_pen)
                    push = {0.0f, up <= down ? -up : down};
                else
                    push = {left <= right ? -left : right, 0.0f};
                push_serial = other.serial;
            });
        }
        if (push_serial == 0) break;
        translate(e, push);
        total += push;
    }
    return total;
}

// Rigid bodies

void PhysicsWorld::integrate_rigid(int e, double delta) {
    auto* body = static_cast<RigidBody2D*>(_entries[e].node);
    float dt = static_cast<float>(delta);
    uint32_t mask = body->collision_mask();
    // A sleeper costs one downward cast of 1 px per step. While that finds a still body, the rest
    // is skipped; when it finds none, the body wakes and falls in this same step.
    if (body->_sleeping) {
        // Asleep on a floor: wake when the floor has gone.
        if (!cast_motion(e, {0.0f, 1.0f}, mask, Solids::STILL_BODIES))
            body->_sleeping = false;
        else
            return;
    }
    Vector2 v = body->_velocity;
    v.y += _gravity * body->_gravity_scale * dt;
    depenetrate(e, mask, Solids::STILL_BODIES);
    Vector2 motion = v * dt;
    bool on_floor = false;
    // Handles up to four contacts a step, such as sliding along a floor into a wall; motion left
    // after the fourth is dropped.
    for (int i = 0; i < 4 && (motion.x != 0.0f || motion.y != 0.0f); ++i) {
        auto hit = cast_motion(e, motion, mask, Solids::STILL_BODIES);
        if (!hit) {
            translate(e, motion);
            break;
        }
        Vector2 travel = travel_to(*hit, motion);
        translate(e, travel);
        Vector2 n = hit->normal;
        float vn = v.dot(n);
        if (n.y < 0.0f) on_floor = true;
        if (vn < 0.0f) {
            float into = -vn;
            // Contacts slower than REST_SPEED do not bounce, so the body can settle. For a faster
            // one at 200 with bounce 0.5 the impulse is 300, which turns 200 into the surface to
            // 100 away from it.
            float impulse = into < RigidBody2D::REST_SPEED ? into : into * (1.0f + body->_bounce);
            v += n * impulse;
            // Friction takes up to friction × impulse off the speed along the surface.
            Vector2 tangent{-n.y, n.x};
            float vt = v.dot(tangent);
            // Capped at the sliding speed itself, so friction can stop the slide but not reverse
            // it. Impulse 300 with friction 0.2 takes off at most 60.
            float cut = std::min(std::abs(vt), body->_friction * impulse);
            v -= tangent * (vt > 0.0f ? cut : -cut);
            body->_spin *= std::max(0.0f, 1.0f - body->_friction);
        }
        // The rest of the step follows the new velocity, along the contact.
        float left = 1.0f - hit->t;
        motion = v * dt * left;
        if (motion.dot(n) < 0.0f) motion -= n * motion.dot(n);
    }
    body->_velocity = v;
    body->set_rotation(body->rotation() + body->_spin * dt);
    // Rest time must build up without a break: one step off the floor or at speed sets it back to
    // 0. Falling asleep clears velocity and spin, so waking starts from a standstill.
    if (on_floor && body->_can_sleep && v.length() < RigidBody2D::SLEEP_SPEED) {
        body->_rest_time += dt;
        if (body->_rest_time >= RigidBody2D::SLEEP_TIME) {
            body->_sleeping = true;
            body->_velocity = {};
            body->_spin = 0.0f;
        }
    } else {
        body->_rest_time = 0.0f;
    }
}

void PhysicsWorld::physics_started(double delta) {
    _step_delta = delta;
    sync_all();
}

void PhysicsWorld::physics_finished(double delta) {
    sync_all();
    // Only what moved since the last step, or moved over it, has a motion to work out.
    std::vector<int>& due = _sync_scratch;
    due.swap(_in_motion);
    _in_motion.clear();
    std::sort(due.begin(), due.end());
    due.erase(std::unique(due.begin(), due.end()), due.end());
    for (int e : due) {
        Entry& en = _entries[e];
        if (!en.node || !en.in_motion) continue;
        // An entry that moved 4 px gets a step motion of 4 and stays listed; if it then stands
        // still, the next step gives it 0 and drops it. Without that extra round it would keep the
        // old motion.
        en.step_motion = en.xform.origin - en.step_mark;
        en.step_mark = en.xform.origin;
        en.in_motion = en.step_motion.x != 0.0f || en.step_motion.y != 0.0f;
        if (en.in_motion) _in_motion.push_back(e);
    }
    due.clear();
    // The id paired with each index shows whether the slot still belongs to the same object when
    // its turn comes. Rigid bodies move after the step motions are taken, so their travel here
    // counts in the next step's.
    std::vector<std::pair<int, ObjectId>> rigids;
    for (int e : _rigids) rigids.emplace_back(e, _entries[e].id);
    for (auto [e, id] : rigids)
        if (_entries[e].id == id && _entries[e].node->can_process()) integrate_rigid(e, delta);
    update_areas();
}

// Areas

void PhysicsWorld::update_areas() {
    struct Change {
        ObjectId area;
        ObjectId other;
        bool other_is_area;
        bool entered;
    };
    std::vector<Change> changes;
    // Only an area that changed, or near which something moved (came, went, was switched),
    // can find other than it found last time; the others keep their lists as they are.
    auto mark = [&](const Rect2& box) {
        _grid.query(box.grow(1.0f), [&](int q) {
            if (_proxies[q].area) _stale[static_cast<size_t>(_proxies[q].entry)] = 1;
        });
    };
    // The move lists may be incomplete in this case, so all areas are due, and each proxy's record
    // of where it was last seen is brought up to date as if visited.
    if (_all_areas_stale) {
        for (int a : _areas) _stale[static_cast<size_t>(a)] = 1;
        for (size_t p = 0; p < _proxies.size(); ++p) {
            _proxies[p].moved = false;
            _proxies[p].looked_in = _grid.contains(static_cast<int>(p));
            _proxies[p].looked = _proxies[p].placed.bounds();
        }
        _all_areas_stale = false;
    } else {
        for (const Rect2& box : _gone_boxes) mark(box);
        for (int p : _moved_proxies) {
            Proxy& px = _proxies[p];
            if (!px.moved) continue;  // freed since
            px.moved = false;
            // A shape last seen at x 0 to 10 and now at 40 to 50 is marked with one box from 0 to
            // 50, which also wakes the areas in between.
            const bool in = _grid.contains(p);
            const Rect2 now = px.placed.bounds();
            // One look over where it stood when the areas last looked and where it stands.
            if (px.looked_in || in) mark(px.looked_in && in ? px.looked.merge(now) : in ? now : px.looked);
            px.looked = now;
            px.looked_in = in;
        }
    }
    _gone_boxes.clear();
    _moved_proxies.clear();
    for (int a : _areas) {
        Entry& ae = _entries[a];
        if (!_stale[static_cast<size_t>(a)]) continue;
        auto* area = static_cast<Area2D*>(ae.node);
        // Paused: its lists stand still (and it stays due for a look).
        if (!area->can_process()) continue;
        _stale[static_cast<size_t>(a)] = 0;
        std::vector<int>& found = _scratch;
        found.clear();
        // An area that does not monitor or has mask 0 finds nothing, so whatever its lists still
        // held is reported as exited.
        if (area->_monitoring && area->collision_mask() != 0) {
            uint32_t mask = area->collision_mask();
            for (int mp : ae.proxies) {
                const Proxy& mine = _proxies[mp];
                if (!mine.enabled) continue;
                _grid.query(mine.placed.bounds(), [&](int p) {
                    const Proxy& px = _proxies[p];
                    if (!px.enabled || px.entry == a) return;
                    if ((px.layer & mask) == 0 || !px.detectable) return;
                    if (!collide::overlaps(mine.placed, px.placed)) return;
                    found.push_back(px.entry);
                });
            }
        }
        // Each object has its own serial, so equal indices end up side by side and unique can drop
        // objects found through several shapes. This also sets the order of the lists and of the
        // signals made from them.
        std::sort(found.begin(), found.end(), [&](int x, int y) { return _entries[x].serial < _entries[y].serial; });
        found.erase(std::unique(found.begin(), found.end()), found.end());
        // The lists are made in buffers kept from area to area: no allocation once they have grown.
        std::vector<PhysicsBody2D*>& bodies = _found_bodies;
        std::vector<Area2D*>& areas = _found_areas;
        bodies.clear();
        areas.clear();
        for (int f : found) {
            if (_entries[f].node->is_area())
                areas.push_back(static_cast<Area2D*>(_entries[f].node));
            else
                bodies.push_back(static_cast<PhysicsBody2D*>(_entries[f].node));
        }
        // Records what is in `from` but not in `against`. Old against new gives exits, new against
        // old gives entries: old {A, B} and new {B, C} yield A exited and C entered.
        auto diff = [&](const auto& from, const auto& against, bool is_area, bool entered) {
            for (auto* o : from)
                if (std::find(against.begin(), against.end(), o) == against.end())
                    changes.push_back({ae.id, o->object_id(), is_area, entered});
        };
        diff(area->_bodies, bodies, false, false);
        diff(area->_areas, areas, true, false);
        diff(bodies, area->_bodies, false, true);
        diff(areas, area->_areas, true, true);
        // Swapped after the four comparisons, which need the old lists, and before any signal goes
        // out, so listeners see the new lists of all areas.
        area->_bodies.swap(bodies);
        area->_areas.swap(areas);
    }
    // Signals last, from ids: a listener may free or move anything.
    for (const Change& c : changes) {
        auto* area = dynamic_cast<Area2D*>(Object::from_id(c.area));
        Object* other = Object::from_id(c.other);
        if (!area || !other) continue;
        if (c.other_is_area) {
            auto* o = dynamic_cast<Area2D*>(other);
            if (!o) continue;
            (c.entered ? area->area_entered : area->area_exited).emit(o);
        } else {
            auto* o = dynamic_cast<PhysicsBody2D*>(other);
            if (!o) continue;
            (c.entered ? area->body_entered : area->body_exited).emit(o);
        }
    }
}

}  // namespace engine
