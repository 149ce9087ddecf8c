/*
 * Checks the HUD from outside, through the two ways the game reaches it: signals on the event bus
 * and the text and visibility of the runner's labels. A signal's first effect is often checked
 * straight after the emit, while label changes and animations need stepped frames before they
 * show. Layout numbers are in the 480 x 270 canvas. Rules that are plain functions, such as the
 * score roll, the hit edge and the lit pips, are also run from tables of rows. Scenes are built
 * afresh inside the tests, but the current level belongs to LevelLoader and has to be put back by
 * hand.
 */
#include "src/ui/hud/hud.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/text/label.hpp"
#include "engine/text/text_template.hpp"
#include "engine/text/translation_server.hpp"
#include "engine/ui/panel.hpp"
#include "engine/ui/texture_rect.hpp"
#include "hud_scene.hpp"
#include "src/levels/level_data.hpp"
#include "src/levels/level_loader.hpp"
#include "src/ui/hud/arena_plate.hpp"
#include "src/ui/hud/banner_plate.hpp"
#include "src/ui/hud/boss_card.hpp"
#include "src/ui/hud/column_plate.hpp"
#include "src/ui/hud/combo_meter.hpp"
#include "src/ui/hud/hit_edges.hpp"
#include "src/ui/hud/loadout_plate.hpp"
#include "src/ui/hud/promo_card.hpp"
#include "src/ui/hud/reticle.hpp"
#include "src/ui/hud/score_plate.hpp"
#include "src/ui/hud/score_popups.hpp"
#include "src/ui/hud/warden_plate.hpp"
#include "src/ui/lib/ui_text.hpp"
#include "src/ui/lib/ui_ink.hpp"

using hud_test::HudScene;

// No frame is stepped here, so the HUD must take the labels over as it enters the tree. The banner
// is made transparent instead of hidden because its visibility is the runner's signal for when the
// HUD's own banner shows.
TEST(Hud, HidesTheRunnerLabelsAndLeavesTheBannerVisibilityAlone) {
    HudScene s;
    EXPECT_FALSE(s.score_label->is_visible());
    EXPECT_FALSE(s.loadout_label->is_visible());
    EXPECT_FALSE(s.column_label->is_visible());
    EXPECT_FLOAT_EQ(s.banner->modulate().a, 0.0f);
    EXPECT_FALSE(s.banner->is_visible());  // the runner's own state, untouched
    EXPECT_EQ(s.hud->score()->digits()->text(), "000000");
}

TEST(Hud, WorksWithoutAnyRunnerLabel) {
    HudScene s({}, false);
    // The score climbs instead of jumping, so thirty frames are given for it to arrive at 40.
    s.bus().score_changed.emit(40);
    s.frames(30);
    EXPECT_EQ(s.hud->score()->shown_score(), 40);
    EXPECT_FALSE(s.hud->banner()->is_shown());
}

// The plate needs both a text and a visible label. The alpha is read twice: below 0.5 soon after
// the start, then at 1 once the fade has had 0.3 s.
TEST(Hud, MirrorsTheBannerWithAFadeInOnEveryNewText) {
    HudScene s;
    s.banner->set_text("THE GATE FALLS");
    s.frames(1);
    EXPECT_FALSE(s.hud->banner()->is_shown()) << "text alone, while the runner keeps it hidden";
    s.banner->show();
    s.frames(2);
    ASSERT_TRUE(s.hud->banner()->is_shown());
    EXPECT_EQ(s.hud->banner()->text()->text(), "THE GATE FALLS");
    EXPECT_LT(s.hud->banner()->modulate().a, 0.5f);
    s.seconds(0.3);
    EXPECT_FLOAT_EQ(s.hud->banner()->modulate().a, 1.0f);
    // In the top band, clear of the plates and of the play area's middle.
    EXPECT_LE(s.hud->banner()->position().y + s.hud->banner()->size().y, 270.0f * Hud::BANNER_BAND);

    // The label stays visible throughout, so the changed text is the sole cause of the second
    // fade.
    s.banner->set_text("COLUMN SPENT");
    s.frames(2);
    EXPECT_EQ(s.hud->banner()->text()->text(), "COLUMN SPENT");
    EXPECT_LT(s.hud->banner()->modulate().a, 0.5f) << "a new text fades in again";

    // Hiding has no fade out: one frame later the plate is gone.
    s.banner->hide();
    s.frames(1);
    EXPECT_FALSE(s.hud->banner()->is_visible());
}

// Three hundred letters in 470 px would leave about 1.6 px for each, so shrinking cannot be
// enough. The font stops at size 8 and the plate's width stays capped at the canvas less 10 px.
TEST(Hud, AWideBannerShrinksAndIsClippedInsideTheCanvas) {
    HudScene s;
    s.banner->set_text(std::string(300, 'W'));
    s.banner->show();
    s.frames(1);
    EXPECT_LE(s.hud->banner()->size().x, 480.0f - 10.0f);
    EXPECT_EQ(int(s.hud->banner()->text()->font_size()), 8);
}

TEST(Hud, ABannerKeepsClearOfThePromotionCardAndThePlates) {
    HudScene s;
    s.bus().promoted.emit("GAMEPLAY_COLUMN_WIDARNA_NAME", "guard", "GAMEPLAY_COLUMN_WIDARNA_PASSIVE");
    // Lets the promotion card slide in first, so the banner is tested against a card that already
    // takes up room.
    s.seconds(0.3);
    engine::Panel* card = s.hud->promo();
    ASSERT_TRUE(card->is_visible());
    s.banner->set_text(std::string(30, 'M'));
    s.banner->show();
    s.frames(1);
    // Positions are compared as they stand, without the parents' offsets, so this works for
    // controls placed in the same parent space.
    auto rect = [](const engine::Control* c) { return engine::Rect2{c->position(), c->size()}; };
    const engine::Rect2 banner = rect(s.hud->banner());
    for (const engine::Control* plate :
         {static_cast<const engine::Control*>(card), static_cast<const engine::Control*>(s.hud->column()),
          static_cast<const engine::Control*>(s.hud->loadout()), static_cast<const engine::Control*>(s.hud->score())})
        EXPECT_FALSE(banner.intersects(rect(plate))) << plate->name();
}

// The count comes from the text of the runner's label. A text without a readable count keeps the
// last good one, here 8, while 0 is a real count and must not be mistaken for a failed read.
TEST(Hud, ColumnRebuildsOnlyWhenTheCountOrTheFrontChanges) {
    struct Row {
        const char* name;
        const char* label;
        int hero_index;
        bool rebuilds;
        int alive;
    };
    const Row rows[] = {
        {"unchanged", "COLUMN 8/8", 0, false, 8},
        {"one word", "COLUMN", 0, false, 8},
        {"empty", "", 0, false, 8},
        {"not a number", "COLUMN x/8", 0, false, 8},
        {"a death", "COLUMN 7/8", 0, true, 7},
        {"spent", "COLUMN 0/8", 0, true, 0},
        {"a new front", "COLUMN 8/8", 3, true, 8},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        HudScene s;
        s.frames(1);
        // The first build has already been counted by now, so the test compares against this
        // number and not against zero.
        int before = s.hud->column()->rebuilds();
        s.game_state->set_hero_index(r.hero_index);
        s.column_label->set_text(r.label);
        // Three frames instead of one: a plate that rebuilt on every frame would show a difference
        // of 3, not 1.
        s.frames(3);
        EXPECT_EQ(s.hud->column()->rebuilds() - before, r.rebuilds ? 1 : 0);
        EXPECT_EQ(s.hud->column()->alive(), r.alive);
        EXPECT_EQ(s.hud->column()->portrait_member(0), std::string(GameState::COLUMN[size_t(r.hero_index)].id));
        // Portraits start at the hero in front and wrap round the column: with hero index 3, slot
        // 7 holds member (3 + 7) % 8 = 2.
        EXPECT_EQ(s.hud->column()->portrait_member(7),
                  std::string(GameState::COLUMN[size_t((r.hero_index + 7) % 8)].id));
        // The lost are counted from the back: at 7/8 slots 0 to 6 are alive and slot 7 is not.
        for (int i = 0; i < 8; ++i) EXPECT_EQ(s.hud->column()->portrait_alive(i), i < r.alive) << i;
    }
}

TEST(Hud, ASpentColumnStopsTheFrontPulse) {
    HudScene s;
    s.column_label->set_text("COLUMN 0/8");
    s.frames(1);
    // Forty frames are about 0.67 s, longer than the 0.45 s the live case below is timed by, so a
    // pulse still running would be caught on the way.
    for (int i = 0; i < 40; ++i) {
        s.frames(1);
        EXPECT_FLOAT_EQ(s.hud->column()->portrait(0)->modulate().g, 1.0f);
    }
    HudScene live;
    // Half of 0.45 s, where the tint is well away from white. Blue is read because the pulse
    // toward GOLD_LIGHT lowers it.
    live.seconds(0.45 / 2);
    EXPECT_LT(live.hud->column()->portrait(0)->modulate().b, 0.99f) << "a live front pulses toward GOLD_LIGHT";
}

// At 6/8 slots 0 to 5 are alive, so slot 6 is the first one lost. Its tint is a passing one: half
// a second later the modulate is back to white.
TEST(Hud, TheLostPortraitStartsBoneTinted) {
    HudScene s;
    s.column_label->set_text("COLUMN 6/8");
    s.frames(1);
    EXPECT_NEAR(s.hud->column()->portrait(6)->modulate().r, UiInk::BONE.r, 1e-4);
    EXPECT_NEAR(s.hud->column()->portrait(6)->modulate().b, UiInk::BONE.b, 1e-4);
    s.seconds(0.5);
    EXPECT_FLOAT_EQ(s.hud->column()->portrait(6)->modulate().r, 1.0f);
}

// The first checks run before any event and fix the starting state: the bow, with the endless
// glyph in place of a number, and no shield. The glyph and the ammo number take turns, so a weapon
// change has to switch both.
TEST(Hud, LoadoutPlateFollowsItsEvents) {
    HudScene s;
    EXPECT_TRUE(s.hud->loadout()->endless_glyph()->is_visible());
    EXPECT_FALSE(s.hud->loadout()->ammo()->is_visible());
    EXPECT_EQ(s.hud->loadout()->weapon_name()->key(), "GAMEPLAY_WEAPON_BOW");
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(s.hud->loadout()->shield_pip(i)->is_visible());

    s.bus().weapon_changed.emit("spara", 3);
    EXPECT_EQ(s.hud->loadout()->weapon_name()->key(), "GAMEPLAY_WEAPON_SPARA");
    EXPECT_TRUE(s.hud->loadout()->ammo()->is_visible());
    EXPECT_EQ(s.hud->loadout()->ammo()->text(), "3");
    EXPECT_FALSE(s.hud->loadout()->endless_glyph()->is_visible());

    struct Row {
        int pots;
        int icons;
        const char* extra;  // null: the extra label hides
    };
    // The rows run in order on one scene, and the last one matters afterwards: it leaves two pots,
    // from which the shield pips below get their positions, 27, 33 and 39. Going from 7 down to 2
    // also shows that surplus icons and the "+2" are cleared again.
    const Row rows[] = {{0, 0, nullptr}, {5, 5, nullptr}, {6, 5, "+1"}, {7, 5, "+2"}, {2, 2, nullptr}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.pots);
        s.bus().grenades_changed.emit(r.pots);
        int shown = 0;
        for (int i = 0; i < LoadoutPlate::POT_ICONS_MAX; ++i)
            shown += s.hud->loadout()->pot_icon(i)->is_visible() ? 1 : 0;
        EXPECT_EQ(shown, r.icons);
        EXPECT_EQ(s.hud->loadout()->extra_pots()->is_visible(), r.extra != nullptr);
        if (r.extra) {
            EXPECT_EQ(s.hud->loadout()->extra_pots()->text(), r.extra);
        }
    }

    // The pips stand for the shield as a whole: a value of 2 shows all three.
    s.bus().shield_changed.emit(2);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(s.hud->loadout()->shield_pip(i)->is_visible());
        // After two pot icons (5 + 8 x 2) the pen moves on 6; pips every 6 px.
        EXPECT_FLOAT_EQ(s.hud->loadout()->shield_pip(i)->position().x, 5.0f + 16.0f + 6.0f + 6.0f * float(i));
    }
    s.bus().shield_changed.emit(0);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(s.hud->loadout()->shield_pip(i)->is_visible());
    // The expected place is worked out from the column plate's own height, so the check still
    // holds if that height changes.
    EXPECT_FLOAT_EQ(s.hud->loadout()->position().y, ColumnPlate::COLUMN_HOME.y + s.hud->column()->size().y)
        << "flush under the column plate";
}

TEST(Hud, ScoreRollsUpAndDropsAtOnce) {
    struct Row {
        const char* name;
        int shown, target;
        int after;
    };
    // clang-format off
    const Row rows[] = {
        {"a rise of 1000 adds 83", 0, 1000, 83},
        {"the last points one a frame", 990, 1000, 991},
        {"a lower total at once", 500, 100, 100},
        {"reached", 70, 70, 70},
        {"never past the target", 999, 1000, 1000},
    };
    // clang-format on
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // One frame covers a twelfth of a gap of 1000, rounded down: 1000 / 12 gives 83. A gap of
        // 10 would round to nothing that way, yet the score must still move, so it goes up by 1.
        EXPECT_EQ(ScorePlate::roll_step(r.shown, r.target, 1.0 / 60.0), r.after);
    }

    HudScene s;
    s.bus().score_changed.emit(1000);
    s.frames(1);
    EXPECT_EQ(s.hud->score()->digits()->text(), "000083");
    // The digits are gold while the number is rolling and go back to parchment when it arrives.
    EXPECT_EQ(s.hud->score()->digits()->color(), UiInk::GOLD_LIGHT);
    s.seconds(3);
    EXPECT_EQ(s.hud->score()->digits()->text(), "001000");
    EXPECT_EQ(s.hud->score()->digits()->color(), UiInk::PARCHMENT);
    // Seven digits outgrow the six the score is padded to. The plate must grow leftwards, because
    // its right edge stays 5 px from the canvas edge, at 475.
    s.bus().score_changed.emit(1234567);
    s.seconds(5);
    EXPECT_EQ(s.hud->score()->digits()->text(), "1234567");
    const engine::Panel* plate = s.hud->score();
    EXPECT_GE(plate->size().x, UiText::width(s.hud->score()->digits()) + 10.0f) << "the plate widened";
    EXPECT_FLOAT_EQ(plate->position().x + plate->size().x, std::round(480.0f - 5.0f));
}

// With touch on, the gap at the right is 22 px instead of the 5 px checked in the score test
// above.
TEST(Hud, ScorePlateKeepsClearOfTheTouchControls) {
    HudScene s({"--fake-touch"});
    const engine::Panel* plate = s.hud->score();
    EXPECT_FLOAT_EQ(480.0f - (plate->position().x + plate->size().x), 22.0f);
}

TEST(Hud, ComboMeterShowsForChainsOfTwoOrMore) {
    HudScene s;
    // The first argument is the length of the chain and the second the multiplier. A chain of one
    // stays hidden.
    s.bus().combo_changed.emit(1, 1);
    s.seconds(0.2);
    EXPECT_FALSE(s.hud->combo()->is_shown());
    EXPECT_FLOAT_EQ(s.hud->combo()->modulate().a, 0.0f);

    s.bus().combo_changed.emit(3, 2);
    EXPECT_TRUE(s.hud->combo()->is_shown());
    EXPECT_EQ(s.hud->combo()->mult()->text(), "\u00D72");
    // Read before any frame is stepped: the punch sets the scale at once and the following frames
    // ease it back to 1.
    EXPECT_FLOAT_EQ(s.hud->combo()->scale().x, 1.35f);
    s.seconds(0.3);
    EXPECT_FLOAT_EQ(s.hud->combo()->modulate().a, 1.0f);
    EXPECT_NEAR(s.hud->combo()->scale().x, 1.0f, 1e-4);

    s.bus().combo_changed.emit(0, 1);  // the chain broke
    // is_shown() gives the meter's state and the alpha what is seen of it, so both are checked
    // once the fade out has had its time.
    s.seconds(0.35);
    EXPECT_FALSE(s.hud->combo()->is_shown());
    EXPECT_FLOAT_EQ(s.hud->combo()->modulate().a, 0.0f);

    s.bus().combo_changed.emit(2, 2);
    EXPECT_FLOAT_EQ(s.hud->combo()->scale().x, 1.35f) << "shown again with a punch";
    s.seconds(0.2);
    // The chain of two is still alive here, so it is the end of the mission that takes the meter
    // down.
    s.bus().mission_won.emit();
    s.seconds(0.35);
    EXPECT_FALSE(s.hud->combo()->is_shown());
    EXPECT_FLOAT_EQ(s.hud->combo()->modulate().a, 0.0f);
}

// Popups take their label slots in turn, which is why the second one is looked for in slot 1. The
// kill worth 0 must not use up a slot, so next_slot() stays at 2.
TEST(Hud, StyleBonusAndKillsRaisePopups) {
    HudScene s;
    s.bus().style_bonus.emit("sagaris", 50, engine::Vector2{100, 100});
    EXPECT_EQ(s.hud->popups()->label(0)->text(),
              "+50 " + engine::TranslationServer::instance().translate("UI_STYLE_SAGARIS"));
    EXPECT_EQ(s.hud->popups()->label(0)->color(), UiInk::GOLD);
    s.bus().enemy_killed_by.emit(100, "arrow", engine::Vector2{100, 100});
    EXPECT_EQ(s.hud->popups()->label(1)->text(), "+100");
    EXPECT_EQ(s.hud->popups()->label(1)->color(), UiInk::SAFFRON);
    s.bus().enemy_killed_by.emit(0, "env", engine::Vector2{100, 100});
    EXPECT_EQ(s.hud->popups()->next_slot(), 2) << "no popup for a kill worth nothing";
}

// The direction runs from the source to the hero, so the edge to light is the one it points away
// from: {-1, 0} is a push to the left, from a source on the right. Y grows downwards, so {0, 1}
// comes from above. On an exact diagonal the side edge wins over the top.
TEST(Hud, HitEdgeFlashesTowardTheSource) {
    const float diag = std::sqrt(0.5f);
    struct Row {
        const char* name;
        engine::Vector2 from_dir;  // source -> hero
        HitEdges::Edge edge;
    };
    const Row rows[] = {
        {"source to the right", {-1, 0}, HitEdges::Edge::RIGHT},
        {"source to the left", {1, 0}, HitEdges::Edge::LEFT},
        {"source straight above", {0, 1}, HitEdges::Edge::TOP},
        {"source below", {0, -1}, HitEdges::Edge::BOTTOM},
        {"exactly 45 degrees above right", {-diag, diag}, HitEdges::Edge::RIGHT},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(HitEdges::edge_for_hit(r.from_dir), r.edge);
        HudScene s;
        s.bus().player_hit.emit("acolyte", r.from_dir);
        s.frames(4);  // past the 0.05 s rise
        // All four edges are read, so a flash on a wrong edge fails the test as well as a missing
        // one.
        for (int e = 0; e < 4; ++e) {
            float a = s.hud->hit_edges().edge(HitEdges::Edge(e))->modulate().a;
            if (HitEdges::Edge(e) == r.edge) {
                EXPECT_GT(a, 0.5f);
            } else {
                EXPECT_FLOAT_EQ(a, 0.0f);
            }
        }
        s.seconds(0.4);
        EXPECT_FLOAT_EQ(s.hud->hit_edges().edge(r.edge)->modulate().a, 0.0f);
    }
}

// The strips are 56 px deep and end at the far sides of the canvas: 480 - 56 = 424 for the right
// one and 270 - 56 = 214 for the bottom one.
TEST(Hud, HitEdgesStretchToTheCanvas) {
    HudScene s;
    EXPECT_EQ(s.hud->hit_edges().edge(HitEdges::Edge::RIGHT)->rect(), engine::Rect2(424, 0, 56, 270));
    EXPECT_EQ(s.hud->hit_edges().edge(HitEdges::Edge::BOTTOM)->rect(), engine::Rect2(0, 214, 480, 56));
}

TEST(Hud, ReticleFollowsTheAimForThreeSeconds) {
    // The aim alone is not enough: the reticle is placed around the player, and this scene has
    // none.
    HudScene none;
    none.bus().aim_changed.emit(engine::Vector2{1, 0});
    none.frames(5);
    EXPECT_FALSE(none.hud->reticle()->is_visible()) << "no player, no reticle";

    HudScene s;
    s.add_player({100, 100});
    s.bus().aim_changed.emit(engine::Vector2{0, -1});
    s.frames(1);
    engine::TextureRect* r = s.hud->reticle();
    ASSERT_TRUE(r->is_visible());
    // Centre 40 px above the hero; the 17-px image's corner rounded.
    EXPECT_EQ(r->position(), engine::Vector2(std::round(100 - 8.5f), std::round(60 - 8.5f)));
    EXPECT_FLOAT_EQ(r->modulate().a, 1.0f);
    // Together with the frame already stepped this makes 2.8 s since the aim changed. The fade
    // runs from 2.6 s to 3 s, so the alpha is halfway. The next 0.25 s lead to 3.05 s, past the
    // end.
    s.seconds(2.8 - 1.0 / 60.0);
    EXPECT_NEAR(r->modulate().a, 0.5f, 0.03f) << "fades over its last 0.4 s";
    s.seconds(0.25);
    EXPECT_FALSE(r->is_visible());
}

TEST(Hud, WardenPips) {
    struct Row {
        int hp, max_hp, total, lit;
    };
    // A sliver of health still lights a pip: 1 of 26 over 20 pips is 0.77, shown as 1. Health
    // below zero counts as none.
    const Row rows[] = {{26, 26, 20, 20}, {13, 26, 20, 10}, {1, 26, 20, 1},
                        {0, 3, 3, 0},     {3, 3, 3, 3},     {-4, 26, 20, 0}};
    for (const Row& r : rows)
        EXPECT_EQ(WardenPlate::warden_lit(r.hp, r.max_hp, r.total), r.lit) << r.hp << "/" << r.max_hp;

    HudScene s;
    // The plate has to set itself up from this event alone, taking one pip for each of the 3
    // points of full health.
    s.bus().warden_damaged.emit(2, 3);  // the gate boss: no warden_spawned first
    EXPECT_EQ(s.hud->warden()->pip_total(), 3);
    EXPECT_EQ(s.hud->warden()->lit_pips(), 2);
    s.bus().warden_died.emit(engine::Vector2{});
    s.seconds(0.7);
    EXPECT_FALSE(s.hud->warden()->is_visible());
    EXPECT_FLOAT_EQ(s.hud->warden()->modulate().r, 1.0f) << "nothing flashed";
}

// The arena counter is brought up first, to show that the warden's entrance puts it away. The card
// and the plate then part ways: the card leaves after its time, the plate stays for the fight.
TEST(Hud, WardenEntranceShowsThePlateAndCard) {
    HudScene s;
    s.bus().arena_started.emit(6);
    EXPECT_TRUE(s.hud->arena()->is_visible());
    s.bus().boss_spawned.emit("warden", engine::Vector2{});
    s.bus().warden_spawned.emit(engine::Vector2{});
    EXPECT_FALSE(s.hud->arena()->is_visible());
    EXPECT_TRUE(s.hud->warden()->is_visible());
    EXPECT_TRUE(s.hud->boss_card()->is_visible());
    EXPECT_EQ(s.hud->boss_card()->size(), engine::Vector2(56 + 10, 64 + 10)) << "the packaged warden art and its pad";
    s.seconds(2.2);
    EXPECT_FALSE(s.hud->boss_card()->is_visible()) << "2.12 s per appearance";
    EXPECT_FLOAT_EQ(s.hud->warden()->modulate().a, 1.0f);
}

// Every boss fights under the name its level's record gives it, over its bar: a catalogue key
// is translated, a name no catalogue knows is shown as written, a record without one gives
// the plain title; the gate boss, which never sends warden_spawned, has its plate too.
TEST(Hud, TheBossPlateCarriesTheNameOfTheLevelsBoss) {
    struct Row {
        const char* boss_id;
        const char* name;  // the record's; nullptr: a record without one
        const char* title;
    };
    const Row rows[] = {
        {"warden", "GAMEPLAY_BOSS_N02_NAME", "THE WARDEN OF THE HAMUN FIRE"},
        {"nista_dar", "GAMEPLAY_BOSS_N05_NAME", "THE LEDGER-GATE OF MAKRAN"},
        {"warden", "The Warden of the Downloaded Hill", "The Warden of the Downloaded Hill"},
        {"nista_dar", nullptr, "WARDEN"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.boss_id) + " " + (r.name ? r.name : "(no name)"));
        auto level = std::make_shared<LevelData>();
        // An empty object, so a row without a name leaves the key out altogether instead of
        // storing an empty value.
        level->boss = engine::JsonValue::object();
        if (r.name) level->boss["name"] = r.name;
        LevelLoader::set_current(level);
        HudScene s;
        // Measured before the boss appears, as the width to compare with once the title is set.
        const float plain = s.hud->warden()->size().x;
        s.bus().boss_spawned.emit(r.boss_id, engine::Vector2{});
        EXPECT_TRUE(s.hud->warden()->is_visible());
        EXPECT_EQ(s.hud->warden()->title()->text(), r.title);
        if (r.name) {
            EXPECT_GT(s.hud->warden()->size().x, plain) << "the plate grows to its title";
        }
        // The level is shared with the tests that follow. The checks above are EXPECTs, which do
        // not leave the test, so this line is reached even when one of them fails.
        LevelLoader::set_current(nullptr);
    }
}

// The whole list of pulses is compared, so both an extra pulse and a wrong length fail, and an
// empty list means that nothing may be felt. A melee kill shakes the device where an arrow kill
// does not.
TEST(Hud, VibratesThroughTheHandheldVibrator) {
    struct Row {
        const char* name;
        std::function<void(Events&)> fire;
        std::vector<int> felt;
    };
    // clang-format off
    const Row rows[] = {
        {"a melee kill", [](Events& e) { e.enemy_killed_by.emit(100, "melee", {}); }, {30}},
        {"an arrow kill", [](Events& e) { e.enemy_killed_by.emit(100, "arrow", {}); }, {}},
        {"a hit", [](Events& e) { e.player_hit.emit("acolyte", {1, 0}); }, {30}},
        {"a death", [](Events& e) { e.player_died.emit(); }, {60}},
        {"a warden phase", [](Events& e) { e.warden_phase.emit(2, {}); }, {90}},
        {"a blink (phase 0)", [](Events& e) { e.warden_phase.emit(0, {}); }, {}},
    };
    // clang-format on
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        HudScene s;
        // Installed after the HUD was built, so the HUD must reach the vibrator at the time of the
        // event and not keep an earlier one.
        auto& vibrator = s.install_vibrator();
        r.fire(s.bus());
        EXPECT_EQ(vibrator.felt, r.felt);
    }
}

TEST(Hud, PhaseNumerals) {
    HudScene s;
    s.bus().warden_phase.emit(3, {});
    EXPECT_TRUE(s.hud->warden()->phase_numeral()->is_visible_in_tree() || s.hud->warden()->phase_numeral()->parent());
    EXPECT_EQ(s.hud->warden()->phase_numeral()->text(), "III");
    s.bus().warden_phase.emit(0, {});
    // Phase 0 hides the node that holds the numeral, so the parent is the one to ask.
    EXPECT_FALSE(dynamic_cast<engine::CanvasItem*>(s.hud->warden()->phase_numeral()->parent())->is_visible());
}

TEST(Hud, ASecondPromotionRestartsTheSlideFromOffScreen) {
    HudScene s;
    s.bus().promoted.emit("GAMEPLAY_COLUMN_WIDARNA_NAME", "guard", "GAMEPLAY_COLUMN_WIDARNA_PASSIVE");
    s.seconds(1.0);
    EXPECT_FLOAT_EQ(s.hud->promo()->position().x, PromoCard::PROMO_LEFT);
    s.bus().promoted.emit("GAMEPLAY_COLUMN_SPITAMA_NAME", "pots", "GAMEPLAY_COLUMN_SPITAMA_PASSIVE");
    // No frame has passed since the second event: the card must jump back by its full width at
    // once, not slide on from where it rested.
    EXPECT_FLOAT_EQ(s.hud->promo()->position().x, -s.hud->promo()->size().x);
    // Three seconds after the first promotion and two after the second. Left running, the first
    // card's slide out would have hidden the new one by now.
    s.seconds(2.0);
    EXPECT_TRUE(s.hud->promo()->is_visible()) << "the first slide-out was stopped";
    s.seconds(0.4);
    EXPECT_FALSE(s.hud->promo()->is_visible());
}

// The shake is caught in motion after three frames. It must then end exactly at home, since an
// offset left over would add up with further deaths.
TEST(Hud, ColumnPlateShakesHomeOnADeath) {
    HudScene s;
    s.bus().player_died.emit();
    s.frames(3);
    EXPECT_NE(s.hud->column()->position().x, ColumnPlate::COLUMN_HOME.x);
    s.seconds(0.3);
    EXPECT_FLOAT_EQ(s.hud->column()->position().x, ColumnPlate::COLUMN_HOME.x);
}

TEST(Hud, ArenaDriveCountsDownOnTheBus) {
    HudScene s({"--qa-screen=arena"});
    std::vector<int> heard;
    // Both signals write to one list, which checks their order as well as their values. They are
    // connected before the first frame, so the opening 6 is not missed.
    s.bus().arena_started.connect(s.root, [&](int total) { heard.push_back(total); });
    s.bus().arena_progress.connect(s.root, [&](int left) { heard.push_back(left); });
    s.tree.set_paused(true);  // the drive's delays keep running while paused
    // The 6 arrives while the tree is paused, which shows that the drive's delay does not wait for
    // the pause to end.
    s.seconds(2.0 + 0.1);
    EXPECT_EQ(heard, std::vector<int>({6}));
    s.tree.set_paused(false);
    s.seconds(4.0);
    EXPECT_EQ(heard, std::vector<int>({6, 5, 4, 3, 2, 1}));
    // The expected text is built from the same catalogue entry, so the test depends on the number
    // and not on the wording.
    EXPECT_EQ(s.hud->arena()->text()->text(),
              engine::fill_template(engine::TranslationServer::instance().translate("UI_ARENA_COUNTER"), {"1"}));
}

TEST(Hud, CheckpointTintsThePlatesAndBanksAPopup) {
    HudScene s;
    s.bus().checkpoint_reached.emit(engine::Vector2{50, 50});
    EXPECT_EQ(s.hud->popups()->label(0)->text(), engine::TranslationServer::instance().translate("UI_PROGRESS_BANKED"));
    // Eleven frames, close to the peak of the tint. Blue is the channel to watch, as GOLD_LIGHT
    // differs from white there, and it must be back at 1 once the tint has faded.
    s.seconds(0.18);
    EXPECT_NEAR(s.hud->score()->modulate().b, UiInk::GOLD_LIGHT.b, 0.02);
    s.seconds(0.6);
    EXPECT_FLOAT_EQ(s.hud->score()->modulate().b, 1.0f);
}
