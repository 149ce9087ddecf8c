#include "src/ui/interlude/freed_reveal.hpp"

#include <gtest/gtest.h>

#include "engine/input/keys.hpp"
#include "engine/render/texture.hpp"
#include "engine/ui/texture_rect.hpp"
#include "src/campaign/interlude_context.hpp"
#include "ui/interlude/interlude_fixture.hpp"

using engine::Scancode;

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
        tap(Scancode::A);
    }
    EXPECT_EQ(scene_path(), MAP);
    // The reveal changes nothing of the hand-over record.
    EXPECT_EQ(InterludeContext::freed_this_run.size(), 3u);
}

TEST_F(FreedRevealTest, EachCardHoldsTwoSecondsOfGameTime) {
    open_with({"n1:dancer:0", "n1:painter:1"});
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
    const Row rows[] = {{"n1:dancer:0", "dancer"}, {"n1:shepherd", "shepherd"}, {"lonely", "dancer"}, {"", "dancer"}};
    for (const Row& r : rows) EXPECT_EQ(FreedReveal::kind_of(r.id), r.kind) << r.id;
    // A kind without a strip of its own (none ship in this test's data) shows the drawn dog.
    open_with({"n1:juggler:0", "n1:../../secret:0"});
    EXPECT_EQ(reveal()->picture()->texture()->size(), engine::Vector2(32.0f, 32.0f));
    tap(Scancode::SPACE);
    EXPECT_EQ(reveal()->picture()->texture()->size(), engine::Vector2(32.0f, 32.0f));
}
