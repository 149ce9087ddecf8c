// The hero carries its dust: a real hero body falling onto real terrain raises the landing puff
// at its feet, and running raises the small puffs of its stride.
#include <gtest/gtest.h>

#include <vector>

#include "actors/player/player_fixture.hpp"
#include "engine/render/particles_2d.hpp"
#include "src/fx/kit/actor_dust.hpp"

using namespace player_test;

namespace {

// The dust bursts standing under the level: particle emitters of the landing (8 chips) or of
// a stride (3 chips).
std::vector<engine::Particles2D*> dust(engine::Node* level, int chips) {
    std::vector<engine::Particles2D*> out;
    for (engine::Node* n : level->children())
        if (auto* p = dynamic_cast<engine::Particles2D*>(n); p && p->amount() == chips) out.push_back(p);
    return out;
}

}  // namespace

TEST(PlayerDust, TheHeroCarriesActorDust) {
    HeroFixture f;
    Player* hero = f.spawn({100, 100});
    EXPECT_NE(hero->find_child_of_type<ActorDust>(false), nullptr);
}

TEST(PlayerDust, ALandingAfterAFastFallRaisesDustAtTheFeetAndAShortDropDoesNot) {
    struct Row {
        const char* name;
        float drop;  // px from the hero's spawn to the floor's top
        bool dust;
    };
    const Row rows[] = {
        {"a fall from high up", 200.0f, true},
        {"a step down", 14.0f, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        HeroFixture f;
        f.solid({{0, 300}, {400, 40}});
        f.spawn({100, 300 - r.drop});
        ASSERT_TRUE(f.settle());
        f.step(2);
        const auto landed = dust(f.level, 8);
        ASSERT_EQ(landed.size(), r.dust ? 1u : 0u);
        if (r.dust) {
            EXPECT_NEAR(landed[0]->global_position().x, f.hero->global_position().x, 4.0f);
            EXPECT_NEAR(landed[0]->global_position().y, f.hero->global_position().y + ActorDust::FOOT_OFFSET, 3.0f);
        }
    }
}

TEST(PlayerDust, RunningRaisesStridePuffsBehindTheFeet) {
    HeroFixture f;
    f.solid({{0, 300}, {2000, 40}});
    f.spawn({100, 290});
    ASSERT_TRUE(f.settle());
    f.step(5);
    EXPECT_TRUE(dust(f.level, 3).empty()) << "standing raises nothing";
    f.hold("move_right");
    f.step(60);
    const auto strides = dust(f.level, 3);
    EXPECT_GE(strides.size(), 2u) << "a puff every 0.19 s of running";
    for (const engine::Particles2D* puff : strides) EXPECT_LT(puff->global_position().x, f.hero->global_position().x);
}
