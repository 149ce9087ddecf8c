// Labels without drawing: what they show, how big they say they are, where their glyphs go.
#include "engine/text/label.hpp"

#include <gtest/gtest.h>

#include "engine/core/scene_tree.hpp"
#include "engine/text/translation_server.hpp"
#include "test_fonts.hpp"

using namespace engine;

namespace {

// Puts labels in a scene tree and checks their text, natural size, layout and glyph quads. The
// fixture installs its own translation server, with an English and a Persian catalogue, for the
// length of each test, and its helper gives labels the body face. Tests that measure glyphs are
// skipped when the fonts are absent, while the locale test runs without them. Expected sizes
// mostly come from another label or from the same label earlier, so no font metrics are written
// into the tests.
class LabelTest : public ::testing::Test {
protected:
    void SetUp() override {
        TranslationServer::install(&server);
        Catalogue en, fa;
        en.set_locale("en");
        en.add("UI_START", "Start");
        fa.set_locale("fa");
        fa.add("UI_START", "\xD8\xB4\xD8\xB1\xD9\x88\xD8\xB9");  // شروع
        server.add_catalogue(std::move(en));
        server.add_catalogue(std::move(fa));
    }
    // The installed pointer refers to a member of the fixture, so it is reset before that member
    // is destroyed.
    void TearDown() override { TranslationServer::install(nullptr); }

    // The tree owns the label; the pointer is good as long as the label stays in the tree.
    Label* label(const std::string& text) {
        Label* l = tree.root()->make_child<Label>();
        l->set_font(text_test::body_font());
        l->set_text(text);
        return l;
    }

    // Declared before the tree, so it is destroyed after the tree and its labels.
    TranslationServer server;
    SceneTree tree;
};

// Starts from the first quad so that the origin does not creep into the result. The list must not
// be empty: at(0) throws then, which fails the test.
Rect2 bounds(const std::vector<TextQuad>& quads) {
    Rect2 r = quads.at(0).rect;
    for (const TextQuad& q : quads) r = r.merge(q.rect);
    return r;
}

}  // namespace

TEST_F(LabelTest, KeyFollowsEveryChangeOfLocaleRawTextDoesNot) {
    Label* keyed = tree.root()->make_child<Label>();
    keyed->set_key("UI_START");
    Label* raw = tree.root()->make_child<Label>();
    raw->set_text("UI_START");
    Label* missing = tree.root()->make_child<Label>();
    // A key that no catalogue holds is shown as it stands.
    missing->set_key("UI_NOTHING");
    EXPECT_EQ(keyed->text(), "Start");
    server.set_locale("fa");
    EXPECT_EQ(keyed->text(), "\xD8\xB4\xD8\xB1\xD9\x88\xD8\xB9");
    EXPECT_EQ(raw->text(), "UI_START");
    EXPECT_EQ(missing->text(), "UI_NOTHING");
    keyed->set_text("plain");  // raw text ends the key
    // If the key were still attached, this change would bring "Start" back.
    server.set_locale("en");
    EXPECT_EQ(keyed->text(), "plain");
    EXPECT_FALSE(keyed->is_keyed());
}

TEST_F(LabelTest, NaturalSizeHoldsOutlineAndShadow) {
    REQUIRE_FONTS();
    Label* plain = label("Gold Wind");
    Vector2 base = plain->natural_size();
    auto layout = plain->layout();
    EXPECT_EQ(base, Vector2(float(layout->width), float(layout->height)));
    EXPECT_GT(base.x, 0);

    Label* outlined = label("Gold Wind");
    outlined->set_outline(4, Color(0, 0, 0));
    EXPECT_EQ(outlined->natural_size(), base + Vector2(4, 4));  // 2 px of ring on every side

    Label* shadowed = label("Gold Wind");
    shadowed->set_shadow({1, 1}, Color(0, 0, 0));
    // The shadow is shifted one way only, so an offset of (1, 1) adds one pixel to each dimension,
    // not one on every side.
    EXPECT_EQ(shadowed->natural_size(), base + Vector2(1, 1));
    shadowed->set_shadow({1, 1}, Color(0, 0, 0, 0));  // a transparent shadow is none
    EXPECT_EQ(shadowed->natural_size(), base);

    Label* empty = label("");
    EXPECT_EQ(empty->natural_size().x, 0);
    EXPECT_EQ(empty->natural_size().y, base.y);  // one line high
}

TEST_F(LabelTest, FontAndSizeChangeAtRunTime) {
    REQUIRE_FONTS();
    Label* l = label("SCORE 450");
    Vector2 at12 = l->natural_size();
    l->set_font_size(24);
    Vector2 at24 = l->natural_size();
    // Twice the font size gives about twice the width; the slack of 3 allows for rounding at each
    // size.
    EXPECT_NEAR(at24.x, 2 * at12.x, 3);
    l->set_font(text_test::display_font());
    EXPECT_NE(l->natural_size().x, at24.x);
    EXPECT_EQ(l->layout()->fonts[0], text_test::display_font());
}

TEST_F(LabelTest, AlignsItsBlockInsideTheBox) {
    REQUIRE_FONTS();
    struct Row {
        const char* name;
        HAlign h;
        VAlign v;
        float left, top;  // where the text block starts, relative to the natural size
    };
    Label* probe = label("Embark");
    const Vector2 n = probe->natural_size();
    const Vector2 box{200, 60};
    const Row rows[] = {
        {"left top", HAlign::LEFT, VAlign::TOP, 0, 0},
        {"centre centre", HAlign::CENTER, VAlign::CENTER, (box.x - n.x) / 2, (box.y - n.y) / 2},
        {"right bottom", HAlign::RIGHT, VAlign::BOTTOM, box.x - n.x, box.y - n.y},
    };
    // Glyph ink need not start at the block's corner. Subtracting this reference cancels that
    // inset and leaves only the shift made by alignment: a block 40 wide in the 200 box would move
    // by 80 when centred and by 160 at the right.
    const Rect2 reference = bounds(probe->quads(1.0f));  // at (0, 0) in a box of its own size
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Label* l = label("Embark");
        l->set_size(box);
        l->set_horizontal_alignment(r.h);
        l->set_vertical_alignment(r.v);
        Rect2 got = bounds(l->quads(1.0f));
        EXPECT_NEAR(got.position.x - reference.position.x, r.left, 1.0f);
        EXPECT_NEAR(got.position.y - reference.position.y, r.top, 1.0f);
    }
}

TEST_F(LabelTest, WrapsInsideItsWidthAndClipsWhenAsked) {
    REQUIRE_FONTS();
    Label* l = label("Seven heroes march on the gold road at dawn");
    const float one_line = l->natural_size().y;
    l->set_size({80, 100});
    l->set_autowrap(true);
    EXPECT_GE(l->layout()->lines.size(), 3u);
    EXPECT_LE(l->natural_size().x, 80);
    EXPECT_GT(l->natural_size().y, 2 * one_line);
    // The half pixel of slack is for glyph quads that reach slightly past their line's measured
    // width.
    for (const TextQuad& q : l->quads(1.0f)) EXPECT_LE(q.rect.end().x, 80.5f);

    Label* clipped = label("Seven heroes march on the gold road at dawn");
    clipped->set_size({60, 10});
    // Shows first that the text does overflow the box; otherwise the checks after clipping would
    // prove nothing.
    EXPECT_GT(bounds(clipped->quads(1.0f)).end().x, 60);
    clipped->set_clip_text(true);
    Rect2 inside = bounds(clipped->quads(1.0f));
    EXPECT_LE(inside.end().x, 60);
    EXPECT_LE(inside.end().y, 10);
    EXPECT_GE(inside.position.y, 0);
}

TEST_F(LabelTest, RasterisesAtTheWindowScale) {
    REQUIRE_FONTS();
    Label* l = label("Gold");
    auto at1 = l->quads(1.0f), at4 = l->quads(4.0f);
    // Equal counts let index 0 stand for the same glyph in both lists.
    ASSERT_EQ(at1.size(), at4.size());
    // The same canvas size, four times the pixels.
    EXPECT_NEAR(bounds(at4).size.x, bounds(at1).size.x, 2.0f);
    // The rect is in canvas units, while the source is in atlas pixels and grows with the scale: a
    // glyph 8 pixels wide at scale 1 takes about 32 at scale 4.
    EXPECT_NEAR(at4[0].source.size.x, 4 * at1[0].source.size.x, 4.0f);
}
