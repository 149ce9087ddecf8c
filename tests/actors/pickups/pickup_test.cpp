/*
 * Drops tokens into a small level and checks how they fall, rest, blink, expire and get collected.
 * The level cases build a fresh PickupFixture, drop a token, step the level a set number of times,
 * then look at the token reference (null once the token is gone), the hero's grants and the kinds
 * noted from the pickup_collected signal. The badge test needs no level.
 */
#include <gtest/gtest.h>

#include "src/actors/pickups/pickup.hpp"
#include "src/ui/lib/ui_ink.hpp"
#include "tests/weapons/fight_fixture.hpp"

using namespace fight_test;

namespace {
constexpr float FLOOR_Y = 100.0f;

// The floor spans x -400 to 400 with its top at y 100, and y grows downward. The signal handler
// captures this, so a fixture must stay where it was built.
struct PickupFixture : FightFixture {
    std::vector<std::string> collected;
    PickupFixture() {
        solid({-400.0f, FLOOR_Y, 800.0f, 32.0f});
        events->pickup_collected.connect(nullptr, [this](std::string kind, Vector2) { collected.push_back(kind); });
    }
};
}  // namespace

TEST(Pickup, DroppedTokensBlinkThenExpirePermanentOnesStay) {
    struct Row {
        const char* name;
        Pickup::Lifetime life;
        bool blinks;
        bool expires;
    };
    const Row rows[] = {
        {"dropped", Pickup::Lifetime::DROPPED, true, true},
        {"map token", Pickup::Lifetime::FOREVER, false, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        PickupFixture f;
        engine::Ref<Pickup> token = Pickup::drop(f.level, {0.0f, FLOOR_Y - 30.0f}, "rain", {}, r.life);
        f.step(60 * 22 - 5);
        ASSERT_TRUE(token.get());
        EXPECT_TRUE(token->is_resting());
        EXPECT_TRUE(token->picture()->is_visible());
        bool hidden = false;
        // Watches steps 1316 to 1375 one by one, as a blinking picture shows again and a single
        // look could miss the gap. The token is tested for null before each step because it may
        // expire inside the loop.
        for (int i = 0; i < 60 && token.get(); ++i) {
            f.step();
            hidden = hidden || !token->picture()->is_visible();
        }
        EXPECT_EQ(hidden, r.blinks);
        // 240 more steps, 1615 in all, must outlast a dropped token. Expiring is not collecting,
        // so no signal may have been noted.
        f.step(60 * 4);
        EXPECT_EQ(!token.get(), r.expires);
        EXPECT_TRUE(f.collected.empty());
    }
}

TEST(Pickup, FallsThroughFloorsWhileRisingAndRestsAboveTheFloor) {
    PickupFixture f;
    f.solid({-40.0f, 40.0f, 80.0f, 8.0f});  // a ledge the toss passes up through
    // The toss starts at y 60, under the ledge (y 40 to 48). Its sideways 20 must still leave it
    // over the ledge's x range, -40 to 40, when it comes down.
    engine::Ref<Pickup> token = Pickup::drop(f.level, {0.0f, 60.0f}, "pots", {20.0f, -250.0f});
    float highest = 60.0f;
    for (int i = 0; i < 240 && !token->is_resting(); ++i) {
        f.step();
        highest = std::min(highest, token->global_position().y);
    }
    EXPECT_LT(highest, 40.0f) << "rose through the ledge";
    ASSERT_TRUE(token->is_resting());
    EXPECT_FLOAT_EQ(token->global_position().y, 40.0f - Pickup::REST_OFFSET) << "landed on the ledge's top";
    f.step(10);
    EXPECT_FLOAT_EQ(token->global_position().y, 40.0f - Pickup::REST_OFFSET);
    // The bob shifts the picture inside the token, so the token's own y stays exact.
    EXPECT_NE(token->picture()->position().y, 0.0f) << "the picture bobs";
}

// Touching the hero and coming within the grab distance in one step still gives once.
TEST(Pickup, CollectedOnceByContactOrMagnet) {
    struct Row {
        const char* name;
        Vector2 token_at;
        int steps;
    };
    // The hero's origin is at y 81 and the pull point 8 px higher at y 73, so the tokens start 25,
    // 0 and 3 px from it.
    const Row rows[] = {
        {"magnet from 25 px above the pull point", {0.0f, FLOOR_Y - 27.0f - 25.0f}, 30},
        {"dropped onto the hero", {0.0f, FLOOR_Y - 27.0f}, 30},
        {"beside the hero, within the grab distance", {3.0f, FLOOR_Y - 27.0f}, 30},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        PickupFixture f;
        Hero* hero = f.hero({0.0f, FLOOR_Y - 19.0f});
        engine::Ref<Pickup> token = Pickup::drop(f.level, r.token_at, "spara");
        f.step(r.steps);
        EXPECT_FALSE(token.get());
        // Comparing with a one-entry list catches a second grant as well as a missing one.
        EXPECT_EQ(hero->grants, std::vector<std::string>{"spara"});
        EXPECT_EQ(f.collected, std::vector<std::string>{"spara"});
    }
    {
        SCOPED_TRACE("out of range: it stays");
        PickupFixture f;
        Hero* hero = f.hero({0.0f, FLOOR_Y - 19.0f});
        // About 44 px from the pull point: 40 across and 19 down.
        engine::Ref<Pickup> token = Pickup::drop(f.level, {40.0f, FLOOR_Y - 8.0f}, "naphtha");
        f.step(30);
        EXPECT_TRUE(token.get());
        EXPECT_TRUE(hero->grants.empty());
    }
}

TEST(Pickup, BadgeLookFollowsTheKind) {
    EXPECT_EQ(PickupBadge::look_for("naphtha").body, UiInk::OXBLOOD);
    EXPECT_EQ(PickupBadge::look_for("whistle").mark, UiInk::GOLD);
    EXPECT_NE(PickupBadge::look_for("whistle").glyph, PickupBadge::look_for("pots").glyph) << "a horn of its own";
    // An unknown kind falls back to the pots glyph on a leather body.
    EXPECT_EQ(PickupBadge::look_for("nonsense").glyph, PickupBadge::look_for("pots").glyph);
    EXPECT_EQ(PickupBadge::look_for("nonsense").body, UiInk::LEATHER);
}
