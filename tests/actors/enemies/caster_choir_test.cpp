#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/clock.hpp"
#include "engine/core/os.hpp"
#include "src/weapons/green_bolt.hpp"
#include "tests/actors/enemies/clergy_fixture.hpp"

using namespace clergy_test;

namespace {

CasterChoir* choir(ClergyFixture& f, std::initializer_list<Caster*> members) {
    auto* c = f.level->make_child<CasterChoir>();
    for (Caster* m : members) c->add_member(m);
    return c;
}

}  // namespace

// All members cast together 1.8 s into the choir's clock, then every 3.1 s; a member never
// starts a bolt cast of its own, although its cool-down runs out and the hero is in range.
TEST(CasterChoir, VolleysTogetherOnItsClock) {
    ClergyFixture f;
    f.hero({100.0f, 100.0f});
    Caster* a = f.caster({220.0f, 100.0f});
    Caster* b = f.caster({230.0f, 100.0f});
    CasterChoir* ch = choir(f, {a, b});
    f.step(107);
    EXPECT_EQ(a->tell() + b->tell(), 0);
    f.step();
    EXPECT_EQ(a->tell(), Caster::TELL_FRAMES);
    EXPECT_EQ(b->tell(), Caster::TELL_FRAMES);
    EXPECT_NEAR(ch->clock(), CasterChoir::VOLLEY_INTERVAL, 1e-4f);

    f.step(12);
    EXPECT_EQ(f.all<GreenBolt>().size(), 2u);
    f.step(173);
    EXPECT_EQ(a->tell() + b->tell(), 0);
    f.step();  // 186 steps = 3.1 s after the first volley; both cool-downs (2.2 s) are over
    EXPECT_EQ(a->tell(), Caster::TELL_FRAMES);
    EXPECT_EQ(b->tell(), Caster::TELL_FRAMES);
}

// The clock runs only while some member is within 300 px of the hero.
TEST(CasterChoir, ClockWaitsWhileNoMemberIsNear) {
    ClergyFixture f;
    Hero* hero = f.hero({-400.0f, 100.0f});
    Caster* a = f.caster({220.0f, 100.0f});
    CasterChoir* ch = choir(f, {a});
    f.step(50);
    hero->set_position({100.0f, 100.0f});
    f.step(50);
    hero->set_position({-400.0f, 100.0f});
    f.step(300);
    EXPECT_EQ(a->tell(), 0);
    EXPECT_NEAR(ch->clock(), CasterChoir::OPENING_DELAY - 50.0f / 60.0f, 1e-4f);
    hero->set_position({100.0f, 100.0f});
    f.step(57);
    EXPECT_EQ(a->tell(), 0);
    f.step();
    EXPECT_EQ(a->tell(), Caster::TELL_FRAMES);
}

// A volley starts the tell of a member the hero is far from while another is near; that member
// holds its tell until the hero comes within 290 px of it, and shoots 12 steps later.
TEST(CasterChoir, FarMemberHoldsItsVolleyTell) {
    ClergyFixture f;
    Hero* hero = f.hero({100.0f, 100.0f});
    Caster* near = f.caster({220.0f, 100.0f});
    Caster* far = f.caster({420.0f, 100.0f});  // 320 px from the hero
    choir(f, {near, far});
    f.step(108);
    EXPECT_EQ(near->tell(), Caster::TELL_FRAMES);
    EXPECT_EQ(far->tell(), Caster::TELL_FRAMES);
    f.step(100);
    EXPECT_EQ(far->tell(), Caster::TELL_FRAMES);
    hero->set_position({200.0f, 100.0f});
    const size_t before = f.all<GreenBolt>().size();
    f.step(11);
    EXPECT_EQ(f.all<GreenBolt>().size(), before);
    f.step();
    EXPECT_EQ(f.all<GreenBolt>().size(), before + 1);
}

TEST(CasterChoir, KeepsItsMembersOnceAndDropsTheDead) {
    ClergyFixture f;
    f.hero({100.0f, 100.0f});
    Caster* a = f.caster({232.0f, 100.0f});  // column 14
    Caster* b = f.caster({168.0f, 100.0f});  // column 10
    CasterChoir* ch = choir(f, {a, b, a, nullptr});
    EXPECT_EQ(ch->size(), 2);
    EXPECT_EQ(ch->member_columns(), (std::vector<int>{10, 14}));
    EXPECT_TRUE(a->choir_member);
    EXPECT_EQ(a->cooldown(), 0.0f);

    a->take_hit(2);
    f.step();
    EXPECT_EQ(ch->size(), 1);
    b->take_hit(2);
    f.step(400);  // freed by now: the choir holds nobody and does nothing
    EXPECT_EQ(ch->size(), 0);
    EXPECT_TRUE(f.all<Caster>().empty());
}

// A choir of one volleys like any other; a caster bound before it entered the mission keeps
// the cleared cool-down.
TEST(CasterChoir, SoloMemberBoundBeforeEnteringVolleysAtTheOpening) {
    ClergyFixture f;
    f.hero({100.0f, 100.0f});
    auto* ch = f.level->make_child<CasterChoir>();
    auto made = Caster::create();
    made->set_position({220.0f, 100.0f});
    Caster* solo = made.get();
    ch->add_member(solo);
    f.level->add_child(std::move(made));
    EXPECT_EQ(solo->cooldown(), 0.0f);
    f.step(107);
    EXPECT_EQ(solo->tell(), 0);
    f.step();
    EXPECT_GT(solo->tell(), 0);
}

// begin_cast opens every living scribe, even mid-telegraph; a bolt caster in a tell stays
// shut. Under "--qa-choir" each volley logs what it opened.
TEST(CasterChoir, VolleyCountsWhatItOpened) {
    engine::FakeClock clock;
    engine::ClockScope clock_scope(&clock);
    clock.advance_msec(12340);
    engine::Os::set_debug_build_override(true);
    engine::Os::set_user_args({"--qa-choir"});
    {
        ClergyFixture f;
        f.hero({100.0f, 100.0f});
        Caster* telling = f.caster({220.0f, 100.0f});
        Caster* scribe = f.caster({230.0f, 100.0f}, true);
        CasterChoir* ch = choir(f, {telling, scribe});
        engine::LogCapture log;
        f.step(70);
        ASSERT_TRUE(telling->begin_cast());
        f.step(37);
        EXPECT_TRUE(log.texts().empty());
        f.step();
        EXPECT_EQ(log.texts(), (std::vector<std::string>{"[choir] volley at t=12.3 — opened 1 of 2"}));
        EXPECT_EQ(ch->size(), 2);
    }
    engine::Os::set_user_args({});
    engine::Os::set_debug_build_override(std::nullopt);
}

TEST(CasterChoir, ScribeAnswersTrueWhateverItsBeamIsDoing) {
    ClergyFixture f;
    f.hero({100.0f, 100.0f});
    Caster* scribe = f.caster({230.0f, 100.0f}, true);
    f.steps_until([scribe] { return scribe->is_telegraphing(); });
    EXPECT_TRUE(scribe->begin_cast());
    f.steps_until([scribe] { return scribe->is_flashing(); });
    EXPECT_TRUE(scribe->begin_cast());
    scribe->take_hit(2);
    EXPECT_FALSE(scribe->begin_cast());
}

// A volley during a scribe's rest lets it telegraph at once.
TEST(CasterChoir, VolleyCutsAScribesRest) {
    ClergyFixture f;
    f.hero({100.0f, 100.0f});
    Caster* scribe = f.caster({230.0f, 100.0f}, true);
    f.steps_until([scribe] { return scribe->is_telegraphing(); });
    f.steps_until([scribe] { return !scribe->is_telegraphing() && !scribe->is_flashing(); });
    ASSERT_GT(scribe->cooldown(), 2.0f);
    auto* ch = f.level->make_child<CasterChoir>();
    ch->add_member(scribe);  // joining clears the cool-down too: telegraphs at once
    f.step();
    EXPECT_TRUE(scribe->is_telegraphing());
    f.steps_until([scribe] { return !scribe->is_telegraphing() && !scribe->is_flashing(); });
    const int to_volley = static_cast<int>(std::ceil(ch->clock() * 60.0f - 1e-3f));
    ASSERT_LT(to_volley, 100);
    // The scribe steps before its choir here, so it telegraphs on the step after the volley.
    EXPECT_EQ(f.steps_until([scribe] { return scribe->is_telegraphing(); }), to_volley + 1);
}
