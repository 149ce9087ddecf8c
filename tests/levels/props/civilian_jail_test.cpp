/*
 * Opens jails and kennels by arrows or melee and follows what comes out. Three arrows or one melee
 * hit open them; the other kinds tried here are refused. A civilian's release then runs on a
 * timeline: event, gift and sound at once, then a performance, a run to the left and the end of
 * the node, while a kennel ends soon after its own event. The tests read the scene's event, drop
 * and cue lists between measured runs of steps, so changing one run moves the later checks along
 * the timeline.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/area_2d.hpp"
#include "engine/render/animated_sprite_2d.hpp"
#include "engine/render/line_2d.hpp"
#include "engine/render/polygon_2d.hpp"
#include "prop_fixture.hpp"
#include "src/actors/pickups/pickup.hpp"
#include "src/fx/kit/one_shot_fx.hpp"
#include "src/levels/props/civilian_jail.hpp"
#include "src/ui/lib/ui_ink.hpp"

using namespace prop_test;

namespace {

// Kind and gift are set before the jail is added, because adding it already sends the captive_type
// event that names the kind.
CivilianJail* place_jail(PropScene& s, std::string kind, std::string gift = "pots", Vector2 at = {300, 224}) {
    auto jail = std::make_unique<CivilianJail>();
    jail->kind = std::move(kind);
    jail->gift = std::move(gift);
    return s.add(std::move(jail), at);
}

}  // namespace

TEST(CivilianJail, ThreeArrowsOrOneMeleeOpenIt) {
    struct Row {
        const char* name;
        const char* kind;
        std::vector<HitKind> hits;
        int arrows;
        bool open;
    };
    // clang-format off
    const Row rows[] = {
        {"two arrows leave it shut", "dancer", {HitKind::ARROW, HitKind::ARROW}, 2, false},
        {"the third arrow opens it", "dancer", {HitKind::ARROW, HitKind::ARROW, HitKind::ARROW}, 3, true},
        {"melee opens at once", "poet", {HitKind::MELEE}, 0, true},
        {"melee after two arrows", "poet", {HitKind::ARROW, HitKind::ARROW, HitKind::MELEE}, 2, true},
        {"a kennel by three arrows", "shepherd", {HitKind::ARROW, HitKind::ARROW, HitKind::ARROW}, 3, true},
        {"a kennel by melee", "shepherd", {HitKind::MELEE}, 0, true},
        {"blasts, flames, the scythe and water neither count nor open", "singer",
         {HitKind::BLAST, HitKind::FIRE, HitKind::TRAMPLE, HitKind::WATERHAMMER}, 0, false},
    };
    // clang-format on
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        PropScene s;
        CivilianJail* jail = place_jail(s, r.kind);
        for (HitKind k : r.hits) {
            const bool counts = k == HitKind::ARROW || k == HitKind::MELEE;
            // take_hit_ex returns true for a refused hit, hence the negation: arrows and melee
            // must give false.
            EXPECT_EQ(jail->take_hit_ex(1, {}, k), !counts) << hit_kind_id(k);
        }
        // Melee opens the jail without adding to the tally, so two arrows and a melee hit still
        // count 2.
        EXPECT_EQ(jail->arrows_taken(), r.arrows);
        EXPECT_EQ(jail->is_freed(), r.open);
        // The marks fill from the first: after two arrows, marks 1 and 2 are gold and mark 3 is
        // ash.
        for (int n = 1; n <= 3; ++n)
            EXPECT_EQ(jail->tally(n)->default_color(), n <= r.arrows ? UiInk::GOLD : UiInk::ASH) << "mark " << n;
        // Each hit leaves a spark except a closing melee hit: arrow, arrow, melee gives 3 - 1 = 2,
        // and the four refused kinds give 4.
        EXPECT_EQ(s.count<OneShotFX>(),
                  static_cast<int>(r.hits.size()) - (!r.hits.empty() && r.hits.back() == HitKind::MELEE ? 1 : 0))
            << "a spark for each arrow and each refusal";
        // The plain hit carries no kind. Its damage of 5 exceeds the three arrows needed, yet it
        // must not move the tally.
        jail->take_hit(5);  // a pool or a column
        EXPECT_EQ(jail->arrows_taken(), r.arrows);
    }
}

TEST(CivilianJail, ACivilianIsFreedGivesItsGiftPerformsAndRunsLeft) {
    struct Row {
        const char* kind;
        bool spins;
    };
    for (const Row& r : {Row{"dancer", true}, Row{"acrobat", true}, Row{"poet", false}, Row{"musician", false}}) {
        SCOPED_TRACE(r.kind);
        PropScene s;
        CivilianJail* jail = place_jail(s, r.kind, "spara");
        engine::Ref<CivilianJail> ref(jail);
        EXPECT_EQ(s.heard, std::vector<std::string>{std::string("captive_type ") + r.kind + " (300,224)"});
        // Dropping the placement event lets the size checks below count only what the release
        // sends.
        s.heard.clear();
        jail->take_hit_ex(1, {}, HitKind::MELEE);
        EXPECT_EQ(s.heard, std::vector<std::string>{std::string("civilian_freed ") + r.kind + " (300,224)"});
        // The gift appears 14 px right of the jail's origin and 20 px above it: 300 + 14 and 224 -
        // 20.
        EXPECT_EQ(s.drops, (std::vector<PropKit::Drop>{{"spara", {314, 204}, {0, 0}}}));
        EXPECT_EQ(s.cues, (std::vector<PropKit::Cue>{{"captive_freed", 2.0f, 1.0f, 0.0f}}));

        s.step(13);  // 0.217 s: the bars are still opening
        EXPECT_EQ(s.heard.size(), 1u);
        auto* gift = s.root->find_child_of_type<Pickup>(false);
        ASSERT_NE(gift, nullptr) << "the gift is a real pickup";
        EXPECT_EQ(gift->kind, "spara");
        // Step 14 is at 0.233 s, past the 0.22 s opening that 13 steps (0.217 s) had not reached.
        s.step(1);
        ASSERT_EQ(s.heard.size(), 2u);
        EXPECT_EQ(s.heard[1], std::string("civilian_performed ") + r.kind + " (300,224)");

        // About 0.633 s after the hit, so some 0.41 s into a performance of 0.805 s, near its
        // middle.
        s.run(0.4);  // mid-performance
        const float turn = jail->occupant()->rotation();
        if (r.spins) {
            // Rotation is in radians, where half a turn is about 3.14.
            EXPECT_GT(turn, 2.0f) << "about half a turn";
            EXPECT_LT(jail->occupant()->position().y, -27.0f) << "risen";
        } else {
            EXPECT_LT(turn, 0.0f) << "bowing";
            EXPECT_GT(turn, engine::deg_to_rad(-30.0f));
        }
        s.run(0.42);  // the flight has begun (0.22 + 0.805)
        EXPECT_EQ(jail->occupant()->animation(), "run");
        EXPECT_TRUE(jail->occupant()->is_flipped_h());
        EXPECT_EQ(jail->occupant()->rotation(), 0.0f);
        s.run(1.0);
        EXPECT_LT(jail->position().x, 300.0f - 100.0f) << "always to the left";
        // Stops just short of 2.525 s. The three steps after the check add 0.05 s and take the
        // jail over its end.
        s.run(0.47);
        ASSERT_NE(ref.get(), nullptr) << "2.525 s from the opening";
        s.step(3);
        EXPECT_EQ(ref.get(), nullptr);
    }
    EXPECT_DOUBLE_EQ(CivilianJail::CELEBRATE_TIME, 1.15);
}

TEST(CivilianJail, AKennelReleasesTheDogWithoutGiftSoundOrPerformance) {
    PropScene s;
    CivilianJail* kennel = place_jail(s, "shepherd", "");
    engine::Ref<CivilianJail> ref(kennel);
    EXPECT_TRUE(kennel->is_kennel());
    // A kennel keeps its dog in a separate holder, so code that reads occupant has to expect null
    // here.
    EXPECT_EQ(kennel->occupant(), nullptr);
    ASSERT_NE(kennel->dog_holder(), nullptr);
    EXPECT_EQ(kennel->dog_holder()->scale(), Vector2(0.85f, 0.85f));
    kennel->take_hit_ex(1, {}, HitKind::MELEE);
    EXPECT_EQ(s.heard, (std::vector<std::string>{"captive_type shepherd (300,224)", "shepherd_freed (300,224)"}));
    EXPECT_TRUE(s.drops.empty());
    EXPECT_TRUE(s.cues.empty());
    // 15 steps are 0.25 s, just under the 0.26 s at which the kennel goes.
    s.step(15);
    ASSERT_NE(ref.get(), nullptr);
    s.step(2);  // 0.283 s: the 0.26 s story is over
    EXPECT_EQ(ref.get(), nullptr);
    EXPECT_FALSE(s.heard_any("civilian_performed"));
}

TEST(CivilianJail, ACraftWithoutArtShowsTheHeroWithTheGoldToken) {
    PropScene s;
    // The two jails stand at different places, so their events can be told apart by position. Only
    // the second one is opened.
    CivilianJail* own = place_jail(s, "dancer", "", {100, 224});
    CivilianJail* other = place_jail(s, "juggler", "", {200, 224});
    EXPECT_FALSE(own->shows_hero_strips()) << "the dancer has its own strips";
    ASSERT_TRUE(other->shows_hero_strips());
    EXPECT_EQ(other->token()->color(), UiInk::GOLD);
    EXPECT_EQ(other->token()->polygon().size(), 7u);
    EXPECT_EQ(CivilianJail::token_for("painter").colour, UiInk::TURQUOISE);
    other->take_hit_ex(1, {}, HitKind::MELEE);
    EXPECT_TRUE(s.drops.empty()) << "no gift, no drop";
    s.run(0.25);
    EXPECT_EQ(s.heard.back(), "civilian_performed juggler (200,224)") << "its events carry its text";
    // Brings the time to about 0.55 s, well inside the performance that follows the 0.22 s
    // opening.
    s.run(0.3);
    EXPECT_LT(other->occupant()->rotation(), 0.0f) << "an unknown craft bows";
    // Children in order: occupant, token, bars, hitbox.
    EXPECT_EQ(other->child(0), other->occupant());
    EXPECT_EQ(other->child(1), other->token());
    EXPECT_EQ(other->child(2), other->bars());
    EXPECT_EQ(other->child(3), other->hitbox());
}
