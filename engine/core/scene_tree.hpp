#pragma once
// SceneTree: the root of everything on screen and the frame loop's clock.
//
// One real frame (step()):  physics steps (60 per real second from an accumulator, at most 8
// per frame; each step's delta is 1/60 x time_scale) -> frame step (real frame time x
// time_scale): timers, tweens, _process -> deferred calls (FIFO) -> frees -> scene change.
// Engine modules (physics, input, drawing) hang their per-tree state on the tree with ext<T>()
// and join the steps through the *_step_* signals.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/node.hpp"
#include "engine/core/signal.hpp"

namespace engine {

class Tween;

struct TimerFlags {
    bool process_always = true;      // keeps running while the tree is paused
    bool ignore_time_scale = false;  // counts real time
};

// A one-shot timer owned by the tree (survives scene changes) or bound to an owner node.
class SceneTreeTimer : public Object {
public:
    double time_left() const { return _time_left; }
    void set_time_left(double t) { _time_left = t; }
    Signal<> timeout;

private:
    friend class SceneTree;
    double _time_left = 0.0;
    TimerFlags _flags;
    ObjectId _owner = 0;
    bool _has_owner = false;
    bool _done = false;
};

// Builds a scene's node tree in code; `path` is the requested scene path.
using SceneFactory = std::function<std::unique_ptr<Node>(const std::string& path)>;

// Scene paths ("src/ui/title/title") to factories. A prefix entry ("src/levels/") serves every
// path under it, so a level added by a content update is playable.
class SceneRegistry {
public:
    static void register_scene(const std::string& path, SceneFactory factory);
    static void register_prefix(const std::string& prefix, SceneFactory factory);
    static bool has(const std::string& path);
    // Forgets an exact path (tests that stand a scene in for a while).
    static void unregister(const std::string& path);
    // The built scene (its root named after the path's last part), or null for an unknown path.
    static std::unique_ptr<Node> instantiate(const std::string& path);
    static void clear();
};

// A registry of its own while it lives: it starts empty, and at its end the scenes registered
// before it come back and those registered inside it are gone. Scopes end in reverse order.
//     ScopedSceneRegistry scenes;   // a test's stand-ins go with it
class ScopedSceneRegistry {
public:
    ScopedSceneRegistry();
    ~ScopedSceneRegistry();
    ScopedSceneRegistry(const ScopedSceneRegistry&) = delete;
    ScopedSceneRegistry& operator=(const ScopedSceneRegistry&) = delete;

private:
    struct Saved;
    std::unique_ptr<Saved> _saved;
};

class SceneTree {
public:
    static constexpr int PHYSICS_TICKS_PER_SECOND = 60;
    static constexpr int MAX_PHYSICS_STEPS_PER_FRAME = 8;

    SceneTree();
    ~SceneTree();
    SceneTree(const SceneTree&) = delete;
    SceneTree& operator=(const SceneTree&) = delete;

    Node* root() const { return _root.get(); }

    // The one tree of the running game (set by the app; tests set their own). May be null.
    static SceneTree* current();
    static void set_current(SceneTree* tree);

    // Scenes. The current scene is a child of the root; global services sit beside it.
    Node* current_scene() const { return _current_scene.get(); }
    void set_current_scene(std::unique_ptr<Node> scene);  // now
    // At the end of the frame. Returns false (and logs) for an unknown path.
    bool change_scene(const std::string& path);
    void reload_current_scene();
    const std::string& current_scene_path() const { return _current_scene_path; }

    bool is_paused() const { return _paused; }
    void set_paused(bool paused) { _paused = paused; }
    double time_scale() const { return _time_scale; }
    void set_time_scale(double s) { _time_scale = s < 0.0 ? 0.0 : s; }

    // One real frame of `real_delta` seconds. Returns the number of physics steps taken.
    int step(double real_delta);
    // The pieces of a frame, for tests that need exact control. `delta` is already scaled.
    void physics_step(double delta);
    void process_step(double delta, double real_delta);
    void flush_end_of_frame();

    // The unscaled time of the current frame.
    double real_delta() const { return _real_delta; }
    uint64_t physics_frames() const { return _physics_frames; }
    uint64_t process_frames() const { return _process_frames; }
    // Counts the process modes set on nodes in the tree: what caches who may process looks here.
    uint64_t mode_changes() const { return _mode_changes; }
    bool is_in_physics_step() const { return _in_physics; }

    Ref<SceneTreeTimer> create_timer(double seconds, TimerFlags flags = {}, const Object* owner = nullptr);
    SceneTreeTimer* timer(Ref<SceneTreeTimer> ref) const { return ref.get(); }
    // A tween owned by the tree (bound to no node).
    Tween* create_tween();
    Tween* create_tween_bound(Node* node);

    void call_deferred(std::function<void()> fn, ObjectId owner = 0);
    void queue_free(Node* node);

    // Members of a group that are inside the tree, in the order they joined. A copy: safe to
    // change the tree while walking it.
    std::vector<Node*> nodes_in_group(std::string_view group) const;
    Node* first_in_group(std::string_view group) const;
    size_t group_size(std::string_view group) const;

    // Input: _input on every processing node, last in tree order first (what is drawn on top
    // hears first), then _unhandled_input likewise, until a node marks the event handled.
    void dispatch_input(InputEvent& event);

    // Application notifications reach every node (_notification) and `app_notification`.
    // A close request quits when `auto_accept_quit`; a back request when `quit_on_go_back`.
    void notify(Notification what);
    bool auto_accept_quit = true;
    bool quit_on_go_back = true;

    void quit(int exit_code = 0);
    bool is_quitting() const { return _quit; }
    int exit_code() const { return _exit_code; }

    // Per-tree state of engine modules, made on first use.
    template <typename T>
    T& ext() {
        auto key = std::type_index(typeid(T));
        auto it = _ext.find(key);
        if (it == _ext.end()) {
            auto holder = std::make_shared<T>(*this);
            it = _ext.emplace(key, std::shared_ptr<void>(holder, holder.get())).first;
            _ext_order.push_back(it->second);
        }
        return *static_cast<T*>(it->second.get());
    }
    template <typename T>
    T* find_ext() const {
        auto it = _ext.find(std::type_index(typeid(T)));
        return it == _ext.end() ? nullptr : static_cast<T*>(it->second.get());
    }

    Signal<Node*> node_added;
    Signal<Node*> node_removed;
    Signal<Notification> app_notification;
    Signal<double> physics_step_started;   // before the nodes' _physics_process
    Signal<double> physics_step_finished;  // after them (the physics world moves here)
    Signal<double> process_step_started;
    Signal<double> process_step_finished;
    Signal<> frame_finished;  // after frees and scene changes
    Signal<> scene_changed;

    // Bits of the two walks (Node::_steps_unused).
    static constexpr uint8_t STEP_PHYSICS = 1, STEP_FRAME = 2;

private:
    friend class Node;
    void node_entered(Node* node);
    void node_exiting(Node* node);
    void node_destroyed(Node* node);
    void group_add(const std::string& group, Node* node);
    void group_remove(const std::string& group, Node* node);
    void structure_changed() { _order_dirty = true; }
    // Children moved or a priority changed: the walks are sorted again before the next one.
    void order_changed() { _walks_stale = true; }
    // The node's class does nothing in that step (called by Node's own step).
    void step_unused(Node* node, uint8_t step);
    const std::vector<Node*>& ordered_nodes();
    bool mode_runs(ProcessMode mode) const;
    enum class Step { PHYSICS, FRAME };
    void run_nodes(Step step, double delta);
    // The walks' lists brought up to date with what entered, left or turned out idle since.
    void settle_walks();
    void rebuild_walks();
    void unlist(int which, Node* node, bool sorted);
    void forget(Node* node, bool sorted);
    uint8_t unused_steps_of(Node* node);
    // Process order: lower priority first, then tree order (a parent before its children).
    static bool process_before(const Node* a, const Node* b);
    static bool tree_before(const Node* a, const Node* b);
    void run_timers(double scaled, double real);
    void run_tweens(double scaled, double real);
    void apply_scene_change();

    std::unique_ptr<Node> _root;
    Ref<Node> _current_scene;
    std::string _current_scene_path;
    std::string _pending_scene;
    bool _pending_reload = false;

    bool _paused = false;
    double _time_scale = 1.0;
    double _accumulator = 0.0;
    double _real_delta = 0.0;
    uint64_t _physics_frames = 0;
    uint64_t _process_frames = 0;
    uint64_t _mode_changes = 0;
    bool _in_physics = false;
    bool _quit = false;
    int _exit_code = 0;

    std::map<std::string, std::vector<Node*>, std::less<>> _groups;
    // Every node in process order (input and notifications), made again after a change.
    std::vector<Node*> _order;
    std::vector<ObjectId> _order_ids;
    bool _order_dirty = true;
    std::vector<Node*> _order_stack, _order_plain, _order_ranked;  // reused by every rebuild

    // The physics and the frame walk: the nodes whose class has that step, in process order
    // (priority, then tree order), kept up to date as nodes come and go rather than made again.
    // A walk goes over its list in place: a node leaving takes its slot out and moves back the
    // walks' cursors behind it; a node entering waits in _entered until no walk is under way,
    // so it first runs in the next walk.
    std::vector<Node*> _walk_lists[2];
    std::vector<Node*> _entered;                           // entered since the walks were last settled
    std::vector<std::pair<Node*, uint8_t>> _found_unused;  // found idle in a step, to take out
    bool _walks_stale = true;                              // sort everything again (children moved, a priority)
    struct Cursor {
        int which;  // 0 physics, 1 frame
        long at;    // the slot being run
    };
    std::vector<Cursor> _cursors;  // the walks under way, outermost first
    std::vector<Node*> _merge_scratch;
    // Classes found to do nothing in a step (0 physics, 1 frame): their nodes are never listed.
    std::unordered_set<const std::type_info*> _unused_classes[2];

    std::vector<std::unique_ptr<SceneTreeTimer>> _timers;
    std::vector<std::unique_ptr<Tween>> _tweens;
    struct Deferred {
        std::function<void()> fn;
        ObjectId owner;
    };
    std::vector<Deferred> _deferred;
    std::vector<ObjectId> _free_queue;

    std::unordered_map<std::type_index, std::shared_ptr<void>> _ext;
    std::vector<std::shared_ptr<void>> _ext_order;
};

}  // namespace engine
