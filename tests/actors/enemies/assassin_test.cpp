/*
 * Takes assassins through their reusable life: parked and idle, woken by activate(), drifting,
 * tell, lunge, death, and back to the parking spot. A member is not freed when it dies; dismiss()
 * or the end of its death strip makes it idle again and emits `retired`, which Pool records. Waits
 * are drawn from a generator seeded per member, so the tests read retell_wait() or loop up to a
 * bound where acolytes allow fixed step counts. One death adds three strings to the fixture's
 * `deaths`.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <filesystem>

#include "engine/core/log.hpp"
#include "engine/io/paths.hpp"
#include "engine/physics/area_2d.hpp"
#include "engine/render/animated_sprite_2d.hpp"
#include "src/ui/lib/ui_ink.hpp"
#include "tests/actors/enemies/foes_fixture.hpp"
#include "tests/support/temp_dir.hpp"

using namespace foes_test;

namespace {

// The handler connected in member() keeps this object's address, so a Pool has to stay where it
// was built. Members made with the default seed share the same sequence of waits.
struct Pool : FoesFixture {
    std::vector<Assassin*> retired;
    Assassin* member(int seed_value = 0) {
        Assassin* a = assassin(seed_value);
        // Inside the lambda `retired` is the Pool's vector, not the assassin's signal of the same
        // name.
        a->retired.connect(nullptr, [this](Assassin* who) { retired.push_back(who); });
        return a;
    }
};

}  // namespace

TEST(Assassin, WaitsIdleAndUntouchableUntilWoken) {
    Pool f;
    f.place_hero({0, 100});
    Assassin* a = f.member();
    f.step();
    EXPECT_FALSE(a->is_active());
    EXPECT_FALSE(a->is_visible());
    EXPECT_EQ(a->global_position(), Assassin::PARKED);
    EXPECT_FALSE(a->is_in_group(Groups::ENEMIES));
    EXPECT_FALSE(a->hitbox()->is_monitorable());
    EXPECT_EQ(a->collision_layer(), 0u);
    EXPECT_EQ(a->collision_mask(), 0u);
    // The hitbox keeps its layers while idle; being unmonitorable is what hides it from shots.
    EXPECT_EQ(a->hitbox()->collision_layer(), CollisionLayers::HITBOX);
    EXPECT_EQ(a->hitbox()->collision_mask(), CollisionLayers::PLAYER_SHOT);
    // A blow, a shove and a dismissal must each leave an idle member as it is. A `retired` signal
    // here would report a member that was never out.
    a->take_hit(5);
    a->shove({100, 0});
    EXPECT_TRUE(f.deaths.empty());
    EXPECT_FALSE(a->is_flying());
    a->dismiss();
    EXPECT_TRUE(f.retired.empty());

    a->activate({200, 100}, Assassin::DropIn::NO);
    EXPECT_TRUE(a->is_active());
    EXPECT_TRUE(a->is_visible());
    EXPECT_TRUE(a->is_in_group(Groups::ENEMIES));
    // The first wait lies in [0.3, 1.4) s. The one after a lunge comes from a different range.
    EXPECT_GE(a->retell_wait(), 0.3f);
    EXPECT_LT(a->retell_wait(), 1.4f);
    EXPECT_EQ(a->last_kind(), HitKind::ENV);
    EXPECT_FALSE(a->hitbox()->is_monitorable());  // detectable from the end of the frame
    f.step();
    EXPECT_TRUE(a->hitbox()->is_monitorable());
}

TEST(Assassin, SkinnedWhenItsOwnStripsArePackaged) {
    Pool f;
    Assassin* a = f.member();
    ASSERT_TRUE(a->is_skinned());
    const auto& frames = *a->sprite()->sprite_frames();
    EXPECT_EQ(frames.frame_count("run"), 4);
    EXPECT_EQ(frames.frame_count("death"), 4);
    EXPECT_EQ(frames.frame_count("cast"), 4);
    // The death time follows the strip in use: 4 frames at 12 per second here, against 0.3 s with
    // the rusher's 3 frames.
    EXPECT_DOUBLE_EQ(a->death_time(), 4.0 / 12.0);
    EXPECT_EQ(a->sprite()->position(), Vector2(0, -8));
}

TEST(Assassin, WithoutItsOwnStripsWearsTheRushersUntinted) {
    // Packaged data holding the rusher's strips but not the assassin's.
    test_support::TempDir data;
    // The data directory is shared by the whole process, so the old one is kept and put back at
    // the end for the tests that follow.
    const std::string previous = engine::Paths::data_dir();
    std::filesystem::create_directories(data.file("assets/sprites/clergy"));
    // Copied before the switch below, because data_path() looks in the directory set at the time
    // of the call. overwrite_existing lets a file that is listed twice be copied again without
    // throwing.
    for (const ClergyKit::Strip& strip : Assassin::RUSHER_STRIPS)
        std::filesystem::copy_file(engine::Paths::data_path(strip.file), data.file(std::string(strip.file)),
                                   std::filesystem::copy_options::overwrite_existing);
    engine::Paths::set_data_dir(data.path());
    {
        // The inner block destroys the fixture and the log capture before the data directory
        // changes back.
        engine::LogCapture quiet;
        Pool f;
        f.place_hero({50, 100});
        Assassin* a = f.member();
        EXPECT_FALSE(a->is_skinned());
        const auto& frames = *a->sprite()->sprite_frames();
        EXPECT_EQ(frames.frame_count("run"), 2);
        EXPECT_EQ(frames.frame_count("cast"), 3);
        EXPECT_EQ(frames.frame_count("death"), 3);
        EXPECT_DOUBLE_EQ(a->death_time(), 0.3);
        a->activate({0, 100}, Assassin::DropIn::NO);
        // The first wait is under 1.4 s, or 84 steps, so 120 steps are enough to reach the tell.
        for (int i = 0; i < 120 && !a->is_winding_up(); ++i) f.step();
        ASSERT_TRUE(a->is_winding_up());
        // The default colour: in the rusher's strips the tell is not tinted green.
        EXPECT_EQ(a->sprite()->modulate(), engine::Color{});
        // A killed one stays active while its 0.3 s death plays.
        a->take_hit(1);
        // 0.3 s are 18 steps, so 17 stop just short of the end and 19 are just past it.
        f.step(17);
        EXPECT_TRUE(a->is_active());
        f.step(2);
        EXPECT_FALSE(a->is_active());
    }
    engine::Paths::set_data_dir(previous);
}

TEST(Assassin, TellsInGreenLungesAndRestsForADrawnWait) {
    Pool f;
    f.place_hero({50, 100});
    Assassin* a = f.member(3);
    a->activate({0, 100}, Assassin::DropIn::NO);
    // Read before any step, since the wait starts to count down with the first one.
    const float first_wait = a->retell_wait();
    int waited = 0;
    while (!a->is_winding_up() && waited < 200) {
        f.step();
        ++waited;
    }
    // The wait counts down while it drifts; the step it reaches 0 starts the tell.
    EXPECT_EQ(waited, int(std::ceil(first_wait * 60 - 1e-3)));
    EXPECT_EQ(a->sprite()->animation(), "cast");
    EXPECT_EQ(a->sprite()->modulate(), UiInk::GREEN);
    // The step that started the tell is already in `waited`, so this counts from the one after it
    // up to the step that turns the tell into the lunge.
    int tell = 0;
    while (a->is_winding_up()) {
        f.step();
        ++tell;
    }
    EXPECT_EQ(tell, 12);
    ASSERT_TRUE(a->is_lunging());
    EXPECT_EQ(a->sprite()->modulate(), engine::Color{});
    int lunge = 0;
    while (a->is_lunging()) {
        f.step();
        ++lunge;
    }
    EXPECT_EQ(lunge, 18);  // 0.3 s
    // Drawn anew in the step that ends the lunge, so nothing has been counted off it yet.
    EXPECT_GE(a->retell_wait(), 1.1f);
    EXPECT_LT(a->retell_wait(), 1.9f);
}

TEST(Assassin, LungeKillsWithItsBladeOnlyCloseAndEarly) {
    struct Row {
        const char* name;
        // With the recoil, a hero 30 px away leaves 36 px to cover, within the 28 + 12 = 40
        // available; one 50 px away leaves 56.
        float hero_dx;
        bool kills;
    };
    // In its 0.16 s window a lunge at 208 px/s covers about 28 px: with 12 px of contact and the
    // 6 px of the tell's recoil, a hero 30 px away is reached in time and one 50 px away is not.
    const Row rows[] = {{"close", 30.0f, true}, {"beyond the window", 50.0f, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Pool f;
        f.place_hero({r.hero_dx, 100});
        Assassin* a = f.member();
        a->activate({0, 100}, Assassin::DropIn::NO);
        for (int i = 0; i < 200 && !a->is_winding_up(); ++i) {
            // The hero moves along with the assassin, or the drift would close the gap during the
            // wait and the row's distance would mean nothing.
            f.place_hero({a->position().x + r.hero_dx, a->position().y});
            f.step();
        }
        ASSERT_TRUE(a->is_winding_up());
        // Placed a last time from where the tell begins; from here on the hero stands still.
        f.place_hero({a->position().x + r.hero_dx, a->position().y});
        // 12 steps of tell and 18 of lunge fit into 40. The next wait is at least 1.1 s, or 66
        // steps, so no second lunge can blur the result.
        f.step(40);
        if (!r.kills) {
            EXPECT_TRUE(f.hero->deaths.empty());
            continue;
        }
        // The stand-in hero keeps standing, so every step of the window in contact strikes.
        ASSERT_FALSE(f.hero->deaths.empty());
        for (const HeroDummy::Death& d : f.hero->deaths) {
            EXPECT_EQ(d.tag, "assassin_blade");
            EXPECT_EQ(d.shieldable, Shieldable::YES);
        }
    }
}

TEST(Assassin, TellWaitsForTheHeightAndDriftClosesIt) {
    struct Row {
        const char* name;
        // Positive is below the assassin, as y grows downward.
        float hero_dy;
        bool tells_at_once;
    };
    const Row rows[] = {{"45 px below", 45.0f, false}, {"45 px above", -45.0f, false}, {"30 px below", 30.0f, true}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Pool f;
        f.place_hero({50, 100 + r.hero_dy});
        Assassin* a = f.member();
        a->activate({0, 100}, Assassin::DropIn::NO);
        // The hero keeps its offset from the assassin's resting height while the wait runs out.
        while (a->retell_wait() > 0.0f) {
            // At 55 px/s the drift would close 45 px in 0.82 s, which can be shorter than the
            // wait, so the offset is restored before each step.
            f.place_hero({a->position().x + 50, a->resting_height() + r.hero_dy});
            f.step();
        }
        EXPECT_EQ(a->is_winding_up(), r.tells_at_once);
        if (r.tells_at_once) continue;
        // The last step of the loop moved the assassin, so the offset is set once more before
        // measuring.
        f.place_hero({a->position().x + 50, a->resting_height() + r.hero_dy});
        const float base = a->resting_height();
        f.step();
        EXPECT_FALSE(a->is_winding_up());
        // One step closes 55 / 60 = 0.92 px, and copysign points it to the hero's side. That
        // leaves about 44 px, still too much for a tell.
        EXPECT_NEAR(a->resting_height() - base, std::copysign(55.0f / 60, r.hero_dy), 1e-4);
    }
}

TEST(Assassin, DropsInFromAboveDoingNothingElse) {
    Pool f;
    f.place_hero({0, 200});
    Assassin* a = f.member();
    a->activate({0, 100}, Assassin::DropIn::YES);  // straight above the hero
    f.step(10);
    EXPECT_TRUE(a->is_dropping());
    EXPECT_EQ(a->position().x, 0.0f);
    // Ten steps are 41.7 px, so y is about 141.7.
    EXPECT_NEAR(a->position().y, 100 + 250.0f * 10 / 60, 1e-3);
    f.step(9);  // 80 px at 250 px/s: 19.2 steps
    EXPECT_TRUE(a->is_dropping());
    f.step();
    EXPECT_FALSE(a->is_dropping());
    // A 20th full step would end at 183.3, so the exact 180 shows that the fall is cut off at its
    // target.
    EXPECT_EQ(a->position().y, 180.0f);  // 20 px (the rig's hover) above the hero
    EXPECT_EQ(a->resting_height(), 180.0f);
    EXPECT_TRUE(f.hero->deaths.empty());

    Pool g;
    g.place_hero({0, 200});
    Assassin* b = g.member();
    b->activate({0, 0}, Assassin::DropIn::YES);
    // The fall is 180 px long and takes over 40 steps, so three leave it well in the air.
    g.step(3);
    strike(b, {1, {0, 0}, HitKind::ARROW});  // it can be hit while falling
    EXPECT_TRUE(b->is_dying());
    EXPECT_EQ(g.deaths.front(), "killed_by 50 arrow " + FoesFixture::at(b->position()));
}

TEST(Assassin, DeathAnnouncesFiftyThenRetiresOnceItsStripHasPlayed) {
    Pool f;
    f.place_hero({500, 100});
    Assassin* a = f.member();
    a->activate({0, 100}, Assassin::DropIn::NO);
    strike(a, {1, {0, 0}, HitKind::FIRE});
    // The announcements, the cue and the explosion come from the blow itself, before any step is
    // taken.
    EXPECT_EQ(f.deaths,
              (std::vector<std::string>{"killed_by 50 fire (0,100)", "killed 50", "slain assassin fire (0,100)"}));
    EXPECT_EQ(f.cues, std::vector<std::string>{"enemy_die_acolyte"});
    EXPECT_EQ(f.one_shots, std::vector<std::string>{"assets/sprites/fx/explosion_6.png 6 14 (0,100) level"});
    EXPECT_FALSE(a->is_in_group(Groups::ENEMIES));
    EXPECT_EQ(a->sprite()->animation(), "death");
    f.step(19);  // 4 frames at 12 per second: 20 steps
    EXPECT_TRUE(a->is_active());
    EXPECT_TRUE(f.retired.empty());
    f.step();
    EXPECT_FALSE(a->is_active());
    EXPECT_EQ(f.retired, std::vector<Assassin*>{a});
    EXPECT_EQ(a->global_position(), Assassin::PARKED);
    // Steps on after the retirement to show that the signal is not sent a second time.
    f.step(30);
    EXPECT_EQ(f.retired.size(), 1u);
}

TEST(Assassin, DismissedWhileDyingRetiresOnceEvenIfWokenAndKilledAgain) {
    Pool f;
    f.place_hero({500, 100});
    Assassin* a = f.member();
    a->activate({0, 100}, Assassin::DropIn::NO);
    a->take_hit(1);
    f.step(5);
    a->dismiss();
    // dismiss() retires a dying member at once, without waiting for its strip or for a step.
    EXPECT_EQ(f.retired.size(), 1u);
    EXPECT_FALSE(a->is_dying());
    // Woken again and killed: the first death's strip ending does not cut this one short.
    a->activate({0, 100}, Assassin::DropIn::NO);
    f.step(5);
    a->take_hit(1);
    f.step(12);  // the first death's strip would end here
    EXPECT_EQ(f.retired.size(), 1u);
    EXPECT_TRUE(a->is_active());
    // The second death began 10 steps after the first. These 8 complete its own 20 steps.
    f.step(8);
    EXPECT_EQ(f.retired.size(), 2u);
    // Three strings for each of the two deaths; the dismissal added none.
    EXPECT_EQ(f.deaths.size(), 6u);
}

TEST(Assassin, EachMemberDrawsFromItsOwnGeneratorAcrossActivations) {
    Pool f;
    Assassin* a = f.member(4);
    Assassin* twin = f.member(4);
    Assassin* other = f.member(5);
    a->activate({0, 0}, Assassin::DropIn::NO);
    twin->activate({0, 0}, Assassin::DropIn::NO);
    other->activate({0, 0}, Assassin::DropIn::NO);
    const float first = a->retell_wait();
    // Equal seeds give exactly equal draws, even though both members live in the same fixture.
    EXPECT_EQ(twin->retell_wait(), first);
    EXPECT_NE(other->retell_wait(), first);
    a->dismiss();
    a->activate({0, 0}, Assassin::DropIn::NO);
    EXPECT_NE(a->retell_wait(), first);  // the generator goes on, it does not restart
}

TEST(Assassin, ShoveCarriesItThroughFloorsToItsDeathAsEnv) {
    Pool f;
    f.place_hero({0, 360});
    // The floor's top is 20 px below the start, so a body that collided with terrain would come to
    // rest there.
    f.solid({{-100, 380}, {200, 16}});
    Assassin* a = f.member();
    a->activate({0, 360}, Assassin::DropIn::NO);
    // A blow of 0 damage does not kill but names a kind, so the check on ENV below shows that the
    // fall replaces an earlier MELEE.
    strike(a, {0, {0, 0}, HitKind::MELEE});
    a->shove({0, 0});
    f.step(30);
    ASSERT_TRUE(a->is_dying());
    EXPECT_EQ(a->last_kind(), HitKind::ENV);
    // The first 16 characters end right after the kind and leave out the position, which depends
    // on how far it fell.
    EXPECT_EQ(f.deaths.front().substr(0, 16), "killed_by 50 env");
}
