#pragma once
// StyleBoxFlat: how a flat panel looks: a fill, a border of its own width on each side in one
// colour, a radius at each corner, optional antialiasing (off: every pixel is border, fill or
// empty, for crisp pixel-art plates), inner content margins, and a shadow of a colour spreading
// `shadow_size` px and fading out, moved by `shadow_offset`. A value: copies are independent.
// Lengths are canvas pixels.
#include "engine/core/math.hpp"
#include "engine/render/image.hpp"

namespace engine {

struct Sides {
    float left = 0, top = 0, right = 0, bottom = 0;
    static constexpr Sides all(float v) { return {v, v, v, v}; }
    constexpr bool operator==(const Sides&) const = default;
};

struct Corners {
    float top_left = 0, top_right = 0, bottom_right = 0, bottom_left = 0;
    static constexpr Corners all(float v) { return {v, v, v, v}; }
    constexpr bool operator==(const Corners&) const = default;
};

struct StyleBoxFlat {
    Color bg_color{0.6f, 0.6f, 0.6f, 1.0f};
    bool draw_center = true;
    Color border_color{0.8f, 0.8f, 0.8f, 1.0f};
    Sides border;
    Corners radius;
    bool anti_aliased = false;
    Sides content_margin;
    Color shadow_color{0, 0, 0, 0.6f};
    float shadow_size = 0;
    Vector2 shadow_offset;

    bool operator==(const StyleBoxFlat&) const = default;

    // The part of `rect` inside the content margins.
    Rect2 content_rect(const Rect2& rect) const;
    // The smallest size that holds the content margins.
    Vector2 minimum_size() const {
        return {content_margin.left + content_margin.right, content_margin.top + content_margin.bottom};
    }

    // The look of a panel of `size` at `scale` window pixels per canvas pixel, in window pixels.
    // The image covers the panel and its shadow; `origin` receives the panel's top-left corner
    // inside it (negative shadow offsets push it right and down).
    Image rasterize(Vector2 size, float scale, Vector2i* origin = nullptr) const;
};

}  // namespace engine
