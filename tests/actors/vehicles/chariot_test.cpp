/*
 * Plays the chariot from mounting to wreck, and its scythe apart from the ride. RideScene puts the
 * hero on a chariot through a real mount, so movement, hits and the kill line act through the
 * hero. TrampleScene hangs a chariot on a node that stands still, so the timing and choice of
 * strikes do not depend on motion. Mounts and wrecks free themselves, so tests that outlast them
 * hold an engine::Ref and check it before any use of the raw pointer.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/physics/character_body_2d.hpp"
#include "engine/render/animated_sprite_2d.hpp"
#include "src/actors/allies/ally_scenes.hpp"
#include "src/actors/vehicles/chariot.hpp"
#include "src/actors/vehicles/chariot_mount.hpp"
#include "tests/actors/allies/ally_fixture.hpp"

using namespace ally_test;

namespace {

// Rides are started by contact rather than by a direct call, so a test using ride() begins with
// the mount's cue, its event and its moment of invulnerability already behind it.
struct RideScene : AllyScene {
    Player* hero = nullptr;

    // The hero on a floor, mounted on a chariot from a mount at its feet.
    Player* ride(Vector2 at = {100, 200}) {
        hero = spawn_player(at);
        step();
        // The hero's origin is 19 px above its feet, so the mount lies on the ground under it and
        // the next step finds the two touching.
        place<ChariotMount>(hero->position() + Vector2{0, 19});
        step();
        return hero;
    }
    void hit(Shieldable shieldable = Shieldable::NO) {
        // Mounting and earlier hits leave the hero invulnerable for a while; without this reset
        // the next hit would be ignored.
        hero->set_invulnerability(0.0f);
        hero->die(hero->global_position() + Vector2{10, 0}, shieldable, "acolyte_lunge");
    }
};

// Something to carry a chariot that never moves, so the scythe stands over its targets.
struct Carrier : engine::Node2D {
    Carrier() : engine::Node2D("Carrier") {}
};

// The scythe's reach is centred near (300, 200), and the tests place their foes within 10 px of
// that to either side. The carrier owns the chariot, so the pointer is good until the chariot
// frees itself.
struct TrampleScene : AllyScene {
    Chariot* chariot = nullptr;
    TrampleScene() {
        auto* carrier = place<Carrier>({300, 200});
        chariot = carrier->make_child<Chariot>();
    }
    // Steps `n` times and returns the steps (counted from 1) at which `struck` grew.
    std::vector<int> strikes(int n, const std::function<size_t()>& struck) {
        std::vector<int> at;
        for (int i = 1; i <= n; ++i) {
            const size_t before = struck();
            step();
            if (struck() > before) at.push_back(i);
        }
        return at;
    }
};

}  // namespace

TEST(ChariotMount, TheHeroTouchingItMountsANewChariotAtItsFeet) {
    RideScene s;
    // Instantiating by path works only for registered scenes, so this has to come first.
    AllyScenes::register_scenes();
    ASSERT_TRUE(engine::SceneRegistry::has(ChariotMount::SCENE_PATH));
    Player* hero = s.spawn_player({100, 200});
    s.step();
    auto made = engine::SceneRegistry::instantiate(ChariotMount::SCENE_PATH);
    auto* mount = dynamic_cast<ChariotMount*>(made.get());
    ASSERT_NE(mount, nullptr);
    mount->set_position({100, 219});
    // The Ref is taken while the mount is still alive and turns null once it is freed. Ownership
    // passes to the tree in the next line, and after the following step the raw pointer must not
    // be used.
    engine::Ref<ChariotMount> ref(mount);
    s.root->add_child(std::move(made));
    EXPECT_EQ(mount->collision_layer(), 0u);
    // The mount sits on no layer, so other bodies do not find it; it looks for bodies on the
    // player's layer itself.
    EXPECT_EQ(mount->collision_mask(), CollisionLayers::PLAYER);
    EXPECT_FALSE(mount->picture()->is_physics_processing()) << "the idle picture never tramples";

    s.step();
    ASSERT_TRUE(hero->is_riding());
    EXPECT_EQ(ref.get(), nullptr) << "the mount is used up";
    Chariot* chariot = hero->chariot();
    EXPECT_EQ(chariot->parent(), hero);
    EXPECT_EQ(chariot->position(), Vector2(0, 19)) << "at the hero's feet";
    EXPECT_EQ(chariot->z_index(), -1) << "behind the hero";
    EXPECT_EQ(chariot->sprite()->animation(), "ride");
    EXPECT_EQ(chariot->hits_taken, 0);
    EXPECT_FLOAT_EQ(hero->invulnerability(), Player::CHARIOT_MOUNT_IFRAMES);
    ASSERT_EQ(s.heard_of("chariot_mounted").size(), 1u);
    ASSERT_EQ(s.cue_count("arena_gate"), 1);
    // The gate cue must also be the last one heard, because its volume is read from the back of
    // the list.
    EXPECT_FLOAT_EQ(s.cues.back().volume_db, ChariotMount::GATE_DB);
}

TEST(ChariotMount, ASecondMountWhileRidingOrAMountWhileDeadIsUsedUpAndChangesNothing) {
    for (bool dead : {false, true}) {
        SCOPED_TRACE(dead ? "dead" : "riding");
        RideScene s;
        Player* hero = dead ? s.spawn_player({100, 200}) : s.ride();
        if (dead) {
            s.step();
            hero->die(std::nullopt, Shieldable::NO, "green_fire");
            ASSERT_TRUE(hero->is_dead());
        }
        // Comparing this pointer afterwards shows that the rider keeps the same chariot, with its
        // hits, instead of getting a new one.
        Chariot* before = hero->chariot();
        engine::Ref<ChariotMount> second(s.place<ChariotMount>(hero->position() + Vector2{0, 19}));
        // The riding row has already heard one gate cue from its first mount, so the second is
        // checked as an increase.
        const int gates = s.cue_count("arena_gate");
        s.step();
        EXPECT_EQ(second.get(), nullptr) << "it vanishes";
        EXPECT_EQ(s.cue_count("arena_gate"), gates + 1) << "its cue plays";
        EXPECT_EQ(hero->chariot(), before);
        EXPECT_EQ(s.heard_of("chariot_mounted").size(), dead ? 0u : 1u);
    }
}

TEST(ChariotMount, OnlyAMemberOfPlayerMounts) {
    RideScene s;
    s.solid({{0, 219}, {400, 32}});
    auto* ally = s.place<engine::CharacterBody2D>({100, 200});
    // The body is on the layer the mount watches, so the mount does detect it; what it lacks is
    // membership of the player group, and that alone must turn it away.
    ally->set_collision_layer(CollisionLayers::PLAYER);
    ally->add_shape(engine::Shape2D::rectangle({16, 38}));
    auto* mount = s.place<ChariotMount>({100, 219});
    engine::Ref<ChariotMount> ref(mount);
    s.step(3);
    // Checked first and fatally, since the lines below would read a freed mount otherwise.
    ASSERT_NE(ref.get(), nullptr);
    EXPECT_FALSE(mount->taken);
    EXPECT_EQ(s.cue_count("arena_gate"), 0);
}

TEST(Chariot, RollsForwardBrakesToAStandButNeverReverses) {
    RideScene s;
    Player* hero = s.ride();
    struct Row {
        const char* name;
        const char* hold;  // null: no input
        int steps;
        float vx;
    };
    // The rows form one ride, and each starts at the speed the last one left. 30 steps at 130
    // px/s² give 65, another 30 give 130. Reaching 210 then takes about 37 of the 90 steps. A
    // second of braking takes off 95 and leaves 115, which is gone after about 73 of the 180
    // steps.
    const Row rows[] = {
        {"rolls up at 130 px/s²", nullptr, 30, 65.0f},
        {"right held changes nothing", "move_right", 30, 130.0f},
        {"tops out at 210 px/s", nullptr, 90, 210.0f},
        {"left brakes at 95 px/s²", "move_left", 60, 115.0f},
        {"and holds the chariot at a stand", "move_left", 180, 0.0f},
        {"released, it rolls again", nullptr, 30, 65.0f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        if (r.hold) s.input.action_press(r.hold);
        s.step(r.steps);
        if (r.hold) s.input.action_release(r.hold);
        EXPECT_NEAR(hero->velocity.x, r.vx, 0.05f);
        ASSERT_TRUE(hero->is_riding());
    }
}

TEST(Chariot, JumpsHigherWithoutAirJumpOrFloat) {
    for (bool riding : {false, true}) {
        SCOPED_TRACE(riding ? "riding" : "on foot");
        RideScene s;
        Player* hero = riding ? s.ride() : s.spawn_player({100, 200});
        s.step(2);
        ASSERT_TRUE(hero->is_on_floor());
        s.input.action_press("jump");
        s.step();
        EXPECT_FLOAT_EQ(hero->velocity.y, riding ? Player::CHARIOT_JUMP : Player::JUMP_VELOCITY);
        // Jump is still held here, which is what makes a hero on foot float; the rider must fall
        // without it.
        s.step(24);  // held over the apex and into the fall
        ASSERT_FALSE(hero->is_on_floor());
        EXPECT_EQ(hero->is_floating(), !riding);
        // Let go for one step, so that the press below counts as a new one.
        s.input.action_release("jump");
        s.step();
        const float before = hero->velocity.y;
        s.input.action_press("jump");
        s.step();
        s.input.action_release("jump");
        // Up is negative: an air jump lowers velocity.y, while gravity alone can only raise it.
        EXPECT_EQ(hero->velocity.y < before, !riding) << "an air jump only on foot";
    }
}

TEST(Chariot, TakesEveryHitAndTheThirdWrecksIt) {
    RideScene s;
    Player* hero = s.ride();
    // The hero carries shield charges to show that the chariot comes first: even the hit that a
    // shield could take leaves the charges untouched.
    hero->grant("spara");
    const int shields = hero->shield_charges();
    ASSERT_GT(shields, 0);
    // A second of rolling builds up speed, so that the slowdown of a hit can be measured.
    s.step(60);
    engine::Ref<Chariot> chariot(hero->chariot());
    float vx = 0.0f;
    for (int i = 1; i <= 2; ++i) {
        // Read anew before each hit, as the chariot speeds up again in the 20 steps between them.
        vx = hero->velocity.x;
        s.hit(i == 1 ? Shieldable::YES : Shieldable::NO);
        ASSERT_TRUE(hero->is_riding());
        EXPECT_EQ(chariot->hits_taken, i);
        EXPECT_FLOAT_EQ(hero->invulnerability(), Player::CHARIOT_IFRAMES);
        EXPECT_FLOAT_EQ(hero->velocity.x, vx * Player::CHARIOT_HIT_SLOWDOWN);
        EXPECT_FLOAT_EQ(chariot->sprite()->modulate().r, Chariot::HIT_FLASH.r) << "it flashes";
        s.step(20);
        EXPECT_FLOAT_EQ(chariot->sprite()->modulate().r, 1.0f) << "and is white again";
    }
    vx = hero->velocity.x;
    const Vector2 at = hero->global_position();
    s.hit();
    EXPECT_FALSE(hero->is_riding());
    EXPECT_FALSE(hero->is_dead());
    EXPECT_EQ(hero->shield_charges(), shields) << "no shield charge was spent";
    EXPECT_FLOAT_EQ(hero->invulnerability(), Player::CHARIOT_IFRAMES);
    // The third hit slows the hero like the others and then once more for the wreck, so the two
    // factors multiply.
    EXPECT_FLOAT_EQ(hero->velocity.x, vx * Player::CHARIOT_HIT_SLOWDOWN * Player::CHARIOT_WRECK_SLOWDOWN);
    EXPECT_FLOAT_EQ(hero->velocity.y, Player::CHARIOT_WRECK_LIFT);
    // Only the last two events matter, in this order: the explosion, then the wreck with its
    // number of hits.
    const std::vector<std::string> tail(s.heard.end() - 2, s.heard.end());
    EXPECT_EQ(tail,
              (std::vector<std::string>{"explosion_spawned " + fmt(at) + " 1.6", "chariot_wrecked " + fmt(at) + " 3"}));
    const std::string blast = "assets/sprites/fx/explosion_6.png 13 ";
    EXPECT_EQ(s.one_shots,
              (std::vector<std::string>{blast + fmt(at + Vector2{-18, -12}), blast + fmt(at + Vector2{0, -12}),
                                        blast + fmt(at + Vector2{18, -12})}));
    EXPECT_EQ(s.cues.back().cue, "explosion");
    EXPECT_FLOAT_EQ(s.cues.back().volume_db, 3.0f);

    ASSERT_NE(chariot.get(), nullptr) << "the wreck stays the hero's child a while";
    EXPECT_TRUE(chariot->is_wrecked());
    EXPECT_EQ(chariot->sprite()->animation(), "wreck");
    // 12 steps are 0.2 s, half of the 0.4 s fade, so the alpha is near 0.5 and the tilt near -11
    // degrees. With 14 more the total is 26 steps, just past the 24 that the fade takes.
    s.step(12);
    EXPECT_NEAR(chariot->modulate().a, 0.5f, 0.05f);
    EXPECT_NEAR(chariot->rotation(), engine::deg_to_rad(-11.0f), 0.02f);
    s.step(14);
    EXPECT_EQ(chariot.get(), nullptr) << "faded, tilted and freed after 0.4 s";
}

TEST(Chariot, RetiringWrecksARiddenChariotAndAnnouncesItsHits) {
    struct Row {
        const char* name;
        bool riding;
        int hits;
    };
    const Row rows[] = {
        {"not riding: nothing", false, 0},
        {"fresh", true, 0},
        {"after one hit", true, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        RideScene s;
        Player* hero = r.riding ? s.ride() : s.spawn_player({100, 200});
        for (int i = 0; i < r.hits; ++i) s.hit();
        // Cleared so that any invulnerability seen below was given by the retirement, not by the
        // mounting or a hit.
        hero->set_invulnerability(0.0f);
        hero->retire_chariot();
        EXPECT_FALSE(hero->is_riding());
        const auto wrecks = s.heard_of("chariot_wrecked");
        if (!r.riding) {
            EXPECT_TRUE(wrecks.empty());
            EXPECT_FLOAT_EQ(hero->invulnerability(), 0.0f);
            continue;
        }
        ASSERT_EQ(wrecks.size(), 1u);
        // The event text ends with the hits taken, compared here as one digit, so rows must stay
        // below 10 hits.
        EXPECT_EQ(wrecks[0].back(), static_cast<char>('0' + r.hits));
        EXPECT_FLOAT_EQ(hero->invulnerability(), Player::CHARIOT_IFRAMES);
        hero->retire_chariot();
        EXPECT_EQ(s.heard_of("chariot_wrecked").size(), 1u) << "a second retirement does nothing";
    }
}

TEST(Chariot, BelowTheKillFloorItTakesThreeHitsAndTheHeroDiesInTheFourthStep) {
    RideScene s;
    Player* hero = s.ride();
    int hits = 0;
    s.events->player_hit.connect([&](const std::string& tag, Vector2) { hits += tag == "killing_floor"; });
    // The line is put 10 px above the hero, so it is below it from the next step on. Each step
    // then brings a hit, although the one before granted invulnerability: three for the chariot
    // and the fourth for the hero.
    hero->set_kill_y(hero->global_position().y - 10.0f);
    s.step(3);
    EXPECT_EQ(hits, 3);
    EXPECT_FALSE(hero->is_riding());
    EXPECT_FALSE(hero->is_dead());
    EXPECT_EQ(s.heard_of("chariot_wrecked").back().back(), '3');
    s.step();
    EXPECT_EQ(hits, 4);
    EXPECT_TRUE(hero->is_dead());
}

TEST(Chariot, TheScytheStrikesSixEvery012SecondsAndFellsA26PointTargetOnTheFifth) {
    TrampleScene s;
    auto* foe = s.place<Foe>({300, 196}, 26);
    // 26 points go 20, 14, 8, 2 and then below zero, so the fifth strike fells the foe. 60 steps
    // would leave time for more strikes, so stopping at five is due to the fall.
    const std::vector<int> at = s.strikes(60, [&] { return foe->hits.size(); });
    ASSERT_EQ(at.size(), 5u) << "nothing once it has fallen";
    // 0.12 s is 7.2 steps, so the next strike waits for the eighth.
    for (size_t i = 1; i < at.size(); ++i) EXPECT_EQ(at[i] - at[i - 1], 8) << "0.12 s apart";
    EXPECT_EQ(foe->hits, std::vector<std::string>(5, "6 trample"));
    EXPECT_EQ(foe->sources[0], Vector2(300, 200)) << "struck from the chariot's position";
    EXPECT_TRUE(foe->dead);
    EXPECT_EQ(s.heard_of("chariot_trample_kill"), std::vector<std::string>(5, "chariot_trample_kill (300,196)"));
    // Every strike is announced just before it lands: the fifth precedes the kill it makes.
    const auto last = std::find(s.heard.rbegin(), s.heard.rend(), "chariot_trample_kill (300,196)");
    // The search ran backwards, so last - 1 is the event heard right after the fifth announcement.
    EXPECT_EQ(*(last - 1), "enemy_killed_by trample");
}

TEST(Chariot, EachStrikeGoesToTheFirstEligibleTargetOnePer012SecondsInAll) {
    TrampleScene s;
    auto* first = s.place<Foe>({290, 196}, 12);
    auto* second = s.place<Foe>({310, 196}, 99);
    // Hits on both foes are added up, so the gaps describe the scythe as a whole. If it struck
    // both in one step, the step would be listed once and the count for the second foe would no
    // longer match.
    const std::vector<int> at = s.strikes(50, [&] { return first->hits.size() + second->hits.size(); });
    // 12 points last for two strikes of 6.
    EXPECT_EQ(first->hits.size(), 2u) << "the first takes every strike until it falls";
    EXPECT_EQ(second->hits.size(), at.size() - 2);
    for (size_t i = 1; i < at.size(); ++i) EXPECT_GE(at[i] - at[i - 1], 8);
}

TEST(Chariot, TheScythePassesOverTheFireproofAndTargetsWithoutPlainHits) {
    struct Row {
        const char* name;
        std::function<std::function<size_t()>(TrampleScene&)> first;  // places it; counts its hits
        bool first_struck;
    };
    // clang-format off
    const Row rows[] = {
        {"a fireproof enemy", [](TrampleScene& s) {
             auto* f = s.place<Foe>({290, 196}, 99);
             f->add_to_group(Groups::FIREPROOF);
             return std::function<size_t()>([f] { return f->hits.size(); });
         }, false},
        {"a target without take_hit", [](TrampleScene& s) {
             auto* f = s.place<ExOnlyFoe>({290, 196});
             return std::function<size_t()>([f] { return f->hits.size(); });
         }, false},
        {"a target with take_hit alone", [](TrampleScene& s) {
             auto* f = s.place<PlainFoe>({290, 196});
             return std::function<size_t()>([f] { return f->hits.size(); });
         }, true},
        {"a prop outside the enemies", [](TrampleScene& s) {
             auto* f = s.place<Foe>({290, 196}, 99, false);
             return std::function<size_t()>([f] { return f->hits.size(); });
         }, true},
    };
    // clang-format on
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        TrampleScene s;
        std::function<size_t()> first_hits = r.first(s);
        // Placed after the first target, so the scythe considers it second: it is struck only if
        // the first was passed over.
        auto* second = s.place<Foe>({310, 196}, 99);
        // Two steps have room for a single strike, as the next would come 8 steps later.
        s.step(2);
        EXPECT_EQ(first_hits(), r.first_struck ? 1u : 0u);
        EXPECT_EQ(second->hits.size(), r.first_struck ? 0u : 1u) << "one target per strike";
    }
}

TEST(Chariot, AWreckedChariotTramplesNothing) {
    TrampleScene s;
    auto* foe = s.place<Foe>({300, 196}, 99);
    s.chariot->wreck();
    // 10 steps are longer than the 8 between strikes, yet shorter than the 0.4 s after which a
    // wreck is freed, so the chariot can still be asked below.
    s.step(10);
    EXPECT_TRUE(foe->hits.empty());
    EXPECT_FALSE(s.chariot->scythe()->is_monitoring());
}
