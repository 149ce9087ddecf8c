#include "engine/render/canvas_renderer.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_tree.hpp"
#include "engine/render/camera_2d.hpp"
#include "engine/render/canvas.hpp"
#include "engine/render/canvas_layer.hpp"
#include "engine/render/parallax.hpp"
#include "engine/render/viewport.hpp"

namespace engine {

CanvasRenderer::CanvasRenderer(SceneTree& tree) : _tree(tree) {
    // A recording belongs to the item's stay in the tree: coming back draws afresh.
    tree.node_removed.connect([this](Node* node) {
        if (auto* item = dynamic_cast<CanvasItem*>(node)) {
            _recorded.erase(item->object_id());
            item->queue_redraw();
        }
    });
}

void CanvasRenderer::build(DrawList& out) {
    out.clear();
    _items.clear();
    _layer_seq = 0;
    Viewport& vp = _tree.ext<Viewport>();
    Context world;
    world.view = out.add_view({vp.canvas_transform(), vp.world_tint()});
    visit_children(_tree.root(), world, out);

    auto before = [](const Item& a, const Item& b) {
        if (a.layer != b.layer) return a.layer < b.layer;
        if (a.layer_seq != b.layer_seq) return a.layer_seq < b.layer_seq;
        return a.z < b.z;
    };
    // Most frames arrive in order already (one layer, one z): skip the sort then.
    if (!std::is_sorted(_items.begin(), _items.end(), before)) std::stable_sort(_items.begin(), _items.end(), before);

    for (const Item& it : _items) {
        CanvasItem* item = it.item;
        DrawState state;
        state.material = item->material().get();
        state.blend = item->blend_mode();
        state.linear = it.linear;
        state.view = it.view;
        Canvas canvas(out, state, it.xform, it.modulate, false);
        item->_draw_content(canvas);
        if (item->needs_redraw()) {
            item->clear_redraw();
            DrawList recording;
            Canvas rc(recording, DrawState{}, Transform2D(), Color(), true);
            item->_draw(rc);
            if (recording.is_empty()) _recorded.erase(item->object_id());
            else _recorded[item->object_id()] = std::move(recording);
        }
        if (!_recorded.empty()) {
            auto found = _recorded.find(item->object_id());
            if (found != _recorded.end()) out.append_list(found->second, it.xform, it.modulate, state);
        }
    }
}

void CanvasRenderer::visit_children(Node* node, const Context& ctx, DrawList& out) {
    for (int i = 0; i < node->child_count(); ++i) visit(node->child(i), ctx, out);
}

void CanvasRenderer::visit(Node* node, const Context& ctx, DrawList& out) {
    if (auto* item = dynamic_cast<CanvasItem*>(node)) {
        if (!item->is_visible()) return;
        if (ctx.parallax && !ctx.in_item)
            if (auto* layer = dynamic_cast<ParallaxLayer*>(item)) {
                visit_parallax_layer(layer, ctx, out);
                return;
            }
        Context c = ctx;
        Transform2D local = item->local_transform();
        c.xform = (item->is_top_level() || !ctx.in_item) ? local : ctx.xform * local;
        c.modulate = ctx.in_item ? ctx.modulate * item->modulate() : item->modulate();
        c.z = (item->is_z_relative() && ctx.in_item) ? ctx.z + item->z_index() : item->z_index();
        if (item->texture_filter() != TextureFilter::INHERIT) c.filter = item->texture_filter();
        c.in_item = true;
        _items.push_back({item, c.xform, c.modulate * item->self_modulate(), c.layer, c.layer_seq, c.z, c.view,
                          c.filter == TextureFilter::LINEAR});
        visit_children(node, c, out);
        return;
    }
    Context c;
    if (auto* layer = dynamic_cast<CanvasLayer*>(node)) {
        if (!layer->is_visible()) return;
        c.view = out.add_view({layer->transform(), Color()});
        c.layer = layer->layer();
        c.layer_seq = ++_layer_seq;
        c.parallax = dynamic_cast<ParallaxBackground*>(layer);
    } else {
        // Any other node starts a new chain of items in the same layer.
        c.view = ctx.view;
        c.layer = ctx.layer;
        c.layer_seq = ctx.layer_seq;
        c.parallax = ctx.parallax;
    }
    visit_children(node, c, out);
}

void CanvasRenderer::visit_parallax_layer(ParallaxLayer* layer, const Context& ctx, DrawList& out) {
    Viewport& vp = _tree.ext<Viewport>();
    Vector2 visible = vp.visible_size();
    Vector2 scroll = ctx.parallax->scroll_offset();
    if (Camera2D* cam = vp.camera()) scroll += cam->screen_center() - visible * 0.5f;
    Vector2 at = layer->scrolled_offset(scroll);
    Vector2 mirror = layer->mirroring();
    // Copies along each mirrored axis, from just left of (above) the screen to past its edge.
    auto copies = [&](float offset, float period, float span, float& first) {
        if (period <= 0.0f) {
            first = offset;
            return 1;
        }
        first = fposmod(offset, period) - period;
        return int(std::ceil((span - first) / period));
    };
    float x0 = 0.0f, y0 = 0.0f;
    int nx = copies(at.x, mirror.x, visible.x, x0);
    int ny = copies(at.y, mirror.y, visible.y, y0);
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i) {
            Context c = ctx;
            c.xform.origin = {x0 + float(i) * std::max(mirror.x, 0.0f), y0 + float(j) * std::max(mirror.y, 0.0f)};
            c.in_item = true;
            c.modulate = Color();
            // The layer itself as an item under the scroll offset; its children follow it.
            Context inner = c;
            inner.parallax = nullptr;
            Transform2D local = layer->local_transform();
            inner.xform = c.xform * local;
            inner.modulate = layer->modulate();
            inner.z = layer->z_index();
            if (layer->texture_filter() != TextureFilter::INHERIT) inner.filter = layer->texture_filter();
            _items.push_back({layer, inner.xform, inner.modulate * layer->self_modulate(), inner.layer, inner.layer_seq,
                              inner.z, inner.view, inner.filter == TextureFilter::LINEAR});
            visit_children(layer, inner, out);
        }
}

}  // namespace engine
