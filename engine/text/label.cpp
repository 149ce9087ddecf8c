/*
 * Turns a fixed or translated string into coloured texture quads inside the label's box. Setters
 * store their value and ask for a redraw; drawing then shapes the text at the canvas scale,
 * fetches its glyphs from the atlas and places them. Placement is worked out in whole window
 * pixels and divided by the scale only at the end, so glyphs stay on the window's pixel grid.
 */
#include "engine/text/label.hpp"

#include <cmath>

#include "engine/render/canvas.hpp"
#include "engine/text/glyph_atlas.hpp"
#include "engine/text/translation_server.hpp"

namespace engine {

namespace {

// Held in a function so that it is built on first use, whatever order other statics are
// initialised in.
std::shared_ptr<Font>& default_font_slot() {
    static std::shared_ptr<Font> font;
    return font;
}

float& default_size_slot() {
    static float size = Label::DEFAULT_FONT_SIZE;
    return size;
}

int px(float canvas, float scale) { return static_cast<int>(std::lround(canvas * scale)); }

}  // namespace

Label::Label() { set_mouse_filter(MouseFilter::IGNORE); }

Label::Label(std::string name) : Control(std::move(name)) { set_mouse_filter(MouseFilter::IGNORE); }

void Label::set_default_font(std::shared_ptr<Font> font) { default_font_slot() = std::move(font); }
const std::shared_ptr<Font>& Label::default_font() { return default_font_slot(); }
// Zero or a negative size restores the built-in default. No label is asked to redraw here.
void Label::set_default_font_size(float size) { default_size_slot() = size > 0.0f ? size : DEFAULT_FONT_SIZE; }
float Label::default_font_size() { return default_size_slot(); }

void Label::changed() { queue_redraw(); }

void Label::set_text(std::string text) {
    // Leaves keyed mode even when the text is unchanged, so a later locale change cannot replace
    // it.
    _keyed = false;
    _key.clear();
    if (text == _shown) return;
    _shown = std::move(text);
    changed();
}

void Label::set_key(std::string key) {
    _keyed = true;
    _key = std::move(key);
    // Connects once per label. The connection outlives a switch to fixed text, where retranslate()
    // returns at once, and a later key reuses it.
    if (!_listening) {
        _listening = true;
        TranslationServer::instance().locale_changed.connect(this, [this] { retranslate(); });
    }
    retranslate();
}

void Label::retranslate() {
    if (!_keyed) return;
    std::string shown = TranslationServer::instance().translate(_key);
    // A locale change that gives the same text costs no redraw.
    if (shown == _shown) return;
    _shown = std::move(shown);
    changed();
}

void Label::set_font(std::shared_ptr<Font> font) {
    _font = std::move(font);
    changed();
}

// Null when neither the label nor the default has a font; the layout is then null, the natural
// size zero and nothing is drawn.
const Font* Label::effective_font() const { return _font ? _font.get() : default_font().get(); }

void Label::set_font_size(float size) {
    _font_size = size;
    changed();
}

void Label::set_color(Color c) {
    _color = c;
    changed();
}

void Label::set_outline(float width, Color color) {
    _outline_width = std::max(0.0f, width);
    _outline_color = color;
    changed();
}

void Label::set_shadow(Vector2 offset, Color color) {
    _shadow_offset = offset;
    _shadow_color = color;
    changed();
}

void Label::set_horizontal_alignment(HAlign a) {
    _halign = a;
    changed();
}

void Label::set_vertical_alignment(VAlign a) {
    _valign = a;
    changed();
}

void Label::set_autowrap(bool wrap) {
    _autowrap = wrap;
    changed();
}

void Label::set_clip_text(bool clip) {
    _clip = clip;
    changed();
}

void Label::_resized() {
    if (_autowrap) changed();
}

// The room in window pixels that outline and shadow need around the text. Half the outline width
// lies outside the glyph: a width of 2 at scale 3 reaches 3 px. A thin outline is kept at 1 px or
// more so that rounding cannot drop it, and a fully transparent shadow takes no room.
Label::Extents Label::extents(float scale) const {
    Extents e;
    if (_outline_width > 0.0f) e.outline = std::max(1, px(_outline_width * 0.5f, scale));
    if (_shadow_color.a > 0.0f) {
        e.shadow_x = px(_shadow_offset.x, scale);
        e.shadow_y = px(_shadow_offset.y, scale);
    }
    return e;
}

std::shared_ptr<const TextLayout> Label::layout_at(float scale) const {
    const Font* font = effective_font();
    if (!font) return nullptr;
    int wrap = 0;
    if (_autowrap && size().x > 0.0f) {
        Extents e = extents(scale);
        // The text gets what outline and shadow leave: a 100 px box at scale 3 with outline 3 and
        // shadow offset 3 wraps at 300 - 6 - 3 = 291. The minimum is 1 because 0 is what a label
        // without wrapping passes.
        wrap = std::max(1, px(size().x, scale) - 2 * e.outline - std::abs(e.shadow_x));
    }
    return TextShaper::layout(_shown, *font, Font::raster_size(font_size(), scale), wrap);
}

std::shared_ptr<const TextLayout> Label::layout() const { return layout_at(canvas_scale()); }

Vector2 Label::natural_size() const {
    const float scale = canvas_scale();
    auto layout = layout_at(scale);
    if (!layout) return {};
    Extents e = extents(scale);
    // Empty text has no width, not even for its outline, but still takes the layout's height.
    float w = _shown.empty() ? 0.0f : float(layout->width + 2 * e.outline + std::abs(e.shadow_x));
    float h = float(layout->height + 2 * e.outline + std::abs(e.shadow_y));
    return Vector2{w, h} / scale;
}

// Builds the quads in paint order, with rects in canvas pixels relative to the label. Glyphs seen
// for the first time are rasterised into the atlas on the way.
std::vector<TextQuad> Label::quads(float scale) const {
    std::vector<TextQuad> out;
    auto layout = layout_at(scale);
    if (!layout || _shown.empty()) return out;
    const Extents e = extents(scale);
    const int extra_w = 2 * e.outline + std::abs(e.shadow_x);
    const int extra_h = 2 * e.outline + std::abs(e.shadow_y);
    const int box_w = px(size().x, scale), box_h = px(size().y, scale);
    const int inner_w = box_w - extra_w;
    const int block_h = layout->height + extra_h;
    // With a box of 60 and a block of 20, the centre starts at 20 and the bottom at 40. A block
    // taller than the box gets a negative top and runs over.
    int top = 0;
    if (_valign == VAlign::CENTER)
        top = (box_h - block_h) / 2;
    else if (_valign == VAlign::BOTTOM)
        top = box_h - block_h;
    // A shadow to the left or upwards needs its room before the text: with outline 2 and shadow -3
    // the text starts at 5, and the shadow's own ring begins at 5 - 3 - 2 = 0.
    const int text_x = e.outline + std::max(0, -e.shadow_x);
    const int text_y = top + e.outline + std::max(0, -e.shadow_y);

    GlyphAtlas& atlas = GlyphAtlas::instance();
    const bool shadowed = _shadow_color.a > 0.0f;
    const bool outlined = e.outline > 0;
    const Rect2 clip(0, 0, float(box_w), float(box_h));
    auto add = [&](const AtlasGlyph& ag, int pen_x, int pen_y, const Color& color) {
        if (ag.page < 0) return;
        // The glyph's top counts upwards from the baseline while y grows downwards, so it is
        // subtracted.
        Rect2 dst(float(pen_x + ag.left), float(pen_y - ag.top), ag.source.size.x, ag.source.size.y);
        Rect2 src = ag.source;
        if (_clip) {
            float x0 = std::max(dst.position.x, clip.position.x), y0 = std::max(dst.position.y, clip.position.y);
            float x1 = std::min(dst.end().x, clip.end().x), y1 = std::min(dst.end().y, clip.end().y);
            if (x1 <= x0 || y1 <= y0) return;
            // One texel covers one window pixel here, so the source is trimmed by the same amount
            // as the target: a 10 px wide glyph at x = -3 loses its first 3 columns and keeps 7.
            src =
                Rect2(src.position.x + (x0 - dst.position.x), src.position.y + (y0 - dst.position.y), x1 - x0, y1 - y0);
            dst = Rect2(x0, y0, x1 - x0, y1 - y0);
        }
        out.push_back({ag.page, src, Rect2(dst.position / scale, dst.size / scale), color});
    };
    // Three passes, so no outline ever covers a neighbour's glyph.
    for (int pass = 0; pass < 3; ++pass) {
        // Pass 0 paints the shadow, pass 1 the outline and pass 2 the text itself.
        if (pass == 0 && !shadowed) continue;
        if (pass == 1 && !outlined) continue;
        int y = text_y;
        for (const ShapedLine& line : layout->lines) {
            int x = text_x;
            if (_halign == HAlign::CENTER)
                x += (inner_w - line.width) / 2;
            else if (_halign == HAlign::RIGHT)
                x += inner_w - line.width;
            const int baseline = y + line.ascent;
            for (const ShapedGlyph& g : line.glyphs) {
                // A line can mix fonts, so each glyph names its own by index; a glyph number means
                // nothing in another font.
                const Font& font = *layout->fonts[g.font];
                const int pen_x = x + g.x, pen_y = baseline + g.y;
                // The shadow uses the outlined glyph, so it has the shape of text and outline
                // together; with outline 0 it is the plain glyph.
                if (pass == 0)
                    add(atlas.glyph(font, g.glyph, layout->pixel_size, e.outline), pen_x + e.shadow_x,
                        pen_y + e.shadow_y, _shadow_color);
                else if (pass == 1)
                    add(atlas.glyph(font, g.glyph, layout->pixel_size, e.outline), pen_x, pen_y, _outline_color);
                else
                    add(atlas.glyph(font, g.glyph, layout->pixel_size), pen_x, pen_y, _color);
            }
            // Moves on by this line's own height, as lines may differ.
            y += line.height();
        }
    }
    return out;
}

void Label::_draw(Canvas& canvas) {
    GlyphAtlas& atlas = GlyphAtlas::instance();
    // The quads are complete before the first one is drawn, so the atlas already holds the pages
    // they name.
    for (const TextQuad& q : quads(canvas_scale()))
        canvas.draw_texture_rect_region(atlas.page(q.page), q.rect, q.source, q.color);
}

}  // namespace engine
