/*
 * Takes one Hollowed through both of its endings: killed as an enemy by damage, or freed by a
 * melee strike to become a ghostly ally that later joins the column. HollowedWorld sets up the
 * floor, a hero and the enemy; the tests then strike it, step the world and compare the recorded
 * events, cues and one-shot effects with what is expected. Table rows build a fresh world, so
 * nothing carries over between cases. Step counts stand for time at 60 steps a second, so a
 * changed duration in Hollowed shifts the numbers expected here.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "engine/physics/area_2d.hpp"
#include "engine/physics/collision_shape_2d.hpp"
#include "engine/render/animated_sprite_2d.hpp"
#include "engine/render/polygon_2d.hpp"
#include "src/actors/enemies/clergy_kit.hpp"
#include "src/weapons/arrow.hpp"
#include "tests/actors/enemies/clergy_fixture.hpp"

using namespace clergy_test;

namespace {

constexpr Vector2 SPOT{200.0f, 100.0f};  // standing on the floor below

// The floor's top lies at y 119, 19 px below SPOT, and runs from x -400 to 800, so the enemy can
// walk either way without dropping off. With floor = false it is in free fall. hero_dx is signed:
// a negative value puts the hero on the left.
struct HollowedWorld : ClergyFixture {
    Hero* hero = nullptr;
    Hollowed* hollowed = nullptr;
    explicit HollowedWorld(float hero_dx = 40.0f, bool floor = true) {
        if (floor) solid({-400.0f, SPOT.y + 19.0f, 1200.0f, 32.0f});
        hero = this->hero_at(SPOT + Vector2{hero_dx, 0.0f});
        hollowed = spawn<Hollowed>(SPOT);
    }
    // The field hero hides the inherited method of the same name, so the base call has to be
    // qualified here.
    Hero* hero_at(Vector2 at) { return ClergyFixture::hero(at); }
};

}  // namespace

// It walks toward a hero between 12 and 70 px away at 22 px/s, otherwise stands.
TEST(Hollowed, ShamblesTowardANearHero) {
    struct Row {
        const char* name;
        float hero_dx;
        float speed;
        const char* animation;
    };
    const Row rows[] = {
        {"hero 40 px to the right", 40.0f, 22.0f, "run"},
        {"hero 40 px to the left", -40.0f, -22.0f, "run"},
        {"hero within 12 px", 10.0f, 0.0f, "idle"},
        {"hero beyond 70 px", 80.0f, 0.0f, "idle"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        HollowedWorld w(r.hero_dx);
        w.step(2);
        EXPECT_FLOAT_EQ(w.hollowed->velocity.x, r.speed);
        EXPECT_EQ(w.hollowed->sprite()->animation(), r.animation);
        // Facing is read from the sign of the visual's x scale. The standing rows skip the check
        // because sign(0) names no side.
        if (r.speed != 0.0f) {
            EXPECT_EQ(w.hollowed->visual()->scale().x, engine::sign(r.speed));
        }
    }
}

// The hero starts 60 px away, so the enemy has 48 px to cover before the stop range. At 22 px/s
// that is about 2.2 s, or 131 steps, and 400 steps leave ample time to settle. One step moves it
// about 0.37 px, so it may end slightly inside 12 px but not a whole pixel inside.
TEST(Hollowed, NeverHarmsTheHeroAndStopsWithinTwelvePixels) {
    HollowedWorld w(60.0f);
    w.step(400);
    const float gap = w.hero->global_position().x - w.hollowed->global_position().x;
    EXPECT_LE(gap, Hollowed::STOP_RANGE);
    EXPECT_GT(gap, Hollowed::STOP_RANGE - 1.0f);
    EXPECT_TRUE(w.hero->deaths.empty());
}

// A melee strike frees it whatever its hit points and the damage: no death, no damage.
TEST(Hollowed, MeleeFreesItWithoutDamageOrDeathEvents) {
    struct Row {
        const char* name;
        int hp;
        int damage;
    };
    const Row rows[] = {
        {"whole, light swing", 2, 1},
        {"one hit point left, a killing swing", 1, 6},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        HollowedWorld w;
        w.step();
        // Hit points are set directly, so the second row can show that a swing of 6 against 1 hit
        // point still frees it instead of killing it.
        w.hollowed->hp = r.hp;
        EXPECT_EQ(strike(w.hollowed, {r.damage, w.hero->global_position(), HitKind::MELEE}), StrikeResult::LANDED);
        EXPECT_TRUE(w.hollowed->is_freed());
        EXPECT_FALSE(w.hollowed->is_dying());
        EXPECT_EQ(w.hollowed->hp, r.hp);
        // The whole list is compared, so a stray death event from the same strike would fail here
        // too.
        EXPECT_EQ(w.heard, (std::vector<std::string>{"hollowed_freed"}));
        EXPECT_FALSE(w.hollowed->is_in_group(Groups::ENEMIES));
        EXPECT_FALSE(w.hollowed->mask()->is_visible());
        EXPECT_EQ(w.hollowed->sprite()->modulate(), engine::Color{});
        ASSERT_FALSE(w.cues.empty());
        EXPECT_EQ(w.cues.back().cue, "captive_freed");
        EXPECT_EQ(w.one_shots, (std::vector<std::string>{"assets/sprites/fx/hit_spark_2.png"}));
        // The hitbox is looked at one step later, so the test does not demand that it switch off
        // inside the strike call itself.
        w.step();
        EXPECT_FALSE(ClergyKit::hitbox(*w.hollowed)->is_monitorable());
    }
}

// Every other kind damages it; at 0 it dies as an enemy worth 100, reporting the recorded kind.
TEST(Hollowed, OtherKindsDamageItAndItDiesAsAnEnemy) {
    struct Row {
        const char* name;
        HitKind kind;
        // Selects which hit path the strike may use. The last row shows why it matters: the strike
        // is FIRE, but through PLAIN_ONLY the kind is lost and the death is reported as "env".
        StrikeWith with;
        const char* reported;
    };
    const Row rows[] = {
        {"arrow", HitKind::ARROW, StrikeWith::EX_OR_PLAIN, "arrow"},
        {"fire", HitKind::FIRE, StrikeWith::EX_OR_PLAIN, "fire"},
        {"blast", HitKind::BLAST, StrikeWith::EX_OR_PLAIN, "blast"},
        {"trample", HitKind::TRAMPLE, StrikeWith::NEEDS_PLAIN, "trample"},
        {"dog's bite", HitKind::SHEPHERD, StrikeWith::EX_OR_PLAIN, "shepherd"},
        {"burning pool's plain hit", HitKind::FIRE, StrikeWith::PLAIN_ONLY, "env"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        HollowedWorld w;
        // The node is deleted during the last wait, after which w.hollowed dangles. The Ref then
        // answers null, which is how the end is detected.
        engine::Ref<Hollowed> ref(w.hollowed);
        w.step();
        // Two strikes of 1 are needed: the first leaves 1 hit point and must send no event, the
        // second kills.
        strike(w.hollowed, {1, {}, r.kind, r.with});
        EXPECT_EQ(w.hollowed->hp, 1);
        EXPECT_TRUE(w.heard.empty());
        strike(w.hollowed, {1, {}, r.kind, r.with});
        const std::string kind = r.reported;
        EXPECT_EQ(w.heard,
                  (std::vector<std::string>{"enemy_killed_by 100 " + kind, "enemy_killed 100",
                                            "enemy_slain hollowed " + kind}));
        EXPECT_TRUE(w.hollowed->is_dying());
        EXPECT_FALSE(w.hollowed->is_in_group(Groups::ENEMIES));
        EXPECT_EQ(w.hollowed->sprite()->animation(), "death");
        // A melee strike on a dying one must not free it, or the same enemy would count as both
        // slain and rescued. The event list therefore stays at three lines.
        strike(w.hollowed, {1, {}, HitKind::MELEE});
        EXPECT_FALSE(w.hollowed->is_freed());
        // 0.7 s is 42 steps, plus the one before the count starts, gives 43. A node that never
        // went away would give 81.
        EXPECT_EQ(w.heard.size(), 3u);
        // 0.3 s, then a 0.4 s fade, from the frame after the death.
        EXPECT_EQ(w.steps_until([&] { return !ref.get(); }, 80), 43);
    }
}

// Freed, it takes no hits at all; 10 s later it joins the column, even in mid-fall, and fades
// out rising over 0.45 s.
TEST(Hollowed, FreedTakesNoHitsAndJoinsTheColumnTenSecondsLater) {
    HollowedWorld w(40.0f, false);  // no floor: it falls the whole time
    engine::Ref<Hollowed> ref(w.hollowed);
    w.step();
    strike(w.hollowed, {1, {}, HitKind::MELEE});
    strike(w.hollowed, {5, {}, HitKind::ARROW});
    // The plain hit path is tried as well as the strikes, since being freed has to block both.
    w.hollowed->take_hit(5);
    strike(w.hollowed, {1, {}, HitKind::MELEE});
    EXPECT_EQ(w.hollowed->hp, Hollowed::MAX_HP);
    EXPECT_EQ(w.heard, (std::vector<std::string>{"hollowed_freed"}));

    // 599 steps stop one short of 10 s, and the single step further down completes the 600. The
    // downward velocity in between proves that it is still falling when it joins.
    w.step(599);
    EXPECT_EQ(w.count("hollowed_joined"), 0u);
    EXPECT_GT(w.hollowed->velocity.y, 0.0f);
    w.step();
    EXPECT_EQ(w.count("hollowed_joined"), 1u);
    EXPECT_TRUE(w.hollowed->is_dying());
    // One effect came from the freeing and the second from the joining.
    EXPECT_EQ(w.one_shots.size(), 2u);
    // 0.45 s is 27 steps; the window allows up to two more for the start of the fade and the
    // deletion.
    const int gone = w.steps_until([&] { return !ref.get(); }, 60);
    EXPECT_GE(gone, 27);
    EXPECT_LE(gone, 29);
    EXPECT_EQ(w.count("hollowed_joined"), 1u);
}

// The ally shoots at once when freed next to an enemy, then every 0.55 s, only at enemies
// within 190 px, with ordinary player arrows from 12 px above it and 10 px along the shot.
TEST(Hollowed, AllyShootsTheNearestEnemyInRange) {
    struct Row {
        const char* name;
        float enemy_dx;
        std::vector<int> shots;
    };
    // The enemy also stands 40 px higher, so the real distances are about 108 and 204 px, either
    // side of the 190 px limit. 0.55 s is 33 steps, hence shots on steps 1, 34 and 67.
    const Row rows[] = {
        {"enemy 100 px away", 100.0f, {1, 34, 67}},
        {"enemy 200 px away", 200.0f, {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        HollowedWorld w(30.0f);
        auto* enemy = w.target<fight_test::Target>(SPOT + Vector2{-r.enemy_dx, -40.0f});
        enemy->add_to_group(Groups::ENEMIES);
        w.step();
        strike(w.hollowed, {1, {}, HitKind::MELEE});
        // An arrow stays in the level for many steps, so its id is remembered and it counts once,
        // on the step it first appears.
        std::set<engine::ObjectId> seen;
        std::vector<int> shots;
        for (int i = 1; i <= 70; ++i) {
            w.step();
            for (Arrow* a : w.all<Arrow>())
                if (seen.insert(a->object_id()).second) {
                    shots.push_back(i);
                    if (shots.size() == 1) {
                        const Vector2 from = w.hollowed->global_position();
                        const Vector2 dir = (enemy->global_position() - from).normalized();
                        EXPECT_NEAR(a->direction.x, dir.x, 1e-3f);
                        EXPECT_NEAR(a->direction.y, dir.y, 1e-3f);
                        EXPECT_TRUE(a->is_in_group(Groups::PLAYER_PROJECTILES));
                        // The hero is on the right and the enemy on the left, so -1 means that it
                        // turned to its target and not to the hero.
                        EXPECT_EQ(w.hollowed->visual()->scale().x, -1.0f);
                    }
                }
        }
        EXPECT_EQ(shots, r.shots);
    }
}

TEST(Hollowed, AllyFollowsTheHeroAsAFlickeringGhost) {
    // 100 px is beyond the 70 px at which an unfreed one would stand still, so any movement here
    // comes from the ally's own following.
    HollowedWorld w(100.0f);
    w.step();
    strike(w.hollowed, {1, {}, HitKind::MELEE});
    w.step(10);
    EXPECT_FLOAT_EQ(w.hollowed->velocity.x, Hollowed::SHAMBLE_SPEED * Hollowed::ALLY_SPEED_FACTOR);
    const float a = w.hollowed->visual()->modulate().a;
    // The opacity flickers, so a range is checked and not one value.
    EXPECT_GE(a, 0.43f);
    EXPECT_LE(a, 0.67f);
}

TEST(Hollowed, WearsItsRigGreyedAndMasked) {
    // instantiate() builds through the scene registry, so the path has to be registered first.
    engine::SceneRegistry::register_scene(
        Hollowed::SCENE_PATH, [](const std::string&) -> std::unique_ptr<engine::Node> { return Hollowed::create(); });
    ClergyFixture f;
    auto made = Hollowed::instantiate();
    // The rig is chosen before the node enters the tree. No step is run afterwards, so the tint,
    // frames, offset and shapes must all be in place when add_child returns.
    made->rig = "gordafarid";
    Hollowed* h = f.level->add_child(std::move(made));
    EXPECT_TRUE(h->is_in_group(Groups::ENEMIES));
    EXPECT_EQ(h->sprite()->modulate(), Hollowed::HOLLOW_TINT);
    EXPECT_TRUE(h->sprite()->sprite_frames()->has_animation("run"));
    EXPECT_EQ(h->sprite()->position().y, -3.0f);
    auto* hit_shape = dynamic_cast<engine::CollisionShape2D*>(ClergyKit::hitbox(*h)->find_child("HitShape", false));
    EXPECT_EQ(hit_shape->shape()->size, (Vector2{20.0f, 40.0f}));
    auto* body = dynamic_cast<engine::CollisionShape2D*>(h->find_child("Collision", false));
    EXPECT_EQ(body->shape()->size, (Vector2{16.0f, 38.0f}));
    EXPECT_TRUE(h->mask()->is_visible());
}
