#pragma once
// Canvas: what a CanvasItem's _draw draws with, in the item's own coordinates. The renderer
// keeps what _draw recorded and shows it every frame under the item's current transform,
// modulate, blend and material, until the item asks again with queue_redraw().
// Angles in radians, sizes in canvas pixels.
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/render/draw_list.hpp"

namespace engine {

class Texture;

class Canvas {
public:
    // Draws into `list` under `state`, every point through `xform`, every colour times
    // `modulate`. A recording canvas keeps the textures it draws alive in the list.
    Canvas(DrawList& list, const DrawState& state, const Transform2D& xform, const Color& modulate, bool recording);

    // Further drawing offset, turned and scaled relative to the item (until set again).
    void draw_set_transform(Vector2 position, float rotation = 0.0f, Vector2 scale = {1.0f, 1.0f});
    // From now on points are in the coordinates of the item's layer (world coordinates for
    // the world), whatever the item's own transform: particles already in the air.
    void use_layer_coordinates() { _xform = Transform2D(); }

    // Drawing straight into a frame: what lies wholly outside `rect` (in the list's view
    // coordinates, a little larger than what the view shows) cannot show, so quads and
    // triangles there are left out of the list.
    void set_cull_rect(const Rect2& rect) { _cull = rect; }
    // Drawing one copy of a repeating picture (a mirrored parallax band): axis-aligned quads
    // are trimmed to a rectangle (view coordinates) together with their texture coordinates, so
    // copies side by side each fill only their own slot, and a plate wider than the repeat is
    // not drawn again under its neighbour. Other shapes draw whole. `lo` and `hi` are the
    // corners; infinite ones leave that side open.
    void set_clip(Vector2 lo, Vector2 hi) { _clip = std::pair{lo, hi}; }
    // The part of the item's own coordinates (under the current transform) that can show, as
    // a rectangle around it: an item with many pieces (a tile layer) draws only those inside.
    // Empty when nothing is culled: then everything may show.
    std::optional<Rect2> visible_local_rect() const;

    void draw_rect(const Rect2& rect, const Color& color, bool filled = true, float width = 1.0f);
    void draw_circle(Vector2 center, float radius, const Color& color);
    void draw_circle_outline(Vector2 center, float radius, const Color& color, float width = 1.0f);
    // The band between two radii, all the way round.
    void draw_ring(Vector2 center, float inner_radius, float outer_radius, const Color& color);
    // Part of a circle's outline from `start_angle` to `end_angle`.
    void draw_arc(Vector2 center, float radius, float start_angle, float end_angle, const Color& color,
                  float width = 1.0f);
    void draw_line(Vector2 from, Vector2 to, const Color& color, float width = 1.0f);
    // Segments without joints between them.
    void draw_polyline(const std::vector<Vector2>& points, const Color& color, float width = 1.0f, bool closed = false);
    // Dashes `dash` long with gaps as long, starting with a dash at `from`.
    void draw_dashed_line(Vector2 from, Vector2 to, const Color& color, float width = 1.0f, float dash = 2.0f);
    void draw_triangle(Vector2 a, Vector2 b, Vector2 c, const Color& color);
    // A filled simple polygon (convex or not). `colors` holds one colour for all points or one
    // per point; `uvs` (one per point, 0..1) maps `texture` onto it.
    void draw_polygon(const std::vector<Vector2>& points, const std::vector<Color>& colors,
                      const std::vector<Vector2>& uvs = {}, const std::shared_ptr<Texture>& texture = nullptr);
    void draw_texture(const std::shared_ptr<Texture>& texture, Vector2 position, const Color& modulate = {});
    // `tile`: the texture repeats across `rect` at its own size instead of stretching.
    void draw_texture_rect(const std::shared_ptr<Texture>& texture, const Rect2& rect, const Color& modulate = {},
                           bool tile = false);
    // The `source` rectangle of the texture (texture pixels) stretched over `rect`.
    void draw_texture_rect_region(const std::shared_ptr<Texture>& texture, const Rect2& rect, const Rect2& source,
                                  const Color& modulate = {});

    // For the engine's item kinds: a quad with the corners top-left, top-right, bottom-right,
    // bottom-left in local coordinates and its texture coordinates (0..1, more with `repeat`).
    void add_quad(const Texture* texture, const Vector2 corners[4], const Vector2 uvs[4], const Color& color,
                  bool repeat = false);
    // Triangles by index over `points` (local), one colour each, with optional uvs.
    void add_triangles(const Texture* texture, const std::vector<Vector2>& points, const std::vector<Color>& colors,
                       const std::vector<Vector2>& uvs, const std::vector<uint32_t>& indices);

    // The rectangle round `rect` carried back through `xform` (into the coordinates `xform`
    // maps from); empty when `xform` flattens the plane and has no inverse (or all but).
    static std::optional<Rect2> bounds_before(const Transform2D& xform, const Rect2& rect);

    // Ear-clipping triangulation of a simple polygon; empty when it has no area.
    static std::vector<uint32_t> triangulate(const std::vector<Vector2>& points);

private:
    void hold(const std::shared_ptr<Texture>& texture);
    // True when bounds from `lo` to `hi` (view coordinates) lie wholly outside the cull rectangle.
    bool is_outside_cull(Vector2 lo, Vector2 hi) const;
    void segment(Vector2 a, Vector2 b, const Color& color, float width);
    // A final alpha of 0 leaves the target as it was (mix and add both), unless a shader makes
    // its own colour: such geometry is not drawn.
    bool is_invisible(float alpha) const;
    // Trims an axis-aligned quad (view coordinates) to the clip rectangle; false when none of it is left.
    bool clip_quad(Vector2 p[4], Vector2 uv[4]) const;

    DrawList& _list;
    DrawState _state;
    Transform2D _item_xform;
    Transform2D _xform;
    Color _modulate;
    bool _recording;
    std::optional<Rect2> _cull;
    std::optional<std::pair<Vector2, Vector2>> _clip;
};

}  // namespace engine
