#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/os.hpp"
#include "player_fixture.hpp"
#include "src/actors/enemies/acolyte.hpp"
#include "src/actors/hit_protocol.hpp"
#include "src/actors/player/autopilot.hpp"
#include "src/weapons/green_bolt.hpp"

namespace {

using engine::Rect2;
using engine::Vector2;

constexpr float FLOOR_Y = 100.0f;           // top of the fixture's floor
constexpr float STAND_Y = FLOOR_Y - 19.0f;  // the hero's origin standing on it (half its 38 px body)

// The hero standing on a floor, unkillable, with the bot attached and its log captured.
struct BotWorld : player_test::HeroFixture {
    engine::LogCapture log;
    Autopilot* bot = nullptr;

    // `floor_to` is the floor's east end (a gap beyond it); the hero stands at x = 40.
    explicit BotWorld(float floor_to = 2000.0f) {
        solid({-400.0f, FLOOR_Y, floor_to + 400.0f, 16.0f});
        spawn({40.0f, STAND_Y});
        settle();
        hero->set_invulnerability(999.0f);
    }
    Autopilot* attach() { return bot = Autopilot::attach(level, hero); }
    bool holds(const std::string& action) const {
        return std::find(bot->held().begin(), bot->held().end(), action) != bot->held().end();
    }
    // A stand-in enemy: a point in the group the bot senses.
    engine::Node2D* enemy_at(Vector2 d) {
        auto* e = level->make_child<engine::Node2D>("Enemy");
        e->add_to_group(Groups::ENEMIES);
        e->set_global_position(hero->global_position() + d);
        return e;
    }
    // Steps until `pred` holds (at most `limit` steps); the number of steps taken, or -1.
    int steps_until(const std::function<bool()>& pred, int limit) {
        for (int i = 1; i <= limit; ++i) {
            step();
            if (pred()) return i;
        }
        return -1;
    }
};

}  // namespace

// What the bot does in its first step for what lies around the hero.
TEST(Autopilot, FirstStepAnswersWhatLiesAhead) {
    struct Row {
        const char* name;
        float floor_to;  // the floor's east end
        std::function<void(BotWorld&)> place;
        std::vector<std::string> held, not_held;
    };
    // clang-format off
    const Row rows[] = {
        {"open floor: push on", 2000.0f, [](BotWorld&) {}, {"move_right"}, {"jump", "move_left", "melee"}},
        {"a gap ahead: jump", 49.0f, [](BotWorld&) {}, {"move_right", "jump"}, {}},
        {"a low wall ahead: jump", 2000.0f, [](BotWorld& w) { w.solid({56.0f, FLOOR_Y - 20.0f, 16.0f, 20.0f}); },
         {"jump"}, {"move_left"}},
        {"a pool 25 px ahead: jump", 2000.0f,
         [](BotWorld& w) {
             auto* pool = w.level->make_child<engine::Node2D>("Pool");
             pool->add_to_group(Groups::NAPHTHA_POOLS);
             pool->set_global_position(w.hero->global_position() + Vector2{25.0f, 15.0f});
         },
         {"jump"}, {}},
        {"a pool 35 px ahead: not yet", 2000.0f,
         [](BotWorld& w) {
             auto* pool = w.level->make_child<engine::Node2D>("Pool");
             pool->add_to_group(Groups::NAPHTHA_POOLS);
             pool->set_global_position(w.hero->global_position() + Vector2{35.0f, 15.0f});
         },
         {"move_right"}, {"jump"}},
        {"an enemy 30 px ahead: back off", 2000.0f, [](BotWorld& w) { w.enemy_at({30.0f, 0.0f}); }, {"move_left"},
         {"move_right", "melee"}},
        {"an enemy 15 px ahead: strike and back off", 2000.0f, [](BotWorld& w) { w.enemy_at({15.0f, 0.0f}); },
         {"move_left", "melee"}, {"move_right"}},
        {"an enemy 80 px ahead: stand", 2000.0f, [](BotWorld& w) { w.enemy_at({80.0f, 0.0f}); }, {},
         {"move_right", "move_left"}},
        {"an enemy 80 px ahead but 30 px higher: not sensed", 2000.0f,
         [](BotWorld& w) { w.enemy_at({80.0f, -30.0f}); }, {"move_right"}, {}},
        {"an enemy overhead: aim up", 2000.0f, [](BotWorld& w) { w.enemy_at({10.0f, -60.0f}); },
         {"aim_up", "move_right"}, {}},
        {"a bolt flying at the hero: jump", 2000.0f,
         [](BotWorld& w) {
             auto bolt = GreenBolt::create();
             bolt->direction = {-1.0f, 0.0f};
             auto* b = w.level->add_child(std::move(bolt));
             b->set_global_position(w.hero->global_position() + Vector2{40.0f, 0.0f});
         },
         {"jump"}, {}},
        {"a bolt flying away: no jump", 2000.0f,
         [](BotWorld& w) {
             auto bolt = GreenBolt::create();
             bolt->direction = {1.0f, 0.0f};
             auto* b = w.level->add_child(std::move(bolt));
             b->set_global_position(w.hero->global_position() + Vector2{40.0f, 0.0f});
         },
         {"move_right"}, {"jump"}},
    };
    // clang-format on
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        BotWorld w(r.floor_to);
        r.place(w);
        w.attach();
        w.step();
        for (const std::string& a : r.held) {
            EXPECT_TRUE(w.holds(a)) << a;
            EXPECT_TRUE(w.input.is_action_pressed(a)) << a;
        }
        for (const std::string& a : r.not_held) EXPECT_FALSE(w.holds(a)) << a;
    }
}

// A jump is held 0.26 s (16 steps), long enough for the full height, and a new one waits for it.
TEST(Autopilot, HoldsAJumpForAFullJump) {
    BotWorld w;
    w.solid({56.0f, FLOOR_Y - 20.0f, 16.0f, 20.0f});  // a low wall 8 px ahead of the hero's front
    w.attach();
    int held_steps = 0;
    float top = STAND_Y;
    for (int i = 0; i < 40; ++i) {
        w.step();
        if (w.holds("jump"))
            ++held_steps;
        else if (held_steps > 0)
            break;
        top = std::min(top, w.hero->global_position().y);
    }
    EXPECT_GE(held_steps, 15);
    EXPECT_LE(held_steps, 17);
    EXPECT_LT(top, STAND_Y - 28.0f);  // a ground jump's apex is about 32 px; a cut one much less
}

// An acolyte's tell (its wind-up before the lunge) is jumped.
TEST(Autopilot, JumpsAnAcolyteWindingUp) {
    BotWorld w;
    auto acolyte = Acolyte::create();
    acolyte->set_position(w.hero->global_position() + Vector2{50.0f, 0.0f});
    auto* a = w.level->add_child(std::move(acolyte));
    w.attach();
    bool jumped_before = false;
    const int tell = w.steps_until(
        [&] {
            if (w.holds("jump")) jumped_before = true;
            return a->is_winding_up();
        },
        240);
    ASSERT_GT(tell, 0) << "the acolyte never wound up";
    EXPECT_FALSE(jumped_before);
    w.step();
    EXPECT_TRUE(w.holds("jump"));
}

// Melee and pot presses last exactly one physics step; pots wait 1.5 s at first, then 5 s.
TEST(Autopilot, PulsesPotThrowsAtTheirPace) {
    BotWorld w;
    engine::Node2D* e = w.enemy_at({120.0f, 0.0f});
    w.attach();
    std::vector<int> pressed;
    bool was_held = false;
    for (int i = 1; i <= 420; ++i) {
        e->set_global_position(w.hero->global_position() + Vector2{120.0f, 0.0f});  // it keeps its distance
        w.step();
        const bool held = w.holds("grenade");
        EXPECT_FALSE(held && was_held) << "held past one step at " << i;
        if (held && !was_held) pressed.push_back(i);
        was_held = held;
    }
    ASSERT_EQ(pressed.size(), 2u);
    EXPECT_NEAR(pressed[0], 90, 1);
    EXPECT_NEAR(pressed[1] - pressed[0], 300, 1);
}

// A pot press lasts one step even when a back-up starts in the step it was pressed in: the
// back-up does not hold it down for its 0.35 s (a held press would charge a long throw).
TEST(Autopilot, APulseEndsOnTimeWhenABackUpStarts) {
    // The step in which the bot, stuck at a wall, starts backing up (it walks left from the next).
    int backup_step = -1;
    {
        BotWorld w;
        w.solid({56.0f, 0.0f, 16.0f, FLOOR_Y});
        w.attach();
        backup_step = w.steps_until([&] { return w.holds("move_left"); }, 400) - 1;
        ASSERT_GT(backup_step, 0);
    }
    // The same again, with an enemy coming into pot range (behind and below, so it neither
    // holds nor turns the bot) in that very step.
    BotWorld w;
    w.solid({56.0f, 0.0f, 16.0f, FLOOR_Y});
    engine::Node2D* e = w.enemy_at({-100.0f, 30.0f});
    e->remove_from_group(Groups::ENEMIES);
    w.attach();
    int pressed_for = 0;
    for (int i = 1; i <= backup_step + 30; ++i) {
        if (i == backup_step) e->add_to_group(Groups::ENEMIES);
        e->set_global_position(w.hero->global_position() + Vector2{-100.0f, 30.0f});
        w.step();
        if (i == backup_step) {
            ASSERT_TRUE(w.holds("grenade"));
        }
        if (i == backup_step + 1) {
            ASSERT_TRUE(w.holds("move_left"));
        }
        if (w.holds("grenade")) ++pressed_for;
    }
    EXPECT_EQ(pressed_for, 1);
}

// An enemy 30 px ahead is backed off from for 3 s of holding, then the bot pushes on.
TEST(Autopilot, HoldingEndsAfterThreeSeconds) {
    BotWorld w;
    engine::Node2D* e = w.enemy_at({30.0f, 0.0f});
    w.attach();
    int backing = 0;
    for (int i = 0; i < 240 && !w.holds("move_right"); ++i) {
        e->set_global_position(w.hero->global_position() + Vector2{30.0f, 0.0f});
        w.step();
        if (w.holds("move_left")) ++backing;
    }
    EXPECT_NEAR(backing, 180, 1);
    EXPECT_TRUE(w.holds("move_right"));
}

// A wall ahead with an enemy behind: the bot walks back west for 1.2 s, then may not turn for 0.5 s.
TEST(Autopilot, TurnsBackAtAWallWithAnEnemyBehind) {
    BotWorld w;
    w.solid({56.0f, 0.0f, 16.0f, FLOOR_Y});  // a wall far higher than a jump
    engine::Node2D* e = w.enemy_at({-100.0f, 0.0f});
    w.attach();
    auto follow = [&] { e->set_global_position(w.hero->global_position() + Vector2{-100.0f, 0.0f}); };
    follow();
    w.step();  // the turn starts; nothing more this step
    int left = 0;
    for (int i = 0; i < 100; ++i) {
        follow();
        w.step();
        if (!w.holds("move_left")) break;
        ++left;
    }
    EXPECT_NEAR(left, 72, 2);
    EXPECT_LT(w.hero->global_position().x, 0.0f);
}

// Stuck against a wall with nobody around: the bot backs up for 0.35 s after 2.4 s.
TEST(Autopilot, BacksUpWhenStuck) {
    BotWorld w;
    w.solid({56.0f, 0.0f, 16.0f, FLOOR_Y});
    w.attach();
    const int backed = w.steps_until([&] { return w.holds("move_left"); }, 400);
    ASSERT_GT(backed, 0);
    EXPECT_GT(backed, 144);  // 2.4 s of no progress, after the first steps of walking up to the wall
    EXPECT_LT(backed, 160);
    int held = 1;
    while (held < 60) {
        w.step();
        if (!w.holds("move_left")) break;
        ++held;
    }
    EXPECT_NEAR(held, 21, 1);
}

TEST(Autopilot, CommentaryLines) {
    struct Row {
        const char* name;
        std::function<void(Events&)> announce;
        std::string line;
    };
    // clang-format off
    const Row rows[] = {
        {"arena", [](Events& e) { e.arena_started.emit(5); }, "[autoplay] arena engaged, 5 hostiles"},
        {"checkpoint", [](Events& e) { e.checkpoint_reached.emit({330.0f, 0.0f}); },
         "[autoplay] Chapar Station banked at col 20"},
        {"ambush from the west", [](Events& e) { e.ambush_incoming.emit({-1.0f, 0.0f}, {640.0f, 0.0f}); },
         "[autoplay] AMBUSH INCOMING from the west at col 40"},
        {"ambush from the east", [](Events& e) { e.ambush_incoming.emit({1.0f, 0.0f}, {640.0f, 0.0f}); },
         "[autoplay] AMBUSH INCOMING from the east at col 40"},
        {"flag", [](Events& e) { e.flag_raised.emit({17.0f, 0.0f}); }, "[autoplay] LION AND SUN up at col 1"},
        {"shepherd", [](Events& e) { e.shepherd_summoned.emit("whistle", {160.0f, 0.0f}); },
         "[autoplay] Shirdel is loose (whistle) at col 10"},
        {"shepherd leaves",
         [](Events& e) {
             e.shepherd_kill.emit({});
             e.shepherd_kill.emit({});
             e.shepherd_departed.emit({});
         },
         "[autoplay] Shirdel ran off — 2 mauled"},
        {"chariot",
         [](Events& e) {
             e.chariot_trample_kill.emit({});
             e.chariot_wrecked.emit({48.0f, 0.0f}, 3);
         },
         "[autoplay] chariot wrecked at col 3 after 3 hits, 1 trampled"},
        {"muster", [](Events& e) { e.muster_started.emit({800.0f, 0.0f}); },
         "[autoplay] MUSTER — the reckoning call at col 50"},
        {"ledger", [](Events& e) { e.ledger_unlocked.emit(); }, "[autoplay] ledger unsealed"},
        {"hero down", [](Events& e) { e.player_died.emit(); }, "[autoplay] Immortal down at x=40 t=0.0s — daftar"},
        {"a quiet win: the column it started with",
         [](Events& e) { e.mission_won.emit(); },
         "[autoplay] MISSION WON at 0.0s — 0 of 8 Immortals spent, 0 powerups, 0 captives, 0 trampled, 0 mauled, "
         "0 flags, 0 points, best chain 0"},
        {"a won mission's tally",
         [](Events& e) {
             GameState::instance()->add_death();
             e.column_changed.emit(7);
             e.pickup_collected.emit("spara", {});
             e.captive_freed.emit({});
             e.flag_raised.emit({});
             e.score_changed.emit(1200);
             e.combo_changed.emit(4, 2);
             e.combo_changed.emit(0, 1);
             e.mission_won.emit();
         },
         "[autoplay] MISSION WON at 0.0s — 1 of 8 Immortals spent, 1 powerups, 1 captives, 0 trampled, 0 mauled, "
         "1 flags, 1200 points, best chain 4"},
    };
    // clang-format on
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        BotWorld w;
        w.attach();
        EXPECT_TRUE(w.log.contains("[autoplay] start at col 2"));
        r.announce(*Events::instance());
        EXPECT_TRUE(w.log.contains(r.line));
    }
}

TEST(Autopilot, ReportsProgressEveryTwoSeconds) {
    BotWorld w;
    w.attach();
    w.step(240);
    EXPECT_EQ(w.log.count_containing("[autoplay] t="), 2u);
    const auto texts = w.log.texts();
    auto it =
        std::find_if(texts.begin(), texts.end(), [](const std::string& t) { return t.starts_with("[autoplay] t="); });
    ASSERT_NE(it, texts.end());
    EXPECT_TRUE(it->starts_with("[autoplay] t=  2.0s  x=  "));
    EXPECT_TRUE(it->ends_with("column lost=0"));
}

// Leaving the scene lets go of every press and stops the commentary.
TEST(Autopilot, LeavingTheSceneReleasesAndStopsListening) {
    BotWorld w;
    w.attach();
    w.step();
    ASSERT_TRUE(w.input.is_action_pressed("move_right"));
    w.bot->queue_free();
    w.step();
    EXPECT_FALSE(w.input.is_action_pressed("move_right"));
    w.log.clear();
    Events::instance()->arena_cleared.emit();
    EXPECT_EQ(w.log.count_containing("[autoplay]"), 0u);
}

// The hero freed under the bot: it lets go of everything and plays on no further.
TEST(Autopilot, AGoneHeroReleasesEverything) {
    BotWorld w;
    w.attach();
    w.step();
    ASSERT_TRUE(w.input.is_action_pressed("move_right"));
    w.hero->queue_free();
    w.step(2);
    EXPECT_TRUE(w.bot->held().empty());
    EXPECT_FALSE(w.input.is_action_pressed("move_right"));
}

TEST(Autopilot, RequestedOnlyInADebugBuildWithTheSwitch) {
    struct Row {
        const char* name;
        std::vector<std::string> args;
        bool debug;
        bool requested;
    };
    const Row rows[] = {
        {"switch", {"--autoplay"}, true, true},
        {"bare word", {"autoplay"}, true, true},
        {"release build", {"--autoplay"}, false, false},
        {"no switch", {"--qa-warden"}, true, false},
        {"not exactly the switch", {"--autoplay=1"}, true, false},
    };
    const std::vector<std::string> saved = engine::Os::user_args();
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        engine::DebugBuildScope build(r.debug);
        engine::Os::set_user_args(r.args);
        EXPECT_EQ(Autopilot::requested(), r.requested);
    }
    engine::Os::set_user_args(saved);
}
