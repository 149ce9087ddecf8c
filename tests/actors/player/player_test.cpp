/*
 * Drives a hero through physics steps and reads back its jumps, float, speeds, wading, death, aim,
 * cues, animations and rig. Each test builds a HeroFixture and most then add floors and spawn a
 * hero; where the start matters they settle it first, because what a press does depends on whether
 * the hero stands on the floor. Times are counted in steps of 1/60 s, so 0.15 s is 9 steps. Tables
 * that move a hero take a new fixture per row. The current level lives outside the fixture, so the
 * test that sets it also clears it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/scene_tree.hpp"
#include "player_fixture.hpp"
#include "engine/render/animated_sprite_2d.hpp"
#include "engine/render/sprite_frames.hpp"
#include "src/actors/player/hero_animation.hpp"
#include "src/levels/level_loader.hpp"

using namespace player_test;

namespace {
constexpr float FLOOR_Y = 100.0f;           // top of the fixture floor
// The hero's body is 38 px high and its origin is at the middle, so a hero spawned at y 81 already
// has its feet on the floor's top.
constexpr float STAND_Y = FLOOR_Y - 19.0f;  // the hero's origin standing on it
}  // namespace

// The hero walks off the ledge, so its air jump is still unspent when the press comes. The count
// left over then tells which jump answered: 1 after a late ground jump, 0 after the air jump.
TEST(Player, CoyoteTimeKeepsAGroundJumpAfterALedge) {
    struct Row {
        const char* name;
        int air_steps;  // steps in the air before the press
        float vy;
        int air_jumps_left;
    };
    const Row rows[] = {
        {"just off the ledge", 1, Player::JUMP_VELOCITY, 1},
        {"0.067 s off", 4, Player::JUMP_VELOCITY, 1},
        {"0.15 s off: the air jump", 9, Player::JUMP_VELOCITY * Player::AIR_JUMP_FACTOR, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        HeroFixture f;
        f.solid({0, FLOOR_Y, 100, 16});
        f.solid({-200, 1000, 800, 16});
        f.spawn({80, STAND_Y});
        ASSERT_TRUE(f.settle());
        f.hold("move_right");
        // The step that ends this loop is the first one in the air, hence air_steps - 1 below: the
        // 4-step row takes three more and presses in the next. The edge is 20 px away and the hero
        // runs at 112 px/s, so 60 steps are ample.
        for (int i = 0; i < 60 && f.hero->is_on_floor(); ++i) f.step();
        ASSERT_FALSE(f.hero->is_on_floor());
        f.step(r.air_steps - 1);
        f.hold("jump");  // held through the step, so no jump cut
        f.step();
        EXPECT_FLOAT_EQ(f.hero->velocity.y, r.vy);
        EXPECT_EQ(f.hero->air_jumps_left(), r.air_jumps_left);
    }
}

// The same fall is played several times. The first pass, with 0, only records the step of landing;
// the later passes read that number to place their press, so it has to run first.
TEST(Player, JumpBufferTakesOffOnLanding) {
    // Drop the hero with its air jump spent, and press k steps before it would land.
    auto run = [](int press_before_landing, int* landing_step) {
        HeroFixture f;
        f.solid({0, FLOOR_Y, 200, 16});
        f.spawn({50, 0});
        f.step(2);
        f.tap("jump");  // the air jump goes
        f.step();
        EXPECT_EQ(f.hero->air_jumps_left(), 0);
        // Three steps have already run, numbered 0 to 2, so i is the number of the step about to
        // run.
        for (int i = 3; i < 240; ++i) {
            // If the hero lands in step 50, a press 3 steps early goes in before step 48, and the
            // speed is read after step 51, the first that starts on the floor.
            if (press_before_landing > 0 && i == *landing_step + 1 - press_before_landing) f.tap("jump");
            f.step();
            if (f.hero->is_on_floor() && press_before_landing == 0) {
                *landing_step = i;
                return 0.0f;
            }
            if (press_before_landing > 0 && i == *landing_step + 1) return f.hero->velocity.y;
        }
        // ASSERT macros work only in functions returning void, so this lambda adds a plain failure
        // and still returns a value.
        ADD_FAILURE() << "never landed";
        return 0.0f;
    };
    int landing = -1;
    run(0, &landing);
    // The 9-step press comes at landing - 8, and the loop starts at step 3, so a landing before
    // step 11 would leave no step to press in.
    ASSERT_GT(landing, 10);
    EXPECT_FLOAT_EQ(run(3, &landing), Player::JUMP_VELOCITY);  // 0.05 s early: jumps on landing
    EXPECT_FLOAT_EQ(run(9, &landing), 0.0f);                   // 0.15 s early: forgotten
}

TEST(Player, OneAirJumpUntilTheFloorAgain) {
    HeroFixture f;
    f.solid({0, FLOOR_Y, 200, 16});
    f.spawn({50, STAND_Y});
    ASSERT_TRUE(f.settle());
    f.hold("jump");
    f.step();
    EXPECT_FLOAT_EQ(f.hero->velocity.y, Player::JUMP_VELOCITY);
    EXPECT_EQ(f.hero->air_jumps_left(), 1);  // a ground jump spends none
    f.let_go("jump");
    f.step(5);
    // Counted just before the press, so sparkles from earlier in the test do not blur the one that
    // the air jump adds.
    const int sparkles = f.sparkles;
    f.hold("jump");
    f.step();
    EXPECT_FLOAT_EQ(f.hero->velocity.y, Player::JUMP_VELOCITY * Player::AIR_JUMP_FACTOR);
    EXPECT_EQ(f.hero->air_jumps_left(), 0);
    EXPECT_EQ(f.sparkles, sparkles + 1);
    f.let_go("jump");  // a cut, then the fall
    f.step(15);
    ASSERT_GT(f.hero->velocity.y, 0.0f);
    // An ignored press leaves gravity alone at work: the next step adds GRAVITY / 60 to this speed
    // and nothing resets it.
    const float vy = f.hero->velocity.y;
    f.tap("jump");  // the third press does nothing (and, not held, floats nothing)
    f.step();
    EXPECT_FLOAT_EQ(f.hero->velocity.y, vy + Player::GRAVITY / 60.0f);
    ASSERT_TRUE(f.settle());
    // settle() returns right after the step of touch-down; one more step starts on the floor, and
    // the refill is read after it.
    f.step();
    EXPECT_EQ(f.hero->air_jumps_left(), 1);
}

TEST(Player, FloatIsCappedForTwoSecondsAndRefillsOnTheFloorInThree) {
    HeroFixture f;
    engine::CollisionShape2D* platform = f.solid({0, FLOOR_Y, 200, 16});
    f.solid({-500, 1600, 1000, 16});
    f.spawn({50, STAND_Y});
    // The lower floor at y 1600 lies far beyond the classic kill line of 400, so the line moves
    // down or the hero would die before landing.
    f.hero->set_kill_y(5000.0f);
    ASSERT_TRUE(f.settle());
    f.hold("jump");
    f.step();
    ASSERT_FLOAT_EQ(f.hero->velocity.y, Player::JUMP_VELOCITY);
    platform->set_disabled(true);  // nothing to land on for a long way down

    int floating_steps = 0;
    float fastest_float = 0.0f;
    // Jump stays held all along. Steps without floating pass uncounted, and the bound of 400 ends
    // the loop should the meter never drain.
    while (f.hero->float_meter() > 0.0f && floating_steps < 400) {
        f.step();
        if (f.hero->is_floating()) {
            ++floating_steps;
            fastest_float = std::max(fastest_float, f.hero->velocity.y);
        }
    }
    EXPECT_NEAR(floating_steps, 120, 1);  // 2 s of meter
    EXPECT_LE(fastest_float, Player::FLOAT_FALL_CAP);
    // The check above would also pass for a slower fall; this one demands that the cap is really
    // reached.
    EXPECT_FLOAT_EQ(fastest_float, Player::FLOAT_FALL_CAP);
    EXPECT_GT(f.sparkles, 8);  // a shimmer every 0.22 s
    f.step(20);
    EXPECT_FALSE(f.hero->is_floating());
    EXPECT_GT(f.hero->velocity.y, Player::FLOAT_FALL_CAP);  // normal gravity again
    f.let_go("jump");

    // The hero has some 1500 px to fall, so the limit is 600 steps (10 s) instead of the default
    // 240.
    ASSERT_TRUE(f.settle(600));
    EXPECT_FLOAT_EQ(f.hero->float_meter(), 0.0f);
    // 90 steps are 1.5 s, half of the three-second refill, so about 1 of the 2 s of meter is back.
    // Another 91 make 181, one more than the full 180, so rounding cannot leave the meter short
    // and it must stop at its maximum.
    f.step(90);
    EXPECT_NEAR(f.hero->float_meter(), 1.0f, 0.03f);
    f.step(91);
    EXPECT_FLOAT_EQ(f.hero->float_meter(), Player::FLOAT_METER_MAX);
}

TEST(Player, AFastFallIsSlowedToTheFloatCapAtOnce) {
    HeroFixture f;
    f.spawn({50, 0});
    f.step(2);
    f.tap("jump");  // spends the air jump, so the later press only floats
    f.step(40);
    ASSERT_GT(f.hero->velocity.y, 200.0f);
    f.hold("jump");
    // A single step must bring the speed from above 200 down to the cap; a gradual slowdown would
    // fail here.
    f.step();
    EXPECT_TRUE(f.hero->is_floating());
    EXPECT_FLOAT_EQ(f.hero->velocity.y, Player::FLOAT_FALL_CAP);
}

TEST(Player, SpeedTable) {
    struct Row {
        const char* name;
        const char* passive;
        bool wading;
        float run;
        float jump;
        float air_jump;
    };
    // The numbers are written out so that a changed constant shows up. Wading multiplies the run
    // by 0.6 (112 to 67.2) and the jump by 0.82 (252 to 206.64). Swift multiplies the run by 1.08
    // (67.2 to 72.576) and leaves jumps alone. An air jump is 0.85 of the ground jump in the same
    // row.
    const Row rows[] = {
        {"land", "none", false, 112.0f, -252.0f, -214.2f},
        {"wading", "none", true, 67.2f, -206.64f, -175.644f},
        {"swift on land", "swift", false, 120.96f, -252.0f, -214.2f},
        {"swift wading", "swift", true, 72.576f, -206.64f, -175.644f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        HeroFixture f;
        f.solid({0, FLOOR_Y, 2000, 16});
        f.spawn({50, STAND_Y});
        f.hero->apply_passive(r.passive);
        if (r.wading) f.hero->enter_water();
        ASSERT_TRUE(f.settle());
        f.hold("move_right");
        // One step is enough to reach the full run speed, so there is no ramp to wait for.
        f.step();
        EXPECT_NEAR(f.hero->velocity.x, r.run, 1e-3f);
        f.hold("jump");
        f.step();
        EXPECT_NEAR(f.hero->velocity.y, r.jump, 1e-3f);
        // The action must be released before it can count as a new press for the air jump.
        f.let_go("jump");
        f.step(3);
        f.hold("jump");
        f.step();
        EXPECT_NEAR(f.hero->velocity.y, r.air_jump, 1e-3f);
    }
}

TEST(Player, WadesUntilItHasLeftEveryZone) {
    HeroFixture f;
    f.spawn({50, STAND_Y});
    // Zones are counted. If this exit took the count to -1, two entries and one exit would leave 0
    // and the hero would not be wading at the first check below.
    f.hero->exit_water();  // never below zero
    f.hero->enter_water();
    f.hero->enter_water();
    f.hero->exit_water();
    EXPECT_TRUE(f.hero->is_wading());
    f.hero->exit_water();
    EXPECT_FALSE(f.hero->is_wading());
    f.hero->enter_water();
    EXPECT_TRUE(f.hero->is_wading());
}

TEST(Player, KillFloorFiresEvenWhileInvulnerable) {
    struct Row {
        const char* name;
        int level_rows;  // 0: no level loaded
        float kill_y;
    };
    // A level row is 16 px high: 30 rows end at 480, and 128 more give 608. 17 rows end at 272 and
    // give exactly 400, the classic line.
    const Row rows[] = {
        {"no level: the classic line", 0, 400.0f},
        {"a short level: the classic line", 17, 400.0f},
        {"a tall level: 128 px below its bottom", 30, 608.0f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        if (r.level_rows > 0) {
            auto level = std::make_shared<LevelData>();
            level->height = r.level_rows;
            // The level has to be current before the hero spawns and takes its first step, since
            // its kill line follows from the level's height.
            LevelLoader::set_current(level);
        }
        HeroFixture f;
        std::vector<std::string> heard;
        f.events->player_hit.connect([&](const std::string& tag, Vector2) { heard.push_back("hit " + tag); });
        f.events->player_died.connect([&] { heard.push_back("died"); });
        f.spawn({50, r.kill_y - 1.0f});
        f.step();
        EXPECT_FLOAT_EQ(f.hero->kill_y(), r.kill_y);
        EXPECT_FALSE(f.hero->is_dead());  // above the line, falling

        f.hero->set_position({50, r.kill_y + 1.0f});
        f.hero->set_invulnerability(2.0f);
        f.step();
        EXPECT_TRUE(f.hero->is_dead());
        EXPECT_EQ(f.hero->last_killer(), "killing_floor");
        EXPECT_EQ(f.hero->invulnerability(), 0.0f);
        EXPECT_EQ(f.run->deaths(), 1);
        // The hit is announced before the death, and listeners may rely on that order.
        EXPECT_EQ(heard, (std::vector<std::string>{"hit killing_floor", "died"}));
        const Vector2 at = f.hero->position();
        f.step(10);  // dead: hangs where it died, and dies only once
        EXPECT_EQ(f.hero->position(), at);
        EXPECT_EQ(f.run->deaths(), 1);
        // The current level would otherwise carry over into the next row and later tests. The
        // checks in this loop are all EXPECT, so a failed one still gets here.
        LevelLoader::set_current(nullptr);
    }
}

TEST(Player, LiveAimHoldsTheFacingWhileRunningTheOtherWay) {
    HeroFixture f;
    f.solid({0, FLOOR_Y, 400, 16});
    f.spawn({200, STAND_Y});
    ASSERT_TRUE(f.settle());
    std::vector<Vector2> aims;
    f.events->aim_changed.connect([&](Vector2 a) { aims.push_back(a); });
    f.hold("aim_right");
    f.hold("move_left");
    f.step(3);
    EXPECT_LT(f.hero->velocity.x, 0.0f);
    EXPECT_EQ(f.hero->facing, 1);
    EXPECT_EQ(f.hero->visual()->scale().x, 1.0f);
    EXPECT_TRUE(aims.empty());  // (1, 0) was the aim already
    f.let_go("aim_right");
    f.step();
    EXPECT_EQ(f.hero->facing, -1);
    EXPECT_EQ(f.hero->visual()->scale().x, -1.0f);
    f.step();  // the aim resolves before the turn, so it follows one step later
    ASSERT_EQ(aims.size(), 1u);
    EXPECT_EQ(aims[0], Vector2(-1, 0));  // nothing aims: the facing is the aim

    // Aiming down-left while facing left: the mirrored muzzle lies 16 px along the aim.
    f.hold("aim_down");
    f.hold("aim_left");
    f.step();
    // For a unit aim of about (-0.707, 0.707) the muzzle belongs at (-11.3, 7.3) from the hero's
    // origin. Global positions are compared because the visual is mirrored by a scale of -1, which
    // a local position would not show.
    const Vector2 expect = f.hero->global_position() + f.hero->aim_vector * 16.0f + Vector2{0, -4};
    EXPECT_NEAR(f.hero->muzzle()->global_position().x, expect.x, 1e-3f);
    EXPECT_NEAR(f.hero->muzzle()->global_position().y, expect.y, 1e-3f);
}

TEST(Player, TouchAimTurnsTheHeroOnlyWhileFresh) {
    HeroFixture f;
    f.solid({0, FLOOR_Y, 400, 16});
    f.spawn({200, STAND_Y});
    ASSERT_TRUE(f.settle());
    // No movement action is held in this test, so a change of facing can come from the aim alone.
    f.hero->set_aim_input({-0.8f, 0});
    f.step();
    EXPECT_EQ(f.hero->facing, -1);
    f.hero->set_aim_input({0.8f, 0});
    f.step(4);  // 0.067 s old: still aims, no longer turns
    f.hero->set_aim_input({0.8f, 0});
    f.step();
    EXPECT_EQ(f.hero->facing, 1);
    f.hero->set_aim_input({});
    f.step();
    EXPECT_FALSE(f.hero->aim().is_live());
}

TEST(Player, LandCueOnTheFirstStepOnTheFloorAndEveryLanding) {
    HeroFixture f;
    f.solid({0, FLOOR_Y, 200, 16});
    f.spawn({50, STAND_Y});
    f.step(3);
    // Exactly one cue after three steps: standing on does not repeat it.
    EXPECT_EQ(f.cues, std::vector<std::string>{"land"});
    f.hold("jump");
    f.step();
    f.let_go("jump");
    ASSERT_TRUE(f.settle());
    f.step();
    EXPECT_EQ(f.cues, (std::vector<std::string>{"land", "jump", "land"}));
}

TEST(Player, AnimationChoiceFirstMatchWins) {
    struct Row {
        const char* name;
        HeroAnimState state;
        const char* animation;
        int frame;
        float speed;
    };
    // Several states satisfy more than one condition on purpose, to pin the order: hurt beats the
    // air pose, and running beats the fire flash. Fields left unset keep their defaults, which
    // describe a hero standing still on the floor.
    HeroAnimState hurt_in_air;
    hurt_in_air.hurt_flash = true;
    hurt_in_air.on_floor = false;
    HeroAnimState rising;
    rising.on_floor = false;
    rising.rising = true;
    HeroAnimState falling;
    falling.on_floor = false;
    HeroAnimState fast_run;
    fast_run.axis = 1.0f;
    fast_run.speed_x = 292.0f;
    fast_run.fire_flash = true;
    HeroAnimState wading_run;
    wading_run.axis = -1.0f;
    wading_run.speed_x = -67.2f;
    HeroAnimState firing;
    firing.fire_flash = true;
    HeroAnimState idle;
    // Frame -1 means that no single frame is chosen. The run's speed scale is the absolute speed
    // over 112: 67.2 gives 0.6, while 292 would give 2.6 and is capped at 1.5.
    const Row rows[] = {
        {"hurt before anything", hurt_in_air, "hurt", -1, 1.0f},
        {"rising pose", rising, "jump", 0, 1.0f},
        {"falling pose", falling, "jump", 1, 1.0f},
        {"run speed capped", fast_run, "run", -1, 1.5f},
        {"slow run", wading_run, "run", -1, 0.6f},
        {"fire when still", firing, "fire", -1, 1.0f},
        {"idle", idle, "idle", -1, 1.0f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const HeroAnimChoice c = choose_hero_animation(r.state);
        EXPECT_EQ(c.animation, r.animation);
        EXPECT_EQ(c.frame, r.frame);
        EXPECT_NEAR(c.speed_scale, r.speed, 1e-5f);
        EXPECT_FALSE(c.keep);
    }
    HeroAnimState combo;
    combo.combo_flash = true;
    combo.combo_playing = true;
    combo.axis = 1.0f;
    // A combo already playing is kept, even though the axis would otherwise choose the run.
    EXPECT_TRUE(choose_hero_animation(combo).keep);
}

TEST(Player, SceneAndRigFromTheHeroStrips) {
    HeroFixture f;
    f.solid({0, FLOOR_Y, 200, 16});
    Player* hero = f.spawn({50, STAND_Y});
    EXPECT_TRUE(hero->is_in_group("player"));
    EXPECT_EQ(hero->collision_layer(), 2u);
    EXPECT_EQ(hero->collision_mask(), 1u);
    EXPECT_EQ(f.tree.first_in_group("player"), hero);
    ASSERT_NE(hero->pot_preview(), nullptr);
    EXPECT_FALSE(hero->pot_preview_active());
    EXPECT_TRUE(f.input.map().has_action("aim_down"));

    engine::AnimatedSprite2D* sprite = hero->sprite();
    ASSERT_NE(sprite->sprite_frames(), nullptr);
    const engine::SpriteFrames& frames = *sprite->sprite_frames();
    EXPECT_EQ(sprite->animation(), "idle");
    EXPECT_EQ(sprite->position(), Vector2(0, -3));
    struct Row {
        const char* name;
        int frames;
        float fps;
        bool loops;
    };
    // The run's rate ties its 8 frames to 52 px of ground: at 112 px/s that is about 17.2 frames
    // per second, played at scale 1.
    const Row rows[] = {
        {"idle", 4, 5.0f, true},    {"run", 8, 8.0f * 112.0f / 52.0f, true},
        {"jump", 2, 6.0f, false},   {"fire", 3, 14.0f, false},
        {"hurt", 2, 10.0f, false},  {"death", 4, 10.0f, false},
        {"combo", 6, 14.0f, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(frames.frame_count(r.name), r.frames);
        EXPECT_NEAR(frames.animation_speed(r.name), r.fps, 1e-4f);
        EXPECT_EQ(frames.animation_loop(r.name), r.loops);
        ASSERT_NE(frames.frame(r.name, 0), nullptr);
        EXPECT_EQ(frames.frame(r.name, 0)->region.size, Vector2(44, 48));  // the hero's frame
    }
    // Running and jumping pick their animations.
    ASSERT_TRUE(f.settle());
    f.hold("move_right");
    f.step();
    EXPECT_EQ(sprite->animation(), "run");
    EXPECT_FLOAT_EQ(sprite->speed_scale(), 1.0f);
    f.hold("jump");
    f.step(2);  // the step after take-off is the first off the floor
    EXPECT_EQ(sprite->animation(), "jump");
    EXPECT_EQ(sprite->frame(), 0);
}

TEST(Player, FrontMemberChoosesTheRigAndPassive) {
    HeroFixture f;
    // The index is set before the spawn, because the hero takes its rig and passive from the run
    // state as it enters the level.
    f.run->set_hero_index(2);  // WIDARNA: gordafarid, swift
    f.spawn({50, STAND_Y});
    EXPECT_EQ(f.hero->rig(), "gordafarid");
    EXPECT_FLOAT_EQ(f.hero->speed_bonus(), Player::SWIFT_SPEED_BONUS);
    // The first fixture is still alive, so the second hero must read the run state of its own
    // fixture to come out as arda.
    HeroFixture g;
    g.run->set_hero_index(5);  // ARDA
    g.spawn({50, STAND_Y});
    EXPECT_EQ(g.hero->rig(), "arda");
    EXPECT_FLOAT_EQ(g.hero->speed_bonus(), 1.0f);
}
