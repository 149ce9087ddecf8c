/*
 * Compares the style boxes InterludeInk returns as plain values, with no scene or fixture: flags
 * for focus and the like go in, and colours, borders, margins and shadow come out.
 */
#include "src/ui/lib/interlude_ink.hpp"

#include <gtest/gtest.h>

#include "src/ui/lib/ui_ink.hpp"

TEST(InterludeInk, ADisabledPrimaryButtonIgnoresFocus) {
    // The first flag is focus and the second is whether the button is enabled; the one-argument
    // call further down gets the enabled look by default.
    const engine::StyleBoxFlat off = InterludeInk::button_primary(false, false);
    EXPECT_EQ(off, InterludeInk::button_primary(true, false));
    EXPECT_EQ(off.bg_color, UiInk::ASH_DEEP);
    EXPECT_EQ(off.border_color, UiInk::ASH);
    EXPECT_EQ(off.border, engine::Sides::all(1.0f));
    EXPECT_EQ(off.shadow_size, 0.0f);
    const engine::StyleBoxFlat on = InterludeInk::button_primary(true);
    EXPECT_EQ(on.bg_color, UiInk::CRIMSON);
    EXPECT_EQ(on.border, engine::Sides::all(2.0f));
    EXPECT_FLOAT_EQ(on.shadow_color.a, 0.4f);
}

TEST(InterludeInk, EveryCallIsAStyleOfItsOwn) {
    engine::StyleBoxFlat first = InterludeInk::card(true);
    const engine::StyleBoxFlat second = InterludeInk::card(true);
    // Both styles exist before this write, so a style shared between calls would show the new
    // colour in `second` too.
    first.bg_color = UiInk::FLAME;
    EXPECT_EQ(second.bg_color, UiInk::INK);
    EXPECT_EQ(second.border_color, UiInk::GOLD_LIGHT);
    EXPECT_EQ(InterludeInk::card(true), InterludeInk::card(true));
}

TEST(InterludeInk, StylesShareTheMarginsAndCrispCorners) {
    struct Row {
        const char* name;
        engine::StyleBoxFlat style;
        engine::Color border;
        // The expected shadow alpha, with 0 for a style that shows no shadow.
        float halo;
    };
    const Row rows[] = {
        {"plain card", InterludeInk::card(), UiInk::GOLD, 0.55f},
        {"focused section", InterludeInk::section(true), UiInk::GOLD, 0.0f},
        {"section", InterludeInk::section(), UiInk::LEATHER, 0.0f},
        {"focused button", InterludeInk::button(true), UiInk::GOLD_LIGHT, 0.4f},
        {"sealed card", InterludeInk::card_sealed(), UiInk::ASH_DEEP, 0.0f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_FALSE(r.style.anti_aliased);
        EXPECT_EQ(r.style.content_margin, engine::Sides::all(InterludeInk::PAD));
        EXPECT_EQ(r.style.border_color, r.border);
        // A shadow of size 0 is not drawn, so whatever alpha its colour holds counts as 0 here.
        EXPECT_FLOAT_EQ(r.style.shadow_size > 0.0f ? r.style.shadow_color.a : 0.0f, r.halo);
        if (r.halo > 0.0f) {
            EXPECT_EQ(r.style.shadow_offset, engine::Vector2(0.0f, 1.0f));
        }
    }
    const engine::StyleBoxFlat header = InterludeInk::header();
    EXPECT_EQ(header.radius, (engine::Corners{2.0f, 2.0f, 0.0f, 0.0f}));
}
