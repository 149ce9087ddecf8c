// The play bot on small levels that each need one of its skills, played through the real
// mission scene headless: a goal up three ledges, a lift to wait for, a pit to drop into and
// climb out of, an enemy behind the hero, a jamb to fell (from under the gate's deck), a relief
// to strike and a barrier to get out from under. The bot that only walked east and jumped at
// walls and gaps lost each; and a secret off the road stays unfound, as it would for a player
// who does not look.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/build_paths.hpp"
#include "engine/io/files.hpp"
#include "engine/io/paths.hpp"
#include "services/events.hpp"
#include "src/actors/player/player.hpp"
#include "src/levels/mission_runner.hpp"
#include "support/fixture_levels.hpp"
#include "support/mission_play.hpp"

namespace {

// One run of a fixture level by the bot with one hero, and what it lived through.
struct BotRun {
    test_support::MissionPlay play;
    bool won = false;
    int freed = 0, struck = 0, secrets = 0, deaths = 0;
    float won_at = -1.0f;
    // Steps the hero spent alive outside the shrine's span while its fight was on.
    int shut_out = 0;

    BotRun(const std::string& id, const std::string& hero)
        : play(id, {"--autoplay", "--qa-hero=" + hero},
               {{"levels/" + id + ".json", test_support::fixture_level_text(id)}}) {
        Events* bus = Events::instance();
        engine::Node* owner = play.tree().root();
        bus->mission_won.connect(owner, [this] { won = true; });
        bus->captive_freed.connect(owner, [this](engine::Vector2) { ++freed; });
        bus->zhiyan_freed.connect(owner, [this](engine::Vector2) { ++struck; });
        bus->secret_found.connect(owner, [this](engine::Vector2) { ++secrets; });
        bus->player_died.connect(owner, [this] { ++deaths; });
    }
    // Plays until the win or `seconds` of play.
    void run(double seconds) {
        MissionRunner* r = play.runner();
        ASSERT_NE(r, nullptr);
        ASSERT_TRUE(r->is_built()) << r->load_failure();
        const int steps = static_cast<int>(seconds * 60.0);
        for (int i = 0; i < steps && !won; ++i) {
            play.step();
            if (MissionRunner* now = play.runner()) watch_shrine(*now);  // a spent column reloads it
        }
    }

private:
    void watch_shrine(MissionRunner& r) {
        engine::Node2D* hero = r.hero();
        const auto [west, east] = r.respawn_window();
        if (!hero || !r.has_shrine() || east - west > 100.0f * 16.0f) return;  // the fight is not on
        const float x = hero->global_position().x;
        if (x < west - 16.0f || x > east + 16.0f) ++shut_out;
    }
};

}  // namespace

TEST(PlayBotLevels, WinsEachLevelThatNeedsOneSkill) {
    struct Row {
        const char* level;
        double seconds;  // of play allowed
        std::function<void(const BotRun&)> check;
    };
    // clang-format off
    const Row rows[] = {
        {"bot_ledges", 30.0, {}},
        {"bot_lift", 40.0, {}},
        {"bot_pit", 30.0, [](const BotRun& r) { EXPECT_EQ(r.freed, 1) << "the captive in the pit"; }},
        {"bot_behind", 60.0, {}},
        // The gate's deck is laid over the hero where it starts, its head inside the slabs: it
        // walks out from under them, not stands there until a sweep crushes it.
        {"bot_jamb", 90.0, [](const BotRun& r) { EXPECT_EQ(r.deaths, 0) << "crushed under the deck"; }},
        {"bot_relief", 30.0, [](const BotRun& r) { EXPECT_GE(r.struck, 1) << "the lion's relief"; }},
        {"bot_barrier", 90.0, [](const BotRun& r) { EXPECT_LT(r.shut_out, 90) << "steps shut out of the fight"; }},
        // Not a skill but its bound: a pocket behind a false wall off the road is not its to know.
        {"bot_secret", 20.0, [](const BotRun& r) { EXPECT_EQ(r.secrets, 0) << "found without looking"; }},
    };
    // clang-format on
    for (const Row& row : rows)
        for (const char* hero : {"gordafarid", "arda"}) {
            SCOPED_TRACE(std::string(row.level) + " with " + hero);
            BotRun run(row.level, hero);
            run.run(row.seconds);
            EXPECT_TRUE(run.won);
            if (row.check) row.check(run);
        }
}

// mission1's cistern: the bot leaps from the west lip onto the first platform over the pit, and a
// kill on the way (as the hero's arrows make there) stops time for a moment. The leap's presses
// keep to the game's time through the stop, so the hero comes down on the platform, not beside
// it and into the pit, as the bot did when it counted them in steps.
TEST(PlayBotLevels, ALeapOverTheCisternKeepsToTheGameClockThroughAHitStop) {
    for (const char* hero : {"gordafarid", "arda"}) {
        SCOPED_TRACE(hero);
        test_support::MissionPlay m("mission1", {"--autoplay", "--start-col=100", std::string("--qa-hero=") + hero});
        ASSERT_NE(m.runner(), nullptr);
        auto* p = dynamic_cast<Player*>(m.runner()->hero());
        ASSERT_NE(p, nullptr);
        constexpr float PIT_WEST = 112 * 16.0f, PLATFORM_WEST = 118 * 16.0f, PLATFORM_EAST = 120 * 16.0f;
        constexpr float PLATFORM_TOP = 12 * 16.0f, GROUND_LINE = 14 * 16.0f;
        int airborne = 0;
        bool landed = false, fell = false;
        for (int i = 0; i < 6 * 60 && !landed && !fell; ++i) {
            m.step();
            const engine::Vector2 at = p->global_position();
            const float feet = at.y + 19.0f;
            if (!p->is_on_floor() && at.x > PIT_WEST - 48.0f) ++airborne;
            // Two kills in the first leap's rise, each a short hit stop.
            if (airborne == 8 || airborne == 14) Events::instance()->enemy_killed_by.emit(100, "melee", at);
            landed = p->is_on_floor() && at.x > PLATFORM_WEST && at.x < PLATFORM_EAST && feet < PLATFORM_TOP + 2.0f;
            fell = feet > GROUND_LINE + 8.0f;
        }
        EXPECT_TRUE(landed) << "the hero never stood on the cistern's platform";
        EXPECT_FALSE(fell) << "the hero fell into the cistern";
    }
}
