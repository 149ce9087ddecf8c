/*
 * Drives the effects director through bus signals and checks what it does to a warden: the hurt
 * flash on its sprite, the orb's tint and size, and the afterimages. A test builds an FxScene
 * first and then a FakeWarden, whose constructor registers the body with the director's beats, so
 * later signals have a warden to act on. Some effects are read right after the emit and others
 * after stepping the scene's clock.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/render/animated_sprite_2d.hpp"
#include "engine/render/material.hpp"
#include "engine/render/sprite_2d.hpp"
#include "engine/render/sprite_frames.hpp"
#include "engine/render/texture.hpp"
#include "src/fx/glow_light.hpp"
#include "src/ui/lib/ui_ink.hpp"
#include "fx/fx_scene.hpp"

using engine::Vector2;

namespace {

// A warden's parts as the director finds them: `Visual` holding an animated `Sprite` with frames.
struct FakeWarden {
    engine::Node2D* body;
    engine::AnimatedSprite2D* sprite;

    explicit FakeWarden(FxScene& s) {
        body = s.root->make_child<engine::Node2D>("Warden");
        body->set_position({300, 120});
        auto* visual = body->make_child<engine::Node2D>("Visual");
        sprite = visual->make_child<engine::AnimatedSprite2D>();
        sprite->set_name("Sprite");
        auto frames = std::make_shared<engine::SpriteFrames>();
        frames->add_animation("idle");
        frames->add_frame("idle", engine::Texture::create(engine::Image(8, 8)));
        sprite->set_sprite_frames(frames);
        sprite->play("idle");
        // Comes last, when the body already has its `Visual` and a named `Sprite` with frames for
        // the director to find.
        s.fx->beats().light_warden(body);
    }
};

int ghosts(FxScene& s) {
    int n = 0;
    for (auto* sprite : s.bursts_of_type<engine::Sprite2D>()) n += sprite->name() == "Afterimage";
    return n;
}

}  // namespace

TEST(FxWarden, HurtFlashesOnlyBelowFullHitPoints) {
    FxScene s;
    FakeWarden w(s);
    s.bus().warden_damaged.emit(26, 26);
    EXPECT_EQ(w.sprite->material(), nullptr) << "the arrival's count is no hit";
    s.bus().warden_damaged.emit(25, 26);
    ASSERT_NE(w.sprite->material(), nullptr);
    EXPECT_EQ(w.sprite->material()->uniform_float("amount", -1.0f), 1.0f);
}

TEST(FxWarden, TheOrbKeepsThePulsesTintAndRestsAtItsRadius) {
    FxScene s;
    FakeWarden w(s);
    GlowLight* orb = s.fx->beats().warden_orb();
    ASSERT_NE(orb, nullptr);
    EXPECT_EQ(orb->position(), FxBeats::WARDEN_ORB_OFFSET);
    s.bus().warden_phase.emit(3, {300, 120});
    // Read without a step in between, so the pulse widens the orb inside the emit itself: 22 × 2.2
    // = 48.4 px.
    EXPECT_FLOAT_EQ(orb->radius, 22.0f * 2.2f);
    s.run_for(0.05);
    s.bus().warden_phase.emit(0, {300, 120});  // a blink right after a dash
    EXPECT_EQ(orb->tint, UiInk::VIOLET);
    s.run_for(0.5);
    EXPECT_EQ(orb->tint, UiInk::VIOLET) << "kept until the next pulse";
    EXPECT_FLOAT_EQ(orb->radius, 22.0f);
    EXPECT_FLOAT_EQ(orb->strength, 0.78f);
}

TEST(FxWarden, AfterimagesAreStampedInRealTimeWhileTheWardenLives) {
    FxScene s;
    FakeWarden w(s);
    s.bus().warden_phase.emit(3, {300, 120});  // six, 0.055 s apart
    EXPECT_EQ(ghosts(s), 1);
    s.tree.set_paused(true);
    s.run_for(0.12);
    // One stamp comes with the emit and two more at 0.055 s and 0.11 s, which makes three; the
    // fourth would be due at 0.165 s.
    EXPECT_EQ(ghosts(s), 3) << "stamped also while paused";
    s.tree.set_paused(false);
    // Three of the six stamps are still owed here, and the 0.3 s below would be long enough for
    // them.
    w.body->queue_free();
    s.run_for(0.3);
    EXPECT_EQ(ghosts(s), 3) << "none after the warden is gone";
}

TEST(FxWarden, DeathForgetsTheSprite) {
    FxScene s;
    FakeWarden w(s);
    s.bus().warden_died.emit({300, 120});
    EXPECT_EQ(s.fx->beats().warden_sprite(), nullptr);
    // A count below full would flash a known sprite, as 25 of 26 does in the first test, so a
    // material here would mean the director still held it.
    s.bus().warden_damaged.emit(0, 26);
    EXPECT_EQ(w.sprite->material(), nullptr);
}
