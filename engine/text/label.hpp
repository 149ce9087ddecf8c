#pragma once
// Label: a control that shows one text: a translation key (shown in the current locale and
// again after every change of locale) or raw text (shown as given). Laid out by TextShaper at
// the window's resolution and drawn from the glyph atlas: shadow first, then the outline,
// then the glyphs.
//
// Sizes are canvas pixels. The text block sits inside the label's box by its alignments; the
// outline and the shadow are part of the block (natural_size() includes them). With autowrap
// the text breaks into lines within the box's width; with clipping nothing is drawn outside the
// box. A label ignores the pointer unless told otherwise.
#include <memory>
#include <string>
#include <vector>

#include "engine/text/text_shaper.hpp"
#include "engine/ui/control.hpp"

namespace engine {

enum class HAlign { LEFT, CENTER, RIGHT };
enum class VAlign { TOP, CENTER, BOTTOM };

// One textured rectangle of a drawn label: a glyph (or its outline or shadow) from an atlas page.
struct TextQuad {
    int page = 0;
    Rect2 source;  // atlas page pixels
    Rect2 rect;    // the label's coordinates, canvas pixels
    Color color;
};

class Label : public Control {
public:
    static constexpr float DEFAULT_FONT_SIZE = 12.0f;

    Label();
    explicit Label(std::string name);

    // The font and size of labels that set none (the theme); null until the game sets one.
    static void set_default_font(std::shared_ptr<Font> font);
    static const std::shared_ptr<Font>& default_font();
    static void set_default_font_size(float size);
    static float default_font_size();

    // Raw text, shown as given.
    void set_text(std::string text);
    // A translation key: shows TranslationServer's text for it, again after each change of locale.
    void set_key(std::string key);
    // What is shown: the raw text or the key's current translation.
    const std::string& text() const { return _shown; }
    // The key shown, "" for raw text.
    const std::string& key() const { return _key; }
    bool is_keyed() const { return _keyed; }

    // Null: the default font.
    void set_font(std::shared_ptr<Font> font);
    const std::shared_ptr<Font>& font() const { return _font; }
    const Font* effective_font() const;
    // 0 or less: the default size.
    void set_font_size(float size);
    float font_size() const { return _font_size > 0.0f ? _font_size : default_font_size(); }

    void set_color(Color c);
    Color color() const { return _color; }
    // An outline `width` px wide centred on the glyphs' edges: it shows width / 2 past them.
    // Width 0: none.
    void set_outline(float width, Color color);
    float outline_width() const { return _outline_width; }
    Color outline_color() const { return _outline_color; }
    // A copy of the text under it, moved by `offset`; a transparent colour: none.
    void set_shadow(Vector2 offset, Color color);
    Vector2 shadow_offset() const { return _shadow_offset; }
    Color shadow_color() const { return _shadow_color; }

    void set_horizontal_alignment(HAlign a);
    HAlign horizontal_alignment() const { return _halign; }
    void set_vertical_alignment(VAlign a);
    VAlign vertical_alignment() const { return _valign; }
    void set_autowrap(bool wrap);
    bool is_autowrap() const { return _autowrap; }
    void set_clip_text(bool clip);
    bool is_clipping_text() const { return _clip; }

    // What the text needs at its current size, outline and shadow included, canvas px.
    Vector2 natural_size() const;
    // The shaped text at the current canvas scale.
    std::shared_ptr<const TextLayout> layout() const;
    // The rectangles that draw the label at canvas scale `scale` (what _draw submits).
    std::vector<TextQuad> quads(float scale) const;

    void _draw(Canvas& canvas) override;

protected:
    void _resized() override;

private:
    struct Extents {
        int outline = 0;                 // px of ring past the glyph edge
        int shadow_x = 0, shadow_y = 0;  // px
    };
    Extents extents(float scale) const;
    std::shared_ptr<const TextLayout> layout_at(float scale) const;
    void retranslate();
    void changed();

    std::string _key;
    std::string _shown;
    bool _keyed = false;
    bool _listening = false;
    std::shared_ptr<Font> _font;
    float _font_size = 0.0f;
    Color _color{1, 1, 1, 1};
    float _outline_width = 0.0f;
    Color _outline_color{0, 0, 0, 1};
    Vector2 _shadow_offset;
    Color _shadow_color{0, 0, 0, 0};
    HAlign _halign = HAlign::LEFT;
    VAlign _valign = VAlign::TOP;
    bool _autowrap = false;
    bool _clip = false;
};

}  // namespace engine
