/*
 * Drives the HUD's score popups through a HudScene and checks which slot a popup takes, where it
 * stands and how long it shows. A pop takes the next slot and the next scatter station, and the
 * test then advances the scene's time before reading the holder's position, alpha and visibility.
 * Slots and stations run on separate counters, so the expected numbers depend on how many pops
 * came before in the same test.
 */
#include "src/ui/hud/score_popups.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/text/label.hpp"
#include "hud_scene.hpp"
#include "src/ui/hud/hud_box.hpp"
#include "src/ui/lib/ui_text.hpp"

using hud_test::HudScene;

// Ten pops fill slots 0 to 9, so the eleventh goes back to slot 0 and leaves next_slot at 1. Its
// life has to start over: full alpha after 0.45 s, hidden by 0.95 s.
TEST(ScorePopups, AnEleventhPopupReusesTheOldest) {
    HudScene s;
    ScorePopups* p = s.hud->popups();
    for (int i = 0; i < 10; ++i) p->pop("+" + std::to_string(i), {200, 200}, UiInk::GOLD);
    s.frames(6);
    float risen = p->holder(0)->position().y;
    p->pop("+eleven", {300, 100}, UiInk::SAFFRON);
    EXPECT_EQ(p->next_slot(), 1);
    EXPECT_EQ(p->label(0)->text(), "+eleven");
    EXPECT_TRUE(p->holder(0)->is_visible());
    EXPECT_LT(risen, 200.0f);
    s.seconds(0.45);
    EXPECT_FLOAT_EQ(p->holder(0)->modulate().a, 1.0f) << "restarted: still in its hold";
    s.seconds(0.5);
    EXPECT_FALSE(p->holder(0)->is_visible());
    EXPECT_FALSE(p->holder(5)->is_visible());
}

TEST(ScorePopups, SuccessivePopupsFanOverTheScatterAndStackUpward) {
    HudScene s;
    ScorePopups* p = s.hud->popups();
    std::vector<engine::Rect2> shown;
    // Seven pops go over six stations, so the last (i = 6) is back at SCATTER[0] and next_station
    // ends at 1. Only y may differ from the station's place, since stacking moves a popup upward.
    for (int i = 0; i < 7; ++i) {
        p->pop(i % 2 ? "+210 AIRBORNE" : "+5", {240, 135}, UiInk::GOLD);
        float w = UiText::width(p->label(i));
        engine::Vector2 off = ScorePopups::SCATTER[size_t(i % 6)];
        const engine::Vector2 at = p->holder(i)->position();
        EXPECT_EQ(at.x, std::round(240 - w / 2 + off.x)) << i;
        EXPECT_LE(at.y, std::round(135 - 12 + off.y)) << i << ": at its place or stacked above it";
        const engine::Rect2 mine{at, p->holder(i)->size()};
        for (const engine::Rect2& other : shown)
            EXPECT_FALSE(mine.intersects(other)) << i << " lands on an earlier popup";
        shown.push_back(mine);
    }
    EXPECT_EQ(p->next_station(), 1);
    EXPECT_EQ(p->next_slot(), 7);
    // The first popup at a free spot stands at its place.
    s.seconds(1.0);
    p->pop("+5", {100, 200}, UiInk::GOLD);
    EXPECT_EQ(p->holder(7)->position().y, std::round(200 - 12 + ScorePopups::SCATTER[1].y));
}

TEST(ScorePopups, RisesAndFadesThenHides) {
    HudScene s;
    ScorePopups* p = s.hud->popups();
    p->pop("+100", {100, 100}, UiInk::SAFFRON);
    float y0 = p->holder(0)->position().y;
    s.seconds(0.45);
    EXPECT_FLOAT_EQ(p->holder(0)->modulate().a, 1.0f);
    EXPECT_LT(p->holder(0)->position().y, y0 - 8.0f) << "cubic ease-out: most of the rise early";
    s.seconds(0.5);
    EXPECT_FALSE(p->holder(0)->is_visible());
    EXPECT_FLOAT_EQ(p->holder(0)->position().y, y0 - ScorePopups::RISE);
}

TEST(ScorePopups, ZoomKeepsTheTextCentredAndNothingClamps) {
    HudScene s;
    ScorePopups* p = s.hud->popups();
    p->pop("+250", {100, 100}, UiInk::GOLD, 2.0f);
    float w = UiText::width(p->label(0));
    // At zoom 2 the text is drawn 2w wide, so half of it is w and the left edge lies at 100 - w,
    // not 100 - w / 2.
    EXPECT_FLOAT_EQ(p->holder(0)->position().x, std::round(100 - w));
    EXPECT_FLOAT_EQ(p->holder(0)->scale().x, 2.0f);
    p->pop("+1", {-500, 900}, UiInk::GOLD);
    EXPECT_LT(p->holder(1)->position().x, 0.0f);
    EXPECT_GT(p->holder(1)->position().y, 270.0f);
}
