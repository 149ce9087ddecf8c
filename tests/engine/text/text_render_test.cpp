// Text and panels drawn through the GL renderer at window scale 2 (a 960 x 540 window), each
// compared with a golden crop, plus pixel probes for the faults a golden could hide.
#include <gtest/gtest.h>

#include "engine/core/scene_tree.hpp"
#include "engine/render/render_harness.hpp"
#include "engine/text/label.hpp"
#include "engine/ui/color_rect.hpp"
#include "engine/ui/panel.hpp"
#include "test_fonts.hpp"

using namespace engine;
using namespace render_test;

namespace {

constexpr Vector2i WINDOW{960, 540};  // canvas scale 2
constexpr Color PARCHMENT = Color::hex(0xE8D8B0);
constexpr Color GOLD = Color::hex(0xD8A840);
constexpr Color INK = Color::hex(0x1A1410);

class TextRendering : public RenderHarness {
protected:
    void SetUp() override {
        RenderHarness::SetUp();
        if (!text_test::body_font()) GTEST_SKIP() << "fonts missing: run tools/setup/deps.sh";
    }

    Label* label(const std::string& text, float size, Vector2 at, const std::shared_ptr<Font>& font = nullptr) {
        Label* l = tree.root()->make_child<Label>();
        l->set_font(font ? font : text_test::body_font());
        l->set_font_size(size);
        l->set_color(PARCHMENT);
        l->set_text(text);
        l->set_position(at);
        l->set_size(l->natural_size());
        return l;
    }

    // The window pixels of a canvas rectangle.
    Image crop(const Rect2& canvas_rect) {
        Image frame = render(tree, WINDOW);
        Image out(int(canvas_rect.size.x * 2), int(canvas_rect.size.y * 2));
        out.blit(frame, -int(canvas_rect.position.x * 2), -int(canvas_rect.position.y * 2));
        return out;
    }

    SceneTree tree;
};

// Columns between the first and the last inked one that hold no ink.
int empty_columns(const Image& image) {
    int first = -1, last = -1;
    std::vector<bool> inked(size_t(image.width()));
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            if ((image.get_rgba8(x, y) >> 8) != 0) {
                inked[size_t(x)] = true;
                if (first < 0) first = x;
                last = x;
                break;
            }
    int gaps = 0;
    for (int x = first; x >= 0 && x <= last; ++x) gaps += inked[size_t(x)] ? 0 : 1;
    return gaps;
}

}  // namespace

TEST_F(TextRendering, PersianSentenceWithDigitsAndLatin) {
    // "سپاه ۱۴۰۲ Immortals جاویدان"
    label(
        "\xD8\xB3\xD9\xBE\xD8\xA7\xD9\x87 \xDB\xB1\xDB\xB4\xDB\xB0\xDB\xB2 Immortals "
        "\xD8\xAC\xD8\xA7\xD9\x88\xDB\x8C\xD8\xAF\xD8\xA7\xD9\x86",
        16, {4, 4});
    EXPECT_TRUE(matches_golden(crop({0, 0, 240, 32}), "text_persian_sentence"));
}

TEST_F(TextRendering, LamAlefAndJoinedLettersShowNoGaps) {
    label("\xD9\x84\xD8\xA7  \xD8\xB3\xD9\x84\xD8\xA7\xD9\x85", 24, {4, 4});  // لا  سلام
    EXPECT_TRUE(matches_golden(crop({0, 0, 120, 44}), "text_lam_alef"));

    // Probe: a joined word is one stroke; with joins broken (zero-width non-joiners) the
    // letters stand apart.
    auto* joined = label("\xD8\xA8\xD8\xB3\xD9\x85", 24, {4, 60});  // بسم
    auto* broken = label("\xD8\xA8\xE2\x80\x8C\xD8\xB3\xE2\x80\x8C\xD9\x85", 24, {100, 60});
    Image frame = render(tree, WINDOW);
    auto cut = [&](Label* l) {
        Image out(int(l->size().x * 2), int(l->size().y * 2));
        out.blit(frame, -int(l->position().x * 2), -int(l->position().y * 2));
        return out;
    };
    EXPECT_EQ(empty_columns(cut(joined)), 0) << "the letters of a Persian word do not join";
    EXPECT_GT(empty_columns(cut(broken)), 0);
}

TEST_F(TextRendering, RightAlignedWrappedParagraph) {
    // "ستون هشت پهلوان از گذرگاه زرین به سوی شهر می‌رود و پرچم را بالا می‌برد"
    Label* l = label(
        "\xD8\xB3\xD8\xAA\xD9\x88\xD9\x86 \xD9\x87\xD8\xB4\xD8\xAA \xD9\xBE\xD9\x87\xD9\x84\xD9\x88\xD8\xA7\xD9\x86 "
        "\xD8\xA7\xD8\xB2 \xDA\xAF\xD8\xB0\xD8\xB1\xDA\xAF\xD8\xA7\xD9\x87 \xD8\xB2\xD8\xB1\xDB\x8C\xD9\x86 "
        "\xD8\xA8\xD9\x87 "
        "\xD8\xB3\xD9\x88\xDB\x8C \xD8\xB4\xD9\x87\xD8\xB1 \xD9\x85\xDB\x8C\xE2\x80\x8C\xD8\xB1\xD9\x88\xD8\xAF "
        "\xD9\x88 "
        "\xD9\xBE\xD8\xB1\xDA\x86\xD9\x85 \xD8\xB1\xD8\xA7 \xD8\xA8\xD8\xA7\xD9\x84\xD8\xA7 "
        "\xD9\x85\xDB\x8C\xE2\x80\x8C\xD8\xA8\xD8\xB1\xD8\xAF",
        12, {4, 4});
    l->set_size({120, 80});
    l->set_autowrap(true);
    l->set_horizontal_alignment(HAlign::RIGHT);
    ASSERT_GE(l->layout()->lines.size(), 3u);
    Image image = crop({0, 0, 128, 88});
    EXPECT_TRUE(matches_golden(image, "text_rtl_wrapped_right"));
    // Every line ends at the right edge of the box.
    for (size_t i = 0; i < l->layout()->lines.size(); ++i) {
        const ShapedLine& line = l->layout()->lines[i];
        int right = 0;
        for (const ShapedGlyph& g : line.glyphs) right = std::max(right, g.x + g.advance);
        EXPECT_EQ(right, line.width);
    }
}

TEST_F(TextRendering, PixelFontLineWithPersianFallback) {
    label("HP \xDB\xB5 GOLD 450", 16, {4, 4}, text_test::display_font());  // HP ۵ GOLD 450
    EXPECT_TRUE(matches_golden(crop({0, 0, 160, 28}), "text_pixel_fallback"));
}

TEST_F(TextRendering, OutlinedLabel) {
    ColorRect* back = tree.root()->make_child<ColorRect>(Color::hex(0x385880));
    back->set_fill_screen(true);
    Label* l = label("", 16, {4, 4}, text_test::display_font());
    l->set_outline(4, INK);
    l->set_color(GOLD);
    l->set_text("EMBARK");
    l->set_size(l->natural_size());
    Image image = crop({0, 0, 110, 30});
    EXPECT_TRUE(matches_golden(image, "text_outlined"));
    // The ring is in the outline colour just outside the glyphs: the label's top-left corner
    // area is background, and some pixels are ink.
    EXPECT_TRUE(near_rgb(image, 0, 0, 0x385880));
    bool inked = false;
    for (int x = 0; x < image.width() && !inked; ++x)
        for (int y = 0; y < image.height() && !inked; ++y) inked = (image.get_rgba8(x, y) >> 8) == 0x1A1410;
    EXPECT_TRUE(inked);
}

TEST_F(TextRendering, PanelWithUnevenBordersAndCorners) {
    tree.root()->make_child<ColorRect>(Color::hex(0x385880))->set_fill_screen(true);
    Panel* panel = tree.root()->make_child<Panel>();
    StyleBoxFlat style;
    style.bg_color = INK;
    style.border_color = GOLD;
    style.border = {1, 3, 2, 0};
    style.radius = {6, 2, 0, 4};
    style.shadow_color = Color(0, 0, 0, 0.55f);
    style.shadow_size = 3;
    style.shadow_offset = {0, 1};
    panel->set_style(style);
    panel->set_rect(Rect2(8, 8, 60, 30));
    Image image = crop({0, 0, 80, 48});
    EXPECT_TRUE(matches_golden(image, "ui_panel_uneven"));
    EXPECT_FALSE(near_rgb(image, 16, 16, 0xD8A840));  // the rounded top-left corner stays empty
    EXPECT_TRUE(near_rgb(image, 60, 21, 0xD8A840));   // the 3-px top border is 6 window px
    EXPECT_TRUE(near_rgb(image, 60, 22, 0x1A1410));
    EXPECT_TRUE(near_rgb(image, 60, 75, 0x1A1410));  // no bottom border
}
