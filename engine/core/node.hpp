#pragma once
// Node: the unit of the scene tree. A node owns its children; everything else refers to it
// weakly (Ref<Node>). Entering the tree calls _enter_tree parent-first, then _ready
// children-first (once per node); leaving calls _exit_tree children-first.
// queue_free() and call_deferred() take effect at the end of the current frame.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/object.hpp"
#include "engine/core/signal.hpp"

namespace engine {

class SceneTree;
class InputEvent;
class Tween;
class Node2D;

// Whether a node gets physics and frame steps. INHERIT takes the parent's mode; the root is
// PAUSABLE. While the tree is paused only ALWAYS and WHEN_PAUSED nodes run.
enum class ProcessMode { INHERIT, PAUSABLE, WHEN_PAUSED, ALWAYS, DISABLED };

// Application notifications passed to every node in the tree.
enum class Notification { APP_PAUSED, APP_RESUMED, FOCUS_IN, FOCUS_OUT, CLOSE_REQUEST, GO_BACK_REQUEST };

class Node : public Object {
public:
    Node();
    explicit Node(std::string name);
    ~Node() override;

    const std::string& name() const { return _name; }
    void set_name(std::string name) { _name = std::move(name); }

    Node* parent() const { return _parent; }
    SceneTree* tree() const { return _tree; }
    bool is_inside_tree() const { return _tree != nullptr; }
    bool is_ready() const { return _ready_done; }

    // Takes ownership; returns the child. If this node is in the tree, the child enters it now.
    Node* add_child(std::unique_ptr<Node> child);
    template <typename T>
    T* add_child(std::unique_ptr<T> child) {
        return static_cast<T*>(add_child(std::unique_ptr<Node>(std::move(child))));
    }
    template <typename T, typename... A>
    T* make_child(A&&... args) {
        return add_child(std::make_unique<T>(std::forward<A>(args)...));
    }
    // Detaches a child (leaving the tree if inside it) and hands it back.
    std::unique_ptr<Node> remove_child(Node* child);
    void move_child(Node* child, int to_index);
    void reparent(Node* new_parent);

    int child_count() const { return static_cast<int>(_children.size()); }
    Node* child(int index) const;
    std::vector<Node*> children() const;
    int index_in_parent() const;
    Node* find_child(std::string_view name, bool recursive = true) const;
    // "A/B/C" relative to this node; ".." steps up. Null when not found.
    Node* get_node(std::string_view path) const;
    bool is_ancestor_of(const Node* node) const;
    template <typename T>
    T* find_child_of_type(bool recursive = true) const;

    // Groups: membership is the node's; the tree lists members in the order they joined.
    void add_to_group(const std::string& group);
    void remove_from_group(const std::string& group);
    bool is_in_group(std::string_view group) const;
    const std::vector<std::string>& groups() const { return _groups; }

    ProcessMode process_mode() const { return _process_mode; }
    void set_process_mode(ProcessMode mode);
    // Resolved through INHERIT; a node outside the tree resolves to PAUSABLE.
    ProcessMode effective_process_mode() const;
    // Whether this node runs now, given the tree's pause state.
    bool can_process() const;
    // Lower numbers run first in each step; equal priorities keep tree order.
    int process_priority() const { return _process_priority; }
    void set_process_priority(int priority);
    void set_process(bool enabled) { _process_enabled = enabled; }
    void set_physics_process(bool enabled) { _physics_enabled = enabled; }
    bool is_processing() const { return _process_enabled; }
    bool is_physics_processing() const { return _physics_enabled; }

    // Frees this node (and its children) at the end of the frame, after deferred calls.
    void queue_free();
    bool is_queued_for_deletion() const { return _queued_free; }
    // Runs `fn` at the end of the frame (FIFO with every other deferred call); dropped if this
    // node is gone by then.
    void call_deferred(std::function<void()> fn);
    // A tween bound to this node: it dies with the node. Requires the node to be in the tree.
    Tween* create_tween();

    // The scene path this node was built from ("src/levels/mission1"), empty if none.
    const std::string& scene_path() const { return _scene_path; }
    void set_scene_path(std::string path) { _scene_path = std::move(path); }

    // The node as a Node2D, or null: dynamic_cast's answer, kept from the first ask in the tree
    // on (a node's class never changes), for the lookups made every step.
    Node2D* as_node2d();

    Signal<> tree_entered;
    Signal<> tree_exiting;
    Signal<> ready;
    Signal<Node*> child_entered_tree;
    Signal<Node*> child_exiting_tree;

protected:
    virtual void _enter_tree() {}
    virtual void _exit_tree() {}
    virtual void _ready() {}
    // The frame and physics steps. The engine's own do nothing and tell the tree so: a node
    // whose class does not override one is left out of that step's walk from then on (an
    // override does not call up).
    virtual void _process(double delta);
    virtual void _physics_process(double delta);
    virtual void _input(InputEvent& event) {}
    virtual void _unhandled_input(InputEvent& event) {}
    virtual void _notification(Notification what) {}

private:
    friend class SceneTree;
    friend class CanvasItem;
    void propagate_enter(SceneTree* tree);
    void propagate_ready();
    void propagate_exit();
    // The mode this node runs by (INHERIT resolved), for it and what inherits from it.
    void resolve_process_mode();
    ProcessMode own_or_parents_mode() const {
        if (_process_mode != ProcessMode::INHERIT) return _process_mode;
        return _parent ? _parent->_effective_mode : ProcessMode::PAUSABLE;
    }
    // Numbers the children from `from` on after the list of them changed.
    void renumber_children(size_t from);

    std::string _name;
    signed char _node2d = -1;  // as_node2d's answer: -1 not asked in the tree yet, 0 no, 1 yes
    Node* _parent = nullptr;
    SceneTree* _tree = nullptr;
    std::vector<std::unique_ptr<Node>> _children;
    std::vector<std::string> _groups;
    std::string _scene_path;
    ProcessMode _process_mode = ProcessMode::INHERIT;
    int _process_priority = 0;
    bool _process_enabled = true;
    bool _physics_enabled = true;
    bool _ready_done = false;
    bool _queued_free = false;
    // Kept while inside a tree, so the tree orders and filters its walks without walking up:
    ProcessMode _effective_mode = ProcessMode::PAUSABLE;  // INHERIT resolved
    int _depth = 0;                                       // the root is 0
    int _index = 0;                                       // among the parent's children (kept outside a tree too)
    uint8_t _steps_unused = 0;                            // SceneTree::STEP_* bits: the class does nothing in that step
    uint8_t _walk_state = 0;                              // SceneTree's bookkeeping of which walks list this node
    bool _is_canvas_item = false;                         // set by CanvasItem while it is one (its parent_item() asks)
};

template <typename T>
T* Node::find_child_of_type(bool recursive) const {
    for (const auto& c : _children) {
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
        if (recursive)
            if (auto* t = c->find_child_of_type<T>(true)) return t;
    }
    return nullptr;
}

}  // namespace engine
