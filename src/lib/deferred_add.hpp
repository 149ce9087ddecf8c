#pragma once
// Adding a node "at the end of the frame": the projectiles, pools and pickups that a physics
// step makes join the mission after the step, with the frame's other deferred calls, so no
// striker's loop sees the tree change under it.
#include <memory>

namespace engine {
class Node;
}

// Adds `child` under `parent` at the end of the current frame. The child is dropped (freed)
// instead when the parent is gone by then or when the child was queued for freeing meanwhile
// (a pool evicted before it was ever shown). Outside a tree it is added at once. Returns the
// child, which is not yet in the tree when the add waits; null for a null parent.
engine::Node* add_child_at_frame_end(engine::Node* parent, std::unique_ptr<engine::Node> child);

template <typename T>
T* add_child_at_frame_end(engine::Node* parent, std::unique_ptr<T> child) {
    T* raw = child.get();
    return add_child_at_frame_end(parent, std::unique_ptr<engine::Node>(std::move(child))) ? raw : nullptr;
}
