#pragma once
// DrawList: one frame's geometry, ready for the GL device. Vertices are in the coordinates of
// a view (the world under the camera, or a canvas layer); each view maps them to canvas pixels
// of the visible area and carries the tint that multiplies everything in it. Consecutive
// triangles that share a state (texture, material, blend, filter, wrap, view) form one
// command: one draw call. Sorting is the canvas renderer's business; the list only merges
// what arrives in order.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/canvas_item.hpp"
#include "engine/core/math.hpp"

namespace engine {

class Texture;
class Material;

struct Vertex {
    Vector2 position;
    Vector2 uv;   // 0..1 over the texture; beyond it only with `repeat`
    Color color;  // multiplies the texel; components above 1.0 brighten
};

struct DrawState {
    const Texture* texture = nullptr;    // null: plain white
    const Material* material = nullptr;  // null: the default program
    BlendMode blend = BlendMode::MIX;
    bool linear = false;  // linear filtering instead of nearest
    bool repeat = false;  // texture coordinates wrap
    int view = 0;
    bool operator==(const DrawState&) const = default;
};

struct DrawCommand {
    DrawState state;
    uint32_t first_index = 0;
    uint32_t index_count = 0;
};

struct DrawView {
    Transform2D transform;  // view coordinates -> canvas pixels of the visible area
    Color tint;             // multiplies every colour drawn in the view
    // Drawn at one texel per canvas pixel (the world and what lies under it), then scaled up
    // with the picture: the commands of such views that lead the list. A command of such a
    // view after one of another view is drawn at the frame's resolution.
    bool design_size = false;
};

class DrawList {
public:
    void clear();
    bool is_empty() const { return _indices.empty(); }

    // Views are referred to by the index this returns.
    int add_view(const DrawView& view);
    const std::vector<DrawView>& views() const { return _views; }

    // Reserves `vertex_count` vertices and `index_count` indices under `state`, merging with the
    // previous command when the state is the same. Returns the first new vertex; `base` gets
    // its number, for the indices the caller writes into `indices_out`.
    Vertex* append(const DrawState& state, uint32_t vertex_count, uint32_t index_count, uint32_t& base,
                   uint32_t*& indices_out);
    // A quad as two triangles: corners in order top-left, top-right, bottom-right, bottom-left.
    void add_quad(const DrawState& state, const Vector2 corners[4], const Vector2 uvs[4], const Color& color);

    // Copies `local` (recorded in an item's own coordinates) transformed by `xform` with every
    // colour multiplied by `modulate`; each command keeps its texture and wrap and takes view,
    // material, blend and filter from `base_state` (the item as it is now).
    void append_list(const DrawList& local, const Transform2D& xform, const Color& modulate,
                     const DrawState& base_state);

    const std::vector<Vertex>& vertices() const { return _vertices; }
    const std::vector<uint32_t>& indices() const { return _indices; }
    const std::vector<DrawCommand>& commands() const { return _commands; }

    // The same geometry, states and views as `other`: drawn, both give the same picture as long
    // as their textures and materials have not changed meanwhile.
    bool same_as(const DrawList& other) const;

    // How much of the screen the list's triangles cover, summed over all of them (overdraw
    // counts every time), in canvas pixels of the visible area `visible` (from (0, 0)): what
    // the GPU shades. Divided by the visible area it is the "screens of fill" of a frame.
    // `design_size` given: only the commands of views drawn at design size (true) or not.
    double covered_area(Vector2 visible, std::optional<bool> design_size = std::nullopt) const;

    // A recorded list keeps the textures it draws alive for as long as it is kept.
    void keep_alive(std::shared_ptr<const Texture> texture);

private:
    std::vector<Vertex> _vertices;
    std::vector<uint32_t> _indices;
    std::vector<DrawCommand> _commands;
    std::vector<DrawView> _views;
    std::vector<std::shared_ptr<const Texture>> _kept;
};

}  // namespace engine
