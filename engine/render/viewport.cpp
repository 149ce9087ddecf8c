#include "engine/render/viewport.hpp"

#include <algorithm>
#include <iterator>

#include "engine/core/scene_tree.hpp"
#include "engine/render/camera_2d.hpp"

namespace engine {

Viewport::Viewport(SceneTree& tree) : _tree(tree) {
    tree.process_step_started.connect([this](double delta) { advance_all(delta); });
}

void Viewport::set_window_size(Vector2i pixels) {
    pixels = {std::max(pixels.x, 1), std::max(pixels.y, 1)};
    if (pixels == _window) return;
    _window = pixels;
    _scale = std::min(float(pixels.x) / DESIGN_WIDTH, float(pixels.y) / DESIGN_HEIGHT);
    Vector2 visible{float(pixels.x) / _scale, float(pixels.y) / _scale};
    if (visible == _visible) return;
    _visible = visible;
    size_changed.emit();
}

Camera2D* Viewport::camera() const {
    Camera2D* c = _camera.get();
    return c && c->tree() == &_tree ? c : nullptr;
}

void Viewport::set_camera(Camera2D* camera) { _camera = camera; }

Transform2D Viewport::canvas_transform() const {
    Camera2D* c = camera();
    return c ? c->canvas_transform() : Transform2D();
}

Rect2 Viewport::visible_world_rect() const {
    Camera2D* c = camera();
    return c ? c->visible_world_rect() : Rect2({}, _visible);
}

void Viewport::track(Node* node, SelfAnimating* animating) {
    ObjectId id = node->object_id();
    for (const Tracked& t : _tracked)
        if (t.id == id) return;
    for (const Tracked& t : _parked)
        if (t.id == id) {
            _regroup_due = true;  // back in the tree, maybe under another parent
            return;
        }
    _tracked.push_back({id, animating, _next_seq++});
}

void Viewport::regroup() {
    _merged.clear();
    std::merge(_tracked.begin(), _tracked.end(), _parked.begin(), _parked.end(), std::back_inserter(_merged),
               [](const Tracked& a, const Tracked& b) { return a.seq < b.seq; });
    _tracked.clear();
    _parked.clear();
    for (const Tracked& t : _merged) {
        auto* n = static_cast<Node*>(Object::from_id(t.id));
        if (!n || n->tree() != &_tree) continue;
        (n->effective_process_mode() == ProcessMode::DISABLED ? _parked : _tracked).push_back(t);
    }
}

void Viewport::advance_all(double delta) {
    // What is disabled is parked until a process mode changes somewhere in the tree, so a
    // level's worth of sleepers costs nothing a frame.
    if (_regroup_due || _tree.mode_changes() != _seen_mode_changes) {
        _seen_mode_changes = _tree.mode_changes();
        _regroup_due = false;
        regroup();
    }
    // One pass. An item that left the tree is dropped (its slot forgets it at once, so it
    // registers again when it comes back). Index loop: an item's advance may add items (a
    // burst spawning) or free them.
    size_t kept = 0;
    for (size_t i = 0; i < _tracked.size(); ++i) {
        const Tracked t = _tracked[i];
        auto* n = static_cast<Node*>(Object::from_id(t.id));
        if (!n || n->tree() != &_tree) {
            _tracked[i].id = 0;
            continue;
        }
        _tracked[kept++] = t;
        if (n->can_process()) t.animating->advance(delta);
    }
    _tracked.resize(kept);
}

}  // namespace engine
