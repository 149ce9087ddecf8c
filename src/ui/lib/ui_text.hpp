#pragma once
// UiText: the label factory. Every text element of every screen is made here: it shows either
// a translation key (shown again in the new language after each change of locale) or raw text
// (whose digits become Persian digits when it is set while the locale is Persian), and is
// measured and fitted here. Static; game thread only.
//
// Sizes are canvas px. Display labels (made with `display` on) wear the display face of the
// current locale and are refaced after every change of locale.
#include <array>
#include <string>
#include <string_view>

#include "engine/core/math.hpp"
#include "src/ui/lib/ui_i18n.hpp"
#include "src/ui/lib/ui_ink.hpp"

namespace engine {
class Label;
class Node;
}  // namespace engine

class UiText {
public:
    static constexpr float OUTLINE = 4.0f;  // px, the outline of an outlined label, in INK
    static constexpr int MIN_FIT_SIZE = 8;  // the smallest size fit_width shrinks to
    // U+06F0 .. U+06F9 in UTF-8, in the order of the digits 0 to 9.
    static constexpr std::array<std::string_view, 10> PERSIAN_DIGITS = {
        "\u06F0", "\u06F1", "\u06F2", "\u06F3", "\u06F4", "\u06F5", "\u06F6", "\u06F7", "\u06F8", "\u06F9",
    };

    // A new text element under `parent`: ignores the pointer, text centred vertically in its
    // box, no clipping; an INK outline OUTLINE wide when `outlined`, else an INK drop shadow
    // 1 px right and down. `size` is remembered as the label's preferred size.
    static engine::Label* label(engine::Node* parent, int size = UiI18n::SIZE_BODY,
                                engine::Color color = UiInk::PARCHMENT, bool outlined = false, bool display = false);

    // Shows a translation key, sets the width to the natural width and warns in debug builds
    // when the key has no text.
    static void key(engine::Label* label, std::string_view translation_key);
    // Shows the text as given after localize_digits; sets the width to the natural width.
    static void raw(engine::Label* label, std::string_view text);
    // While the locale is Persian every ASCII digit becomes the Persian digit of its value;
    // otherwise, and for every other character, the text stays as it is.
    static std::string localize_digits(std::string_view text);
    // Debug builds only: for a non-empty key that is all upper case, holds "_" and has no
    // text in the catalogues, the error "i18n: no translation for '<key>' in locale '<code>'".
    static void warn_if_missing(std::string_view translation_key);

    // At `position`, its natural width, `height` tall.
    static void fit(engine::Label* label, engine::Vector2 position, float height);
    // Shrinks the label one size at a time from its preferred size (floor: the smaller of the
    // preferred size and max(1, min_size)) until its natural width fits `max_width`; clips
    // when even the floor is too wide. The width becomes min(natural, max_width). Returns the
    // size reached. A later call with more room grows it back towards the preferred size.
    static int fit_width(engine::Label* label, float max_width, int min_size = MIN_FIT_SIZE);
    // fit_width to the box's width, then the box's height, centred in a box at the parent's
    // origin (rounded). Returns the size reached.
    static int fit_centered(engine::Label* label, engine::Vector2 box, int min_size = MIN_FIT_SIZE);
    static void tint(engine::Label* label, engine::Color colour);
    // What the text needs at its current size, outline or shadow included.
    static float width(const engine::Label* label);
    // The body font's ascent plus descent at `size`; 1.35 x size without the body font.
    static float line_height(float size = UiI18n::SIZE_BODY);
    // The larger of line_height at the label's size and its natural height.
    static float text_height(const engine::Label* label);
    // The size the label was made with (its current size for a label from elsewhere).
    static int preferred_size(const engine::Label* label);

    // Gives every live display label the current display face; forgets the freed ones.
    static void reface_display();
    static size_t display_label_count();
};
