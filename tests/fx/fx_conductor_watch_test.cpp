/*
 * Adds real shots, pickups, stations and enemies to the mission root and checks that the director
 * notices them and dresses them or plays a preset. Most tests set a node's fields before it enters
 * the tree, step at least one frame, and then read either the scene's record of played presets or
 * the node's own children. Bus signals cover the changes that happen later, such as a checkpoint
 * reached or a hollowed hero freed. Raw pointers kept by the tests are borrowed, since the mission
 * root owns the nodes.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/render/particles_2d.hpp"
#include "engine/render/sprite_2d.hpp"
#include "services/game_state.hpp"
#include "engine/render/animated_sprite_2d.hpp"
#include "src/actors/enemies/caster.hpp"
#include "src/actors/enemies/hollowed.hpp"
#include "src/actors/pickups/pickup.hpp"
#include "src/fx/glow_light.hpp"
#include "src/levels/props/chapar_station.hpp"
#include "src/weapons/arrow.hpp"
#include "src/weapons/glandes.hpp"
#include "src/weapons/green_bolt.hpp"
#include "src/weapons/naphtha_pot.hpp"
#include "fx/fx_scene.hpp"

using engine::Vector2;
using P = JuicePreset;

namespace {

// The position is set before the shot enters the tree, so whatever reacts to its arrival already
// sees the launch point. The root takes ownership and the returned pointer is for looking and
// changing only.
template <typename T>
T* launch(FxScene& s, Vector2 at) {
    auto shot = std::make_unique<T>();
    shot->set_position(at);
    return s.root->add_child(std::move(shot));
}

}  // namespace

TEST(FxConductorWatch, LaunchEffectsShareOneCooldownButBoltsHaveNone) {
    struct Row {
        const char* name;
        std::function<void(FxScene&)> fire;
        // Expected numbers of plays of each preset, not numbers of particles.
        int muzzle, dust, motes;
    };
    const Row rows[] = {
        {"two arrows within 0.07 s: one flash",
         [](FxScene& s) {
             launch<Arrow>(s, {10, 10});
             s.run_for(0.03);
             launch<Arrow>(s, {10, 10});
             s.run_for(0.03);
         },
         1, 0, 0},
        {"two arrows 0.1 s apart: two flashes",
         [](FxScene& s) {
             launch<Arrow>(s, {10, 10});
             s.run_for(0.1);
             launch<Arrow>(s, {10, 10});
             s.run_for(0.03);
         },
         2, 0, 0},
        {"an arrow then a pot within 0.07 s: only the arrow",
         [](FxScene& s) {
             launch<Arrow>(s, {10, 10});
             s.run_for(0.02);
             launch<NaphthaPot>(s, {10, 10});
             s.run_for(0.02);
         },
         1, 0, 0},
        {"a fan of three bolts in one frame",
         [](FxScene& s) {
             // The bolts share a frame and stand 10 px apart; three plays show that none of them
             // holds back the next, unlike the arrows above.
             for (int i = 0; i < 3; ++i) launch<GreenBolt>(s, {10.0f * i, 10});
             s.run_for(0.02);
         },
         0, 0, 3},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // A new scene for each row, so neither a running cooldown nor the record of played presets
        // leaks into the next case.
        FxScene s;
        s.run_for(0.02);
        r.fire(s);
        EXPECT_EQ(s.count(P::MUZZLE_FLASH), r.muzzle);
        EXPECT_EQ(s.count(P::DUST_RUN), r.dust);
        EXPECT_EQ(s.count(P::GREEN_CAST_MOTES), r.motes);
    }
}

TEST(FxConductorWatch, MuzzleFlashStandsBehindTheArrow) {
    FxScene s;
    auto arrow = std::make_unique<Arrow>();
    arrow->direction = {0, -1};
    arrow->set_position({50, 50});
    s.root->add_child(std::move(arrow));
    s.run_for(FxScene::FRAME);
    // Stops the test here if nothing was played, because the lines below index the first entry.
    ASSERT_EQ(s.played.size(), 1u);
    // The flash stands 3 px back along the flight: the arrow flies up from y 50, so 50 + 3 = 53,
    // and x is unchanged.
    EXPECT_EQ(s.played[0].at, Vector2(50, 53));
    EXPECT_EQ(s.played[0].args.dir, Vector2(0, -1));
}

TEST(FxConductorWatch, ASlingStoneSparksOnceAtARicochet) {
    FxScene s;
    Glandes* stone = launch<Glandes>(s, {100, 100});
    // Set before the first step, so the flight is already straight when the director first gets a
    // frame to look at it.
    stone->direction = {1, 0};
    s.run_for(0.1);
    EXPECT_EQ(s.count(P::IMPACT_SPARKS), 0) << "a straight flight";
    stone->direction = {0, -1};
    s.run_for(0.1);
    // Twelve steps follow the turn and the count is still 1, so the spark belongs to the change of
    // direction and not to each frame flown on the new course.
    EXPECT_EQ(s.count(P::IMPACT_SPARKS), 1) << "a turn of 90 degrees";
}

// The drop pool's kinds take their icon from the sheet; the others keep their own badge, so
// a whistle, a waterhammer or sling stones never look like naphtha.
TEST(FxConductorWatch, EachPickupShowsItsOwnIcon) {
    // The number is the icon's cell on the sheet, counted from 0 in steps of 16 px, so "spara" at
    // 2 starts at x 32. A value of -1 marks a kind without a cell.
    const std::pair<const char*, int> rows[] = {{"naphtha", 0},      {"rain", 1},     {"spara", 2},   {"pots", 3},
                                                {"waterhammer", -1}, {"glandes", -1}, {"whistle", -1}};
    for (auto [kind, index] : rows) {
        SCOPED_TRACE(kind);
        FxScene s;
        auto made = std::make_unique<Pickup>();
        made->kind = kind;
        Pickup* pickup = s.root->add_child(std::move(made));
        s.run_for(FxScene::FRAME);
        auto* icon = dynamic_cast<engine::Sprite2D*>(pickup->find_child("Icon", true));
        auto* badge = dynamic_cast<PickupBadge*>(pickup->find_child("Picture", true));
        ASSERT_NE(badge, nullptr);
        EXPECT_TRUE(badge->is_visible());
        if (index < 0) {
            EXPECT_EQ(icon, nullptr) << "no icon over the badge";
            // The lookup must hand back the very kind it was asked for; a shared fallback badge
            // would carry another name and fail here.
            EXPECT_EQ(PickupBadge::look_for(kind).kind, std::string_view(kind)) << "a badge of its own";
            continue;
        }
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->region_rect().position.x, 16.0f * float(index));
        EXPECT_EQ(icon->region_rect().size, Vector2(16, 16));
    }
}

TEST(FxConductorWatch, ABankedStationIsLitOnce) {
    // Declared before the scene and therefore destroyed after it, so the game state is there for
    // the director's whole life.
    ScopedService<GameState> state;
    // The saved column equals the station's `col` below, which is what makes the station count as
    // banked before any signal comes.
    state->set_checkpoint_col(12);
    FxScene s;
    auto made = std::make_unique<ChaparStation>();
    made->col = 12;
    made->set_position({200, 160});
    ChaparStation* station = s.root->add_child(std::move(made));
    s.run_for(FxScene::FRAME);
    // Counts glows and emitters among the station's direct children. It is run before and after
    // the signal, so a second fire would show as (2, 2).
    const auto fires = [&] {
        int glows = 0, emitters = 0;
        for (engine::Node* c : station->children()) {
            glows += dynamic_cast<GlowLight*>(c) != nullptr;
            emitters += dynamic_cast<engine::Particles2D*>(c) != nullptr;
        }
        return std::pair{glows, emitters};
    };
    EXPECT_EQ(fires(), std::pair(1, 1)) << "lit from the start after a reload";
    s.bus().checkpoint_reached.emit({200, 160});
    EXPECT_EQ(fires(), std::pair(1, 1)) << "banking it again adds no second fire";
    EXPECT_EQ(s.count(P::GOLD_SPARKLE), 1) << "but the sparkle, embers, flash and shake still play";
}

TEST(FxConductorWatch, ReachingAStationLightsItsBrazier) {
    FxScene s;
    auto made = std::make_unique<ChaparStation>();
    made->col = 3;
    made->set_position({56, 160});
    ChaparStation* station = s.root->add_child(std::move(made));
    s.run_for(FxScene::FRAME);
    ASSERT_EQ(station->find_child_of_type<GlowLight>(false), nullptr);
    // The signal carries a point and no station, so the match is by distance: (58, 162) is about
    // 2.8 px from (56, 160).
    s.bus().checkpoint_reached.emit({58, 162});  // within 8 px
    EXPECT_NE(station->find_child_of_type<GlowLight>(false), nullptr);
}

TEST(FxConductorWatch, HollowedHeroesAreDrainedAndWonBack) {
    FxScene s;
    auto made = Hollowed::create();
    made->rig = "gordafarid";
    made->set_position({200, 150});
    Hollowed* near = s.root->add_child(std::move(made));
    auto other = Hollowed::create();
    // No rig is set on this one, and it stands 20 px from the point where the freeing is
    // announced, so it must be left alone.
    other->set_position({220, 150});
    Hollowed* far = s.root->add_child(std::move(other));
    s.run_for(FxScene::FRAME);
    auto* mask = near->find_child("WaxMask", true);
    ASSERT_NE(mask, nullptr) << "the drained look has its wax mask";
    auto* sprite = static_cast<engine::AnimatedSprite2D*>(near->find_child("Sprite", true));
    EXPECT_EQ(sprite->modulate(), engine::Color(1, 1, 1, 1));

    s.bus().hollowed_freed.emit({200, 150});
    s.run_for(FxScene::FRAME);
    EXPECT_EQ(near->find_child("WaxMask", true), nullptr) << "the mask breaks";
    EXPECT_NE(near->find_child("MaskBreak", true), nullptr);
    // The same sprite node is tinted in place, so the pointer taken before the signal still
    // serves.
    EXPECT_EQ(sprite->modulate(), FxWorld::ALLY_GHOST);
    EXPECT_NE(far->find_child("WaxMask", true), nullptr) << "the one 20 px off keeps its look";
    s.run_for(0.45);
    EXPECT_EQ(near->find_child("MaskBreak", true), nullptr) << "the strip goes after 0.4 s";
}

TEST(FxConductorWatch, AScribeReskinnedWhileCastingKeepsCasting) {
    FxScene s;
    auto made = Caster::create();
    made->scribe = true;
    Caster* scribe = s.root->add_child(std::move(made));
    auto* sprite = static_cast<engine::AnimatedSprite2D*>(scribe->find_child("Sprite", true));
    // Keeps the frames the caster was created with, to compare after the director has had a frame
    // to swap them.
    const auto own = sprite->sprite_frames();
    sprite->play("cast");
    s.run_for(FxScene::FRAME);
    EXPECT_NE(sprite->sprite_frames(), own) << "the scribe's own sheets";
    // Swapping the sheets must carry the running animation over; falling back to another one would
    // break off the cast on screen.
    EXPECT_EQ(sprite->animation(), "cast");

    FxScene plain;
    // The `scribe` flag stays at its default here, which makes this the counterpart of the case
    // above.
    Caster* caster = plain.root->add_child(Caster::create());
    auto* caster_sprite = static_cast<engine::AnimatedSprite2D*>(caster->find_child("Sprite", true));
    const auto kept = caster_sprite->sprite_frames();
    plain.run_for(FxScene::FRAME);
    EXPECT_EQ(caster_sprite->sprite_frames(), kept) << "a caster that is no scribe keeps its art";
}
