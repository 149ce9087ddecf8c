#pragma once
// CanvasItem: a node that draws. Node2D (world objects) and Control (screens) derive from it.
// Transforms, visibility and modulate compose down the chain of CanvasItem parents; a node of
// another kind (a CanvasLayer, a plain Node) starts a new chain.
#include <memory>

#include "engine/core/math.hpp"
#include "engine/core/node.hpp"

namespace engine {

class Canvas;    // the drawing interface handed to _draw (engine/render)
class Material;  // a shader program with named uniforms (engine/render)

enum class BlendMode { MIX, ADD };

// Told whenever the transform of an item it watches is set (the physics world watches the
// items its objects are placed by). `slot` is the watcher's own number for the item.
class TransformWatch {
public:
    virtual void transform_set(uint32_t slot) = 0;

protected:
    ~TransformWatch() = default;
};
enum class TextureFilter { INHERIT, NEAREST, LINEAR };

class CanvasItem : public Node {
public:
    CanvasItem() { _is_canvas_item = true; }
    explicit CanvasItem(std::string name) : Node(std::move(name)) { _is_canvas_item = true; }
    ~CanvasItem() override { _is_canvas_item = false; }

    bool is_visible() const { return _visible; }
    void set_visible(bool v);
    void show() { set_visible(true); }
    void hide() { set_visible(false); }
    // Visible and every CanvasItem parent visible.
    bool is_visible_in_tree() const;

    // `modulate` tints this item and its children; `self_modulate` only this item.
    // Components above 1.0 brighten.
    Color modulate() const { return _modulate; }
    void set_modulate(Color c) { _modulate = c; }
    Color self_modulate() const { return _self_modulate; }
    void set_self_modulate(Color c) { _self_modulate = c; }
    // The product of every CanvasItem parent's modulate and this one's (without self_modulate).
    Color global_modulate() const;

    int z_index() const { return _z_index; }
    void set_z_index(int z) { _z_index = z; }
    bool is_z_relative() const { return _z_relative; }
    void set_z_as_relative(bool relative) { _z_relative = relative; }
    // z used for sorting: relative z adds up the parents' z.
    int effective_z_index() const;

    // A top-level item ignores its parents' transform (and modulate stays inherited).
    bool is_top_level() const { return _top_level; }
    void set_top_level(bool top) {
        _top_level = top;
        touch_transform();
    }
    // One watcher at a time (null: none); it is told whenever this item's own transform is set
    // (a Node2D's position, rotation or scale; any item's top level). Other kinds of item move
    // without telling, so a watcher looks at them always.
    void set_transform_watch(TransformWatch* watch, uint32_t slot) const {
        _watch = watch;
        _watch_slot = slot;
    }
    TransformWatch* transform_watch() const { return _watch; }
    uint32_t transform_watch_slot() const { return _watch_slot; }

    BlendMode blend_mode() const { return _blend; }
    void set_blend_mode(BlendMode b) { _blend = b; }
    TextureFilter texture_filter() const { return _filter; }
    void set_texture_filter(TextureFilter f) { _filter = f; }
    // Resolved through INHERIT (NEAREST at the top).
    TextureFilter effective_texture_filter() const;

    const std::shared_ptr<Material>& material() const { return _material; }
    void set_material(std::shared_ptr<Material> m) { _material = std::move(m); }

    virtual Transform2D local_transform() const { return {}; }
    Transform2D global_transform() const;
    // The nearest CanvasItem parent, or null at the top of a chain (or when top level).
    CanvasItem* parent_item() const {
        Node* p = parent();
        return p && p->_is_canvas_item ? static_cast<CanvasItem*>(p) : nullptr;
    }

    // Asks for _draw to be called again before the next frame is shown.
    void queue_redraw() { _redraw = true; }
    bool needs_redraw() const { return _redraw; }
    void clear_redraw() { _redraw = false; }
    // Immediate-mode drawing hook in local coordinates, called by the renderer.
    virtual void _draw(Canvas& canvas) {}
    // The built-in look of the engine's item kinds (a sprite's texture, a tile layer's cells),
    // drawn every frame under the current transform, before what _draw recorded.
    virtual void _draw_content(Canvas& canvas) {}

    Signal<> visibility_changed;

protected:
    void touch_transform() {
        if (_watch) _watch->transform_set(_watch_slot);
    }

private:
    // Bookkeeping of the watcher's, not of the item's state: set on const items too.
    mutable TransformWatch* _watch = nullptr;
    mutable uint32_t _watch_slot = 0;
    Color _modulate;
    Color _self_modulate;
    int _z_index = 0;
    bool _z_relative = true;
    bool _visible = true;
    bool _top_level = false;
    bool _redraw = true;
    BlendMode _blend = BlendMode::MIX;
    TextureFilter _filter = TextureFilter::INHERIT;
    std::shared_ptr<Material> _material;
};

// A world object with position, rotation, scale and skew relative to its parent item.
class Node2D : public CanvasItem {
public:
    using CanvasItem::CanvasItem;

    Vector2 position() const { return _position; }
    void set_position(Vector2 p) {
        _position = p;
        touch_transform();
    }
    float rotation() const { return _rotation; }  // radians, clockwise on screen (y down)
    void set_rotation(float r) {
        _rotation = r;
        touch_transform();
    }
    Vector2 scale() const { return _scale; }
    void set_scale(Vector2 s) {
        _scale = s;
        touch_transform();
    }
    void translate(Vector2 by) {
        _position += by;
        touch_transform();
    }

    Transform2D local_transform() const override { return Transform2D::make(_position, _rotation, _scale); }

    Vector2 global_position() const { return global_transform().origin; }
    void set_global_position(Vector2 p);
    float global_rotation() const { return global_transform().get_rotation(); }
    void set_global_rotation(float r);
    Vector2 global_scale() const { return global_transform().get_scale(); }
    void set_global_transform(const Transform2D& t);

    Vector2 to_local(Vector2 global_point) const { return global_transform().affine_inverse().xform(global_point); }
    Vector2 to_global(Vector2 local_point) const { return global_transform().xform(local_point); }
    void look_at(Vector2 global_point);

private:
    Vector2 _position;
    float _rotation = 0.0f;
    Vector2 _scale{1.0f, 1.0f};
};

}  // namespace engine
