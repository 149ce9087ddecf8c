#pragma once
// CanvasRenderer: turns one scene tree into a frame's DrawList (tree.ext<CanvasRenderer>()).
//
// Order: by canvas layer (the world is layer 0, before any CanvasLayer of index 0; equal
// indices in tree order), then by z index (relative z adds up the parents'), then tree order
// (a parent before its children). The world is drawn through the current camera and tinted by
// the world tint; CanvasLayers draw in screen space untinted. Consecutive items with the same
// texture, material, blend and filter end up in one draw call.
//
// What an item's _draw records is kept and re-shown under the item's current transform until
// it calls queue_redraw() (or leaves the tree).
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/core/canvas_item.hpp"
#include "engine/core/object.hpp"
#include "engine/render/draw_list.hpp"

namespace engine {

class SceneTree;
class Node;

class CanvasRenderer {
public:
    explicit CanvasRenderer(SceneTree& tree);

    // Clears `out` and fills it with everything visible in the tree.
    void build(DrawList& out);
    // Items drawn by the last build.
    int item_count() const { return int(_items.size()); }

private:
    struct Context {
        int view = 0;
        int layer = 0;
        int layer_seq = 0;
        Transform2D xform;
        Color modulate;
        int z = 0;
        TextureFilter filter = TextureFilter::NEAREST;
        bool in_item = false;
        const class ParallaxBackground* parallax = nullptr;
    };
    struct Item {
        CanvasItem* item;
        Transform2D xform;
        Color modulate;   // modulate chain x self_modulate
        int layer;
        int layer_seq;
        int z;
        int view;
        bool linear;
    };
    void visit(Node* node, const Context& ctx, DrawList& out);
    void visit_children(Node* node, const Context& ctx, DrawList& out);
    void visit_parallax_layer(class ParallaxLayer* layer, const Context& ctx, DrawList& out);

    SceneTree& _tree;
    std::vector<Item> _items;
    std::unordered_map<ObjectId, DrawList> _recorded;
    int _layer_seq = 0;
};

}  // namespace engine
