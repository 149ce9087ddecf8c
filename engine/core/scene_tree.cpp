/*
 * Builds scenes from registered factories and drives a tree of nodes frame by frame. One call to
 * step() runs zero or more fixed physics steps, then a frame step of timers, tweens and nodes,
 * then deferred calls, queued frees and a pending scene change. Both kinds of step walk sorted
 * lists that leave out nodes known not to use that step; entering nodes wait for the next
 * settling, while leaving nodes are taken out at once, even under a running walk. Input and
 * notifications go over a copy of the full order instead, checking ids so that a freed node is
 * skipped.
 */
#include "engine/core/scene_tree.hpp"

#include <algorithm>
#include <cassert>

#include "engine/core/input_event.hpp"
#include "engine/core/log.hpp"
#include "engine/core/tween.hpp"

namespace engine {

namespace {
SceneTree* g_current = nullptr;

struct RegistryData {
    std::map<std::string, SceneFactory> exact;
    std::vector<std::pair<std::string, SceneFactory>> prefixes;
};
// Built on the first call, so a registration made from a static initialiser finds it ready.
RegistryData& registry() {
    static RegistryData data;
    return data;
}
// An exact path wins over any prefix, and among prefixes the longest match wins: with "levels/"
// and "levels/boss/" registered, "levels/boss/1" goes to the second. The path must be longer than
// the prefix, so "levels/" alone matches neither.
const SceneFactory* find_factory(const std::string& path) {
    auto& r = registry();
    if (auto it = r.exact.find(path); it != r.exact.end()) return &it->second;
    const SceneFactory* best = nullptr;
    size_t best_len = 0;
    for (const auto& [prefix, f] : r.prefixes)
        if (path.size() > prefix.size() && path.compare(0, prefix.size(), prefix) == 0 && prefix.size() >= best_len) {
            best = &f;
            best_len = prefix.size();
        }
    return best;
}
}  // namespace

void SceneRegistry::register_scene(const std::string& path, SceneFactory factory) {
    registry().exact[path] = std::move(factory);
}

void SceneRegistry::register_prefix(const std::string& prefix, SceneFactory factory) {
    auto& p = registry().prefixes;
    // Replacing instead of adding keeps prefixes unique, so two matches of equal length cannot
    // occur in the lookup.
    std::erase_if(p, [&](const auto& e) { return e.first == prefix; });
    p.emplace_back(prefix, std::move(factory));
}

bool SceneRegistry::has(const std::string& path) { return find_factory(path) != nullptr; }

// Removes the exact entry only: a path that a prefix also covers still resolves afterwards.
void SceneRegistry::unregister(const std::string& path) { registry().exact.erase(path); }

std::unique_ptr<Node> SceneRegistry::instantiate(const std::string& path) {
    const SceneFactory* f = find_factory(path);
    if (!f) return nullptr;
    std::unique_ptr<Node> scene = (*f)(path);
    if (!scene) return nullptr;
    size_t slash = path.rfind('/');
    // A name given by the factory is kept; otherwise the last path segment is used, so
    // "levels/forest" is named "forest".
    if (scene->name().empty()) scene->set_name(slash == std::string::npos ? path : path.substr(slash + 1));
    scene->set_scene_path(path);
    return scene;
}

void SceneRegistry::clear() {
    registry().exact.clear();
    registry().prefixes.clear();
}

struct ScopedSceneRegistry::Saved {
    RegistryData data;
};

// Swapping with a fresh Saved leaves the registry empty for the scope. The swap in the destructor
// brings the earlier entries back, and those made inside the scope die with _saved. Nested scopes
// therefore have to end in reverse order.
ScopedSceneRegistry::ScopedSceneRegistry() : _saved(std::make_unique<Saved>()) { std::swap(_saved->data, registry()); }

ScopedSceneRegistry::~ScopedSceneRegistry() { std::swap(_saved->data, registry()); }

SceneTree* SceneTree::current() { return g_current; }
void SceneTree::set_current(SceneTree* tree) { g_current = tree; }

SceneTree::SceneTree() : _root(std::make_unique<Node>("root")) {
    _root->set_process_mode(ProcessMode::PAUSABLE);
    _cursors.reserve(8);
    // The first tree becomes the current one; a tree made while another is current does not
    // replace it.
    if (!g_current) g_current = this;
    _root->propagate_enter(this);
    _root->propagate_ready();
}

// Nodes get their exit while the whole tree still stands, and only then are they freed. Timers,
// tweens and deferred calls still waiting are dropped without running. g_current is cleared last,
// so current() still answers during the teardown.
SceneTree::~SceneTree() {
    _root->propagate_exit();
    _root.reset();
    _tweens.clear();
    _timers.clear();
    _deferred.clear();
    // Modules last: nodes may talk to them while leaving.
    while (!_ext_order.empty()) _ext_order.pop_back();
    _ext.clear();
    if (g_current == this) g_current = nullptr;
}

// Swaps at once, unlike change_scene(). The root owns the scene; _current_scene is only a weak
// reference and reads null if the scene was already freed. A null scene just removes the old one:
// the remembered path stays, so reload_current_scene() can bring it back, and scene_changed is not
// emitted.
void SceneTree::set_current_scene(std::unique_ptr<Node> scene) {
    if (Node* old = _current_scene.get()) {
        std::unique_ptr<Node> gone = _root->remove_child(old);
        gone.reset();
    }
    _current_scene = Ref<Node>();
    if (!scene) return;
    if (!scene->scene_path().empty()) _current_scene_path = scene->scene_path();
    Node* raw = _root->add_child(std::move(scene));
    _current_scene = Ref<Node>(raw);
    scene_changed.emit();
}

// Only records the request; the swap comes in flush_end_of_frame(), so the calling node may go on
// using the current scene. A later request replaces an earlier one, and an unknown path leaves an
// earlier one standing.
bool SceneTree::change_scene(const std::string& path) {
    if (!SceneRegistry::has(path)) {
        Log::error(strfmt("SceneTree: no scene '%s'; staying on the current one.", path));
        return false;
    }
    _pending_scene = path;
    _pending_reload = false;
    return true;
}

void SceneTree::reload_current_scene() {
    if (_current_scene_path.empty()) return;
    _pending_scene = _current_scene_path;
    _pending_reload = true;
}

void SceneTree::apply_scene_change() {
    if (_pending_scene.empty()) return;
    // The request is cleared before anything is torn down or built, so a change_scene() made by a
    // leaving or entering node is kept for the next flush instead of being wiped.
    std::string path = std::move(_pending_scene);
    _pending_scene.clear();
    _pending_reload = false;
    // The old scene leaves before the new one is built, so it never sees its successor.
    if (Node* old = _current_scene.get()) {
        std::unique_ptr<Node> gone = _root->remove_child(old);
        gone.reset();
        _current_scene = Ref<Node>();
    }
    // Remembered before the build, so reload_current_scene() can try again if the factory returns
    // null.
    _current_scene_path = path;
    std::unique_ptr<Node> scene = SceneRegistry::instantiate(path);
    if (!scene) {
        Log::error(strfmt("SceneTree: scene '%s' could not be built.", path));
        return;
    }
    Node* raw = _root->add_child(std::move(scene));
    _current_scene = Ref<Node>(raw);
    scene_changed.emit();
}

// Time is banked in _accumulator and spent in whole ticks: 2.5 ticks run two steps and leave half
// a tick for the next frame. The time scale changes the delta passed to a step, not how many steps
// run. Returns the number of physics steps.
int SceneTree::step(double real_delta) {
    if (real_delta < 0.0) real_delta = 0.0;
    _real_delta = real_delta;
    const double tick = 1.0 / PHYSICS_TICKS_PER_SECOND;
    _accumulator += real_delta;
    int steps = 0;
    // The small tolerance lets a tick through when rounding leaves the sum a hair short; the
    // accumulator may then end just below zero, which the clamp after the loop corrects.
    while (_accumulator + 1e-9 >= tick && steps < MAX_PHYSICS_STEPS_PER_FRAME) {
        _accumulator -= tick;
        physics_step(tick * _time_scale);
        ++steps;
    }
    // Past the cap the game slows down instead of spiralling.
    if (steps == MAX_PHYSICS_STEPS_PER_FRAME && _accumulator > tick) _accumulator = std::fmod(_accumulator, tick);
    if (_accumulator < 0.0) _accumulator = 0.0;
    process_step(real_delta * _time_scale, real_delta);
    flush_end_of_frame();
    return steps;
}

// The cached order is rebuilt only when dirty. With priorities -1, 0, 0 and 5 the result is the -1
// node, both 0 nodes as walked, then the 5 node. The reference is to a member that a later call
// may rewrite, so code that runs node callbacks copies it first.
const std::vector<Node*>& SceneTree::ordered_nodes() {
    if (_order_dirty) {
        // Tree order (parent before children), then by process priority with ties in tree
        // order. Nearly every node keeps priority 0: those stay in one run as walked, and only
        // the few others are sorted, then placed before or after the run.
        _order_stack.assign(1, _root.get());
        _order_plain.clear();
        _order_ranked.clear();
        while (!_order_stack.empty()) {
            Node* n = _order_stack.back();
            _order_stack.pop_back();
            (n->_process_priority == 0 ? _order_plain : _order_ranked).push_back(n);
            // Pushed last to first, so the first child is popped next and its whole subtree comes
            // before its sibling.
            for (size_t i = n->_children.size(); i-- > 0;) _order_stack.push_back(n->_children[i].get());
        }
        std::stable_sort(_order_ranked.begin(), _order_ranked.end(),
                         [](const Node* a, const Node* b) { return a->_process_priority < b->_process_priority; });
        auto first_after = std::find_if(_order_ranked.begin(), _order_ranked.end(),
                                        [](const Node* n) { return n->_process_priority > 0; });
        _order.assign(_order_ranked.begin(), first_after);
        _order.insert(_order.end(), _order_plain.begin(), _order_plain.end());
        _order.insert(_order.end(), first_after, _order_ranked.end());
        // Kept parallel to _order, so a holder of a copy can ask whether a node is alive without
        // touching its pointer.
        _order_ids.clear();
        _order_ids.reserve(_order.size());
        for (const Node* n : _order) _order_ids.push_back(n->object_id());
        _order_dirty = false;
    }
    return _order;
}

// Lifts the deeper node until both are at one depth, then climbs both until they share a parent,
// where the child index decides. It reads _parent, _depth and _index, so both nodes must still be
// attached.
bool SceneTree::tree_before(const Node* a, const Node* b) {
    if (a == b) return false;
    const Node* x = a;
    const Node* y = b;
    while (x->_depth > y->_depth) x = x->_parent;
    while (y->_depth > x->_depth) y = y->_parent;
    if (x == y) return a->_depth < b->_depth;  // one holds the other: the holder comes first
    while (x->_parent != y->_parent) {
        x = x->_parent;
        y = y->_parent;
    }
    return x->_index < y->_index;
}

// Must give the same order as ordered_nodes(): rebuild_walks() fills the lists from that one, and
// the binary searches and merges use this one.
bool SceneTree::process_before(const Node* a, const Node* b) {
    if (a->_process_priority != b->_process_priority) return a->_process_priority < b->_process_priority;
    return tree_before(a, b);
}

namespace {
// Node::_walk_state bits: listed in walk 0 or 1, waiting in _entered, found idle in walk 0 or 1.
constexpr uint8_t LISTED = 1, ENTERED = 4, FOUND_UNUSED = 8;
// The walk index also shifts the bits: LISTED is 1 or 2 and FOUND_UNUSED 8 or 16, leaving 4 to
// ENTERED, so the five do not overlap.
constexpr uint8_t step_bit(int which) { return which == 0 ? SceneTree::STEP_PHYSICS : SceneTree::STEP_FRAME; }
}  // namespace

// Copies what is known about the node's dynamic class into its own bits, so the set lookup is
// skipped for a bit already there.
uint8_t SceneTree::unused_steps_of(Node* node) {
    const std::type_info* type = &typeid(*node);
    for (int which = 0; which < 2; ++which)
        if (!(node->_steps_unused & step_bit(which)) && _unused_classes[which].count(type))
            node->_steps_unused |= step_bit(which);
    return node->_steps_unused;
}

// One report marks the whole class, so nodes of it that enter later are not listed for this step.
// Nodes already listed stay until they report themselves or the lists are rebuilt.
void SceneTree::step_unused(Node* node, uint8_t step) {
    const int which = step == STEP_PHYSICS ? 0 : 1;
    node->_steps_unused |= step;
    _unused_classes[which].insert(&typeid(*node));
    // Taken out of the list when no walk is under way.
    const uint8_t found = static_cast<uint8_t>(FOUND_UNUSED << which);
    // The FOUND_UNUSED bit keeps a node from being queued twice for the same walk.
    if ((node->_walk_state & (LISTED << which)) && !(node->_walk_state & found)) {
        node->_walk_state |= found;
        _found_unused.emplace_back(node, step);
    }
}

void SceneTree::unlist(int which, Node* node, bool sorted) {
    if (!(node->_walk_state & (LISTED << which))) return;
    node->_walk_state &= static_cast<uint8_t>(~(LISTED << which));
    std::vector<Node*>& list = _walk_lists[which];
    auto it = list.end();
    // The binary search needs the node still in its place in the tree and a list still in order;
    // otherwise, or if it misses, a linear search is used.
    if (sorted && !_walks_stale) {
        it = std::lower_bound(list.begin(), list.end(), node, process_before);
        if (it != list.end() && *it != node) it = list.end();
    }
    if (it == list.end()) it = std::find(list.begin(), list.end(), node);
    if (it == list.end()) return;
    // With a cursor at 4, removing slot 2 moves it to 3, where the same node now sits. Removing
    // slot 4 also gives 3, and the loop's increment then lands on the follower. Removing slot 0
    // under a cursor at 0 gives -1, so positions are signed.
    const long at = it - list.begin();
    list.erase(it);
    // A walk past this slot (or on it) goes on with the node that followed.
    for (Cursor& c : _cursors)
        if (c.which == which && at <= c.at) --c.at;
}

// Clears every raw pointer to the node from the walk lists and both waiting queues, which would
// otherwise dangle once it is freed.
void SceneTree::forget(Node* node, bool sorted) {
    if (node->_walk_state & ENTERED) {
        // Searched from the back, where the latest arrivals are.
        auto it = std::find(_entered.rbegin(), _entered.rend(), node);
        if (it != _entered.rend()) _entered.erase(std::next(it).base());
    }
    if (node->_walk_state & (FOUND_UNUSED | FOUND_UNUSED << 1))
        std::erase_if(_found_unused, [node](const auto& f) { return f.first == node; });
    unlist(0, node, sorted);
    unlist(1, node, sorted);
    node->_walk_state = 0;
}

void SceneTree::rebuild_walks() {
    _walks_stale = false;
    _entered.clear();
    _found_unused.clear();
    const std::vector<Node*>& order = ordered_nodes();
    _walk_lists[0].clear();
    _walk_lists[1].clear();
    for (Node* n : order) {
        n->_walk_state = 0;
        // A node can hang in the tree before it has entered it; it is left out here and queued by
        // node_entered().
        if (n->_tree != this) continue;
        const uint8_t unused = unused_steps_of(n);
        for (int which = 0; which < 2; ++which)
            if (!(unused & step_bit(which))) {
                _walk_lists[which].push_back(n);
                n->_walk_state |= static_cast<uint8_t>(LISTED << which);
            }
    }
}

// Brings the lists up to date: idle nodes out, newcomers in. It must not run during a walk, since
// it moves entries without adjusting the cursors.
void SceneTree::settle_walks() {
    if (_walks_stale) {
        rebuild_walks();
        return;
    }
    for (auto [node, step] : _found_unused) {
        const int which = step == STEP_PHYSICS ? 0 : 1;
        node->_walk_state &= static_cast<uint8_t>(~(FOUND_UNUSED << which));
        unlist(which, node, true);
    }
    _found_unused.clear();
    if (_entered.empty()) return;
    for (Node* n : _entered) n->_walk_state &= static_cast<uint8_t>(~ENTERED);
    // Sorted newcomers let each search start where the last one stopped. For a list A, C, E and
    // newcomers B, D: A is copied and B added, C copied and D added, then the tail E follows.
    std::sort(_entered.begin(), _entered.end(), process_before);
    // One merge per list: each newcomer goes where the order puts it, the rest keeps its order.
    for (int which = 0; which < 2; ++which) {
        std::vector<Node*>& list = _walk_lists[which];
        _merge_scratch.clear();
        size_t from = 0;
        bool added = false;
        for (Node* n : _entered) {
            // Checked again because the class may have been found idle after the node entered.
            if ((n->_walk_state & (LISTED << which)) || (unused_steps_of(n) & step_bit(which))) continue;
            auto at = std::lower_bound(list.begin() + static_cast<long>(from), list.end(), n, process_before);
            _merge_scratch.insert(_merge_scratch.end(), list.begin() + static_cast<long>(from), at);
            _merge_scratch.push_back(n);
            n->_walk_state |= static_cast<uint8_t>(LISTED << which);
            from = static_cast<size_t>(at - list.begin());
            added = true;
        }
        if (!added) continue;
        _merge_scratch.insert(_merge_scratch.end(), list.begin() + static_cast<long>(from), list.end());
        list.swap(_merge_scratch);
    }
    _entered.clear();
}

void SceneTree::run_nodes(Step step, double delta) {
    // Over the list in place: what leaves meanwhile is taken out under the cursor, what enters
    // waits for the next walk (settled when no walk is under way).
    if (_cursors.empty()) settle_walks();
    const int which = step == Step::PHYSICS ? 0 : 1;
    const std::vector<Node*>& list = _walk_lists[which];
    const size_t me = _cursors.size();
    _cursors.push_back({which, 0});
    // The cursor is read by index each time: a nested walk pushes its own and may reallocate
    // _cursors. The list size is read again too, as a callback can remove nodes, including the one
    // running.
    for (; _cursors[me].at < static_cast<long>(list.size()); ++_cursors[me].at) {
        Node* n = list[static_cast<size_t>(_cursors[me].at)];
        if (!mode_runs(n->_effective_mode)) continue;
        if (step == Step::PHYSICS) {
            if (n->_physics_enabled) n->_physics_process(delta);
        } else if (n->_process_enabled) {
            n->_process(delta);
        }
    }
    _cursors.pop_back();
}

void SceneTree::physics_step(double delta) {
    _in_physics = true;
    ++_physics_frames;
    physics_step_started.emit(delta);
    run_nodes(Step::PHYSICS, delta);
    physics_step_finished.emit(delta);
    _in_physics = false;
}

// Timers and tweens run before the nodes, so _process() sees their results in the same frame.
void SceneTree::process_step(double delta, double real_delta) {
    ++_process_frames;
    process_step_started.emit(delta);
    run_timers(delta, real_delta);
    run_tweens(delta, real_delta);
    run_nodes(Step::FRAME, delta);
    process_step_finished.emit(delta);
}

bool SceneTree::mode_runs(ProcessMode mode) const {
    switch (mode) {
        case ProcessMode::DISABLED:
            return false;
        case ProcessMode::ALWAYS:
            return true;
        case ProcessMode::WHEN_PAUSED:
            return _paused;
        default:
            return !_paused;
    }
}

void SceneTree::run_timers(double scaled, double real) {
    size_t n = _timers.size();  // timers made by a timeout wait for the next frame
    for (size_t i = 0; i < n; ++i) {
        // A callback may grow _timers, but that moves only the owning pointers, so `t` stays
        // valid. Finished timers are erased after the loop, which keeps the indices steady.
        SceneTreeTimer* t = _timers[i].get();
        if (t->_done) continue;
        // A timer whose owner is gone ends without emitting.
        if (t->_has_owner && !Object::is_alive(t->_owner)) {
            t->_done = true;
            continue;
        }
        if (_paused && !t->_flags.process_always) continue;
        t->_time_left -= t->_flags.ignore_time_scale ? real : scaled;
        if (t->_time_left <= 1e-9) {  // sums of frame times drift by an ulp or two
            // Marked done before the signal, so a handler already finds the timer finished.
            t->_done = true;
            t->_time_left = 0.0;
            t->timeout.emit();
        }
    }
    std::erase_if(_timers, [](const std::unique_ptr<SceneTreeTimer>& t) { return t->_done; });
}

void SceneTree::run_tweens(double scaled, double real) {
    // Tweens created by a running tween wait for the next frame, as with timers.
    size_t n = _tweens.size();
    for (size_t i = 0; i < n; ++i) {
        Tween* tw = _tweens[i].get();
        if (!tw->is_valid() || !tw->should_run(_paused)) continue;
        tw->custom_step(tw->ignores_time_scale() ? real : scaled);
    }
    std::erase_if(_tweens, [](const std::unique_ptr<Tween>& t) { return !t->is_valid(); });
}

void SceneTree::flush_end_of_frame() {
    // Deferred calls first (FIFO; calls queued meanwhile run in this flush), then frees.
    for (size_t i = 0; i < _deferred.size(); ++i) {
        // Moved out first, because the call may queue another and reallocate _deferred under it.
        Deferred d = std::move(_deferred[i]);
        if (d.owner != 0 && !Object::is_alive(d.owner)) continue;
        if (d.fn) d.fn();
    }
    _deferred.clear();
    while (!_free_queue.empty()) {
        std::vector<ObjectId> batch;
        // Freeing a node can queue more, so the queue is swapped out and drained until it stays
        // empty. An id queued twice is harmless: the second lookup finds nothing. Calls deferred
        // by these frees wait for the next flush.
        batch.swap(_free_queue);
        for (ObjectId id : batch) {
            auto* node = dynamic_cast<Node*>(Object::from_id(id));
            if (!node) continue;
            if (node == _root.get()) continue;
            // A node without a parent belongs to whoever holds it; only tree members are ours.
            if (Node* p = node->_parent) {
                std::unique_ptr<Node> gone = p->remove_child(node);
                gone.reset();
            }
        }
    }
    apply_scene_change();
    frame_finished.emit();
}

// The tree owns the timer and the caller gets a weak reference, which reads null once the timer is
// done and erased. With zero seconds it still waits for a run_timers() pass.
Ref<SceneTreeTimer> SceneTree::create_timer(double seconds, TimerFlags flags, const Object* owner) {
    auto t = std::make_unique<SceneTreeTimer>();
    t->_time_left = seconds;
    t->_flags = flags;
    if (owner) {
        t->_owner = owner->object_id();
        t->_has_owner = true;
    }
    Ref<SceneTreeTimer> ref(t.get());
    _timers.push_back(std::move(t));
    return ref;
}

// The tree keeps ownership: the pointer is good until run_tweens() drops the tween as no longer
// valid.
Tween* SceneTree::create_tween() {
    _tweens.push_back(std::make_unique<Tween>(0));
    return _tweens.back().get();
}

Tween* SceneTree::create_tween_bound(Node* node) {
    _tweens.push_back(std::make_unique<Tween>(node ? node->object_id() : 0));
    return _tweens.back().get();
}

// With an owner id the call is skipped if that object is gone by the flush; 0 means it runs
// regardless.
void SceneTree::call_deferred(std::function<void()> fn, ObjectId owner) { _deferred.push_back({std::move(fn), owner}); }

void SceneTree::queue_free(Node* node) {
    if (!node) return;
    node->_queued_free = true;
    _free_queue.push_back(node->object_id());
}

// Returns a copy, so the caller can change the group while looping over it.
std::vector<Node*> SceneTree::nodes_in_group(std::string_view group) const {
    auto it = _groups.find(group);
    return it == _groups.end() ? std::vector<Node*>{} : it->second;
}

Node* SceneTree::first_in_group(std::string_view group) const {
    auto it = _groups.find(group);
    return it == _groups.end() || it->second.empty() ? nullptr : it->second.front();
}

size_t SceneTree::group_size(std::string_view group) const {
    auto it = _groups.find(group);
    return it == _groups.end() ? 0 : it->second.size();
}

void SceneTree::group_add(const std::string& group, Node* node) {
    auto& members = _groups[group];
    if (std::find(members.begin(), members.end(), node) == members.end()) members.push_back(node);
}

void SceneTree::group_remove(const std::string& group, Node* node) {
    auto it = _groups.find(group);
    if (it == _groups.end()) return;
    // The emptied entry stays in the map, which is why first_in_group() also tests for an empty
    // vector.
    std::erase(it->second, node);
}

void SceneTree::node_entered(Node* node) {
    _order_dirty = true;
    // Queued once, and only if at least one of the two steps may be used.
    if (!(node->_walk_state & (LISTED | LISTED << 1 | ENTERED)) &&
        (unused_steps_of(node) & (STEP_PHYSICS | STEP_FRAME)) != (STEP_PHYSICS | STEP_FRAME)) {
        node->_walk_state |= ENTERED;
        _entered.push_back(node);
    }
    node_added.emit(node);
}

void SceneTree::node_exiting(Node* node) {
    _order_dirty = true;
    // Must come while the node still has its parent and index, which the sorted search relies on.
    forget(node, true);
    node_removed.emit(node);
}

void SceneTree::node_destroyed(Node* node) {
    // Not taken out of the tree first: its place in the order can no longer be worked out.
    _order_dirty = true;
    forget(node, false);
}

// Goes over the order backwards, so children get the event before their parents at equal priority.
// The first pass offers _input() to every node that can process; _unhandled_input() follows only
// if nobody handled the event.
void SceneTree::dispatch_input(InputEvent& event) {
    ordered_nodes();
    std::vector<Node*> order = _order;
    std::vector<ObjectId> ids = _order_ids;
    for (int pass = 0; pass < 2 && !event.is_handled(); ++pass) {
        for (size_t i = order.size(); i-- > 0;) {
            // The id is checked before the pointer is touched, as an earlier handler may have
            // freed the node. One that was merely removed is alive but has no tree.
            if (!Object::is_alive(ids[i])) continue;
            Node* n = order[i];
            if (!n->_tree || !n->can_process()) continue;
            if (pass == 0)
                n->_input(event);
            else
                n->_unhandled_input(event);
            if (event.is_handled()) return;
        }
    }
}

// Runs in forward order and, unlike input, also reaches paused nodes. Quitting is decided after
// the nodes and the signal have had the notification.
void SceneTree::notify(Notification what) {
    ordered_nodes();
    std::vector<Node*> order = _order;
    std::vector<ObjectId> ids = _order_ids;
    for (size_t i = 0; i < order.size(); ++i) {
        if (!Object::is_alive(ids[i])) continue;
        if (order[i]->_tree) order[i]->_notification(what);
    }
    app_notification.emit(what);
    if ((what == Notification::CLOSE_REQUEST && auto_accept_quit) ||
        (what == Notification::GO_BACK_REQUEST && quit_on_go_back))
        quit(0);
}

// Just records the wish and the code; a step under way runs to its end.
void SceneTree::quit(int exit_code) {
    _quit = true;
    _exit_code = exit_code;
}

}  // namespace engine
