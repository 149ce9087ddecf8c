/*
 * Finds the control under a pointer, carries the press up its parents, and has controls redrawn
 * when the window scale changes. Each control turns an input event into a press, but only the one
 * that the hit test names delivers it. The hit test walks the tree and keeps the best-ranked
 * candidate; delivery then climbs from that control until one consumes the press or no parent is
 * left. Both map the point through the nearest canvas layer before the control's own transform.
 */
#include "engine/ui/control.hpp"

#include <tuple>
#include <vector>

#include "engine/core/scene_tree.hpp"
#include "engine/input/input_events.hpp"
#include "engine/render/canvas_layer.hpp"
#include "engine/render/viewport.hpp"

namespace engine {

namespace {

struct Candidate {
    Control* control = nullptr;
    // Tuples compare from left to right, so z matters only within one layer and tree order only
    // within one z. The lowest values let the first hit win.
    std::tuple<int, int, int> rank{INT32_MIN, INT32_MIN, INT32_MIN};  // layer, z, tree order
};

// Walks `node`'s subtree in tree order; `layer` and `to_layer` belong to the nearest
// CanvasLayer (the world counts as layer 0 with no transform).
void find_at(Node* node, Vector2 point, int layer, const Transform2D& to_layer, int& order, Candidate& best) {
    if (auto* cl = dynamic_cast<CanvasLayer*>(node)) {
        // A hidden layer or item takes its whole subtree out of the search.
        if (!cl->is_visible()) return;
        layer = cl->layer();
        // A nested layer replaces the outer layer's number and transform; the two are not
        // combined.
        Transform2D inverse = cl->transform().affine_inverse();
        for (Node* c : node->children()) find_at(c, point, layer, inverse, order, best);
        return;
    }
    if (auto* item = dynamic_cast<CanvasItem*>(node)) {
        if (!item->is_visible()) return;
        auto* control = dynamic_cast<Control*>(item);
        // Numbered before its children, so at equal layer and z a child beats its parent and a
        // later sibling an earlier one.
        int my_order = order++;
        if (control && control->mouse_filter() != MouseFilter::IGNORE) {
            // With a layer moved by (100, 0) and a control at (20, 10), the point (130, 15)
            // becomes (30, 15) in the layer and (10, 5) in the control.
            Vector2 local = control->global_transform().affine_inverse().xform(to_layer.xform(point));
            std::tuple<int, int, int> rank{layer, control->effective_z_index(), my_order};
            if (control->has_point(local) && rank > best.rank) best = {control, rank};
        }
    }
    // Children are searched even when the point misses this item, since they may reach outside it.
    for (Node* c : node->children()) find_at(c, point, layer, to_layer, order, best);
}

// The search starts at the parent; when `node` is itself a layer, find_at() applies that layer's
// transform.
Transform2D layer_inverse(const Node* node) {
    for (const Node* n = node->parent(); n; n = n->parent())
        if (auto* cl = dynamic_cast<const CanvasLayer*>(n)) return cl->transform().affine_inverse();
    return {};
}

}  // namespace

Control::Control() { add_to_group(SCALED_GROUP); }

Control::Control(std::string name) : CanvasItem(std::move(name)) { add_to_group(SCALED_GROUP); }

void Control::set_position(Vector2 p) { _position = p; }

void Control::set_size(Vector2 s) {
    s = {std::max(0.0f, s.x), std::max(0.0f, s.y)};
    // An unchanged size stops here, so a resize handler that sets the same size again doesn't
    // loop.
    if (s == _size) return;
    _size = s;
    queue_redraw();
    _resized();
    resized.emit();
}

float Control::canvas_scale() const {
    if (!tree()) return 1.0f;
    const Viewport* vp = tree()->find_ext<Viewport>();
    return vp ? vp->canvas_scale() : 1.0f;
}

void Control::_enter_tree() { tree()->ext<CanvasScaleWatch>(); }

Control* Control::control_at(Node* root, Vector2 canvas_point) {
    if (!root) return nullptr;
    Candidate best;
    int order = 0;
    find_at(root, canvas_point, 0, layer_inverse(root), order, best);
    return best.control;
}

bool Control::deliver_press(Node* root, PointerPress press) {
    Control* hearer = control_at(root, press.canvas_position);
    Vector2 canvas = press.canvas_position;
    // Handlers may free the control they are called on, so the reference is checked after each of
    // the two calls.
    Ref<Control> ref(hearer);
    while (hearer) {
        press.position = hearer->global_transform().affine_inverse().xform(layer_inverse(hearer).xform(canvas));
        hearer->_pointer_pressed(press);
        if (!ref.get()) return true;  // freed by its own press: the press was used
        hearer->pressed.emit(press);
        // The filter is read after the handlers ran, so a handler that changes it decides about
        // this very press.
        if (!ref.get() || hearer->mouse_filter() == MouseFilter::STOP) return true;
        // Passed on: the nearest parent control that takes the pointer and contains the point.
        Control* next = nullptr;
        for (Node* n = hearer->parent(); n && !next; n = n->parent()) {
            auto* c = dynamic_cast<Control*>(n);
            // A parent that is hidden, ignores the pointer or misses the point is stepped over;
            // the climb goes on above it.
            if (!c || c->mouse_filter() == MouseFilter::IGNORE || !c->is_visible_in_tree()) continue;
            Vector2 local = c->global_transform().affine_inverse().xform(layer_inverse(c).xform(canvas));
            if (c->has_point(local)) next = c;
        }
        hearer = next;
        ref = Ref<Control>(hearer);
    }
    return false;
}

void Control::_input(InputEvent& event) {
    // Every control hears the event; only the one under the point acts, and it delivers the
    // press along its chain once.
    PointerPress press;
    if (auto* mb = dynamic_cast<InputEventMouseButton*>(&event)) {
        if (!mb->pressed) return;
        // Wheel steps arrive as buttons and must not count as presses. The range test relies on
        // the wheel values being consecutive in MouseButton.
        if (mb->button >= MouseButton::WHEEL_UP && mb->button <= MouseButton::WHEEL_RIGHT) return;
        press.canvas_position = mb->position;
        press.button = static_cast<int>(mb->button);
    } else if (auto* t = dynamic_cast<InputEventTouch*>(&event)) {
        if (!t->pressed) return;
        press.canvas_position = t->position;
        press.button = 0;
        press.touch = true;
        press.finger = t->index;
    } else {
        return;
    }
    // The cheap tests come first, because control_at() walks the whole tree.
    if (_mouse_filter == MouseFilter::IGNORE || !tree()) return;
    if (control_at(tree()->root(), press.canvas_position) != this) return;
    // A handler may have freed this control by now, so no member is touched after the delivery. A
    // press that every hearer passed on stays unhandled for the rest of the game.
    if (deliver_press(tree()->root(), press)) event.set_handled();
}

CanvasScaleWatch::CanvasScaleWatch(SceneTree& tree) : _tree(tree) {
    const Viewport* now = tree.find_ext<Viewport>();
    // Starting from the present scale avoids a needless redraw of everything on the first step.
    _scale = now ? now->canvas_scale() : 1.0f;
    tree.process_step_started.connect([this](double) {
        const Viewport* vp = _tree.find_ext<Viewport>();
        float scale = vp ? vp->canvas_scale() : 1.0f;
        if (scale == _scale) return;
        _scale = scale;
        for (Node* n : _tree.nodes_in_group(Control::SCALED_GROUP))
            if (auto* item = dynamic_cast<CanvasItem*>(n)) item->queue_redraw();
    });
}

}  // namespace engine
