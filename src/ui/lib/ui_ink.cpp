/*
 * Paints hard-edged shapes pixel by pixel. The shapes all end in put, which drops points outside
 * the image, so one that hangs over an edge is simply cut there. A disc is a ring without a hole,
 * and a line is a row of square stamps. The rest recolours a picture to ash, takes heights from
 * the text metrics and describes a plate as a style.
 */
#include "src/ui/lib/ui_ink.hpp"

#include <algorithm>
#include <cmath>

#include "engine/render/texture.hpp"
#include "src/ui/lib/ui_text.hpp"

using engine::Color;
using engine::Image;

Image UiInk::new_image(int w, int h) { return Image(w, h); }

void UiInk::put(Image& image, int x, int y, const Color& colour) {
    if (x < 0 || y < 0 || x >= image.width() || y >= image.height()) return;
    image.set_pixel(x, y, colour);
}

void UiInk::rect(Image& image, int x, int y, int w, int h, const Color& colour) {
    if (w <= 0 || h <= 0) return;
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) put(image, x + i, y + j, colour);
}

void UiInk::frame(Image& image, int x, int y, int w, int h, const Color& colour) {
    if (w <= 0 || h <= 0) return;
    for (int i = 0; i < w; ++i) {
        put(image, x + i, y, colour);
        put(image, x + i, y + h - 1, colour);
    }
    for (int j = 0; j < h; ++j) {
        put(image, x, y + j, colour);
        put(image, x + w - 1, y + j, colour);
    }
}

Image UiInk::plate_image(int w, int h, const Color& border, const Color& fill) {
    Image image = new_image(w, h);
    rect(image, 0, 0, w, h, fill);
    frame(image, 0, 0, w, h, border);
    return image;
}

void UiInk::disc(Image& image, float cx, float cy, float radius, const Color& colour) {
    // A thickness of radius + 1 puts the inner bound at -1, below every distance, so no hole is
    // left.
    ring(image, cx, cy, radius, radius + 1.0f, colour);
}

void UiInk::ring(Image& image, float cx, float cy, float radius, float thickness, const Color& colour) {
    if (radius < 0.0f) return;
    int x0 = int(std::floor(cx - radius - 1.0f)), x1 = int(std::ceil(cx + radius + 1.0f));
    int y0 = int(std::floor(cy - radius - 1.0f)), y1 = int(std::ceil(cy + radius + 1.0f));
    // The thickness grows inwards from `radius`. Distances are taken from pixel centres, hence the
    // 0.5 below: a disc of radius 2 centred on (2, 2) fills 4 by 4 px without the corners.
    float inner = radius - thickness;
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
            float d = std::sqrt(dx * dx + dy * dy);
            if (d <= radius && d >= inner) put(image, x, y, colour);
        }
    }
}

void UiInk::line(Image& image, Vector2 from, Vector2 to, const Color& colour, int thickness) {
    Vector2 span = to - from;
    // One step per pixel of the longer axis leaves no gaps. A line of no length has 0 steps and
    // still stamps once.
    int steps = int(std::ceil(std::max(std::abs(span.x), std::abs(span.y))));
    // The stamp is 2 * thickness - 1 px wide: thickness 1 gives 1 px, 2 gives 3 px.
    int reach = std::max(thickness, 1) - 1;
    for (int i = 0; i <= steps; ++i) {
        Vector2 p = from + span * (float(i) / float(std::max(steps, 1)));
        int px = int(std::round(p.x)), py = int(std::round(p.y));  // std::round: halves away from zero
        rect(image, px - reach, py - reach, 2 * reach + 1, 2 * reach + 1, colour);
    }
}

void UiInk::arrow(Image& image, int cx, int cy, engine::Vector2i direction, int size, const Color& colour) {
    bool horizontal = direction.y == 0;
    for (int s = 0; s < size; ++s) {
        // (cx, cy) is the middle of the base, and each step towards the tip is narrower: size 4
        // gives widths 7, 5, 3 and 1. `direction` is one step along an axis.
        int half = size - 1 - s;
        int bx = cx + s * direction.x, by = cy + s * direction.y;
        for (int k = -half; k <= half; ++k) {
            if (horizontal)
                put(image, bx, by + k, colour);
            else
                put(image, bx + k, by, colour);
        }
    }
}

void UiInk::to_ash(Image& image) {
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            Color c = image.get_pixel(x, y);
            if (image.get_rgba8(x, y) % 256 == 0) continue;  // fully transparent stays as it is
            float luma = 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
            // Brightness picks one of five greys: 0.5 gives index 2, and full white would give 5,
            // so it is clamped to 4.
            int index = std::clamp(int(luma * 5.0f), 0, 4);
            Color ash = ASH_RAMP[size_t(index)];
            // The alpha byte is carried over unchanged, so soft edges stay soft.
            uint32_t alpha = image.get_rgba8(x, y) & 0xFF;
            image.set_rgba8(x, y,
                            uint32_t(Color::to8(ash.r)) << 24 | uint32_t(Color::to8(ash.g)) << 16 |
                                uint32_t(Color::to8(ash.b)) << 8 | alpha);
        }
    }
}

// Drops the fraction of the line height where row_height rounds up: 14.4 counts as 14 here and 15
// there.
int UiInk::band(float size) { return static_cast<int>(UiText::line_height(size)) + 2 * LEAD; }

int UiInk::row_height(float size) { return static_cast<int>(std::ceil(UiText::line_height(size))); }

// The style counterpart of plate_image: the same 1 px border, with smoothing and shadow off so the
// edges stay hard.
engine::StyleBoxFlat UiInk::plate(const Color& border, const Color& fill) {
    engine::StyleBoxFlat style;
    style.bg_color = fill;
    style.border_color = border;
    style.border = engine::Sides::all(1.0f);
    style.content_margin = engine::Sides::all(PLATE_MARGIN);
    style.shadow_size = 0.0f;
    style.anti_aliased = false;
    return style;
}

std::shared_ptr<engine::Texture> UiInk::texture(Image image) { return engine::Texture::create(std::move(image)); }
