/*
 * Plays whole missions with the dog one simulated step at a time and judges it by what the scene
 * can see: its phase and position, the bus events, the cues and the blows its targets record.
 * DogScene adds a bare hero mark at (500, 200) to the shared fixture and wraps the usual path:
 * summon, one step to join the tree, then stepping until a wanted phase. Expected numbers come
 * from the 1/60 s tick, so distances and waits turn into step counts. Tests that need a facing or
 * a pickup use the real Player instead.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/build_paths.hpp"
#include "engine/io/paths.hpp"
#include "engine/render/animated_sprite_2d.hpp"
#include "engine/render/polygon_2d.hpp"
#include "src/actors/allies/shepherd.hpp"
#include "src/actors/enemies/warden.hpp"
#include "src/levels/props/civilian_jail.hpp"
#include "src/ui/lib/ui_ink.hpp"
#include "tests/actors/allies/ally_fixture.hpp"

using namespace ally_test;

namespace {

// The pointers are borrowed: the root owns the hero and the dog, so `dog` dangles once the dog has
// run off and been freed. Tests that go past that point keep an engine::Ref, which reads null when
// its node is gone.
struct DogScene : AllyScene {
    HeroMark* hero = nullptr;
    Shepherd* dog = nullptr;

    DogScene() { hero = place<HeroMark>({500, 200}); }
    // Takes the one step a fresh dog needs, since it joins the tree only at the end of the frame.
    // The dog handed back has announced itself and still stands at its entry point.
    Shepherd* call(std::string_view source = "rescue") {
        dog = Shepherd::summon(root, hero, source);
        step();
        return dog;
    }
    // Steps until `done` holds; the steps taken, or -1 after `limit`.
    int step_until(const std::function<bool()>& done, int limit = 4000) {
        // Steps before it looks, so the result is at least 1 even when the condition already
        // holds. The default 4000 steps are about 67 s, well beyond the 20 s at heel plus the runs
        // before and after.
        for (int i = 1; i <= limit; ++i) {
            step();
            if (done()) return i;
        }
        return -1;
    }
    // Needs call() first, which sets `dog`. The extra 30 steps let it settle at its heel place and
    // use up half a second of the escort. ASSERT_NE requires a void function and, on failure,
    // leaves only this helper: the calling test runs on.
    void to_heel() {
        ASSERT_NE(step_until([&] { return dog->phase() == Shepherd::Phase::ESCORT; }), -1);
        step(30);
    }
    // A target standing where the dog is.
    template <typename T, typename... A>
    T* under_the_dog(A&&... args) {
        // Lifting the target by 10 px makes the 20 px hitbox of a Foe or PlainFoe span from the
        // dog's origin to 20 px above it. The spot is read once, so the target stays behind when
        // the dog moves on.
        return place<T>(dog->global_position() + Vector2{0, -10}, std::forward<A>(args)...);
    }
};

// Takes the base AllyScene so that a mission without a hero can have a kennel too. The root owns
// the jail; the returned pointer is borrowed.
CivilianJail* place_kennel(AllyScene& s) {
    auto kennel = std::make_unique<CivilianJail>();
    kennel->kind = CivilianJail::SHEPHERD;
    kennel->set_position({300, 224});
    return s.root->add_child(std::move(kennel));
}

}  // namespace

TEST(Shepherd, ACallWithoutParentHeroOrMissionDoesNothing) {
    DogScene s;
    // A valid node that was never added to the tree, so this row fails for another reason than the
    // null parent does.
    engine::Node2D outside("Outside");
    struct Row {
        const char* name;
        engine::Node* parent;
        engine::Node2D* hero;
    };
    const Row rows[] = {
        {"no parent", nullptr, s.hero},
        {"no hero", s.root, nullptr},
        {"a parent outside the mission", &outside, s.hero},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(Shepherd::summon(r.parent, r.hero, "whistle"), nullptr);
        // A dog that had merely been queued would join during this step, so the empty scene
        // afterwards shows that the refused call left nothing waiting.
        s.step();
        EXPECT_TRUE(s.all<Shepherd>().empty());
        EXPECT_TRUE(s.heard.empty());
    }
}

TEST(Shepherd, ChargesPastTheHeroRunsBackKeepsAtItsHeelFor20SecondsAndRunsOff) {
    DogScene s;
    // Summons directly instead of through call(), because the state before the first step is
    // checked too.
    Shepherd* dog = Shepherd::summon(s.root, s.hero, "rescue");
    ASSERT_NE(dog, nullptr);
    EXPECT_FALSE(dog->is_inside_tree()) << "it joins at the end of the frame";
    s.step();
    ASSERT_EQ(s.all<Shepherd>().size(), 1u);
    EXPECT_EQ(dog->global_position(), Vector2(240, 200)) << "260 px behind the hero";
    EXPECT_TRUE(dog->is_in_group("shepherd"));
    EXPECT_EQ(dog->z_index(), 1);
    EXPECT_EQ(s.heard, (std::vector<std::string>{"shepherd_summoned rescue (240,200)"}));
    ASSERT_EQ(s.cue_count("captive_freed"), 1);
    EXPECT_FLOAT_EQ(s.cues.back().volume_db, 4.0f);

    // 560 px at 430 px/s: the turn at 800 comes in the 79th step.
    EXPECT_EQ(s.step_until([&] { return dog->phase() == Shepherd::Phase::RETURN; }), 79);
    // At about 7.17 px a step, 78 steps reach x = 799 and the 79th reaches 806, hence "at least
    // 800" rather than equality.
    EXPECT_GE(dog->global_position().x, 800.0f);
    EXPECT_EQ(dog->direction(), -1);
    ASSERT_NE(s.step_until([&] { return dog->phase() == Shepherd::Phase::ESCORT; }), -1);
    // The allowance on top of the heel distance is one step's travel at 400 px/s, about 6.7 px,
    // because the dog can cross the heel line anywhere within a step.
    EXPECT_LT(std::abs(dog->global_position().x - 500.0f), 37.35f + 400.0f / 60.0f);
    s.run(1.0);
    EXPECT_NEAR(dog->global_position().x, 500.0f - 37.35f, Shepherd::HEEL_DEAD_ZONE) << "at heel, behind the hero";
    EXPECT_EQ(dog->direction(), 1) << "facing the hero's way";
    EXPECT_NEAR(dog->escort_left(), 19.0f, 0.02f);

    s.hero->set_position({600, 180});
    s.run(1.0);
    EXPECT_NEAR(dog->global_position().x, 600.0f - 37.35f, Shepherd::HEEL_DEAD_ZONE) << "it follows";
    EXPECT_NEAR(dog->global_position().y, 180.0f, 0.01f);

    // The two runs of 1 s above have used 2 of the 20 s, which leaves 18 * 60 = 1080 steps. Moving
    // the hero in between must not restart the count.
    const int escort = s.step_until([&] { return dog->phase() == Shepherd::Phase::DEPART; });
    EXPECT_NEAR(escort, 18 * 60, 1) << "20 s at heel in all";
    EXPECT_FLOAT_EQ(s.cues.back().pitch, 1.25f);
    const float x0 = dog->global_position().x;
    engine::Ref<Shepherd> ref(dog);
    // An alpha of 0.5 at 1.05 s is halfway through the 0.7 s fade, so 0.35 s remain and the whole
    // run lasts about 1.4 s. The further 0.4 s below lead to 1.45 s, just past the end.
    s.run(1.05);
    EXPECT_NEAR(dog->global_position().x, x0 + 380.0f * 1.05f, 0.5f) << "running on the way it last had";
    EXPECT_NEAR(dog->modulate().a, 0.5f, 0.03f) << "fading over the last 0.7 s";
    s.run(0.4);
    EXPECT_EQ(ref.get(), nullptr);
    ASSERT_EQ(s.heard_of("shepherd_departed").size(), 1u);
}

TEST(Shepherd, AHeroFacingWestGetsADogFromTheEast) {
    AllyScene s;
    // Only the real Player has a facing to turn. West mirrors both offsets: 260 px behind the hero
    // is 500 + 260 = 760, and the turn 300 px ahead is 500 - 300 = 200.
    Player* hero = s.spawn_player({500, 200});
    hero->facing = -1;
    Shepherd* dog = Shepherd::summon(s.root, hero, "whistle");
    ASSERT_NE(dog, nullptr);
    EXPECT_EQ(dog->direction(), -1);
    EXPECT_FLOAT_EQ(dog->turn_x(), 200.0f) << "300 px past the hero's x at the call";
    s.step();
    EXPECT_EQ(s.heard, (std::vector<std::string>{"shepherd_summoned whistle (760,200)"}));
}

TEST(Shepherd, ASecondCallRechargesTheSameDog) {
    struct Row {
        const char* name;
        Shepherd::Phase when;
    };
    const Row rows[] = {{"escorting", Shepherd::Phase::ESCORT}, {"running off", Shepherd::Phase::DEPART}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        DogScene s;
        Shepherd* dog = s.call();
        ASSERT_NE(s.step_until([&] { return dog->phase() == r.when; }), -1);
        s.step(30);
        s.hero->set_position({900, 190});
        // The dog is already in the tree, so the recall works inside the call itself: place (900 -
        // 260 = 640), phase, escort time, source and the event are all checked before another step
        // is taken.
        EXPECT_EQ(Shepherd::summon(s.root, s.hero, "whistle"), dog);
        EXPECT_EQ(dog->global_position(), Vector2(640, 190)) << "260 px behind the hero again";
        EXPECT_EQ(dog->phase(), Shepherd::Phase::CHARGE);
        EXPECT_FLOAT_EQ(dog->escort_left(), Shepherd::ESCORT_TIME);
        EXPECT_FLOAT_EQ(dog->modulate().a, 1.0f);
        EXPECT_EQ(dog->source, "whistle");
        EXPECT_EQ(s.heard_of("shepherd_summoned").back(), "shepherd_summoned whistle (640,190)");
        s.step();
        EXPECT_EQ(s.all<Shepherd>().size(), 1u);
    }
}

TEST(Shepherd, TwoCallsInOneFrameMakeOneDog) {
    DogScene s;
    Shepherd* first = Shepherd::summon(s.root, s.hero, "rescue");
    // The first dog has not joined the tree yet, so this call has to find one that is still
    // waiting. The announcement is made on joining, which is why a single event is heard and it
    // carries the later source.
    EXPECT_EQ(Shepherd::summon(s.root, s.hero, "whistle"), first);
    s.step();
    EXPECT_EQ(s.all<Shepherd>().size(), 1u);
    EXPECT_EQ(s.heard, (std::vector<std::string>{"shepherd_summoned whistle (240,200)"}));
}

TEST(Shepherd, BitesEachEnemyOncePer09SecondsAndNeverAProp) {
    DogScene s;
    Shepherd* dog = s.call();
    s.to_heel();
    // With 99 points both enemies outlive three bites of 4; a Foe that died would turn its hitbox
    // undetectable and end the count early. The third target stands on the same spot but outside
    // the enemies group.
    Foe* a = s.under_the_dog<Foe>(99);
    Foe* b = s.under_the_dog<Foe>(99);
    Foe* prop = s.under_the_dog<Foe>(99, false);
    std::vector<int> a_at, b_at;
    // 120 steps are 2 s: room for a bite at first contact and again 54 and 108 steps later, while
    // a fourth would need 162. Comparing the list sizes around each step dates every bite.
    for (int i = 1; i <= 120; ++i) {
        const size_t na = a->hits.size(), nb = b->hits.size();
        s.step();
        if (a->hits.size() > na) a_at.push_back(i);
        if (b->hits.size() > nb) b_at.push_back(i);
    }
    ASSERT_EQ(a_at.size(), 3u) << "overlapping the maw the whole time";
    EXPECT_NEAR(a_at[1] - a_at[0], 54, 1) << "0.9 s apart";
    EXPECT_EQ(a_at, b_at) << "two enemies in the same step";
    EXPECT_EQ(a->hits[0], "4 shepherd");
    EXPECT_EQ(a->sources[0], dog->global_position());
    EXPECT_TRUE(prop->hits.empty());
    // Three bites on each of two enemies: every bite has its own sound, even when two land in the
    // same step.
    EXPECT_EQ(s.cue_count("melee_hit"), 6);
    EXPECT_FLOAT_EQ(s.cues.back().cents_spread, 120.0f);
    EXPECT_FLOAT_EQ(s.cues.back().volume_db, -2.0f);
}

TEST(Shepherd, TheWardenTakesThreeABite) {
    DogScene s;
    s.call();
    s.to_heel();
    auto made = Warden::create();
    made->set_position(s.dog->global_position() + Vector2{0, -20});
    Warden* warden = s.root->add_child(std::move(made));
    auto* plain = s.under_the_dog<PlainFoe>();
    // Three steps are far fewer than the 54 between bites, so each target can be bitten only once
    // and the exact damage can be read off.
    s.step(3);
    EXPECT_EQ(warden->hp(), Warden::MAX_HP - Shepherd::ELITE_DAMAGE);
    EXPECT_EQ(plain->hits, std::vector<int>{Shepherd::MAUL_DAMAGE}) << "take_hit when take_hit_ex is not answered";
}

TEST(Shepherd, ADogRunningOffStillBites) {
    DogScene s;
    Shepherd* dog = s.call();
    ASSERT_NE(s.step_until([&] { return dog->phase() == Shepherd::Phase::DEPART; }), -1);
    // 60 px to the right, the way the dog is running. In 0.5 s at 380 px/s it covers 190 px and
    // passes right through, and 30 steps are too few for a second bite.
    Foe* ahead = s.place<Foe>(dog->global_position() + Vector2{60, -10}, 99);
    s.run(0.5);
    EXPECT_EQ(ahead->hits, std::vector<std::string>{"4 shepherd"});
}

TEST(Shepherd, DogKillsAreTalliedOnlyWhileADogIsHere) {
    DogScene s;
    Shepherd* dog = s.call();
    s.to_heel();
    // 4 points are exactly one bite, so this one dies at first contact, while its neighbour with
    // 99 lives on to have its recorded kind changed.
    Foe* weak = s.under_the_dog<Foe>(4);
    Foe* tough = s.under_the_dog<Foe>(99);
    s.step(3);
    ASSERT_TRUE(weak->dead);
    EXPECT_EQ(s.heard_of("shepherd_kill"), (std::vector<std::string>{"shepherd_kill " + fmt(weak->global_position())}));

    // The arrow overwrites the recorded kind and the plain blow leaves the record alone. Only the
    // next bite, due within 54 steps, sets it back, so that the fatal plain blow below counts for
    // the dog.
    tough->take_hit_ex(1, {}, HitKind::ARROW);
    tough->take_hit(1);
    s.step(60);  // bitten again: the kind is the dog's once more
    tough->take_hit(999);
    EXPECT_EQ(s.heard_of("enemy_killed_by").back(), "enemy_killed_by shepherd") << "a plain blow keeps the kind";
    EXPECT_EQ(s.heard_of("shepherd_kill").size(), 2u);

    // Has to outlive the dog: bitten every 0.9 s for a full 20 s, it would take about 22 bites of
    // 4, or 88 of its 99 points. It then dies with the dog's kind still on record but no dog to
    // tally it.
    Foe* late = s.under_the_dog<Foe>(99);
    s.step(3);
    ASSERT_EQ(late->record.kind(), HitKind::SHEPHERD);
    engine::Ref<Shepherd> ref(dog);
    ASSERT_NE(s.step_until([&] { return !ref.get(); }), -1);
    late->take_hit(999);
    EXPECT_EQ(s.heard_of("enemy_killed_by").back(), "enemy_killed_by shepherd");
    EXPECT_EQ(s.heard_of("shepherd_kill").size(), 2u) << "no dog to hear it";
}

TEST(Shepherd, AHeroThatDisappearsSendsTheDogOff) {
    for (Shepherd::Phase when : {Shepherd::Phase::RETURN, Shepherd::Phase::ESCORT}) {
        SCOPED_TRACE(when == Shepherd::Phase::RETURN ? "returning" : "escorting");
        DogScene s;
        Shepherd* dog = s.call();
        ASSERT_NE(s.step_until([&] { return dog->phase() == when; }), -1);
        s.hero->queue_free();
        // The hero is freed at the end of the first step, so the second gives the dog a full step
        // in which to find it gone.
        s.step(2);
        EXPECT_EQ(dog->phase(), Shepherd::Phase::DEPART);
    }
}

TEST(Shepherd, TheWhistleAndTheKennelCallTheDog) {
    {
        SCOPED_TRACE("whistle");
        AllyScene s;
        Player* hero = s.spawn_player({500, 200});
        s.step();
        hero->grant("whistle");
        s.step();
        ASSERT_EQ(s.all<Shepherd>().size(), 1u);
        EXPECT_EQ(s.all<Shepherd>()[0]->source, "whistle");
    }
    // The rescue needs a hero for the dog to run to. Without one the same blow on the kennel has
    // to pass without a dog, in line with the summon that is refused for a null hero.
    for (bool with_hero : {true, false}) {
        SCOPED_TRACE(with_hero ? "kennel" : "kennel without a hero");
        AllyScene s;
        if (with_hero) s.place<HeroMark>({500, 200});
        CivilianJail* kennel = place_kennel(s);
        s.step();
        kennel->take_hit_ex(1, {}, HitKind::MELEE);
        s.step();
        const auto dogs = s.all<Shepherd>();
        ASSERT_EQ(dogs.size(), with_hero ? 1u : 0u);
        if (with_hero) {
            EXPECT_EQ(dogs[0]->source, "rescue");
        }
    }
}

TEST(Shepherd, PaintsADogWithFourLegsInOrderOfX) {
    AllyScene s;
    CivilianJail* kennel = place_kennel(s);
    s.step();
    int legs_in_kennel = 0;
    for (engine::Node* n : kennel->dog_holder()->children()) legs_in_kennel += n->name() == "Leg";
    EXPECT_EQ(legs_in_kennel, 4) << "the caged dog is the painted dog";

    engine::Node2D into("Into");
    // Painting works on a bare node outside the tree. The first vertex of each leg stands for its
    // place along x, which is enough to compare their order.
    const std::vector<engine::Polygon2D*> legs = Shepherd::paint(&into);
    ASSERT_EQ(legs.size(), 4u);
    for (size_t i = 1; i < legs.size(); ++i) EXPECT_LT(legs[i - 1]->polygon()[0].x, legs[i]->polygon()[0].x);
    EXPECT_EQ(legs[0]->color(), UiInk::SKIN_SHADE);
    EXPECT_EQ(legs[1]->color(), UiInk::LEATHER);
    for (engine::Node* n : into.children())
        for (Vector2 p : dynamic_cast<engine::Polygon2D*>(n)->polygon()) {
            // y grows downward, so a positive value would put paint below the ground line.
            EXPECT_LE(p.y, 0.0f) << n->name() << ": feet on y = 0";
            EXPECT_GE(p.x, -23.0f);
            EXPECT_LE(p.x, 22.0f);
        }
}

TEST(Shepherd, UsesItsStripWhenTheImageIsPackagedElseThePaintedDog) {
    const std::string old = engine::Paths::data_dir();
    for (bool packaged : {true, false}) {
        SCOPED_TRACE(packaged ? "packaged" : "missing");
        // The data directory is shared by the whole program, so it is set before the scene makes
        // its dog and put back after the loop. The path that does not exist forces the painted
        // dog.
        engine::Paths::set_data_dir(packaged ? engine::build_paths::source_dir() : "/nonexistent");
        DogScene s;
        Shepherd* dog = s.call();
        EXPECT_EQ(dog->look().sprite() != nullptr, packaged);
        EXPECT_EQ(dog->look().legs().size(), packaged ? 0u : 4u);
        if (packaged) {
            EXPECT_EQ(dog->look().sprite()->animation(), "run");
        }
        s.step(3);
        EXPECT_FLOAT_EQ(dog->look().visual()->scale().x, 1.0f) << "facing its run";
    }
    engine::Paths::set_data_dir(old);
}

// A whistle blown in the very frame the dog ran off (the dog is freed at the frame's end) is not
// spent on the dog that leaves: a new dog answers it.
TEST(Shepherd, AWhistleInTheFrameTheDogRunsOffBringsANewDog) {
    DogScene s;
    Shepherd* first = s.call();
    ASSERT_NE(first, nullptr);
    engine::Ref<Shepherd> gone(first);
    bool whistled = false;
    // Deferring the whistle runs it after the departing dog's own step but before the frame ends:
    // the old dog still exists then, yet must not be the one that answers.
    s.events->shepherd_departed.connect(s.root, [&](Vector2) {
        // Later in the same frame, once the dog has asked to be freed.
        s.root->call_deferred([&] { whistled = Shepherd::summon(s.root, s.hero, "whistle") != nullptr; });
    });
    ASSERT_NE(s.step_until([&] { return !gone.get(); }, 4000), -1);
    EXPECT_TRUE(whistled);
    s.step();
    const auto dogs = s.all<Shepherd>();
    ASSERT_EQ(dogs.size(), 1u);
    EXPECT_EQ(dogs[0]->phase(), Shepherd::Phase::CHARGE);
    // The first dog came by "rescue", so the one whistle event belongs to the new dog.
    EXPECT_EQ(s.heard_of("shepherd_summoned whistle").size(), 1u);
}
