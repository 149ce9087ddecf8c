/*
 * Runs falling columns through their one-way states, from ARMED to SHAKING, FALLING and LANDED. A
 * column is set off by the hero walking under or standing on it, by a shot, or by a sweep, and
 * once set off it ignores further triggers. The tests count steps of 1/60 s between states and
 * read the captured log to learn which trigger fired. ColumnScene supplies the floor, and Target
 * records the blows of the crush.
 */
#include <gtest/gtest.h>

#include "engine/physics/area_2d.hpp"
#include "engine/physics/static_body_2d.hpp"
#include "prop_fixture.hpp"
#include "src/fx/kit/one_shot_fx.hpp"
#include "src/levels/props/amphora.hpp"
#include "src/levels/props/captive_cage.hpp"
#include "src/levels/props/falling_column.hpp"
#include "src/levels/props/shard.hpp"

using namespace prop_test;
using State = FallingColumn::State;
using Trigger = FallingColumn::Trigger;

namespace {

// The floor's top and each column's ground_y share this value, so columns land where the floor
// really is.
constexpr float GROUND = 224.0f;

struct ColumnScene : PropScene {
    ColumnScene() { solid({-400, GROUND, 1600, 32}); }
    FallingColumn* column(Vector2 at, Trigger mode = Trigger::WALK_UNDER, bool ceiling = false,
                          std::string group = "") {
        // The fields are filled in before add, since the tests find the mode's trigger areas and
        // the group membership in place without a step.
        auto c = std::make_unique<FallingColumn>();
        c->ground_y = GROUND;
        c->trigger_mode = mode;
        c->ceiling_hung = ceiling;
        c->group_id = std::move(group);
        return add(std::move(c), at);
    }
    // Steps until the column leaves `from`; the number of steps taken (-1 after `limit`).
    int steps_while(FallingColumn* c, State from, int limit = 200) {
        // Counting from 1 makes the result the number of the step on which the state changed. A
        // column that stays put yields -1, which fails the caller's comparison instead of looping
        // forever.
        for (int i = 1; i <= limit; ++i) {
            step();
            if (c->state() != from) return i;
        }
        return -1;
    }
};

// A damageable with a hitbox that counts what it takes.
class Target : public engine::Node2D, public HitTaker {
public:
    // The 30 px hitbox is centred 15 px above the origin, so a Target placed at GROUND has its
    // lower edge on the floor.
    Target() : engine::Node2D("Target") {
        PropKit::area(this, "Hitbox", CollisionLayers::HITBOX, CollisionLayers::PLAYER_SHOT, {16, 30}, {0, -15});
    }
    // Each blow is kept separately, so a test can check both the damage and the number of blows.
    std::vector<int> hits;
    void take_hit(int damage) override { hits.push_back(damage); }
};

}  // namespace

TEST(FallingColumn, AnUprightColumnShakesFallsCrushesTheHeroAndLandsAsRubble) {
    ColumnScene s;
    engine::LogCapture log;
    // The log names columns by 16 px tile: x 200 / 16 is 12.5, hence col 12 in the expected lines.
    FallingColumn* c = s.column({200, GROUND - 128});
    ASSERT_NE(c->walk_under_trigger(), nullptr);
    EXPECT_EQ(c->rubble()->collision_layer(), 0u) << "not solid while it hangs";
    EXPECT_EQ(c->shot_hitbox(), nullptr);
    EXPECT_TRUE(c->is_in_group("falling_columns"));
    StandIn* hero = s.hero({200, GROUND - 19});
    s.step();
    ASSERT_EQ(c->state(), State::SHAKING);
    EXPECT_EQ(s.heard, std::vector<std::string>{"column_telegraphed (200,96)"});
    EXPECT_EQ(s.steps_while(c, State::SHAKING), 24) << "0.4 s of 1/60 s steps";
    // The shake moves the visual, which has to be back at zero when the fall begins.
    EXPECT_EQ(c->visual()->position(), Vector2(0, 0));
    EXPECT_EQ(s.steps_while(c, State::FALLING), 20) << "lands on the 20th step of its fall";
    // 383.3 px/s after 20 steps, a third of a second, corresponds to gaining 1150 px/s each second
    // from rest.
    EXPECT_NEAR(c->fall_speed(), 383.3f, 0.1f);

    ASSERT_FALSE(hero->deaths.empty());
    // The crush may report more than one death while it overlaps the hero, so all of them are
    // checked and their number is left open.
    for (const auto& d : hero->deaths) {
        EXPECT_EQ(d.tag, "falling_column");
        EXPECT_EQ(d.shieldable, Shieldable::NO) << "a shield charge does not stop the crush";
    }
    EXPECT_EQ(c->position(), Vector2(200, GROUND - 16));
    EXPECT_EQ(c->rubble()->collision_layer(), CollisionLayers::TERRAIN);
    EXPECT_EQ(s.heard.back(), "column_fell (200,224)");
    // The whole log is compared, so an additional line or a different order also fails.
    EXPECT_EQ(
        log.texts(),
        (std::vector<std::string>{"[column] col 12 armed — trigger=walk_under mode=WALK_UNDER",
                                  "[column] col 12 crushed the player", "[column] col 12 landed — hit 1 target(s)"}));
    EXPECT_EQ(s.count<OneShotFX>(), 1) << "the landing's dust cloud";
    // The dust cloud is counted right after landing, but the chips join the scene only with the
    // next step.
    s.step();
    EXPECT_EQ(s.count<Shard>(), FallingColumn::DUST_CHIPS);

    const auto deaths = hero->deaths.size();
    c->trigger_sweep();
    c->take_hit(3);
    s.step(30);
    EXPECT_EQ(c->state(), State::LANDED) << "never back";
    EXPECT_EQ(hero->deaths.size(), deaths);
}

TEST(FallingColumn, ATriggeredColumnIgnoresEveryFurtherTrigger) {
    ColumnScene s;
    engine::LogCapture log;
    FallingColumn* c = s.column({200, GROUND - 128}, Trigger::WALK_UNDER, true);
    // The hit arms the column even though its mode is WALK_UNDER, and the log therefore pairs
    // trigger=shot with that mode.
    c->take_hit(1);
    EXPECT_EQ(c->state(), State::SHAKING);
    StandIn* hero = s.hero({200, GROUND - 19});
    s.step(3);
    c->trigger_sweep();
    c->take_hit(1);
    // Leaving and coming back makes the hero enter the area under the column again, on top of the
    // sweep and the second hit.
    hero->set_position({400, GROUND - 19});
    s.step(2);
    hero->set_position({200, GROUND - 19});
    s.step(2);
    EXPECT_EQ(log.count_containing("armed"), 1u);
    EXPECT_TRUE(log.contains("[column] col 12 armed — trigger=shot mode=WALK_UNDER"));
}

TEST(FallingColumn, OnlyTheHeroArmsAWalkUnderOrStoodOnColumn) {
    ColumnScene s;
    FallingColumn* hanging = s.column({200, GROUND - 128});
    FallingColumn* slab = s.column({400, GROUND - 48}, Trigger::STOOD_ON);
    FallingColumn* scripted = s.column({600, GROUND - 48}, Trigger::SCRIPTED);
    s.ally({200, GROUND - 19});
    StandIn* rider = s.ally({400, GROUND - 48 - 19});
    rider->falls = true;
    StandIn* hero = s.hero({600, GROUND - 48 - 19});
    hero->falls = true;
    s.step(10);
    EXPECT_EQ(hanging->state(), State::ARMED);
    EXPECT_EQ(slab->state(), State::ARMED);
    EXPECT_EQ(scripted->state(), State::ARMED) << "a scripted slab waits for its sweep";
    EXPECT_TRUE(rider->is_on_floor()) << "the slab is solid from the start";
    EXPECT_TRUE(hero->is_on_floor());
}

TEST(FallingColumn, AHeroStandingOnAStoodOnSlabRidesItDownOntoTheRubble) {
    ColumnScene s;
    engine::LogCapture log;
    FallingColumn* slab = s.column({200, GROUND - 48}, Trigger::STOOD_ON);  // lower edge 32 px up
    StandIn* hero = s.hero({200, GROUND - 48 - 19});
    hero->falls = true;
    const int to_arm = s.steps_while(slab, State::ARMED);
    EXPECT_GE(to_arm, 1);
    EXPECT_TRUE(log.contains("[column] col 12 armed — trigger=stood_on mode=STOOD_ON"));
    // The walk-under column above needs 24 more steps after the one that armed it, this slab 23;
    // both shake for 0.4 s.
    EXPECT_EQ(s.steps_while(slab, State::SHAKING), 23) << "the arming step already shook once";
    // Gaining 1150 px/s each second from rest, as the speed in the first test suggests, the slab
    // covers 29.1 px in 13 steps and 33.5 px in 14, so the 32 px gap closes on the 14th.
    EXPECT_EQ(s.steps_while(slab, State::FALLING), 14) << "lands on the 14th step of its fall";
    EXPECT_TRUE(hero->deaths.empty()) << "a rider is not under the slab";
    s.step(5);
    EXPECT_TRUE(hero->is_on_floor());
    EXPECT_NEAR(hero->bottom(), GROUND - 16, 0.05f) << "standing on the rubble";
}

TEST(FallingColumn, TheCrushHitsWhateverTakesHitsUnderIt) {
    ColumnScene s;
    engine::LogCapture log;
    FallingColumn* c = s.column({200, GROUND - 128});
    Target* enemy = s.add<Target>({200, GROUND});
    auto jar = std::make_unique<Amphora>();
    jar->seed_value = 1;  // 3 points
    // The jar is freed before the loop below ends, so it is watched through a Ref.
    engine::Ref<Amphora> amphora(s.add(std::move(jar), {204, GROUND}));
    CaptiveCage* cage = s.add<CaptiveCage>({196, GROUND});
    // Hanging from the ceiling gives this column a hitbox for shots, through which the crush can
    // reach it.
    FallingColumn* below = s.column({200, GROUND - 40}, Trigger::WALK_UNDER, true);  // hung low, shot hitbox
    // Starts the fall without a hero. The loop that follows also stops at 200 physics frames, so a
    // column that fails to land cannot hang the test.
    c->trigger_sweep();
    while (c->state() != State::LANDED && s.tree.physics_frames() < 200) s.step();
    ASSERT_FALSE(enemy->hits.empty());
    for (int h : enemy->hits) EXPECT_EQ(h, FallingColumn::CRUSH_DAMAGE);
    EXPECT_GT(enemy->hits.size(), 1u) << "every step of the overlap, not once";
    EXPECT_EQ(amphora.get(), nullptr) << "a jar breaks at once";
    EXPECT_FALSE(cage->is_freed()) << "cages ignore the crush";
    EXPECT_NE(below->state(), State::ARMED) << "another hung column is armed by the blow";
    // The upper column was set off by the sweep, so this shot line must come from the lower one.
    // Both stand in column 12.
    EXPECT_TRUE(log.contains("[column] col 12 armed — trigger=shot mode=WALK_UNDER"));
    EXPECT_TRUE(log.contains("[column] col 12 crushed Target"));
    EXPECT_EQ(log.count_containing("crushed Target"), 1u) << "logged the first time only";
}

TEST(FallingColumn, SweepFiresLiveColumnsInOrderWithTheStagger) {
    ColumnScene s;
    engine::LogCapture log;
    FallingColumn::sweep({});
    FallingColumn* a = s.column({100, 100}, Trigger::SCRIPTED);
    FallingColumn* b = s.column({200, 100}, Trigger::SCRIPTED);
    FallingColumn* gone = s.column({300, 100}, Trigger::SCRIPTED);
    FallingColumn* d = s.column({400, 100}, Trigger::SCRIPTED);
    engine::Node* other = s.root->make_child<engine::Node2D>("NotAColumn");
    gone->queue_free();
    s.step();
    // The plain node and the empty Ref are skipped and use up no delay: a fires at 0 s, b at 0.12
    // s and d at 0.24 s. Had they taken a place, b would fire much later than the eighth step.
    FallingColumn::sweep({other, a, engine::Ref<engine::Node>(), b, d}, 0.12);
    EXPECT_EQ(a->state(), State::SHAKING);
    EXPECT_EQ(b->state(), State::ARMED);
    s.step(7);  // 0.117 s
    EXPECT_EQ(b->state(), State::ARMED);
    s.step(1);  // 0.133 s: the second live column
    EXPECT_EQ(b->state(), State::SHAKING);
    EXPECT_EQ(d->state(), State::ARMED);
    // 15 steps in all are 0.25 s, just past d's 0.24 s.
    s.step(7);
    EXPECT_EQ(d->state(), State::SHAKING) << "the third at 0.24 s";

    ColumnScene t;
    FallingColumn* e = t.column({100, 100}, Trigger::SCRIPTED);
    FallingColumn* f = t.column({200, 100}, Trigger::SCRIPTED);
    FallingColumn::sweep({e, f});
    EXPECT_EQ(e->state(), State::SHAKING);
    EXPECT_EQ(f->state(), State::SHAKING) << "no stagger: all in the same step";
}

TEST(FallingColumn, SweepGroupSortsItsMembersWestToEastAndLogs) {
    ColumnScene s;
    engine::LogCapture log;
    // The members are added east, west, middle, so firing in order of creation would start the
    // wrong column.
    FallingColumn* east = s.column({300, 100}, Trigger::SCRIPTED, false, "deck");
    FallingColumn* west = s.column({100, 100}, Trigger::SCRIPTED, false, "deck");
    FallingColumn* mid = s.column({200, 100}, Trigger::SCRIPTED, false, "deck");
    // This column lies furthest west but has no group, so it would fire first if the sweep reached
    // beyond the group.
    FallingColumn* outsider = s.column({50, 100}, Trigger::SCRIPTED);
    EXPECT_TRUE(west->is_in_group("falling_column_group_deck"));
    EXPECT_EQ(FallingColumn::sweep_group(s.tree, "deck", 0.5), 3);
    EXPECT_EQ(west->state(), State::SHAKING);
    EXPECT_EQ(mid->state(), State::ARMED);
    EXPECT_EQ(east->state(), State::ARMED);
    EXPECT_EQ(outsider->state(), State::ARMED);
    EXPECT_TRUE(log.contains("[column] sweep_group 'deck' — fired 3 column(s)"));
    // With 0.5 s between columns, the middle one fires at 0.5 s and the eastern one at 1.0 s, so
    // 0.55 s falls between them.
    s.run(0.55);
    EXPECT_EQ(mid->state(), State::SHAKING);
    EXPECT_EQ(east->state(), State::ARMED);
    EXPECT_EQ(FallingColumn::sweep_group(s.tree, "nobody"), 0);
}

TEST(FallingColumn, ModesAndShapesFromTheLevelText) {
    struct Row {
        const char* text;
        Trigger mode;
        const char* name;
    };
    // An unknown word and an empty string both fall back to WALK_UNDER, so a misspelt mode in the
    // level text still yields a working column.
    const Row rows[] = {
        {"walk_under", Trigger::WALK_UNDER, "WALK_UNDER"}, {"stood_on", Trigger::STOOD_ON, "STOOD_ON"},
        {"scripted", Trigger::SCRIPTED, "SCRIPTED"},       {"sideways", Trigger::WALK_UNDER, "WALK_UNDER"},
        {"", Trigger::WALK_UNDER, "WALK_UNDER"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        EXPECT_EQ(FallingColumn::trigger_from_text(r.text), r.mode);
        // trigger_name is compared by its characters; EXPECT_EQ on two C strings would compare
        // their addresses.
        EXPECT_STREQ(FallingColumn::trigger_name(r.mode), r.name);
    }
    ColumnScene s;
    FallingColumn* slab = s.column({200, 100}, Trigger::STOOD_ON);
    ASSERT_NE(slab->stand_trigger(), nullptr);
    EXPECT_EQ(slab->walk_under_trigger(), nullptr);
    EXPECT_EQ(slab->rubble()->collision_layer(), CollisionLayers::TERRAIN);
    // Placed this close to the floor, the column leaves almost no gap beneath it, which is the
    // case where the trigger's minimum height applies.
    FallingColumn* low = s.column({400, GROUND - 8});
    EXPECT_EQ(low->walk_under_trigger()->shape_nodes()[0]->shape()->size, Vector2(32, 16)) << "at least 16 px high";
    EXPECT_EQ(low->crush_area()->collision_mask(), CollisionLayers::PLAYER | CollisionLayers::HITBOX);
    // Monitoring is checked after a step, so the crush area must still be off once the scene has
    // run, not merely when it is built.
    s.step();
    EXPECT_FALSE(low->crush_area()->is_monitoring()) << "not until the fall";
}
