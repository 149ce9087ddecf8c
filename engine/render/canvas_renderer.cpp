#include "engine/render/canvas_renderer.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/scene_tree.hpp"
#include "engine/render/camera_2d.hpp"
#include "engine/render/canvas.hpp"
#include "engine/render/canvas_layer.hpp"
#include "engine/render/material.hpp"
#include "engine/render/parallax.hpp"
#include "engine/render/viewport.hpp"

namespace engine {

CanvasRenderer::CanvasRenderer(SceneTree& tree) : _tree(tree) {
    // A recording belongs to the item's stay in the tree: coming back draws afresh.
    tree.node_removed.connect([this](Node* node) {
        if (auto* item = dynamic_cast<CanvasItem*>(node)) {
            forget_recording(item->object_id());
            item->queue_redraw();
        }
    });
}

void CanvasRenderer::forget_recording(ObjectId id) {
    if (!_maybe_recorded.test(recorded_bit(id)) || _recorded.erase(id) == 0) return;
    _maybe_recorded.reset();
    for (const auto& [kept, list] : _recorded) _maybe_recorded.set(recorded_bit(kept));
}

uint8_t CanvasRenderer::kind_of(Node* node) {
    // A node's kind follows from its type alone: ask dynamic_cast once per type, not once
    // per node and frame.
    const std::type_info* type = &typeid(*node);
    for (const TypeKind& k : _kinds)
        if (k.type == type) return k.flags;
    uint8_t flags = 0;
    if (dynamic_cast<CanvasItem*>(node)) flags |= ITEM;
    if (dynamic_cast<ParallaxLayer*>(node)) flags |= PARALLAX_LAYER;
    if (dynamic_cast<CanvasLayer*>(node)) flags |= CANVAS_LAYER;
    if (dynamic_cast<ParallaxBackground*>(node)) flags |= PARALLAX_BACKGROUND;
    _kinds.push_back({type, flags});
    return flags;
}

void CanvasRenderer::build(DrawList& out) {
    out.clear();
    _items.clear();
    _keys.clear();
    _clips.clear();
    _layer_seq = 0;
    Viewport& vp = _tree.ext<Viewport>();
    Context world;
    _design_size = vp.world_at_design_size() && vp.camera();
    world.view = out.add_view({vp.canvas_transform(), vp.world_tint(), _design_size});
    visit_children(_tree.root(), world, out);

    // What each view can show: the visible area (and a canvas pixel round it) in the view's
    // coordinates. A view that flattens everything culls nothing.
    _cull_rects.clear();
    Rect2 visible = Rect2({}, vp.visible_size()).grow(1.0f);
    for (const DrawView& v : out.views()) _cull_rects.push_back(Canvas::bounds_before(v.transform, visible));

    auto before = [](const SortKey& a, const SortKey& b) {
        if (a.layer != b.layer) return a.layer < b.layer;
        if (a.layer_seq != b.layer_seq) return a.layer_seq < b.layer_seq;
        if (a.z != b.z) return a.z < b.z;
        return a.index < b.index;
    };
    // Items arrive in tree order, which is already the drawing order within a few long runs
    // (the world at one z, a raised burst, the camera after it): merge those runs rather than
    // sort from scratch. The small keys move, not the items; the tree order in each key keeps
    // equal keys as they came.
    _runs.assign(1, 0);
    for (size_t i = 1; i < _keys.size(); ++i)
        if (before(_keys[i], _keys[i - 1])) _runs.push_back(i);
    _runs.push_back(_keys.size());
    if (_runs.size() > MAX_MERGED_RUNS) {
        std::sort(_keys.begin(), _keys.end(), before);
    } else {
        while (_runs.size() > 2) {
            size_t kept = 1;
            for (size_t r = 0; r + 2 < _runs.size(); r += 2) {
                std::inplace_merge(_keys.begin() + long(_runs[r]), _keys.begin() + long(_runs[r + 1]),
                                   _keys.begin() + long(_runs[r + 2]), before);
                _runs[kept++] = _runs[r + 2];
            }
            if (_runs.size() % 2 == 0) _runs[kept++] = _runs.back();  // an odd run out waits a round
            _runs.resize(kept);
        }
    }
    for (const SortKey& k : _keys) draw_item(_items[k.index], out);
}

void CanvasRenderer::draw_item(const Item& it, DrawList& out) {
    CanvasItem* item = it.item;
    // Nothing it draws could show; what it would record waits until it does.
    if (it.modulate.a == 0.0f && !(item->material() && item->material()->shader())) return;
    DrawState state;
    state.material = item->material().get();
    state.blend = item->blend_mode();
    state.linear = it.linear;
    state.view = it.view;
    Canvas canvas(out, state, it.xform, it.modulate, false);
    if (const std::optional<Rect2>& cull = _cull_rects[size_t(it.view)]) canvas.set_cull_rect(*cull);
    if (it.clip >= 0) canvas.set_clip(_clips[size_t(it.clip)].first, _clips[size_t(it.clip)].second);
    item->_draw_content(canvas);
    ObjectId id = item->object_id();
    if (item->needs_redraw()) {
        item->clear_redraw();
        DrawList recording;
        Canvas rc(recording, DrawState{}, Transform2D(), Color(), true);
        item->_draw(rc);
        if (recording.is_empty()) {
            forget_recording(id);
        } else {
            _recorded[id] = std::move(recording);
            _maybe_recorded.set(recorded_bit(id));
        }
    }
    if (_maybe_recorded.test(recorded_bit(id))) {
        auto found = _recorded.find(id);
        if (found != _recorded.end()) out.append_list(found->second, it.xform, it.modulate, state);
    }
}

void CanvasRenderer::add_item(CanvasItem* item, const Context& c) {
    _keys.push_back({c.layer, c.layer_seq, c.z, uint32_t(_items.size())});
    _items.push_back(
        {item, c.xform, c.modulate * item->self_modulate(), c.view, c.filter == TextureFilter::LINEAR, c.clip});
}

void CanvasRenderer::visit_children(Node* node, const Context& ctx, DrawList& out) {
    for (int i = 0; i < node->child_count(); ++i) visit(node->child(i), ctx, out);
}

void CanvasRenderer::visit(Node* node, const Context& ctx, DrawList& out) {
    uint8_t kind = kind_of(node);
    if (kind & ITEM) {
        auto* item = static_cast<CanvasItem*>(node);
        if (!item->is_visible()) return;
        if (ctx.parallax && !ctx.in_item && (kind & PARALLAX_LAYER)) {
            visit_parallax_layer(static_cast<ParallaxLayer*>(item), ctx, out);
            return;
        }
        Context c = ctx;
        Transform2D local = item->local_transform();
        c.xform = (item->is_top_level() || !ctx.in_item) ? local : ctx.xform * local;
        c.modulate = ctx.in_item ? ctx.modulate * item->modulate() : item->modulate();
        c.z = (item->is_z_relative() && ctx.in_item) ? ctx.z + item->z_index() : item->z_index();
        if (item->texture_filter() != TextureFilter::INHERIT) c.filter = item->texture_filter();
        c.in_item = true;
        add_item(item, c);
        visit_children(node, c, out);
        return;
    }
    Context c;
    if (kind & CANVAS_LAYER) {
        auto* layer = static_cast<CanvasLayer*>(node);
        if (!layer->is_visible()) return;
        c.view = out.add_view(
            {layer->transform(), Color(), _design_size && (layer->layer() <= 0 || layer->is_drawn_with_world())});
        c.layer = layer->layer();
        c.layer_seq = ++_layer_seq;
        c.parallax = (kind & PARALLAX_BACKGROUND) ? static_cast<ParallaxBackground*>(layer) : nullptr;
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
    // A copy's slot along a mirrored axis: from its origin to the next copy's (the same sums,
    // so neighbouring slots meet without a gap). The first and last copies keep whatever lies
    // beyond them, and an axis without a repeat is not cut.
    constexpr float UNBOUNDED = std::numeric_limits<float>::infinity();
    auto slot = [](float first, float period, int k, int count, float& from, float& to) {
        from = period > 0.0f && k > 0 ? first + float(k) * period : -UNBOUNDED;
        to = period > 0.0f && k + 1 < count ? first + float(k + 1) * period : UNBOUNDED;
    };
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
            if (nx > 1 || ny > 1) {
                // The slot starts where the copy's picture does (the layer's own offset included).
                float left = 0.0f, right = 0.0f, top = 0.0f, bottom = 0.0f;
                slot(x0 + local.origin.x, mirror.x, i, nx, left, right);
                slot(y0 + local.origin.y, mirror.y, j, ny, top, bottom);
                inner.clip = int(_clips.size());
                _clips.push_back({{left, top}, {right, bottom}});
            }
            inner.modulate = layer->modulate();
            inner.z = layer->z_index();
            if (layer->texture_filter() != TextureFilter::INHERIT) inner.filter = layer->texture_filter();
            add_item(layer, inner);
            visit_children(layer, inner, out);
        }
}

}  // namespace engine
