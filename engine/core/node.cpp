/*
 * Implements the node hierarchy and a node's passage into and out of a SceneTree. Ownership runs
 * downward through the child list, while the parent and tree pointers only point back. Adding a
 * child to a node in a tree runs an enter pass and then a ready pass over the new subtree;
 * removing one runs the exit pass before the link is cut. Index, depth and resolved process mode
 * are cached in each node, so changes to structure, order or mode must refresh them and tell the
 * tree.
 */
#include "engine/core/node.hpp"

#include <algorithm>
#include <cassert>

#include "engine/core/canvas_item.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/core/tween.hpp"

namespace engine {

Node::Node() = default;
Node::Node(std::string name) : _name(std::move(name)) {}

Node::~Node() {
    // A tree member is normally taken out (and leaves) before it goes; the tree never keeps a
    // dead node in its walks.
    if (_tree) _tree->node_destroyed(this);
    // Children go first, while this node is still a valid parent for their destructors.
    while (!_children.empty()) _children.pop_back();
}

void Node::_process(double) {
    if (_tree) _tree->step_unused(this, SceneTree::STEP_FRAME);
}

void Node::_physics_process(double) {
    if (_tree) _tree->step_unused(this, SceneTree::STEP_PHYSICS);
}

void Node::renumber_children(size_t from) {
    // Each child's cached index must match its place in the list, since index_in_parent() answers
    // from it without searching.
    for (size_t i = from; i < _children.size(); ++i) _children[i]->_index = static_cast<int>(i);
}

Node* Node::add_child(std::unique_ptr<Node> child) {
    assert(child && !child->_parent && child.get() != this);
    Node* raw = child.get();
    // The link to the parent comes before the enter pass, which reads the parent's depth and
    // process mode.
    raw->_parent = this;
    raw->_index = static_cast<int>(_children.size());
    _children.push_back(std::move(child));
    if (_tree) {
        _tree->structure_changed();
        raw->propagate_enter(_tree);
        child_entered_tree.emit(raw);
        // Runs only after the whole subtree has entered, so a _ready() can rely on the nodes below
        // it being in the tree.
        raw->propagate_ready();
    }
    return raw;
}

// Returns null if `child` is not a direct child. The exit pass runs while the child is still
// linked, so its _exit_tree() can still reach its parent.
std::unique_ptr<Node> Node::remove_child(Node* child) {
    auto it = std::find_if(_children.begin(), _children.end(), [&](const auto& c) { return c.get() == child; });
    if (it == _children.end()) return nullptr;
    if (_tree) {
        child_exiting_tree.emit(child);
        child->propagate_exit();
        _tree->structure_changed();
    }
    // Find again: listeners of the exit may have reordered the children.
    it = std::find_if(_children.begin(), _children.end(), [&](const auto& c) { return c.get() == child; });
    std::unique_ptr<Node> out = std::move(*it);
    size_t at = static_cast<size_t>(it - _children.begin());
    _children.erase(it);
    // Only the children after the gap shift: taking out index 1 of 4 renumbers the former 2 and 3
    // to 1 and 2.
    renumber_children(at);
    out->_parent = nullptr;
    out->_index = 0;
    return out;
}

void Node::move_child(Node* child, int to_index) {
    auto it = std::find_if(_children.begin(), _children.end(), [&](const auto& c) { return c.get() == child; });
    if (it == _children.end()) return;
    // The tree's walks are ordered by the children's places: they are sorted again.
    if (_tree) _tree->order_changed();
    std::unique_ptr<Node> held = std::move(*it);
    _children.erase(it);
    int n = static_cast<int>(_children.size());
    // Negative places count from the end, with `n` taken after the child was lifted out. Among 4
    // children n is 3, so -1 gives 3 (last) and -2 gives 2 (last but one). Anything beyond either
    // end is clamped.
    if (to_index < 0) to_index = n + 1 + to_index;
    to_index = std::clamp(to_index, 0, n);
    _children.insert(_children.begin() + to_index, std::move(held));
    renumber_children(0);
    if (_tree) _tree->structure_changed();
}

void Node::reparent(Node* new_parent) {
    // A node without a parent is left alone, as there is no owner to take it from. Inside a tree
    // the move is a full exit and entry, but _ready() does not run again because its done flag
    // stays set.
    if (!_parent || !new_parent || new_parent == _parent) return;
    new_parent->add_child(_parent->remove_child(this));
}

Node* Node::child(int index) const {
    // -1 is the last child; an index out of range on either side gives null.
    if (index < 0) index += child_count();
    return index >= 0 && index < child_count() ? _children[static_cast<size_t>(index)].get() : nullptr;
}

std::vector<Node*> Node::children() const {
    std::vector<Node*> out;
    out.reserve(_children.size());
    for (const auto& c : _children) out.push_back(c.get());
    return out;
}

int Node::index_in_parent() const { return _parent ? _index : -1; }

Node* Node::find_child(std::string_view name, bool recursive) const {
    // All direct children are compared before any is searched deeper, so a direct child wins over
    // a deeper node of the same name. Below that, an earlier child's whole subtree comes before
    // the next child's.
    for (const auto& c : _children)
        if (c->_name == name) return c.get();
    if (recursive)
        for (const auto& c : _children)
            if (Node* n = c->find_child(name, true)) return n;
    return nullptr;
}

// Empty parts and "." are skipped, so "A//B" equals "A/B", a leading slash does not jump to the
// root, and an empty path returns this node. Stepping up past the topmost node gives null and ends
// the walk. Of several children with one name, the first is taken.
Node* Node::get_node(std::string_view path) const {
    const Node* at = this;
    while (!path.empty() && at) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            at = at->_parent;
            continue;
        }
        const Node* next = nullptr;
        for (const auto& c : at->_children)
            if (c->_name == part) {
                next = c.get();
                break;
            }
        at = next;
    }
    return const_cast<Node*>(at);
}

// Starts at the parent of `node`, so a node is not its own ancestor; null gives false.
bool Node::is_ancestor_of(const Node* node) const {
    for (const Node* p = node ? node->_parent : nullptr; p; p = p->_parent)
        if (p == this) return true;
    return false;
}

void Node::add_to_group(const std::string& group) {
    // Joining twice is ignored, so the tree is told of a membership once. Outside a tree the name
    // is just kept, and the enter pass registers it.
    if (is_in_group(group)) return;
    _groups.push_back(group);
    if (_tree) _tree->group_add(group, this);
}

void Node::remove_from_group(const std::string& group) {
    auto it = std::find(_groups.begin(), _groups.end(), group);
    if (it == _groups.end()) return;
    _groups.erase(it);
    if (_tree) _tree->group_remove(group, this);
}

bool Node::is_in_group(std::string_view group) const {
    return std::find(_groups.begin(), _groups.end(), group) != _groups.end();
}

void Node::set_process_mode(ProcessMode mode) {
    _process_mode = mode;
    // Outside a tree the mode is only stored; the enter pass resolves it later.
    if (_tree) {
        resolve_process_mode();
        ++_tree->_mode_changes;
        _tree->structure_changed();
    }
}

void Node::resolve_process_mode() {
    // Down the subtree as far as nodes inherit; one with a mode of its own keeps it, and so
    // does all under it.
    _effective_mode = own_or_parents_mode();
    for (const auto& c : _children)
        if (c->_process_mode == ProcessMode::INHERIT) c->resolve_process_mode();
}

void Node::set_process_priority(int priority) {
    if (priority == _process_priority) return;
    // The tree is told once before the priority changes and once after; keep the two calls on
    // either side of the assignment.
    if (_tree) _tree->order_changed();
    _process_priority = priority;
    if (_tree) _tree->structure_changed();
}

ProcessMode Node::effective_process_mode() const {
    if (_tree) return _effective_mode;
    // Outside a tree the cached mode is not kept up to date, so the parents are searched for the
    // nearest mode that is not INHERIT.
    for (const Node* n = this; n; n = n->_parent)
        if (n->_process_mode != ProcessMode::INHERIT) return n->_process_mode;
    return ProcessMode::PAUSABLE;
}

bool Node::can_process() const {
    if (!_tree) return false;
    switch (_effective_mode) {
        case ProcessMode::DISABLED:
            return false;
        case ProcessMode::ALWAYS:
            return true;
        case ProcessMode::WHEN_PAUSED:
            return _tree->is_paused();
        // Only PAUSABLE gets here, as the cached mode is never INHERIT.
        default:
            return !_tree->is_paused();
    }
}

void Node::queue_free() {
    // The flag makes repeated calls harmless: a node is handed to the tree at most once.
    if (_queued_free) return;
    _queued_free = true;
    if (_tree) {
        _tree->queue_free(this);
    } else if (SceneTree* t = SceneTree::current()) {
        t->queue_free(this);
    }
}

void Node::call_deferred(std::function<void()> fn) {
    SceneTree* t = _tree ? _tree : SceneTree::current();
    // The id goes along to tie the call to this node's life. With no tree at all, `fn` is dropped.
    if (t) t->call_deferred(std::move(fn), object_id());
}

Tween* Node::create_tween() {
    SceneTree* t = _tree ? _tree : SceneTree::current();
    assert(t && "create_tween needs a tree");
    return t->create_tween_bound(this);
}

// Tree, depth, mode and groups are set before _enter_tree() runs, so an override sees them in
// place. The node comes before its children because they derive their depth and mode from it.
void Node::propagate_enter(SceneTree* tree) {
    _tree = tree;
    _depth = _parent ? _parent->_depth + 1 : 0;
    _effective_mode = own_or_parents_mode();
    for (const auto& g : _groups) tree->group_add(g, this);
    _enter_tree();
    tree_entered.emit();
    tree->node_entered(this);
    // Index loop: a child's _enter_tree may add siblings after it.
    for (size_t i = 0; i < _children.size(); ++i) {
        Node* c = _children[i].get();
        c->propagate_enter(tree);
        child_entered_tree.emit(c);
    }
}

void Node::propagate_ready() {
    for (size_t i = 0; i < _children.size(); ++i) _children[i]->propagate_ready();
    if (!_ready_done && _tree) {
        // Set before the call, so that a pass started from inside _ready() cannot run it a second
        // time.
        _ready_done = true;
        _ready();
        ready.emit();
    }
}

void Node::propagate_exit() {
    for (size_t i = _children.size(); i-- > 0;) {
        // Exit listeners may remove children, so the index is checked again against the current
        // size.
        if (i >= _children.size()) continue;
        Node* c = _children[i].get();
        child_exiting_tree.emit(c);
        c->propagate_exit();
    }
    SceneTree* tree = _tree;
    if (!tree) return;
    _exit_tree();
    tree_exiting.emit();
    tree->node_exiting(this);
    for (const auto& g : _groups) tree->group_remove(g, this);
    // Cleared last: _exit_tree(), the listeners of tree_exiting and the group removal still work
    // with the tree.
    _tree = nullptr;
}

Node2D* Node::as_node2d() {
    if (_node2d < 0) {
        auto* node = dynamic_cast<Node2D*>(this);
        // Only a node in the tree is surely whole (not in its constructor or destructor).
        if (_tree) _node2d = node ? 1 : 0;
        return node;
    }
    // The unchecked cast is valid because the stored 1 comes from a dynamic_cast that succeeded on
    // this same object.
    return _node2d ? static_cast<Node2D*>(this) : nullptr;
}

}  // namespace engine
