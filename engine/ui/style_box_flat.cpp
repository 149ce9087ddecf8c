/*
 * Turns a style into pixels by testing points against two rounded boxes, the panel's outline and
 * the inner edge of its border. A point outside the first is empty, one inside both is fill, and
 * one between them is border. Lengths are first rounded to whole window pixels, so edges fall on
 * pixel boundaries. The shadow comes from the distance to the shifted outline and is laid under
 * the panel's colour, pixel by pixel.
 */
#include "engine/ui/style_box_flat.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

int px(float canvas, float scale) { return static_cast<int>(std::lround(canvas * scale)); }
// A border that is wanted at all keeps at least one pixel: 0.2 at scale 1 gives 1, not 0.
int border_px(float canvas, float scale) { return canvas > 0.0f ? std::max(1, px(canvas, scale)) : 0; }

struct Box {
    float x0, y0, x1, y1;
    Vector2 r[4];  // corner radii (x, y): top-left, top-right, bottom-right, bottom-left
};

bool inside(const Box& b, float x, float y) {
    // The left and top edges belong to the box, the right and bottom ones don't, so a box from 0
    // to 10 covers exactly ten pixels.
    if (x < b.x0 || y < b.y0 || x >= b.x1 || y >= b.y1) return false;
    auto in_ellipse = [](float dx, float dy, Vector2 r) {
        if (r.x <= 0.0f || r.y <= 0.0f) return true;
        return (dx * dx) / (r.x * r.x) + (dy * dy) / (r.y * r.y) <= 1.0f;
    };
    // Only points in a corner's own rectangle meet the ellipse test. With radius 4, (0.5, 0.5)
    // gives 24.5 / 16, above 1 and so outside; (1.5, 1.5) gives 12.5 / 16 and is inside.
    if (x < b.x0 + b.r[0].x && y < b.y0 + b.r[0].y)
        return in_ellipse(x - (b.x0 + b.r[0].x), y - (b.y0 + b.r[0].y), b.r[0]);
    if (x >= b.x1 - b.r[1].x && y < b.y0 + b.r[1].y)
        return in_ellipse(x - (b.x1 - b.r[1].x), y - (b.y0 + b.r[1].y), b.r[1]);
    if (x >= b.x1 - b.r[2].x && y >= b.y1 - b.r[2].y)
        return in_ellipse(x - (b.x1 - b.r[2].x), y - (b.y1 - b.r[2].y), b.r[2]);
    if (x < b.x0 + b.r[3].x && y >= b.y1 - b.r[3].y)
        return in_ellipse(x - (b.x0 + b.r[3].x), y - (b.y1 - b.r[3].y), b.r[3]);
    return true;
}

// Distance from a point to the outer box (negative inside), with its corners' radii.
float distance(const Box& b, float x, float y) {
    const float cx = (b.x0 + b.x1) * 0.5f, cy = (b.y0 + b.y1) * 0.5f;
    const float hx = (b.x1 - b.x0) * 0.5f, hy = (b.y1 - b.y0) * 0.5f;
    int corner = x < cx ? (y < cy ? 0 : 3) : (y < cy ? 1 : 2);
    // The x radius is enough here because the outer corners are circular, with equal x and y
    // radii.
    float r = b.r[corner].x;
    float qx = std::abs(x - cx) - hx + r, qy = std::abs(y - cy) - hy + r;
    float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    // Outside, the first term counts: a square box 10 wide and the point (13, 14) give 3, 4 and so
    // 5. Inside, that term is 0 and the nearest edge decides: (5, 3) gives -3.
    return outside + std::min(std::max(qx, qy), 0.0f) - r;
}

Color over(const Color& top, const Color& under) {
    // Colours aren't premultiplied, so the mix is divided by the joint alpha: 0.5 over 0.6 gives
    // 0.8. The test below keeps that division from meeting zero.
    float a = top.a + under.a * (1.0f - top.a);
    if (a <= 0.0f) return {0, 0, 0, 0};
    auto mix = [&](float t, float u) { return (t * top.a + u * under.a * (1.0f - top.a)) / a; };
    return {mix(top.r, under.r), mix(top.g, under.g), mix(top.b, under.b), a};
}

}  // namespace

Rect2 StyleBoxFlat::content_rect(const Rect2& rect) const {
    Vector2 p = rect.position + Vector2{content_margin.left, content_margin.top};
    Vector2 s = rect.size - minimum_size();
    // Margins wider than the rectangle leave a size of zero, never a negative one.
    return {p, {std::max(0.0f, s.x), std::max(0.0f, s.y)}};
}

Image StyleBoxFlat::rasterize(Vector2 size, float scale, Vector2i* origin) const {
    const int w = px(size.x, scale), h = px(size.y, scale);
    if (origin) *origin = {0, 0};
    // A panel that rounds to no pixels gives an empty image, which Panel takes as nothing to draw.
    if (w <= 0 || h <= 0) return {};
    const int bl = border_px(border.left, scale), bt = border_px(border.top, scale);
    const int br = border_px(border.right, scale), bb = border_px(border.bottom, scale);
    // Half the shorter side is the largest radius at which corners can't overlap: a 20 by 10 panel
    // cuts 8 down to 5.
    const float limit = std::min(w, h) * 0.5f;
    const float radii[4] = {
        std::min(limit, float(px(radius.top_left, scale))), std::min(limit, float(px(radius.top_right, scale))),
        std::min(limit, float(px(radius.bottom_right, scale))), std::min(limit, float(px(radius.bottom_left, scale)))};
    Box outer{0, 0, float(w), float(h), {}};
    for (int i = 0; i < 4; ++i) outer.r[i] = {radii[i], radii[i]};
    // The inner edge of the border: each corner's radius less the borders that meet there.
    Box inner{float(bl), float(bt), float(w - br), float(h - bb), {}};
    // Radius 8 with a left border of 3 and a top border of 2 leaves an ellipse of 5 by 6. A border
    // at least as thick as the radius makes the inner corner square.
    inner.r[0] = {std::max(0.0f, radii[0] - bl), std::max(0.0f, radii[0] - bt)};
    inner.r[1] = {std::max(0.0f, radii[1] - br), std::max(0.0f, radii[1] - bt)};
    inner.r[2] = {std::max(0.0f, radii[2] - br), std::max(0.0f, radii[2] - bb)};
    inner.r[3] = {std::max(0.0f, radii[3] - bl), std::max(0.0f, radii[3] - bb)};

    const bool shadowed = shadow_color.a > 0.0f && (shadow_size > 0.0f || shadow_offset != Vector2{});
    const int ss = shadowed ? px(shadow_size, scale) : 0;
    const int sx = shadowed ? px(shadow_offset.x, scale) : 0, sy = shadowed ? px(shadow_offset.y, scale) : 0;
    // The image spans panel and shadow together. For width 20, spread 4 and offset -6, it runs
    // from -10 to 20 and the origin's x is 10.
    const int left = shadowed ? std::min(0, sx - ss) : 0, top = shadowed ? std::min(0, sy - ss) : 0;
    const int right = shadowed ? std::max(w, w + sx + ss) : w, bottom = shadowed ? std::max(h, h + sy + ss) : h;
    Image image(right - left, bottom - top);
    if (origin) *origin = {-left, -top};

    const Color fill = draw_center ? bg_color : Color{0, 0, 0, 0};
    auto panel_at = [&](float x, float y) -> Color {
        if (!inside(outer, x, y)) return {0, 0, 0, 0};
        // When the borders meet or overlap, the inner box is empty and the whole panel takes the
        // border colour.
        return inside(inner, x, y) ? fill : border_color;
    };
    // Samples per axis, so antialiasing takes 16 points in each pixel.
    const int samples = anti_aliased ? 4 : 1;
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            Color c{0, 0, 0, 0};
            if (samples == 1) {
                c = panel_at(x + 0.5f, y + 0.5f);
            } else {
                Color sum{0, 0, 0, 0};
                for (int j = 0; j < samples; ++j)
                    for (int i = 0; i < samples; ++i) {
                        Color s = panel_at(x + (i + 0.5f) / samples, y + (j + 0.5f) / samples);
                        // Weighted by alpha so that empty samples, which are black, don't darken
                        // the edge. Eight opaque red samples of 16 give pure red at alpha 0.5.
                        sum = sum + Color{s.r * s.a, s.g * s.a, s.b * s.a, s.a};
                    }
                float n = float(samples * samples);
                c = sum.a > 0.0f ? Color{sum.r / sum.a, sum.g / sum.a, sum.b / sum.a, sum.a / n} : Color{0, 0, 0, 0};
            }
            if (shadowed) {
                float d = distance(outer, x + 0.5f - sx, y + 0.5f - sy);
                // Full strength under the shifted outline, then a linear fade: with a spread of 4,
                // a distance of 1 gives 0.75. Without spread the shadow has a hard edge.
                float k = d <= 0.0f ? 1.0f : (ss > 0 && d < ss ? 1.0f - d / ss : 0.0f);
                if (k > 0.0f) c = over(c, shadow_color.with_alpha(shadow_color.a * k));
            }
            // Subtracting the bounds turns panel coordinates, which may be negative, into image
            // coordinates from 0.
            if (c.a > 0.0f) image.set_pixel(x - left, y - top, c);
        }
    }
    return image;
}

}  // namespace engine
