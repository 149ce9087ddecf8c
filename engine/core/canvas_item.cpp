/*
 * Works out inherited state by walking up the parent items on each call, with nothing cached, and
 * turns Node2D's global setters into local values through the parent's inverse transform.
 */
#include "engine/core/canvas_item.hpp"

namespace engine {

void CanvasItem::set_visible(bool v) {
    // Setting the same value again emits nothing; a real change signals on this item alone, not
    // its children.
    if (_visible == v) return;
    _visible = v;
    visibility_changed.emit();
}

bool CanvasItem::is_visible_in_tree() const {
    for (const CanvasItem* item = this; item; item = item->parent_item())
        if (!item->_visible) return false;
    return true;
}

Color CanvasItem::global_modulate() const {
    Color c = _modulate;
    for (const CanvasItem* item = parent_item(); item; item = item->parent_item()) c = c * item->_modulate;
    return c;
}

int CanvasItem::effective_z_index() const {
    int z = _z_index;
    const CanvasItem* item = this;
    // The first item with absolute z still counts, then the walk ends: 2 under a relative 3 under
    // an absolute 10 gives 15.
    while (item->_z_relative) {
        item = item->parent_item();
        if (!item) break;
        z += item->_z_index;
    }
    return z;
}

TextureFilter CanvasItem::effective_texture_filter() const {
    for (const CanvasItem* item = this; item; item = item->parent_item())
        if (item->_filter != TextureFilter::INHERIT) return item->_filter;
    return TextureFilter::NEAREST;
}

Transform2D CanvasItem::global_transform() const {
    Transform2D t = local_transform();
    if (_top_level) return t;
    for (const CanvasItem* item = parent_item(); item; item = item->parent_item()) {
        t = item->local_transform() * t;
        // A top-level ancestor's own transform is already in; what lies above it must not be.
        if (item->_top_level) break;
    }
    return t;
}

void Node2D::set_global_position(Vector2 p) {
    CanvasItem* pi = is_top_level() ? nullptr : parent_item();
    // With a parent at (10, 0) scaled by 2, a global (14, 0) is stored as (2, 0).
    _position = pi ? pi->global_transform().affine_inverse().xform(p) : p;
    touch_transform();
}

void Node2D::set_global_transform(const Transform2D& t) {
    CanvasItem* pi = is_top_level() ? nullptr : parent_item();
    Transform2D local = pi ? pi->global_transform().affine_inverse() * t : t;
    _position = local.origin;
    _rotation = local.get_rotation();
    _scale = local.get_scale();
    touch_transform();
}

void Node2D::set_global_rotation(float r) {
    CanvasItem* pi = is_top_level() ? nullptr : parent_item();
    _rotation = pi ? r - pi->global_transform().get_rotation() : r;
    touch_transform();
}

void Node2D::look_at(Vector2 global_point) { set_global_rotation((global_point - global_position()).angle()); }

}  // namespace engine
