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
//
// With the viewport's world at design size (and a camera), the world's view and those of the
// canvas layers at or below it are marked to be drawn at one texel per canvas pixel; they sort
// before every other view.
//
// The list is meant to be drawn at the viewport's window size and canvas scale: what its
// built-in item kinds draw wholly outside the visible area is left out of it, and so is what
// would be drawn fully transparent (a final alpha of 0 from modulate, self-modulate and vertex
// colour, without a shader of its own). Each copy of a mirrored parallax layer fills only its
// own slot of the repeat: a plate wider than the repeat is not drawn again under the next copy.
#include <bitset>
#include <cstdint>
#include <optional>
#include <utility>
#include <typeinfo>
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
        int clip = -1;  // into _clips: the slot of a mirrored copy
    };
    struct Item {
        CanvasItem* item;
        Transform2D xform;
        Color modulate;  // modulate chain x self_modulate
        int view;
        bool linear;
        int clip;
    };
    // Where an item goes in the drawing order; `index` (tree order) breaks ties.
    struct SortKey {
        int layer;
        int layer_seq;
        int z;
        uint32_t index;
    };
    // What a node is to the renderer, worked out once per node type.
    enum KindFlags : uint8_t { ITEM = 1, PARALLAX_LAYER = 2, CANVAS_LAYER = 4, PARALLAX_BACKGROUND = 8 };
    struct TypeKind {
        const std::type_info* type;
        uint8_t flags;
    };
    uint8_t kind_of(Node* node);
    void visit(Node* node, const Context& ctx, DrawList& out);
    void visit_children(Node* node, const Context& ctx, DrawList& out);
    void visit_parallax_layer(class ParallaxLayer* layer, const Context& ctx, DrawList& out);
    void add_item(CanvasItem* item, const Context& c);
    void draw_item(const Item& it, DrawList& out);
    void forget_recording(ObjectId id);
    static size_t recorded_bit(ObjectId id) { return size_t(id % RECORDED_BITS); }

    SceneTree& _tree;
    std::vector<Item> _items;
    std::vector<SortKey> _keys;
    std::vector<size_t> _runs;  // where each ordered run of _keys starts, and its end
    static constexpr size_t MAX_MERGED_RUNS = 64;
    std::vector<std::optional<Rect2>> _cull_rects;  // per view of the list being built
    std::vector<std::pair<Vector2, Vector2>>
        _clips;  // corners of the slots of mirrored parallax copies, in their view's coordinates
    std::vector<TypeKind> _kinds;
    std::unordered_map<ObjectId, DrawList> _recorded;
    // A bit per hash of the ids in _recorded: most items record nothing, and this answers
    // "no recording" for them without a map look-up.
    static constexpr size_t RECORDED_BITS = 4096;
    std::bitset<RECORDED_BITS> _maybe_recorded;
    int _layer_seq = 0;
    bool _design_size = false;  // the world and the layers under it at design size, this build
};

}  // namespace engine
