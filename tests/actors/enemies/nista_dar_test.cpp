/*
 * Tests the gate boss NistaDar, which is fought by bringing down its two jambs while it cycles
 * through floor sweeps, lintel beams and summons. GateFixture spawns it from a JSON record and
 * reads its behaviour from two places: the event log kept by BossFixture and the text the boss
 * prints, caught by LogCapture. The phase order is rebuilt from those printed lines, so their
 * wording is part of what is tested. Positions follow a 16 px grid: row 16 is y 256 and ground row
 * 19 is y 304. Waiting is done in steps, 60 to a second.
 */
#include <gtest/gtest.h>

#include "engine/physics/area_2d.hpp"
#include "engine/render/animated_sprite_2d.hpp"
#include "engine/render/line_2d.hpp"
#include "src/actors/enemies/nista_dar.hpp"
#include "src/actors/enemies/nista_dar_jamb.hpp"
#include "src/levels/props/falling_column.hpp"
#include "src/ui/lib/ui_ink.hpp"
#include "tests/actors/enemies/boss_fixture.hpp"

using boss_test::BossFixture;
using engine::JsonValue;
using engine::Vector2;

namespace {

// The capture is a member and so is running before spawn() is called, which lets tests check what
// the boss prints on entering the tree. After the gate has fallen and been deleted, boss dangles;
// use ref to ask whether it still exists.
struct GateFixture : BossFixture {
    engine::LogCapture capture;
    NistaDar* boss = nullptr;
    engine::Ref<NistaDar> ref;

    NistaDar* spawn(JsonValue spec = JsonValue::object(), int ground_row = 19) {
        auto b = NistaDar::create();
        // The record and the ground row have to be set before add_child, because the layout, the
        // jambs and the deck are already built when it returns.
        b->boss_spec = std::move(spec);
        b->ground_row = ground_row;
        boss = root->add_child(std::move(b));
        ref = boss;
        return boss;
    }
    // The deck's slabs are children of the root, not of the boss, and come back in tree order,
    // which the default layout test relies on to match slab i with its column.
    std::vector<FallingColumn*> columns() const {
        std::vector<FallingColumn*> out;
        for (engine::Node* n : root->children())
            if (auto* c = dynamic_cast<FallingColumn*>(n)) out.push_back(c);
        return out;
    }
    std::vector<std::string> printed(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const std::string& t : capture.texts())
            if (t.rfind(prefix, 0) == 0) out.push_back(t);
        return out;
    }
    std::vector<std::string> phases() const {
        std::vector<std::string> out;
        // The prefix is 21 characters long, so the phase name starts at index 21 and runs to the
        // next space. If no space follows, the rest of the line is taken.
        for (const std::string& t : printed("[nista_dar] phase -> ")) out.push_back(t.substr(21, t.find(' ', 21) - 21));
        return out;
    }
};

}  // namespace

TEST(NistaDar, ReadsItsLayoutWithDefaults) {
    struct Row {
        const char* name;
        const char* spec;
        int west, east, lintel, door_first, door_last, span_first, span_last, hp;
    };
    // Missing values derive from the jambs: east is west + 27, the doorway runs from west + 2 to
    // east - 2, and the span from west - 8 to east + 8. With jambs at 100 and 120 that gives 102
    // to 118 and 92 to 128. Reals lose their fraction, so 8.7 becomes 8. A range with a bad or
    // missing entry falls back as a whole, so ["a", 3] does not keep its 3, and numbers after the
    // second are ignored.
    const Row rows[] = {
        {"all defaults", "{}", 425, 452, 10, 427, 450, 417, 460, 24},
        {"ranges follow the jambs", R"({"jamb_west_col": 100, "jamb_east_col": 120})", 100, 120, 10, 102, 118, 92, 128,
         24},
        {"east from west", R"({"jamb_west_col": 100})", 100, 127, 10, 102, 125, 92, 135, 24},
        {"reals are taken whole", R"({"lintel_row": 8.7, "hp_per_jamb": 12.2})", 425, 452, 8, 427, 450, 417, 460, 12},
        {"a range of one number takes its default", R"({"doorway_cols": [430]})", 425, 452, 10, 427, 450, 417, 460, 24},
        {"a range of text takes its default", R"({"cols": ["a", 3]})", 425, 452, 10, 427, 450, 417, 460, 24},
        {"given ranges", R"({"doorway_cols": [430, 440, 9], "cols": [400, 470]})", 425, 452, 10, 430, 440, 400, 470,
         24},
        {"a word for a number takes its default", R"({"jamb_west_col": "west"})", 425, 452, 10, 427, 450, 417, 460, 24},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const NistaDar::Layout l = NistaDar::read_layout(JsonValue::parse(r.spec));
        EXPECT_EQ(l.jamb_west_col, r.west);
        EXPECT_EQ(l.jamb_east_col, r.east);
        EXPECT_EQ(l.lintel_row, r.lintel);
        EXPECT_EQ(l.doorway_first, r.door_first);
        EXPECT_EQ(l.doorway_last, r.door_last);
        EXPECT_EQ(l.span_first, r.span_first);
        EXPECT_EQ(l.span_last, r.span_last);
        EXPECT_EQ(l.hp_per_jamb, r.hp);
    }
}

TEST(NistaDar, DefaultGateStandsWhereItsRecordSays) {
    GateFixture f;
    NistaDar* b = f.spawn();

    // The damage line at spawn reports the full total, two jambs of 24, before anything has been
    // hit.
    EXPECT_EQ(f.log, (std::vector<std::string>{"boss_spawned nista_dar (7016, 160)", "warden_damaged 48/48"}));
    EXPECT_TRUE(
        f.capture.contains("[nista_dar] spawned -- jambs col 425/452 (24 hp each), lintel row 10, "
                           "doorway [427,450], deck 8 segment(s) @ row 16, ground row 19"));
    // A jamb stands 16 px right of its column's left edge, with its y on the ground row: 425 * 16
    // + 16 = 6816 and 19 * 16 = 304.
    EXPECT_EQ(b->west_jamb()->position(), Vector2(6816, 304));
    EXPECT_EQ(b->east_jamb()->position(), Vector2(7248, 304));
    EXPECT_EQ(b->west_jamb()->hp(), 24);
    EXPECT_TRUE(b->east_jamb()->sprite()->is_flipped_h());
    EXPECT_FALSE(b->west_jamb()->sprite()->is_flipped_h());
    EXPECT_EQ(b->west_jamb()->sprite()->position().y, -75.0f);
    EXPECT_EQ(b->west_jamb()->hitbox()->collision_layer(), CollisionLayers::HITBOX);
    EXPECT_EQ(b->west_jamb()->hitbox()->collision_mask(), CollisionLayers::PLAYER_SHOT);
    EXPECT_EQ(b->lintel()->position(), Vector2(7024, 160));
    EXPECT_EQ(b->lintel()->animation(), "idle");
    // The beam line exists from the start but has no points and no opacity, so nothing is drawn
    // until a beam is announced.
    EXPECT_TRUE(b->beam_line()->points().empty());
    EXPECT_EQ(b->beam_line()->default_color().a, 0.0f);
    EXPECT_EQ(b->beam_line()->z_index(), 1);
    EXPECT_FALSE(b->is_in_group(Groups::ENEMIES));
    EXPECT_FALSE(b->west_jamb()->is_in_group(Groups::ENEMIES));

    std::vector<FallingColumn*> deck = f.columns();
    ASSERT_EQ(deck.size(), 8u);
    for (size_t i = 0; i < deck.size(); ++i) {
        // A slab is three columns wide and placed by its centre, so slab i starts at column 427 +
        // 3i and sits 24 px further right. The first is at 427 * 16 + 24 = 6856. The 24 doorway
        // columns, 427 to 450, give exactly 8 slabs.
        EXPECT_EQ(deck[i]->position(), Vector2(static_cast<float>((427 + 3 * static_cast<int>(i)) * 16 + 24), 256));
        EXPECT_EQ(deck[i]->trigger_mode, FallingColumn::Trigger::SCRIPTED);
        EXPECT_EQ(deck[i]->ground_y, 304.0f);
        EXPECT_EQ(deck[i]->atlas, nullptr);
    }
    EXPECT_EQ(b->sweep_batch(), 3);
}

TEST(NistaDar, JambHitsFloorAtZeroAndFallOnce) {
    struct Row {
        const char* name;
        int max_hp;
        std::vector<int> hits;
        int hp;
        bool fallen;
        engine::Color tint;  // the sprite's colour once the hit flash is over
    };
    // The limits are strict: of 24 hit points, 16 is still whole and 15 is cracked, 8 is still
    // cracked and 7 is critical. A fallen jamb goes back to the WHOLE colour, since its fall
    // animation now shows its state. With 0 hit points it still stands at first, and falls when
    // hit.
    const Row rows[] = {
        {"two thirds is still whole", 24, {8}, 16, false, NistaDarJamb::WHOLE},
        {"below two thirds cracks", 24, {9}, 15, false, NistaDarJamb::CRACKED},
        {"a third is still cracked", 24, {16}, 8, false, NistaDarJamb::CRACKED},
        {"below a third is critical", 24, {17}, 7, false, NistaDarJamb::CRITICAL},
        {"overkill reports 0", 24, {30}, 0, true, NistaDarJamb::WHOLE},
        {"no hit points falls at the first hit", 0, {1}, 0, true, NistaDarJamb::WHOLE},
        {"a fallen jamb takes nothing more", 4, {4, 3}, 0, true, NistaDarJamb::WHOLE},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        GateFixture f;
        NistaDar* b = f.spawn(JsonValue{{"hp_per_jamb", r.max_hp}});
        NistaDarJamb* j = b->west_jamb();
        // Drops the damage line sent at spawn, so the counts below cover the hits alone.
        f.log.clear();
        // The answer is false even for the hit that fells the jamb, and for hits after that.
        for (int d : r.hits) EXPECT_FALSE(j->take_hit_ex(d, {}, HitKind::ARROW));
        EXPECT_EQ(j->hp(), r.hp);
        EXPECT_EQ(j->is_fallen(), r.fallen);
        EXPECT_EQ(f.count("nista_dar_jamb_fallen west (6816, 304)"), r.fallen ? 1 : 0);
        // In the row with hits 4 and 3, the first fells the jamb and the second must send nothing,
        // so one line is expected and not two.
        EXPECT_EQ(f.lines("warden_damaged").size(), r.fallen ? 1u : r.hits.size()) << "a fallen jamb sends nothing";
        EXPECT_EQ(f.lines("warden_died").size(), 0u) << "one jamb is not the gate";
        // Ten steps, about 0.17 s, let the hit flash end before the colour is compared.
        f.step(10);
        EXPECT_EQ(j->sprite()->modulate(), r.tint);
        if (r.fallen) {
            EXPECT_EQ(j->sprite()->animation(), "fall");
            EXPECT_FALSE(j->hitbox()->is_monitorable());
            j->set_glow(UiInk::GREEN);
            EXPECT_EQ(j->sprite()->modulate(), NistaDarJamb::WHOLE) << "a fallen jamb does not glow";
            EXPECT_TRUE(f.capture.contains(engine::strfmt("[nista_dar] jamb west fell -- 0/%d hp", r.max_hp)));
            EXPECT_TRUE(f.capture.contains("[nista_dar] west jamb down"));
        }
    }
}

TEST(NistaDar, BothJambsDownEndTheFightWithoutScoring) {
    GateFixture f;
    NistaDar* b = f.spawn(JsonValue{{"hp_per_jamb", 5}});
    // East falls first, which takes the total from 10 to 5. Clearing the log afterwards leaves
    // just the events of the west jamb, whose fall ends the fight.
    b->east_jamb()->take_hit(5);
    EXPECT_EQ(f.lines("nista_dar_jamb_fallen").size(), 1u);
    EXPECT_FALSE(b->is_dying());
    f.log.clear();
    b->west_jamb()->take_hit(2);
    // 4 damage against the remaining 3 is overkill: the total stops at 0 and the printed line says
    // 0/5. The order matters too: damage first, then the jamb's fall, then the boss's death.
    b->west_jamb()->take_hit(4);
    EXPECT_EQ(f.log,
              (std::vector<std::string>{"warden_damaged 3/10", "warden_damaged 0/10",
                                        "nista_dar_jamb_fallen west (6816, 304)", "warden_died (7016, 160)"}));
    EXPECT_TRUE(b->is_dying());
    EXPECT_TRUE(f.capture.contains("[nista_dar] jamb west hit for 4 -- 0/5 hp"));
    EXPECT_TRUE(f.capture.contains("[nista_dar] both jambs down -- the Ledger-Gate falls"));
    EXPECT_EQ(f.cues.back(), "warden_death");
    EXPECT_TRUE(b->beam_line()->points().empty());

    // The lintel sinks and fades, then the gate is gone; its deck stays.
    const float lintel_y = b->lintel()->position().y;
    // After 45 steps the gate must still exist, half sunk and faded; 30 more, 1.25 s in all, must
    // see it deleted. From then on b may not be used, so the last checks go through ref and the
    // fixture.
    f.step(45);
    ASSERT_TRUE(f.ref.is_valid());
    EXPECT_GT(b->lintel()->position().y, lintel_y);
    EXPECT_LT(b->lintel()->modulate().a, 1.0f);
    f.step(30);
    EXPECT_FALSE(f.ref.is_valid());
    EXPECT_EQ(f.columns().size(), 8u);
    EXPECT_EQ(f.count("warden_died (7016, 160)"), 1);
}

TEST(NistaDar, OneJambWithoutHitPointsDoesNotEndTheFightAlone) {
    GateFixture f;
    // With 0 hit points each, the total is 0 from the start, so it cannot tell whether the fight
    // is over. The end has to depend on both jambs having fallen.
    NistaDar* b = f.spawn(JsonValue{{"hp_per_jamb", 0}});
    b->west_jamb()->take_hit(1);
    EXPECT_FALSE(b->is_dying());
    EXPECT_EQ(f.lines("warden_died").size(), 0u);
    b->east_jamb()->take_hit(1);
    EXPECT_TRUE(b->is_dying());
    EXPECT_EQ(f.lines("warden_died").size(), 1u);
}

TEST(NistaDar, AttacksInTurnWithABreathAfterEach) {
    GateFixture f;
    NistaDar* b = f.spawn();
    std::vector<float> breaths;
    NistaDar::Phase was = b->phase();
    bool glowed = false;
    const int first = f.step_until([&] { return b->phase() != NistaDar::Phase::BREATH; });
    EXPECT_NEAR(first, 96, 1) << "1.6 s before the first attack";
    // Runs until the twelfth phase has been printed; the limit of 4000 steps ends the loop if the
    // cycle stalls.
    for (int i = 0; i < 4000 && f.phases().size() < 12; ++i) {
        f.step();
        // Looks for the step on which an attack gives way to BREATH, when the full pause must
        // still be left. The pause after spawning is not recorded, because was starts out as
        // BREATH.
        if (b->phase() == NistaDar::Phase::BREATH && was != NistaDar::Phase::BREATH)
            breaths.push_back(b->breath_left());
        if (b->is_flaring()) {
            const engine::Color c = b->west_jamb()->sprite()->modulate();
            // The colour is sampled on each step of a flare, and one match with either glow colour
            // is enough.
            glowed = glowed || c == UiInk::BONE || c == UiInk::GREEN;
        }
        was = b->phase();
    }
    // Sweep, beam and summon take turns while all three are available. Three sweeps use up the 8
    // slabs as 3, 3 and 2, and three summons are the limit, so after the ninth attack only the
    // beam is left.
    EXPECT_EQ(f.phases(),
              (std::vector<std::string>{"SWEEP", "BEAM", "SUMMON", "SWEEP", "BEAM", "SUMMON", "SWEEP", "BEAM", "SUMMON",
                                        "BEAM", "BEAM", "BEAM"}));
    EXPECT_TRUE(glowed) << "the jambs glow through a flare";
    ASSERT_GE(breaths.size(), 11u);
    for (float s : breaths) EXPECT_EQ(s, NistaDar::BREATH_TIME);

    // A slab is named by its middle column, so the one covering 427 to 429 is printed as 428.
    EXPECT_EQ(f.printed("[nista_dar] floor-sweep"),
              (std::vector<std::string>{
                  "[nista_dar] floor-sweep -- 3 column(s) [428, 431, 434], stagger 0.12s -- 5/8 segment(s) remain",
                  "[nista_dar] floor-sweep -- 3 column(s) [437, 440, 443], stagger 0.12s -- 2/8 segment(s) remain",
                  "[nista_dar] floor-sweep -- 2 column(s) [446, 449], stagger 0.12s -- 0/8 segment(s) remain"}));
    const std::vector<std::string> beams = f.printed("[nista_dar] lintel beam telegraphed");
    ASSERT_GE(beams.size(), 4u);
    EXPECT_EQ(beams[0], "[nista_dar] lintel beam telegraphed -- row 16 (deck height), 0.70s tell");
    // The fourth beam is the first of the beam-only run. With the deck gone it comes along row 18,
    // one above the ground, where it was at deck height before.
    EXPECT_EQ(beams[3], "[nista_dar] lintel beam telegraphed -- row 18 (ground hop), 0.70s tell");
    EXPECT_EQ(f.printed("[nista_dar] summon").back(), "[nista_dar] summon 3/3 -- 2 acolyte(s) through the doorway");
    EXPECT_EQ(f.summoned(), 6u);
    for (engine::Node* n : f.tree.nodes_in_group(boss_test::SUMMONED)) {
        // The two acolytes of a summon appear 20 px either side of the boss's x, 7016, and 4 px
        // above the ground line.
        const Vector2 p = dynamic_cast<engine::Node2D*>(n)->position();
        EXPECT_TRUE(p == Vector2(6996, 300) || p == Vector2(7036, 300));
    }
    int landed = 0;
    for (FallingColumn* c : f.columns()) landed += c->state() == FallingColumn::State::LANDED;
    EXPECT_EQ(landed, 8) << "every slab of the deck was swept";
}

TEST(NistaDar, ADoorwayTooNarrowForASlabOnlyBeamsAtTheGroundAndSummons) {
    GateFixture f;
    // Columns 102 and 103 make a doorway two wide, while a slab needs three, so there is no deck.
    // SWEEP must then be left out of the turn completely and not taken as an empty attack, and the
    // beam uses the ground row from the start.
    NistaDar* b = f.spawn(JsonValue::parse(R"({"jamb_west_col": 100, "doorway_cols": [102, 103]})"));
    EXPECT_EQ(b->deck_size(), 0);
    ASSERT_NE(f.step_until([&] { return f.phases().size() >= 8; }, 4000), -1);
    EXPECT_EQ(f.phases(),
              (std::vector<std::string>{"BEAM", "SUMMON", "BEAM", "SUMMON", "BEAM", "SUMMON", "BEAM", "BEAM"}));
    for (const std::string& line : f.printed("[nista_dar] lintel beam telegraphed"))
        EXPECT_EQ(line, "[nista_dar] lintel beam telegraphed -- row 18 (ground hop), 0.70s tell");
}

TEST(NistaDar, BeamKillsAtAnyXWithinNinePixelsOfItsLine) {
    struct Row {
        const char* name;
        Vector2 hero;
        bool dies;
    };
    // The first beam runs along the deck row: y 256, from x 6672 to 7360.
    const Row rows[] = {
        {"on the line inside the span", {7000, 256}, true},
        {"nine px below, far outside the span", {100, 265}, true},
        {"nine px above at the west end", {6672, 247}, true},
        {"ten px above", {7000, 246}, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        GateFixture f;
        NistaDar* b = f.spawn();
        ASSERT_NE(f.step_until([&] { return b->phase() == NistaDar::Phase::BEAM; }, 1000), -1);
        // The hero is added once the beam has been announced, so the sweep before it cannot touch
        // him and his position has no part in where the line is drawn.
        f.spawn_hero(r.hero);
        EXPECT_EQ(f.log.back(), "beam_telegraphed (6672, 256) (7360, 256)");
        EXPECT_EQ(f.cues.back(), "warden_sweep +2");
        EXPECT_EQ(b->beam_line()->points(), (std::vector<Vector2>{{6672, 256}, {7360, 256}}));

        // 20 steps are about 0.33 s of the 0.70 s tell, so the line is caught while still
        // charging. The 22 or so left fit well within the next limit of 60.
        f.step(20);
        EXPECT_GT(b->beam_line()->width(), 1.0f);
        EXPECT_GT(b->beam_line()->default_color().a, 0.35f) << "it brightens as it charges";
        ASSERT_NE(f.step_until([&] { return !f.lines("beam_fired").empty(); }, 60), -1);
        // Only the vertical distance decides. A hero at x 100 is thousands of pixels outside the
        // drawn span but dies at y 265, 9 px from the line, while one at y 246, 10 px away, lives.
        EXPECT_EQ(f.hero->deaths.size(), r.dies ? 1u : 0u);
        if (r.dies) {
            const auto& d = f.hero->deaths.front();
            EXPECT_EQ(d.tag, "nista_dar_beam");
            EXPECT_EQ(d.shieldable, Shieldable::YES);
            EXPECT_EQ(d.from, std::optional<Vector2>(r.hero)) << "from the hero's own position: never frontal";
            EXPECT_EQ(f.cues.back(), "enemy_cast");
        }
        // The line has to be cleared by the time the pause begins, or a spent beam would still be
        // on screen while no attack is running.
        ASSERT_NE(f.step_until([&] { return b->phase() == NistaDar::Phase::BREATH; }, 60), -1);
        EXPECT_TRUE(b->beam_line()->points().empty());
        EXPECT_EQ(b->breath_left(), NistaDar::BREATH_TIME);
    }
}

TEST(NistaDar, BeamFiresWithoutAHero) {
    // No hero is spawned, so the beam has nobody to measure against. It must still fire and go on
    // to BREATH, or the cycle would stop whenever the hero is absent.
    GateFixture f;
    NistaDar* b = f.spawn();
    ASSERT_NE(f.step_until([&] { return !f.lines("beam_fired").empty(); }, 1000), -1);
    EXPECT_TRUE(f.capture.contains("[nista_dar] lintel beam fired -- row 16"));
    ASSERT_NE(f.step_until([&] { return b->phase() == NistaDar::Phase::BREATH; }, 60), -1);
}
