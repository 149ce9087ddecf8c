/*
 * Drives acolytes through FoesFixture in steps of 1/60 s and checks what they do by counting steps
 * and measuring distances. The cycle under test is drift, tell, then a lunge or a lobbed bolt,
 * then a wait before the next tell. A test places the hero, spawns the acolyte and then steps,
 * because the hero's offset decides which phase comes next. Table tests build a new fixture per
 * row, so no cool-down or recorded death carries over. phase_runs turns a stepped stretch into run
 * lengths that can be compared with a breed's timings.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "engine/physics/area_2d.hpp"
#include "engine/render/animated_sprite_2d.hpp"
#include "src/actors/pickups/pickup.hpp"
#include "src/weapons/green_bolt.hpp"
#include "src/weapons/loadout.hpp"
#include "tests/actors/enemies/foes_fixture.hpp"

using namespace foes_test;
using Breed = Acolyte::Breed;

namespace {

// What an acolyte is doing after a step.
enum class Phase { DRIFT, TELL, LUNGE };
Phase phase_of(const Acolyte& a) {
    // The lunge is asked about first, so a step falls into exactly one phase whatever the two
    // flags say together.
    if (a.is_lunging()) return Phase::LUNGE;
    return a.is_winding_up() ? Phase::TELL : Phase::DRIFT;
}

// The lengths (in steps) of the runs of equal phases over `steps` steps.
std::vector<std::pair<Phase, int>> phase_runs(FoesFixture& f, const Acolyte& a, int steps) {
    // The phase is sampled after the step, so the state before the first step is not in the list.
    // Phases TELL, TELL, LUNGE give {TELL, 2}, {LUNGE, 1}.
    std::vector<std::pair<Phase, int>> runs;
    for (int i = 0; i < steps; ++i) {
        f.step();
        const Phase p = phase_of(a);
        // The empty check has to come first, as back() on an empty vector is undefined. A new run
        // opens at 0 because the line below counts the current step.
        if (runs.empty() || runs.back().first != p) runs.push_back({p, 0});
        ++runs.back().second;
    }
    return runs;
}

}  // namespace

TEST(Acolyte, SceneHoldsItsNamedPartsSizedFromTheRig) {
    // Emptied first, so that the check below proves register_scenes() did the registering and not
    // an earlier test in this process.
    engine::SceneRegistry::clear();
    Acolyte::register_scenes();
    ASSERT_TRUE(engine::SceneRegistry::has("src/actors/enemies/acolyte"));
    FoesFixture f;
    std::unique_ptr<engine::Node> made = engine::SceneRegistry::instantiate(Acolyte::SCENE_PATH);
    auto* acolyte = dynamic_cast<Acolyte*>(made.get());
    ASSERT_NE(acolyte, nullptr);
    acolyte->breed = Breed::RUSHER;
    // Gives up ownership so that the unique_ptr on the next line is the sole owner; otherwise the
    // node would be deleted twice. The cast was checked before this, so a failed cast leaves
    // `made` to free the node.
    made.release();
    f.level->add_child(std::unique_ptr<Acolyte>(acolyte));
    engine::SceneRegistry::clear();

    EXPECT_TRUE(acolyte->is_in_group(Groups::ENEMIES));
    EXPECT_EQ(acolyte->collision_mask(), CollisionLayers::TERRAIN);
    auto* hitbox = dynamic_cast<engine::Area2D*>(acolyte->find_child("Hitbox", false));
    ASSERT_NE(hitbox, nullptr);
    EXPECT_EQ(hitbox->collision_layer(), CollisionLayers::HITBOX);
    EXPECT_EQ(hitbox->collision_mask(), CollisionLayers::PLAYER_SHOT);
    auto* hit_shape = dynamic_cast<engine::CollisionShape2D*>(hitbox->find_child("HitShape", false));
    auto* body_shape = dynamic_cast<engine::CollisionShape2D*>(acolyte->find_child("Collision", false));
    // Fatal, because the lines below dereference these pointers.
    ASSERT_TRUE(hit_shape && body_shape && hit_shape->shape() && body_shape->shape());
    EXPECT_EQ(hit_shape->shape()->size, Vector2(18, 33));
    EXPECT_EQ(body_shape->shape()->size, Vector2(18, 33));
    ASSERT_NE(acolyte->sprite(), nullptr);
    EXPECT_EQ(acolyte->sprite()->position(), Vector2(0, -8));
    EXPECT_EQ(acolyte->sprite()->animation(), "drift");
    const auto& frames = *acolyte->sprite()->sprite_frames();
    EXPECT_EQ(frames.frame_count("drift"), 2);
    EXPECT_EQ(frames.frame_count("cast"), 3);
    EXPECT_EQ(frames.frame_count("death"), 3);
    // The rusher has its name in the file name, while the standard breed has none.
    EXPECT_EQ(Acolyte::strip_path(Breed::RUSHER, Acolyte::STRIPS[1]),
              "assets/sprites/clergy/acolyte_rusher_cast_3.png");
    EXPECT_EQ(Acolyte::strip_path(Breed::STANDARD, Acolyte::STRIPS[0]), "assets/sprites/clergy/acolyte_drift_2.png");
}

TEST(Acolyte, MapMarkersNameTheBreeds) {
    EXPECT_EQ(Acolyte::breed_for_marker('a'), Breed::STANDARD);
    EXPECT_EQ(Acolyte::breed_for_marker('b'), Breed::RUSHER);
    EXPECT_EQ(Acolyte::breed_for_marker('g'), Breed::LOBBER);
    // A marker that stands for no breed gives nullopt and not a default breed.
    EXPECT_EQ(Acolyte::breed_for_marker('c'), std::nullopt);
}

TEST(Acolyte, LungersTellLungeAndRestForTheirBreedsSteps) {
    struct Row {
        const char* name;
        Breed breed;
        float dx;  // hero to the side, inside the reach
        int tell_steps;
        int lunge_steps;
        float lunge_speed;
    };
    const Row rows[] = {
        {"plain", Breed::STANDARD, 50.0f, 12, 27, 130.0f},  // 0.45 s
        {"rusher", Breed::RUSHER, 70.0f, 8, 21, 196.0f},    // 0.34 s: 20.4 steps, the 21st ends it
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        FoesFixture f;
        f.place_hero({r.dx, 100});
        Acolyte* a = f.acolyte({0, 100}, r.breed);
        // For the plain breed this is 1 + 12 + 27 + 54 + 1 = 95 steps, and the three full runs
        // take 93 of them. The two left over fall into the next tell, so a fourth run exists.
        const auto runs = phase_runs(f, *a, 1 + r.tell_steps + r.lunge_steps + 54 + 1);
        // The tell starts on the first step, then the lunge, then the 0.9 s re-tell wait
        // (54 steps, in which the acolyte drifts), then the next tell.
        ASSERT_GE(runs.size(), 4u);
        EXPECT_EQ(runs[0], std::make_pair(Phase::TELL, r.tell_steps));
        EXPECT_EQ(runs[1], std::make_pair(Phase::LUNGE, r.lunge_steps));
        EXPECT_EQ(runs[2], std::make_pair(Phase::DRIFT, 54));
        // Just the phase is compared, since the sampling ends in the middle of this run.
        EXPECT_EQ(runs[3].first, Phase::TELL);
    }
}

TEST(Acolyte, TellRecoilsAndLungeRunsAtItsSpeed) {
    FoesFixture f;
    f.place_hero({100, 100});
    Acolyte* a = f.acolyte({50, 100}, Breed::STANDARD);
    // The tell's first step keeps the velocity it had (none); then 26 px/s away from the hero.
    f.step(12);
    // 26 * 11 / 60 is 4.77 px, so the tell ends near x = 45.23.
    EXPECT_NEAR(a->position().x, 50.0f - 26.0f * 11 / 60, 1e-3);
    const float start = a->position().x;
    f.step(14);  // the lunge's first step moves by the recoil still; then 13 steps of lunge
    EXPECT_TRUE(a->is_lunging());
    // The recoil step gives -0.43 px and the 13 lunge steps 28.17 px, 27.73 px in all.
    EXPECT_NEAR(a->position().x - start, -26.0f / 60 + 130.0f * 13 / 60, 1e-3);
}

TEST(Acolyte, LungeKillsOnlyCloseSquarelyAndEarly) {
    struct Row {
        const char* name;
        Breed breed;
        Vector2 hero;     // the acolyte stands at (0, 100)
        const char* tag;  // "" when the hero survives the whole lunge
    };
    // In the plain rows the recoil leaves the acolyte near x = -5, and 0.22 s at 130 px/s adds
    // 28.6 px. It ends the window near x = 23, some 7 px short of a hero at 30 but 27 px short of
    // one at 50.
    const Row rows[] = {
        {"plain, close", Breed::STANDARD, {30, 100}, "acolyte_lunge"},
        {"rusher, close", Breed::RUSHER, {40, 100}, "rusher_lunge"},
        // Reached only after the 0.22 s window, though the lunge passes through it.
        {"plain, too far for the window", Breed::STANDARD, {50, 100}, ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        FoesFixture f;
        f.place_hero(r.hero);
        Acolyte* a = f.acolyte({0, 100}, r.breed);
        f.step();
        EXPECT_TRUE(a->is_winding_up());
        // Stopping at the first death keeps the list at one entry. 60 steps outlast the plain tell
        // and lunge (12 + 27) but end before a second lunge could begin, so a surviving hero has
        // faced exactly one.
        for (int i = 0; i < 60 && f.hero->deaths.empty(); ++i) f.step();
        if (r.tag[0] == '\0') {
            EXPECT_TRUE(f.hero->deaths.empty());
            continue;
        }
        ASSERT_EQ(f.hero->deaths.size(), 1u);
        EXPECT_EQ(f.hero->deaths[0].tag, r.tag);
        EXPECT_EQ(f.hero->deaths[0].shieldable, Shieldable::YES);
        ASSERT_TRUE(f.hero->deaths[0].from);
        // The 4 px on top of the contact distance are a little more than one step of the rusher's
        // lunge, 196 / 60 = 3.3 px.
        EXPECT_LE(f.hero->deaths[0].from->distance_to(r.hero), Acolyte::LUNGE_CONTACT + 4.0f);
    }
}

TEST(Acolyte, OnlyTheHorizontalDistanceStartsTheTell) {
    FoesFixture f;
    // The straight distance here is about 64 px.
    f.place_hero({50, 140});  // 50 px to the side, the acolyte 40 px above
    Acolyte* a = f.acolyte({0, 100});
    f.step();
    EXPECT_TRUE(a->is_winding_up());
    f.step(12);
    ASSERT_TRUE(a->is_lunging());
    const float y = a->position().y;
    f.step(5);
    // Five steps at 130 px/s cover 10.8 px. With the hero some 55 px across and 40 px down, more
    // than half of that is downward.
    EXPECT_GT(a->position().y, y + 5.0f);  // the lunge aims down at the hero
}

TEST(Acolyte, FarHeroFreezesTheTellButNotALunge) {
    FoesFixture f;
    f.place_hero({50, 100});
    Acolyte* a = f.acolyte({0, 100});
    f.step(5);  // 5 of the 12 tell steps
    ASSERT_TRUE(a->is_winding_up());
    f.place_hero({400, 100});
    const Vector2 frozen = a->position();
    // 40 steps are far more than the 7 the tell still needs, so a tell that kept counting would
    // have ended by now.
    f.step(40);
    EXPECT_TRUE(a->is_winding_up());
    EXPECT_FALSE(a->is_lunging());
    EXPECT_EQ(a->position().x, frozen.x);  // it only bobs
    EXPECT_LE(std::fabs(a->position().y - a->resting_height()), Acolyte::BOB_AMPLITUDE + 1e-4f);

    f.place_hero({a->position().x + 50, 100});
    f.step(7);  // 5 + 7 steps of the tell are seen; the next one lunges
    EXPECT_TRUE(a->is_winding_up());
    f.step();
    EXPECT_TRUE(a->is_lunging());

    f.place_hero({a->position().x + 400, 100});
    const float x = a->position().x;
    // Ten steps at 130 px/s are 21.7 px, just over the 20 asked for. A lunge that froze or slowed
    // with the hero away would fall short.
    f.step(10);
    EXPECT_TRUE(a->is_lunging());
    EXPECT_GT(a->position().x, x + 20.0f);
}

TEST(Acolyte, DriftsTowardTheHeroAndTracksItsHeight) {
    struct Row {
        const char* name;
        Breed breed;
        float hero_dx;
        float speed;  // px/s toward the hero (negative: away)
    };
    const Row rows[] = {
        {"plain", Breed::STANDARD, 200.0f, 38.0f},
        {"rusher", Breed::RUSHER, 200.0f, 62.0f},
        {"lobber closes in beyond 178 px", Breed::LOBBER, 250.0f, 30.0f},
        {"lobber stands between 96 and 178 px", Breed::LOBBER, 140.0f, 0.0f},
        {"lobber backs off inside 96 px", Breed::LOBBER, 60.0f, -30.0f},
        {"hero to the left", Breed::STANDARD, -200.0f, 38.0f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        FoesFixture f;
        f.place_hero({r.hero_dx, 100});
        Acolyte* a = f.acolyte({0, 100}, r.breed);
        f.step(30);
        // Mirrored for a hero on the left, so that positive means toward the hero in either case.
        const float toward = r.hero_dx > 0 ? a->position().x : -a->position().x;
        // 30 steps are half a second: 19 px for the plain breed, -15 px for the lobber that backs
        // off.
        EXPECT_NEAR(toward, r.speed * 0.5f, 1e-2);
        ASSERT_NE(a->visual(), nullptr);
        // The facing follows the hero's side and not the direction of travel, so the lobber
        // backing away still faces the hero.
        EXPECT_EQ(a->visual()->scale().x, r.hero_dx > 0 ? 1.0f : -1.0f);
    }

    FoesFixture f;
    f.place_hero({200, 200});
    Acolyte* plain = f.acolyte({0, 100});
    Acolyte* lobber = f.acolyte({0, 100}, Breed::LOBBER);
    f.step(60);
    // After one second the distance equals the climbing speed: 34 px/s, and 20.4 px/s for the
    // lobber. The hero is 100 px lower, so neither has arrived. The resting height is compared
    // because the position also carries the bob.
    EXPECT_NEAR(plain->resting_height(), 100 + 34.0f, 1e-2);
    EXPECT_NEAR(lobber->resting_height(), 100 + 20.4f, 1e-2);
}

TEST(Acolyte, LobberLobsMortarsOnItsCoolDownWithinRange) {
    FoesFixture f;
    f.place_hero({150, 100});  // held distance: the lobber stands
    f.acolyte({0, 100}, Breed::LOBBER);
    std::vector<int> lobs;
    // The signal comes while a step is still running and not yet counted, so one is added to
    // number that step.
    f.tree.node_added.connect(nullptr, [&](engine::Node* n) {
        if (dynamic_cast<GreenBolt*>(n)) lobs.push_back(f.steps + 1);
    });
    f.step(230);
    // 1.0 s to the first tell, 12 tell steps, the lob; then 2.4 s and 12 steps again.
    EXPECT_EQ(lobs, (std::vector<int>{72, 228}));
    FoesFixture g;
    g.place_hero({150, 100});
    Acolyte* b = g.acolyte({0, 100}, Breed::LOBBER);
    GreenBolt* seen = nullptr;
    Vector2 muzzle;
    g.tree.node_added.connect(nullptr, [&](engine::Node* n) {
        if (auto* bolt = dynamic_cast<GreenBolt*>(n)) seen = bolt;
    });
    // The frame is run in its parts so that the muzzle is read after physics has moved the lobber.
    // The loop ends in the frame the bolt appears in, so `muzzle` belongs to that frame and the
    // bolt has not yet flown on.
    for (int i = 0; i < 72 && !seen; ++i) {
        g.tree.physics_step(TICK);
        muzzle = b->global_position() + Vector2{0, -10};
        g.tree.process_step(TICK, TICK);
        g.tree.flush_end_of_frame();
    }
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(seen->parent(), g.level);
    EXPECT_EQ(seen->arc_gravity, 420.0f);
    EXPECT_EQ(seen->position(), muzzle);
    // Aimed from the muzzle, not from the lobber's centre, and with the same gravity the bolt
    // falls by; with another value it would miss the hero's position.
    const Vector2 expected = GreenBolt::lob_velocity(muzzle, {150, 100}, 420.0f);
    EXPECT_NEAR(seen->velocity.x, expected.x, 1e-3);
    EXPECT_NEAR(seen->velocity.y, expected.y, 1e-3);
    EXPECT_EQ(b->sprite()->animation(), "drift");
}

TEST(Acolyte, LobberTellsOnlyWithin230Px) {
    FoesFixture f;
    f.place_hero({285, 100});  // it closes in at 30 px/s from 285 px
    Acolyte* a = f.acolyte({0, 100}, Breed::LOBBER);
    // -1 means no tell seen yet, so the loop stops at the first one.
    float gap_at_tell = -1;
    for (int i = 0; i < 400 && gap_at_tell < 0; ++i) {
        f.step();
        if (a->is_winding_up()) gap_at_tell = 285 - a->position().x;
    }
    // Closing from 285 to 230 px at 30 px/s takes 110 steps, well past the first cool-down of 60.
    // By then the range is what holds the tell back.
    EXPECT_GT(f.steps, 60);
    EXPECT_GT(gap_at_tell, 0);
    EXPECT_LT(gap_at_tell, Acolyte::LOB_RANGE);
    EXPECT_GT(gap_at_tell, Acolyte::LOB_RANGE - 1.5f);  // within a step or two of the range
}
