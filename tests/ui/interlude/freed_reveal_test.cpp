#include "src/ui/interlude/freed_reveal.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/keys.hpp"
#include "engine/render/viewport.hpp"
#include "engine/text/label.hpp"
#include "engine/render/texture.hpp"
#include "engine/ui/texture_rect.hpp"
#include "src/campaign/interlude_context.hpp"
#include "src/ui/lib/ui_i18n.hpp"
#include "support/screen_rects.hpp"
#include "ui/interlude/interlude_fixture.hpp"

using engine::Scancode;
using test_support::NamedRect;

namespace {

constexpr const char* MAP = "src/ui/map/campaign_map";

class FreedRevealTest : public InterludeFixture {
protected:
    void SetUp() override {
        InterludeFixture::SetUp();
        stand_in(MAP);
        stand_in(FreedReveal::KHALAT_SCENE);
    }
    FreedReveal* reveal() const { return screen<FreedReveal>(); }
    void open_with(std::vector<std::string> freed) {
        InterludeContext::freed_this_run = std::move(freed);
        open(FreedReveal::SCENE);
    }
};

}  // namespace

TEST_F(FreedRevealTest, OneCardPerRescueCountedAndLeftAtTheLastPress) {
    open_with({"n1:dancer:0", "n1:acrobat:1", "n1:shepherd:0"});
    ASSERT_NE(reveal(), nullptr);
    const char* kinds[] = {"GAMEPLAY_CIVILIAN_DANCER", "GAMEPLAY_CIVILIAN_ACROBAT", "GAMEPLAY_CIVILIAN_SHEPHERD"};
    const char* counts[] = {"1 / 3", "2 / 3", "3 / 3"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(scene_path(), FreedReveal::SCENE);
        EXPECT_EQ(reveal()->index(), i);
        EXPECT_EQ(reveal()->kind_key(), kinds[i]);
        EXPECT_EQ(reveal()->count_text(), counts[i]);
        // A tap moves on by one card, and on the third card it leaves the screen, which is why the
        // scene path is asserted at the top of the loop and the map after it.
        tap(Scancode::A);
    }
    EXPECT_EQ(scene_path(), MAP);
    // The reveal changes nothing of the hand-over record.
    EXPECT_EQ(InterludeContext::freed_this_run.size(), 3u);
}

TEST_F(FreedRevealTest, EachCardHoldsTwoSecondsOfGameTime) {
    open_with({"n1:dancer:0", "n1:painter:1"});
    // Opening already ran one frame of 1/60 s, so 110 more make 111 / 60 = 1.85 s, still on the
    // first card. Twelve more make 2.05 s, past the two seconds. The last 125 frames are about
    // 2.08 s, enough to use up the second card as well.
    for (int f = 0; f < 110; ++f) frame();
    EXPECT_EQ(reveal()->index(), 0);
    for (int f = 0; f < 12; ++f) frame();
    EXPECT_EQ(reveal()->index(), 1);
    for (int f = 0; f < 125; ++f) frame();
    EXPECT_EQ(scene_path(), MAP);
}

TEST_F(FreedRevealTest, WhereItLeadsAfterTheLastCard) {
    struct Row {
        const char* name;
        std::vector<std::string> freed;
        bool robes;
        const char* to;
    };
    const Row rows[] = {
        {"robes pending: the robe screen", {"n1:dancer:0"}, true, FreedReveal::KHALAT_SCENE},
        {"none pending: the map", {"n1:dancer:0"}, false, MAP},
        {"no cards: at once", {}, false, MAP},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        InterludeContext::pending_khalat.clear();
        if (r.robes) InterludeContext::pending_khalat.push_back({"first_clear", "camp", "k1", "flag", true, 0});
        open_with(r.freed);
        // With no cards the screen may already be gone after the frame that open() runs; reveal()
        // would then be null and there would be nothing to click, so that row just runs a frame.
        if (!r.freed.empty())
            click(reveal());
        else
            frame();
        EXPECT_EQ(scene_path(), r.to);
    }
}

TEST_F(FreedRevealTest, ThePayoutLineShowsWhatWasPaid) {
    struct Row {
        const char* name;
        int64_t darics, pages;
        const char* line;
    };
    // A zero amount drops out together with its separator, so the dot appears only when both sums
    // are above zero. The unit keys show as themselves because no catalogue is loaded.
    const Row rows[] = {
        {"darics only", 120, 0, "+120 UI_DARIC_UNIT"},
        {"pages only", 0, 3, "+3 UI_PAGES_UNIT"},
        {"both", 120, 3, "+120 UI_DARIC_UNIT  \u00B7  +3 UI_PAGES_UNIT"},
        {"nothing", 0, 0, ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        InterludeContext::payout_darics = r.darics;
        InterludeContext::payout_pages = r.pages;
        open_with({"n1:dancer:0"});
        EXPECT_EQ(reveal()->payout_text(), r.line);
    }
}

TEST_F(FreedRevealTest, KindsFromRescueIds) {
    struct Row {
        const char* id;
        const char* kind;
    };
    // The kind is the second part between colons, and the index after it may be missing. An id
    // with no colon, or an empty one, falls back to "dancer".
    const Row rows[] = {{"n1:dancer:0", "dancer"}, {"n1:shepherd", "shepherd"}, {"lonely", "dancer"}, {"", "dancer"}};
    for (const Row& r : rows) EXPECT_EQ(FreedReveal::kind_of(r.id), r.kind) << r.id;
    // A kind without a strip of its own (none ship in this test's data) shows the drawn dog.
    open_with({"n1:juggler:0", "n1:../../secret:0"});
    EXPECT_EQ(reveal()->picture()->texture()->size(), engine::Vector2(32.0f, 32.0f));
    tap(Scancode::SPACE);
    EXPECT_EQ(reveal()->picture()->texture()->size(), engine::Vector2(32.0f, 32.0f));
}

// The card's picture, name and count stand apart and inside the card, and the card clear of the
// screen's title, payout and hint, at the window shapes players use and in both languages.
TEST_F(FreedRevealTest, TheCardsPartsStandApart) {
    // Six window shapes, two languages and three cards give 36 layouts. Both payout sums are
    // non-zero so that the payout line is laid out with both of its parts.
    const engine::Vector2i windows[] = {{960, 540}, {1920, 1080}, {1024, 768}, {2560, 1080}, {1280, 800}, {800, 1000}};
    InterludeContext::payout_darics = 416;
    InterludeContext::payout_pages = 2;
    for (const char* locale : {"en", "fa"})
        for (const engine::Vector2i w : windows) {
            SCOPED_TRACE(std::string(locale) + " " + std::to_string(w.x) + "x" + std::to_string(w.y));
            tree.ext<engine::Viewport>().set_window_size(w);
            UiI18n::set_locale(locale);
            open_with({"n1:dancer:0", "n1:acrobat:1", "n1:shepherd:2"});
            for (int card = 0; card < 3; ++card) {
                SCOPED_TRACE(card);
                frame();
                ASSERT_NE(reveal(), nullptr);
                const auto* card_panel = dynamic_cast<const engine::Control*>(reveal()->find_child("Card", false));
                ASSERT_NE(card_panel, nullptr);
                std::vector<NamedRect> inside;
                std::vector<NamedRect> screen;
                // Only direct, visible children count, so the check for exactly three also fails
                // when a part is hidden or a new one is added to the card.
                for (const engine::Node* n : card_panel->children())
                    if (const auto* c = dynamic_cast<const engine::Control*>(n); c && c->is_visible())
                        inside.push_back({c->name(), test_support::canvas_rect(c)});
                ASSERT_EQ(inside.size(), 3u) << "the picture, the name and the count";
                screen.push_back({"card", test_support::canvas_rect(card_panel)});
                // Empty or hidden labels are left out, since they draw nothing that could collide.
                // The card goes into the same list, so it is checked against the labels as well.
                for (const engine::Node* n : reveal()->children())
                    if (const auto* l = dynamic_cast<const engine::Label*>(n);
                        l && l->is_visible() && !l->text().empty())
                        screen.push_back({l->text(), test_support::canvas_rect(l)});
                for (const std::string& line : test_support::overlapping(inside)) ADD_FAILURE() << line;
                for (const std::string& line : test_support::overlapping(screen)) ADD_FAILURE() << line;
                const engine::Rect2 card_rect = test_support::canvas_rect(card_panel);
                for (const NamedRect& r : inside)
                    EXPECT_TRUE(card_rect.encloses(r.rect)) << r.name << " leaves the card";
                for (const std::string& line :
                     test_support::outside(screen, tree.ext<engine::Viewport>().visible_size()))
                    ADD_FAILURE() << line << " leaves the screen";
                // Moves to the next card; after the third one the screen leaves, and the next
                // window shape opens it afresh.
                tap(Scancode::A);
            }
        }
    // The loop ends in "fa", so English is put back for what runs after it.
    UiI18n::set_locale("en");
}
