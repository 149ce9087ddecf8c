/*
 * Drives a hero through weapon pickups, swings, pot throws, shield hits, deaths and promotions,
 * and checks the events it emits, their order and the state it is left in. FightHero turns those
 * events into lines of text in one log, which several tests compare whole, so an extra or
 * misplaced event fails as surely as a lacking one. A test usually calls stand(), grants or
 * presses something, and clears the log again where its own set-up emitted events. Swing plans and
 * throw velocities are also checked directly, without a hero. Time moves in steps, 60 to the
 * second, so state read straight after a call has not yet counted down.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "src/actors/player/player_kit.hpp"
#include "src/weapons/arrow.hpp"
#include "src/weapons/naphtha_flame.hpp"
#include "src/weapons/naphtha_pot.hpp"
#include "tests/actors/player/player_fixture.hpp"
#include "tests/weapons/fight_fixture.hpp"

using namespace player_test;

namespace {

// The floor's top edge; y grows downward, so anything standing on it has a smaller y.
constexpr float FLOOR_Y = 200.0f;

// The hero on a wide floor, with the fight's events written down in order.
struct FightHero : HeroFixture {
    // One entry per event: its name, then its values, as in "shield_changed 2". Positions are left
    // out, so comparisons do not depend on where the hero stood.
    std::vector<std::string> log;

    // The handlers are connected before a hero is spawned, so the loadout announced at creation is
    // caught too. They capture this, so the object has to stay where it was built: handlers of a
    // copied or moved one would still write to the old log.
    FightHero() {
        solid({-2000.0f, FLOOR_Y, 4000.0f, 32.0f});
        events->player_hit.connect(nullptr, [this](std::string tag, Vector2) { log.push_back("player_hit " + tag); });
        events->player_died.connect(nullptr, [this] { log.push_back("player_died"); });
        events->shield_changed.connect(nullptr,
                                       [this](int n) { log.push_back("shield_changed " + std::to_string(n)); });
        events->shield_absorbed.connect(nullptr, [this](Vector2) { log.push_back("shield_absorbed"); });
        events->grenades_changed.connect(nullptr,
                                         [this](int n) { log.push_back("grenades_changed " + std::to_string(n)); });
        events->weapon_changed.connect(nullptr, [this](std::string kind, int ammo) {
            log.push_back("weapon_changed " + kind + " " + std::to_string(ammo));
        });
        events->promoted.connect(
            nullptr, [this](std::string, std::string passive, std::string) { log.push_back("promoted " + passive); });
        events->pot_thrown.connect(nullptr, [this](Vector2) { log.push_back("pot_thrown"); });
    }
    // A hero standing on the floor, its log cleared.
    Player* stand(float x = 0.0f) {
        // The position is the hero's centre with the feet 19 px below it, so 200 - 19 = 181 starts
        // it right on the floor.
        spawn({x, FLOOR_Y - 19.0f});
        settle();
        // Creation announces the weapon, the shields and the pots; left in, those lines would head
        // each log that is compared whole after stand().
        log.clear();
        return hero;
    }
    // A member of the group that is not an Arrow fails the cast and adds 0, so shots of other
    // kinds do not disturb the count.
    int arrows() const {
        int n = 0;
        for (engine::Node* node : tree.nodes_in_group(Groups::PLAYER_PROJECTILES))
            n += dynamic_cast<Arrow*>(node) ? 1 : 0;
        return n;
    }
    // Looks at the level's direct children, not deeper. The pointers are borrowed from the tree,
    // so use them before stepping again, when a node may be gone.
    template <typename T>
    std::vector<T*> all() const {
        std::vector<T*> out;
        for (engine::Node* c : level->children())
            if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
        return out;
    }
};

}  // namespace

TEST(PlayerWeapons, GrantTable) {
    struct Row {
        const char* name;
        std::vector<const char*> kinds;
        const char* weapon;
        // The bow has no count to run down and reports -1.
        int ammo;
        int shields;
        int pots;
    };
    // Each row starts from the bow, no shields and 2 pots. Where a kind is granted twice the
    // expected value tells setting from adding: two "spara" give 3 charges, not 6, while one
    // "pots" gives 2 + 3 = 5.
    const Row rows[] = {
        {"naphtha", {"naphtha"}, "naphtha", 200, 0, 2},
        {"rain replaces naphtha, full count", {"naphtha", "rain"}, "rain", 300, 0, 2},
        {"a second pickup of one kind restarts the count", {"glandes", "glandes"}, "glandes", 120, 0, 2},
        {"waterhammer", {"waterhammer"}, "waterhammer", 60, 0, 2},
        {"spara sets 3, not adds", {"spara", "spara"}, "bow", -1, 3, 2},
        {"pots adds 3", {"pots"}, "bow", -1, 0, 5},
        {"whistle changes no weapon", {"whistle"}, "bow", -1, 0, 2},
        {"an unknown kind does nothing", {"bow", "nonsense"}, "bow", -1, 0, 2},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        FightHero f;
        Player* hero = f.stand();
        // No step runs between the grants and the checks: weapons fire by themselves as time
        // passes, and a single shot would already lower the expected count.
        for (const char* k : r.kinds) hero->grant(k);
        EXPECT_EQ(hero->weapon_kind(), r.weapon);
        EXPECT_EQ(hero->weapons().ammo(), r.ammo);
        EXPECT_EQ(hero->shield_charges(), r.shields);
        EXPECT_EQ(hero->grenades(), r.pots);
    }
}

TEST(PlayerWeapons, CreationAnnouncesTheLoadoutAndTheBowFiresByItself) {
    FightHero f;
    f.spawn({0.0f, FLOOR_Y - 19.0f});
    f.step();
    // The extra parentheses are needed because the preprocessor would otherwise split the macro's
    // arguments at the commas inside the braces.
    EXPECT_EQ(f.log, (std::vector<std::string>{"weapon_changed bow -1", "shield_changed 0", "grenades_changed 2"}));
    EXPECT_EQ(f.hero->melee_kind(), "dagger");
    // One second at a shot every 0.18 s leaves room for six shots (0, 0.18, 0.36, 0.54, 0.72,
    // 0.90), so asking for at least 5 allows for one lost to rounding into whole steps.
    f.step(60);
    // Gordafarid's bow: a shot every 0.18 s, the first at once.
    EXPECT_GE(f.arrows(), 5);
}

TEST(PlayerWeapons, TheLastShotFallsBackToTheBow) {
    FightHero f;
    Player* hero = f.stand();
    hero->grant("waterhammer");
    int steps = 0;
    // The cap of 2400 steps, 40 s of play, makes a weapon that never runs dry fail the assertion
    // below instead of hanging the test.
    while (hero->weapon_kind() != "bow" && steps < 60 * 40) {
        f.step();
        ++steps;
    }
    ASSERT_EQ(hero->weapon_kind(), "bow");
    EXPECT_EQ(f.log.back(), "weapon_changed bow -1");
    // The count is never announced as 0: the shot that spends the last round reports the bow at
    // once, so the entry before it is still 1.
    EXPECT_EQ(f.log[f.log.size() - 2], "weapon_changed waterhammer 1");
    // Compared as a difference, since the bow was already firing before the pickup and its arrows
    // may still be in the group.
    const int before = f.arrows();
    f.step();
    EXPECT_EQ(f.arrows(), before + 1) << "the bow fires in the very next step";
}

// Every 4th naphtha burst of the hero object lights a pool, counted across pickups and deaths.
TEST(PlayerWeapons, EveryFourthBurstIgnitesAcrossPickupsAndDeaths) {
    FightHero f;
    Player* hero = f.stand();
    // Counts igniting puffs that still stand under the level, so it has to be read soon after the
    // burst in question.
    auto igniters_now = [&] {
        int n = 0;
        for (NaphthaFlame* puff : f.all<NaphthaFlame>()) n += puff->ignites ? 1 : 0;
        return n;
    };
    // Stops in the very step the burst counter changes, so a second burst cannot slip in. The cap
    // of 10 steps ends the wait if nothing fires, and the checks on the counter then fail.
    auto burst_once = [&] {
        const int before = hero->weapons().naphtha_bursts();
        for (int i = 0; i < 10 && hero->weapons().naphtha_bursts() == before; ++i) f.step();
    };
    hero->grant("naphtha");
    burst_once();
    burst_once();
    // Swapping to rain and back replaces the weapon between the 2nd and 3rd burst; a counter kept
    // per pickup would restart here and read 1 instead of 3.
    hero->grant("rain");
    hero->grant("naphtha");
    burst_once();
    EXPECT_EQ(hero->weapons().naphtha_bursts(), 3);
    EXPECT_EQ(igniters_now(), 0);
    hero->die(std::nullopt, Shieldable::NO, "daftar");
    hero->revive_as_next();
    // The promotion put the bow back, so naphtha has to be granted anew before the 4th burst can
    // come.
    hero->grant("naphtha");
    burst_once();
    EXPECT_EQ(hero->weapons().naphtha_bursts(), 4);
    EXPECT_EQ(igniters_now(), 1) << "the centre puff of the 4th burst";
}

// The plan is worked out from the kit, the chain's step so far, running and the dash cool-down,
// with a base reach of 21 and a body height of 38 passed in.
TEST(PlayerFight, SwingPlanForEachKit) {
    struct Row {
        const char* name;
        const char* rig;
        int step;
        bool running;
        float dash_cd;
        // The chain step this swing becomes, one more than the step passed in: 2 gives 3, the
        // finisher.
        int next;
        const char* tag;
        float reach;
        int damage;
        float cooldown;
        bool finisher;
    };
    // The arda figures build on each other: 21 * 1.88 = 39.48 is the plain reach, 39.48 * 1.35 =
    // 53.298 the finisher's and 39.48 * 1.6 = 63.168 the dash's. A dash needs all three at once:
    // step 0, running and a cool-down of 0.
    const Row rows[] = {
        {"gordafarid always opens", "gordafarid", 0, true, 0.0f, 1, "dagger", 21.0f, 1, 0.24f, false},
        {"arda opener standing", "arda", 0, false, 0.0f, 1, "sagaris", 39.48f, 3, 0.238f, false},
        {"arda second swing", "arda", 1, false, 0.0f, 2, "sagaris", 39.48f, 3, 0.238f, false},
        {"arda finisher", "arda", 2, false, 0.0f, 3, "sagaris", 53.298f, 6, 0.34f, true},
        {"arda running opener dashes", "arda", 0, true, 0.0f, 1, "sword_dash", 63.168f, 3, 0.238f, false},
        {"no dash during its cool-down", "arda", 0, true, 0.1f, 1, "sagaris", 39.48f, 3, 0.238f, false},
        {"only an opener dashes", "arda", 1, true, 0.0f, 2, "sagaris", 39.48f, 3, 0.238f, false},
        {"an unknown rig fights like gordafarid", "hero", 0, false, 0.0f, 1, "dagger", 21.0f, 1, 0.24f, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const PlayerFight::Swing s =
            PlayerFight::plan_swing(PlayerKit::for_rig(r.rig), r.step, r.running, r.dash_cd, 21.0f, 38.0f);
        EXPECT_EQ(s.step, r.next);
        EXPECT_EQ(s.tag, r.tag);
        EXPECT_NEAR(s.reach, r.reach, 1e-3f);
        EXPECT_EQ(s.damage, r.damage);
        EXPECT_NEAR(s.cooldown, r.cooldown, 1e-4f);
        EXPECT_EQ(s.finisher, r.finisher);
        // The string_view makes this a comparison of text; two const char* would compare
        // addresses.
        EXPECT_EQ(s.dash, std::string_view(r.tag) == "sword_dash");
    }
    // Heights scale from the 38 passed in: 38 * 1.13 = 42.94 for arda and 38 * 0.73 = 27.74 for
    // gordafarid.
    EXPECT_NEAR(PlayerFight::plan_swing(PlayerKit::for_rig("arda"), 0, false, 0, 21, 38).height, 42.94f, 1e-3f);
    EXPECT_NEAR(PlayerFight::plan_swing(PlayerKit::for_rig("gordafarid"), 0, false, 0, 21, 38).height, 27.74f, 1e-3f);
}

// Arda's chain through the hero: damage with the sagaris bonus, the finisher's shove, and a
// chain that closes after 0.75 s.
TEST(PlayerWeapons, ArdaChainStrikesAndTheFinisherShoves) {
    FightHero f;
    // Has to come before stand(), because the hero takes its rig from the run's member when it is
    // spawned.
    f.run->set_hero_index(5);  // ARDA, passive none
    Player* hero = f.stand();
    ASSERT_EQ(hero->rig(), "arda");
    auto* target = f.level->add_child(std::make_unique<fight_test::Target>(engine::Vector2{16.0f, 30.0f}));
    // 30 px away is inside the plain reach of 39.48, so even the swings without the finisher's
    // longer reach connect.
    target->set_global_position({30.0f, FLOOR_Y - 19.0f});
    f.step();
    std::vector<int> steps;
    f.events->melee_arc.connect(nullptr, [&](std::string, int step, Vector2, int) { steps.push_back(step); });
    for (int swing = 0; swing < 3; ++swing) {
        f.tap("melee");
        // The 0.238 s cool-down is about 14 steps and the 0.75 s window 45, so 25 falls between
        // them. Fewer than 15 would lose the next press, more than 45 would restart the chain at
        // 1.
        f.step(25);  // 0.42 s: past the cool-down, inside the window
    }
    EXPECT_EQ(steps, (std::vector<int>{1, 2, 3}));
    std::vector<std::string> melee;
    // The bow keeps firing meanwhile and its hits may be recorded too, so only melee hits and
    // shoves are kept; rfind with position 0 tests for a prefix.
    for (const std::string& c : target->calls)
        if (c.find("melee") != std::string::npos || c.rfind("shove", 0) == 0) melee.push_back(c);
    EXPECT_EQ(melee, (std::vector<std::string>{"ex 3 melee", "ex 3 melee", "ex 6 melee", "shove 210 -120"}));
    f.step(60);  // the window closes
    f.tap("melee");
    f.step();
    EXPECT_EQ(steps.back(), 1) << "a new chain";
}

TEST(PlayerWeapons, TheSagarisPassiveDoublesEverySwing) {
    FightHero f;
    f.run->set_hero_index(4);  // IRDABAMA: gordafarid's dagger with the sagaris passive
    Player* hero = f.stand();
    auto* target = f.level->add_child(std::make_unique<fight_test::Target>(engine::Vector2{16.0f, 30.0f}));
    // Nearer than in the arda test, since the dagger reaches only 21 px.
    target->set_global_position({14.0f, FLOOR_Y - 19.0f});
    f.step();
    f.tap("melee");
    f.step();
    EXPECT_EQ(hero->melee_kind(), "dagger");
    // The dagger's 1 damage times the passive's bonus of 2 gives "ex 2 melee". It is searched for
    // anywhere in the calls because arrow hits may stand around it.
    EXPECT_NE(std::find(target->calls.begin(), target->calls.end(), "ex 2 melee"), target->calls.end());
}

TEST(PlayerFight, ThrowVelocity) {
    using In = PlayerFight::ThrowInput;
    // The length of (150, 220) is about 266.27, so full power is 266.27 * 1.28 = 340.83, the
    // figure checked at the end.
    const float speed = Vector2{150.0f, 220.0f}.length();
    const Vector2 lob_right = Vector2{150.0f, -220.0f}.normalized();
    struct Row {
        const char* name;
        In in;
        Vector2 expect;
    };
    In base;
    In long_hold = base;
    long_hold.hold = 1.3f;
    In left_hold = long_hold;
    left_hold.facing = -1;
    In aimed = base;
    aimed.aim_live = true;
    aimed.aim = {0.0f, -1.0f};
    aimed.hold = 0.75f;
    In drag = base;
    drag.drag_direction = Vector2{1.0f, -1.0f}.normalized();
    drag.drag_strength = 0.5f;
    drag.drag_age = 0.1f;
    // Differs from the fresh drag in age and hold. Its direction and strength are kept, so using
    // them by mistake would show as a 45-degree throw at 0.95 power instead of the lob at 1.28.
    In stale = drag;
    stale.drag_age = 0.25f;
    stale.hold = 1.3f;
    // A hold of 0.75 s and a drag of strength 0.5 both come to 0.95 power. Facing mirrors only x;
    // the upward part of the lob stays as it is.
    const Row rows[] = {
        {"a hold of 1.3 s or more: full power along the default lob", long_hold, lob_right * speed * 1.28f},
        {"facing left mirrors the lob", left_hold, Vector2{-lob_right.x, lob_right.y} * speed * 1.28f},
        {"a live aim, half charged", aimed, Vector2{0.0f, -1.0f} * speed * 0.95f},
        {"a fresh drag sets direction and power", drag, drag.drag_direction * speed * 0.95f},
        {"a stale drag is ignored", stale, lob_right * speed * 1.28f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const Vector2 v = PlayerFight::throw_velocity(r.in);
        EXPECT_NEAR(v.x, r.expect.x, 0.01f);
        EXPECT_NEAR(v.y, r.expect.y, 0.01f);
    }
    EXPECT_NEAR(PlayerFight::throw_velocity(long_hold).length(), 340.83f, 0.01f);
}

TEST(PlayerWeapons, PotChargeByTapHoldAndCancel) {
    struct Row {
        const char* name;
        int hold_steps;
        bool cancel;
        bool throws;
        float speed;
    };
    const float lob = NaphthaPot::THROW_SPEED.length();
    // 80 steps are 1.33 s, just past the 1.3 s that gives full power; 30 steps are enough for the
    // preview to show before the cancel.
    const Row rows[] = {
        {"a tap lobs the default throw", 0, false, true, lob},
        {"a long hold throws at full power", 80, false, true, lob * 1.28f},
        {"a cancelled charge keeps the pot", 30, true, false, 0.0f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        FightHero f;
        Player* hero = f.stand();
        if (r.hold_steps == 0) {
            f.tap("grenade");
            f.step(2);
        } else {
            f.hold("grenade");
            f.step(r.hold_steps);
            EXPECT_TRUE(hero->pot_preview_active());
            if (r.cancel) {
                hero->cancel_pot_charge();
                EXPECT_FALSE(hero->pot_preview_active());
            }
            // Let go even after a cancel, to show that the release of a cancelled charge throws
            // nothing.
            f.let_go("grenade");
            f.step();
        }
        EXPECT_FALSE(hero->pot_preview_active());
        const std::vector<NaphthaPot*> pots = f.all<NaphthaPot>();
        EXPECT_EQ(pots.size(), r.throws ? 1u : 0u);
        EXPECT_EQ(hero->grenades(), r.throws ? 1 : 2);
        if (!pots.empty()) {
            EXPECT_NEAR(pots[0]->velocity.length(), r.speed, 15.0f);  // a step of gravity at most
        }
        if (r.throws) {
            EXPECT_EQ(f.log, (std::vector<std::string>{"grenades_changed 1", "pot_thrown"}));
        }
    }
    {
        SCOPED_TRACE("a press during the cool-down or without pots starts nothing");
        FightHero f;
        Player* hero = f.stand();
        f.tap("grenade");
        f.step(2);
        // A charge begins with the press, not with the button being down, so this one stays dead
        // even when the cool-down ends during the hold, and the count remains 1.
        f.hold("grenade");  // pressed inside the 0.5 s cool-down, then held past it
        f.step(60);
        f.let_go("grenade");
        f.step();
        EXPECT_EQ(hero->grenades(), 1);
        hero->cancel_pot_charge();  // nothing charging: no effect on the next charge
        f.tap("grenade");
        f.step(2);
        EXPECT_EQ(hero->grenades(), 0);
        // 40 steps are 0.67 s, past the cool-down, so the refusal of the next tap can only come
        // from having no pots left.
        f.step(40);
        f.tap("grenade");
        f.step(2);
        EXPECT_EQ(hero->grenades(), 0);
        EXPECT_FALSE(hero->weapons().is_charging());
    }
}

TEST(PlayerDeath, DieFilters) {
    struct Row {
        const char* name;
        float source_dx;
        bool has_source;
        float invuln;
        bool dead_first;
        bool dies;
    };
    // The range is inclusive: 288 px still kills, 289 does not. An absent source has no distance
    // and passes the range check.
    const Row rows[] = {
        {"288 px away kills", 288.0f, true, 0.0f, false, true},
        {"289 px away is ignored", 289.0f, true, 0.0f, false, false},
        {"no source kills", 0.0f, false, 0.0f, false, true},
        {"invulnerable ignores", 10.0f, true, 0.5f, false, false},
        {"dead ignores", 10.0f, true, 0.0f, true, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        FightHero f;
        Player* hero = f.stand();
        if (r.dead_first) {
            hero->die(std::nullopt, Shieldable::NO, "falling_column");
            // Clears the first death's events, so the check on an empty log judges the second call
            // alone.
            f.log.clear();
        }
        hero->set_invulnerability(r.invuln);
        const Vector2 at = hero->global_position();
        hero->die(r.has_source ? std::optional<Vector2>(at + Vector2{r.source_dx, 0.0f}) : std::nullopt,
                  Shieldable::YES, "acolyte_lunge");
        EXPECT_EQ(f.log.empty(), !r.dies);
        if (r.dies) {
            EXPECT_EQ(hero->last_killer(), "acolyte_lunge");
        }
        EXPECT_EQ(hero->is_dead(), r.dies || r.dead_first);
        EXPECT_EQ(f.run->deaths(), (r.dies ? 1 : 0) + (r.dead_first ? 1 : 0));
    }
    {
        SCOPED_TRACE("two hazards in one step: the first turned aside, the second ignored");
        FightHero f;
        Player* hero = f.stand();
        hero->grant("spara");
        f.log.clear();
        const Vector2 front = hero->global_position() + Vector2{20.0f, 0.0f};
        // The first hit spends a charge, 3 to 2, and starts the invulnerability that makes the
        // second call return without even a "player_hit". No step runs between them.
        hero->die(front, Shieldable::YES, "acolyte_lunge");
        hero->die(front, Shieldable::YES, "rusher_lunge");
        EXPECT_EQ(f.log, (std::vector<std::string>{"player_hit acolyte_lunge", "shield_changed 2", "shield_absorbed"}));
        EXPECT_EQ(hero->shield_charges(), 2);
    }
}

TEST(PlayerDeath, FrontalShieldRules) {
    struct Row {
        const char* name;
        int facing;
        std::optional<Vector2> offset;
        Shieldable shieldable;
        bool stopped;
    };
    // The front is strictly the side faced: the source's x offset times facing has to be above 0.
    // An offset of -30 facing -1 gives 30 and is stopped; an offset of 0 is not frontal.
    const Row rows[] = {
        {"from the front", 1, Vector2{30.0f, 0.0f}, Shieldable::YES, true},
        {"from the front, facing left", -1, Vector2{-30.0f, 5.0f}, Shieldable::YES, true},
        {"from behind", 1, Vector2{-30.0f, 0.0f}, Shieldable::YES, false},
        {"straight above: the same x", 1, Vector2{0.0f, -30.0f}, Shieldable::YES, false},
        {"the hero's own position (the lintel beam)", 1, Vector2{0.0f, 0.0f}, Shieldable::YES, false},
        {"no source is frontal", -1, std::nullopt, Shieldable::YES, true},
        {"unshieldable from the front", 1, Vector2{30.0f, 0.0f}, Shieldable::NO, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        FightHero f;
        Player* hero = f.stand();
        hero->grant("spara");
        hero->facing = r.facing;
        f.log.clear();
        const Vector2 at = hero->global_position();
        hero->die(r.offset ? std::optional<Vector2>(at + *r.offset) : std::nullopt, r.shieldable, "scribe_beam");
        EXPECT_EQ(hero->is_dead(), !r.stopped);
        EXPECT_EQ(hero->shield_charges(), r.stopped ? 2 : 3);
        // The killer's name is recorded even when the shield stops the hit.
        EXPECT_EQ(hero->last_killer(), "scribe_beam");
        // The rest holds only for a stopped hit. The timers and the lift can be compared exactly
        // because no step has run since die().
        if (!r.stopped) continue;
        EXPECT_FLOAT_EQ(hero->invulnerability(), Player::HIT_IFRAMES);
        EXPECT_FLOAT_EQ(hero->velocity.y, Player::KNOCKBACK_LIFT);
        EXPECT_FLOAT_EQ(hero->weapons().hurt_flash(), Player::HURT_ANIM_TIME);
    }
}

TEST(PlayerDeath, EventOrderOfEachOutcome) {
    using V = std::vector<std::string>;
    {
        SCOPED_TRACE("shield charge stops it");
        FightHero f;
        Player* hero = f.stand();
        hero->grant("spara");
        f.log.clear();
        hero->die(hero->global_position() + Vector2{10.0f, 0.0f}, Shieldable::YES, "green_bolt");
        EXPECT_EQ(f.log, (V{"player_hit green_bolt", "shield_changed 2", "shield_absorbed"}));
    }
    {
        SCOPED_TRACE("death");
        FightHero f;
        Player* hero = f.stand();
        hero->die(std::nullopt, Shieldable::NO, "green_fire");
        EXPECT_EQ(f.log, (V{"player_hit green_fire", "player_died"}));
    }
    {
        SCOPED_TRACE("promotion of a pots member");
        FightHero f;
        Player* hero = f.stand();
        hero->die(std::nullopt, Shieldable::NO, "green_fire");
        f.log.clear();
        hero->revive_as_next();  // BAGABIGNA: arda, pots
        // The pot count is announced twice: once before the promotion, as the passive sets it to
        // 3, and again with the whole loadout after it.
        EXPECT_EQ(f.log,
                  (V{"grenades_changed 3", "promoted pots", "weapon_changed bow -1", "shield_changed 0",
                     "grenades_changed 3"}));
    }
}

TEST(PlayerDeath, LoadoutAfterReviveAsNextPerPassive) {
    struct Row {
        const char* name;
        int front;
        const char* rig;
        int shields;
        int pots;
        int melee_bonus;
        float speed;
    };
    // revive_as_next brings in the member after `front`.
    const Row rows[] = {
        {"pots: BAGABIGNA", 0, "arda", 0, 3, 1, 1.0f},
        {"swift: WIDARNA", 1, "gordafarid", 0, 2, 1, 1.08f},
        {"guard: ARTAVARDIYA", 2, "arda", 1, 2, 1, 1.0f},
        {"sagaris: IRDABAMA", 3, "gordafarid", 0, 2, 2, 1.0f},
        {"none: ARDA", 4, "arda", 0, 2, 1, 1.0f},
        {"after the eighth, the first: GORDAFARID", 7, "gordafarid", 0, 2, 1, 1.0f},
    };
    // The three pickups make every part of the loadout differ from a fresh one, so a value carried
    // over would show: 3 shields or 5 pots where the last row wants 0 and 2.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        FightHero f;
        f.run->set_hero_index(r.front);
        Player* hero = f.stand();
        hero->grant("rain");
        hero->grant("spara");
        hero->grant("pots");
        // Shieldable::NO matters here: a hit without a source counts as frontal, so one of the
        // charges from "spara" would otherwise stop it and the hero would not die.
        hero->die(std::nullopt, Shieldable::NO, "falling_column");
        hero->grant("naphtha");  // collected while dead; the promotion resets it
        hero->revive_as_next();
        EXPECT_FALSE(hero->is_dead());
        EXPECT_EQ(hero->rig(), r.rig);
        EXPECT_EQ(hero->weapon_kind(), "bow");
        EXPECT_EQ(hero->shield_charges(), r.shields);
        EXPECT_EQ(hero->grenades(), r.pots);
        EXPECT_EQ(hero->weapons().melee_bonus(), r.melee_bonus);
        EXPECT_FLOAT_EQ(hero->speed_bonus(), r.speed);
        EXPECT_EQ(hero->last_killer(), "daftar");
        EXPECT_FLOAT_EQ(hero->invulnerability(), Player::REVIVE_IFRAMES);
        // The melee weapon follows the rig, not the passive: IRDABAMA has the sagaris bonus of 2
        // but still swings a dagger.
        EXPECT_EQ(hero->melee_kind(), std::string_view(r.rig) == "arda" ? "sagaris" : "dagger");
    }
}
