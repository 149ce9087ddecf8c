/*
 * Plays the carved relief and the lion it wakes through stepped missions, from the melee strike
 * through roar, charge and return to the departure and the wait that follows. LionScene puts a
 * hero at (500, 200) and a relief at (520, 216); wake() strikes the relief and steps once, and the
 * helpers then step to a phase or to the lion's end. Two kinds of time run side by side: steps
 * move the mission, while the wait between lions is read from a fake clock that moves only when a
 * test advances it. That wait outlives a scene, so it is cleared around the tests that start
 * afresh.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "engine/core/clock.hpp"
#include "engine/render/polygon_2d.hpp"
#include "src/actors/allies/ally_scenes.hpp"
#include "src/actors/allies/zhiyan.hpp"
#include "src/actors/allies/zhiyan_relief.hpp"
#include "src/actors/enemies/warden.hpp"
#include "tests/actors/allies/ally_fixture.hpp"

using namespace ally_test;

namespace {

// A hero and a relief. On its own clock a scene starts as a fresh program would (no lion has
// left yet, the clock at its start); scenes sharing a clock are one program's levels.
struct LionScene : AllyScene {
    // Declared before `clock`, which may bind to it, and before the scope that points to it.
    // Members are destroyed in reverse order, so the scope ends while its clock still exists.
    engine::FakeClock own_clock;
    engine::FakeClock& clock;
    std::optional<engine::ClockScope> clock_scope;
    HeroMark* hero = nullptr;
    ZhiyanRelief* relief = nullptr;

    // With a shared clock the scene neither installs a scope nor clears the wait: the caller has
    // already done both, and a wait left by an earlier scene must carry over.
    explicit LionScene(engine::FakeClock* shared = nullptr) : clock(shared ? *shared : own_clock) {
        if (!shared) {
            clock_scope.emplace(&clock);
            Zhiyan::clear_cooldown();
        }
        hero = place<HeroMark>({500, 200});
        relief = place<ZhiyanRelief>({520, 216});
    }
    ~LionScene() {
        // An engaged scope marks a scene on its own clock. Clearing here keeps its wait from
        // reaching the next test; scenes on a shared clock leave it standing.
        if (clock_scope) Zhiyan::clear_cooldown();
    }

    Zhiyan* lion() const {
        const auto lions = all<Zhiyan>();
        return lions.empty() ? nullptr : lions.front();
    }
    // Strikes the relief in melee and takes the step in which a new lion joins the tree and roars.
    // Gives null when no lion answered, for instance during the wait after an earlier one.
    Zhiyan* wake() {
        relief->take_hit_ex(2, hero->global_position(), HitKind::MELEE);
        step();
        return lion();
    }
    // Counts from 1, as it steps before it looks, and gives up after 2000 steps, about 33 s. Steps
    // do not move the fake clock, so no amount of stepping ends the wait between lions.
    int step_until(const std::function<bool()>& done, int limit = 2000) {
        for (int i = 1; i <= limit; ++i) {
            step();
            if (done()) return i;
        }
        return -1;
    }
    // Void because ASSERT_NE requires it. A failure leaves only this helper, so the test itself
    // carries on with the lion in some other phase.
    void until_phase(Zhiyan* z, Zhiyan::Phase phase) {
        ASSERT_NE(step_until([&] { return z->phase() == phase; }), -1);
    }
    void until_gone(Zhiyan* z) {
        // The Ref turns null when the lion is freed; the raw pointer `z` must not be used after
        // that.
        engine::Ref<Zhiyan> ref(z);
        ASSERT_NE(step_until([&] { return !ref.get(); }), -1);
    }
};

}  // namespace

TEST(ZhiyanRelief, OnlyMeleeWakesTheLionEveryOtherBlowSparks) {
    AllyScenes::register_scenes();
    ASSERT_TRUE(engine::SceneRegistry::has(ZhiyanRelief::SCENE_PATH));
    struct Row {
        const char* name;
        HitKind kind;
    };
    const Row rows[] = {
        {"arrow or sling stone", HitKind::ARROW}, {"fire", HitKind::FIRE},      {"blast", HitKind::BLAST},
        {"water blast", HitKind::WATERHAMMER},    {"scythe", HitKind::TRAMPLE}, {"dog", HitKind::SHEPHERD},
    };
    // A new scene for each kind, so that the single spark and the empty event list belong to this
    // one blow.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        LionScene s;
        EXPECT_TRUE(s.relief->take_hit_ex(2, {}, r.kind)) << "blocked";
        // The spark appears 25.2 px above the relief's origin: 216 - 25.2 = 190.8.
        EXPECT_EQ(s.one_shots, (std::vector<std::string>{"assets/sprites/fx/hit_spark_2.png 16 (520,190.8)"}));
        // A plain blow carries no kind and so cannot pass for melee, however large its damage.
        s.relief->take_hit(99);
        s.step();
        EXPECT_EQ(s.lion(), nullptr);
        EXPECT_TRUE(s.heard.empty());
        EXPECT_FALSE(s.relief->was_struck());
    }
    LionScene s;
    EXPECT_EQ(s.relief->hitbox()->collision_layer(), CollisionLayers::HITBOX);
    EXPECT_EQ(s.relief->hitbox()->collision_mask(), CollisionLayers::PLAYER_SHOT);
    EXPECT_FALSE(s.relief->is_in_group(Groups::ENEMIES));
    EXPECT_FALSE(s.relief->take_hit_ex(2, {}, HitKind::MELEE));
    EXPECT_TRUE(s.one_shots.empty());
    ASSERT_EQ(s.cue_count("melee_hit"), 1);
    EXPECT_FLOAT_EQ(s.cues.back().cents_spread, 90.0f);
    EXPECT_FLOAT_EQ(s.cues.back().volume_db, 1.5f);
    EXPECT_FLOAT_EQ(s.relief->head()->modulate().r, ZhiyanRelief::GLOW.r) << "the carving glows";
    s.step();
    ASSERT_NE(s.lion(), nullptr);
    // The strike itself announces the freeing; the roar and the summons follow when the lion
    // joins, at 500 - 280 = 220, level with the hero.
    EXPECT_EQ(s.heard,
              (std::vector<std::string>{"zhiyan_freed (520,216)", "zhiyan_roared (220,200)",
                                        "zhiyan_summoned relief (220,200)"}));
    // Half a second is enough for the glow set by the strike to fade back to the plain colour.
    s.step(30);
    EXPECT_FLOAT_EQ(s.relief->head()->modulate().r, 1.0f);
}

TEST(ZhiyanRelief, FreedOncePerReliefAndWakesTheSameLionEveryTime) {
    LionScene s;
    auto* other = s.place<ZhiyanRelief>({560, 216});
    // One swing through both carvings: one lion.
    s.relief->take_hit_ex(2, {}, HitKind::MELEE);
    // Falls in the same frame as the first strike, before any lion has joined the tree, so the
    // lion still waiting to join has to answer both.
    other->take_hit_ex(2, {}, HitKind::MELEE);
    s.step();
    EXPECT_EQ(s.all<Zhiyan>().size(), 1u);
    s.step(20);
    // A relief struck before stays usable: it wakes the lion again but announces no second
    // freeing.
    s.relief->take_hit_ex(2, {}, HitKind::MELEE);
    s.step();
    EXPECT_EQ(s.all<Zhiyan>().size(), 1u);
    EXPECT_EQ(s.heard_of("zhiyan_freed"),
              (std::vector<std::string>{"zhiyan_freed (520,216)", "zhiyan_freed (560,216)"}));
    // The two strikes in one frame led to one roar, as the roar comes on joining; the later strike
    // on the lion already present adds the other.
    EXPECT_EQ(s.heard_of("zhiyan_roared").size(), 2u) << "the second strike recharges the lion";
}

TEST(ZhiyanRelief, WithoutAHeroNothingHappens) {
    LionScene s;
    s.hero->queue_free();
    s.step();
    // Unlike a blocked blow this gives false, yet the relief does not count as struck, so a later
    // strike can still be its first.
    EXPECT_FALSE(s.relief->take_hit_ex(2, {}, HitKind::MELEE));
    s.step();
    EXPECT_EQ(s.lion(), nullptr);
    EXPECT_TRUE(s.heard.empty());
    EXPECT_FALSE(s.relief->was_struck());
}

TEST(Zhiyan, RoarsChargesPastTheHeroRunsBackAndLeavesAtOnce) {
    LionScene s;
    Zhiyan* lion = s.wake();
    ASSERT_NE(lion, nullptr);
    EXPECT_TRUE(lion->is_in_group("zhiyan"));
    EXPECT_EQ(lion->z_index(), 1);
    EXPECT_EQ(s.cues.back().cue, "captive_freed");
    EXPECT_FLOAT_EQ(s.cues.back().pitch, 0.68f);
    EXPECT_FLOAT_EQ(s.cues.back().volume_db, 2.0f);

    // 0.55 s at 60 steps a second are 33 steps, and the lion must not have moved from its entry
    // point meanwhile. The next second at 260 px/s then takes it from 220 to 480.
    const int roar = s.step_until([&] { return lion->phase() == Zhiyan::Phase::CHARGE; });
    EXPECT_NEAR(roar, 33, 1) << "0.55 s standing";
    EXPECT_FLOAT_EQ(lion->global_position().x, 220.0f);
    s.run(1.0);
    EXPECT_NEAR(lion->global_position().x, 220.0f + 260.0f, 1.0f);
    s.until_phase(lion, Zhiyan::Phase::RETURN);
    EXPECT_GE(lion->global_position().x, 820.0f) << "320 px past the hero";
    s.until_phase(lion, Zhiyan::Phase::DEPART);
    EXPECT_LT(std::abs(lion->global_position().x - 500.0f), 31.2f + 5.0f);
    EXPECT_FLOAT_EQ(s.cues.back().pitch, 0.9f);
    EXPECT_EQ(lion->direction(), -1) << "it runs on past the hero";
    // Moved while the lion is still leaving, so that the deadline tells when the wait begins: 5000
    // plus the wait means it counts from the departure, not from the waking at 0.
    s.clock.advance_msec(5000);
    s.until_gone(lion);
    EXPECT_EQ(s.heard_of("zhiyan_departed").size(), 1u);
    EXPECT_EQ(Zhiyan::cooldown_deadline(), 5000u + Zhiyan::COOLDOWN_MSEC);
}

TEST(Zhiyan, NoNewLionForAMinuteAfterOneLeftEvenAcrossAReload) {
    // One clock and one scope span both scenes, which makes them two levels of the same program.
    engine::FakeClock clock;
    engine::ClockScope scope(&clock);
    Zhiyan::clear_cooldown();
    {
        LionScene first(&clock);
        first.wake();
        first.until_gone(first.lion());
    }
    // The first lion left at clock 0, so the deadline is 60000 and this stops at 59000. The last
    // 1000 ms below land exactly on the deadline, which already lets a lion come.
    clock.advance_msec(Zhiyan::COOLDOWN_MSEC - 1000);
    {
        SCOPED_TRACE("59 s later, in a reloaded level");
        LionScene s(&clock);
        EXPECT_EQ(s.wake(), nullptr);
        EXPECT_EQ(s.heard, (std::vector<std::string>{"zhiyan_freed (520,216)"})) << "the banner still shows";
        clock.advance_msec(1000);
        EXPECT_NE(s.wake(), nullptr) << "at 60 s one comes";
    }
    // Scenes on a shared clock do not clear the wait themselves, so the test does it before the
    // next one runs.
    Zhiyan::clear_cooldown();
}

TEST(Zhiyan, ALionFreedWithItsMissionSetsNoWait) {
    LionScene s;
    Zhiyan* lion = s.wake();
    s.until_phase(lion, Zhiyan::Phase::DEPART);
    // Frees the lion from outside before its run is over. Only a lion that finishes running off
    // starts the wait, so the deadline stays at 0.
    lion->queue_free();
    s.step();
    EXPECT_EQ(Zhiyan::cooldown_deadline(), 0u);
}

// A relief struck in the very frame the lion ran off (freed at the frame's end) is not spent on
// the lion that leaves, and that leaving starts no wait: a new lion answers the strike.
TEST(Zhiyan, AStrikeInTheFrameTheLionRunsOffBringsANewLion) {
    LionScene s;
    Zhiyan* first = s.wake();
    ASSERT_NE(first, nullptr);
    engine::Ref<Zhiyan> gone(first);
    // The strike is deferred from the departure event so that it lands later in the same frame,
    // while the old lion is still there waiting to be freed.
    s.events->zhiyan_departed.connect(s.root, [&](Vector2) {
        s.root->call_deferred([&] { s.relief->take_hit_ex(2, s.hero->global_position(), HitKind::MELEE); });
    });
    ASSERT_NE(s.step_until([&] { return !gone.get(); }), -1);
    s.step();
    const auto lions = s.all<Zhiyan>();
    ASSERT_EQ(lions.size(), 1u);
    EXPECT_EQ(lions[0]->phase(), Zhiyan::Phase::ROAR);
    // The clock has stayed at 0, so a wait begun by the departure would show as a deadline of
    // 60000.
    EXPECT_EQ(Zhiyan::cooldown_deadline(), 0u);
}

TEST(Zhiyan, AStrikeWhileItChargesOrRunsOffRestartsTheRoar) {
    for (Zhiyan::Phase when : {Zhiyan::Phase::CHARGE, Zhiyan::Phase::DEPART}) {
        SCOPED_TRACE(when == Zhiyan::Phase::CHARGE ? "charging" : "running off");
        LionScene s;
        Zhiyan* lion = s.wake();
        s.until_phase(lion, when);
        s.step(10);
        s.hero->set_position({700, 190});
        // The lion is already in the tree, so phase, place (700 - 280 = 420) and alpha change
        // within the strike, with no step in between.
        s.relief->take_hit_ex(2, {}, HitKind::MELEE);
        EXPECT_EQ(lion->phase(), Zhiyan::Phase::ROAR);
        EXPECT_EQ(lion->global_position(), Vector2(420, 190)) << "280 px behind the hero";
        EXPECT_FLOAT_EQ(lion->modulate().a, 1.0f);
        // The first waking already left its own events in the list, so just the last two belong to
        // this strike.
        const std::vector<std::string> tail(s.heard.end() - 2, s.heard.end());
        EXPECT_EQ(tail, (std::vector<std::string>{"zhiyan_roared (420,190)", "zhiyan_summoned relief (420,190)"}));
    }
}

TEST(Zhiyan, TheRoarShovesTheNearEnemiesStraightUp) {
    LionScene s;
    // The lion stands at (220, 200).
    auto* near = s.place<Foe>({320, 200}, 99);
    // 140 px from the lion, straight overhead, so the reach counts upward as well; the next one,
    // at 151 px, is just outside.
    auto* above = s.place<Foe>({220, 60}, 99);
    auto* far = s.place<Foe>({371, 200}, 99);
    auto* prop = s.place<Foe>({230, 200}, 99, false);
    // An enemy that cannot be shoved: the roar has to pass over it.
    s.place<PlainFoe>({240, 200});
    // The targets are placed before the waking because the roar goes out in the very step the lion
    // joins.
    s.wake();
    EXPECT_EQ(near->shoves, std::vector<Vector2>{Zhiyan::ROAR_SHOVE});
    EXPECT_EQ(above->shoves, std::vector<Vector2>{Zhiyan::ROAR_SHOVE}) << "150 px is within reach";
    EXPECT_TRUE(far->shoves.empty());
    EXPECT_TRUE(prop->shoves.empty());
    EXPECT_TRUE(near->hits.empty()) << "a roar does no damage";
}

TEST(Zhiyan, BitesAndShovesOnlyWhileChargingAndReturning) {
    LionScene s;
    Zhiyan* lion = s.wake();
    // Under the lion through its roar, and in the path of its charge and of its return.
    auto* at_entry = s.place<Foe>({222, 190}, 99);
    // Between the entry at 220 and the turn at 820, so the lion runs over it twice. The way out to
    // the turn and back outlasts the one-second wait between bites.
    auto* path = s.place<Foe>({650, 190}, 99);
    auto* prop = s.place<Foe>({660, 190}, 99, false);
    // 30 steps stay within the 33 of the roar, so the lion is still standing over the first target
    // when the lack of a bite is checked.
    s.run(0.5);
    EXPECT_TRUE(at_entry->hits.empty()) << "no bite during the roar";
    s.until_phase(lion, Zhiyan::Phase::CHARGE);
    s.step(2);
    EXPECT_EQ(at_entry->hits, std::vector<std::string>{"6 zhiyan"});
    EXPECT_EQ(at_entry->shoves.back(), Vector2(150, -90));
    EXPECT_GT(lion->attack_flash(), 0.0f);
    s.until_phase(lion, Zhiyan::Phase::DEPART);
    EXPECT_EQ(path->hits, (std::vector<std::string>{"6 zhiyan", "6 zhiyan"})) << "once going, once coming back";
    ASSERT_EQ(path->shoves.size(), 2u);
    EXPECT_EQ(path->shoves[0], Vector2(150, -90));
    EXPECT_EQ(path->shoves[1], Vector2(-150, -90));
    EXPECT_TRUE(prop->hits.empty());

    // The lion departs to the left, so 30 px to its left lies right in its path; it runs through
    // without biting.
    auto* behind = s.place<Foe>(lion->global_position() + Vector2{-30, -10}, 99);
    s.run(1.0);
    EXPECT_TRUE(behind->hits.empty()) << "no bite while running off";
}

TEST(Zhiyan, TheWardenTakesFourABiteOthersSixOncePerSecond) {
    LionScene s;
    Zhiyan* lion = s.wake();
    s.until_phase(lion, Zhiyan::Phase::CHARGE);
    auto made = Warden::create();
    made->set_position(lion->global_position() + Vector2{30, -20});
    Warden* warden = s.root->add_child(std::move(made));
    auto* plain = s.place<PlainFoe>(lion->global_position() + Vector2{30, -10});
    s.step(4);
    EXPECT_EQ(warden->hp(), Warden::MAX_HP - Zhiyan::ELITE_DAMAGE);
    EXPECT_EQ(plain->hits, std::vector<int>{Zhiyan::MAUL_DAMAGE});
    int bites = 0;
    // The blow that woke the lion also played "melee_hit", but with a spread of 90 cents at 1.5
    // dB, so matching spread and volume leaves only the bites.
    for (const auto& c : s.cues) bites += c.cue == "melee_hit" && c.cents_spread == 140.0f && c.volume_db == 1.0f;
    EXPECT_EQ(bites, 2) << "one bite sound each";

    // A target that keeps up with the lion is bitten once a second.
    auto* rider = s.place<Foe>(lion->global_position() + Vector2{0, -10}, 99);
    std::vector<int> at;
    // A Foe does not move by itself, so it is set back onto the lion before every step. The charge
    // from 220 to 820 lasts about 138 steps, so these 90 all fall within it: room for bites 60
    // steps apart, but not for a third.
    for (int i = 1; i <= 90; ++i) {
        rider->set_position(lion->global_position() + Vector2{0, -10});
        const size_t before = rider->hits.size();
        s.step();
        if (rider->hits.size() > before) at.push_back(i);
    }
    ASSERT_EQ(at.size(), 2u);
    EXPECT_NEAR(at[1] - at[0], 60, 1);
}

TEST(Zhiyan, KillsOfItsKindAreTalliedWhileItIsHere) {
    LionScene s;
    Zhiyan* lion = s.wake();
    s.until_phase(lion, Zhiyan::Phase::CHARGE);
    // 6 points are exactly one bite, and 20 px ahead is near enough for the lion to reach within
    // three steps.
    auto* weak = s.place<Foe>(lion->global_position() + Vector2{20, -10}, 6);
    s.step(3);
    ASSERT_TRUE(weak->dead);
    EXPECT_EQ(s.heard_of("zhiyan_kill"), (std::vector<std::string>{"zhiyan_kill " + fmt(weak->global_position())}));
}

TEST(Zhiyan, AHeroThatDisappearsDuringTheReturnSendsTheLionOff) {
    LionScene s;
    Zhiyan* lion = s.wake();
    s.until_phase(lion, Zhiyan::Phase::RETURN);
    s.hero->queue_free();
    s.step(2);
    EXPECT_EQ(lion->phase(), Zhiyan::Phase::DEPART);
}

TEST(Zhiyan, PaintsALionWithFourLegsInOrderOfX) {
    engine::Node2D into("Into");
    const std::vector<engine::Polygon2D*> legs = Zhiyan::paint(&into);
    ASSERT_EQ(legs.size(), 4u);
    for (size_t i = 1; i < legs.size(); ++i) EXPECT_LT(legs[i - 1]->polygon()[0].x, legs[i]->polygon()[0].x);
    for (engine::Node* n : into.children())
        for (Vector2 p : dynamic_cast<engine::Polygon2D*>(n)->polygon()) {
            EXPECT_GE(p.x, -29.0f) << n->name();
            EXPECT_LE(p.x, 26.0f) << n->name();
            // y grows downward, so the paint ends at the ground line; the tuft alone may hang 1 px
            // below it.
            EXPECT_LE(p.y, n->name() == "Tuft" ? 1.0f : 0.0f) << n->name();
        }
}
