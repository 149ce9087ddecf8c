/*
 * Stateless helpers that build, dress, time and retire a clergy body. The node names given in
 * build_scene bind them together: the later helpers look nodes up by those names and skip what
 * they do not find. An actor is built first, sized and dressed on entering, and at its end goes
 * through leave_fight and then a fade. Nodes touched later by a tween or a deferred call are held
 * through engine::Ref and tested at that moment, since they may be freed in between.
 */
#include "src/actors/enemies/clergy_kit.hpp"

#include <memory>
#include <string>

#include "engine/core/scene_tree.hpp"
#include "engine/core/tween.hpp"
#include "engine/physics/area_2d.hpp"
#include "engine/physics/character_body_2d.hpp"
#include "engine/physics/collision_shape_2d.hpp"
#include "engine/render/animated_sprite_2d.hpp"
#include "engine/render/sprite_frames.hpp"
#include "src/actors/hit_protocol.hpp"
#include "src/actors/rig_spec.hpp"
#include "src/levels/level_loader.hpp"
#include "src/lib/deferred_add.hpp"
#include "src/lib/sprite_strips.hpp"

using engine::Vector2;

void ClergyKit::build_scene(engine::CharacterBody2D& body, std::string_view rig) {
    body.set_collision_layer(0);
    body.set_collision_mask(CollisionLayers::TERRAIN);
    body.add_shape(engine::Shape2D::rectangle(RigSpec::body(rig)), {}, "Collision");
    auto* hitbox = body.make_child<engine::Area2D>("Hitbox");
    hitbox->set_collision_layer(CollisionLayers::HITBOX);
    hitbox->set_collision_mask(CollisionLayers::PLAYER_SHOT);
    hitbox->add_shape(engine::Shape2D::rectangle(RigSpec::hurt(rig)), {}, "HitShape");
    auto* visual = body.make_child<engine::Node2D>("Visual");
    visual->make_child<engine::AnimatedSprite2D>()->set_name("Sprite");
    body.add_to_group(Groups::ENEMIES);
}

void ClergyKit::size_shapes(engine::Node& body, std::string_view rig) {
    if (auto* shape = dynamic_cast<engine::CollisionShape2D*>(body.find_child("Collision", false)))
        shape->set_shape(engine::Shape2D::rectangle(RigSpec::body(rig)));
    // HitShape is a child of the hitbox, not of the body, so the lookup takes two steps.
    if (engine::Node* box = body.find_child("Hitbox", false))
        if (auto* shape = dynamic_cast<engine::CollisionShape2D*>(box->find_child("HitShape", false)))
            shape->set_shape(engine::Shape2D::rectangle(RigSpec::hurt(rig)));
}

engine::Node2D* ClergyKit::visual(const engine::Node& body) {
    return dynamic_cast<engine::Node2D*>(body.find_child("Visual", false));
}

engine::AnimatedSprite2D* ClergyKit::sprite(const engine::Node& body) {
    engine::Node2D* v = visual(body);
    return v ? dynamic_cast<engine::AnimatedSprite2D*>(v->find_child("Sprite")) : nullptr;
}

engine::Area2D* ClergyKit::hitbox(const engine::Node& body) {
    return dynamic_cast<engine::Area2D*>(body.find_child("Hitbox", false));
}

void ClergyKit::dress_sprite(engine::AnimatedSprite2D* sprite, std::string_view prefix, std::span<const Strip> strips,
                             std::string_view rig, std::string_view first) {
    if (!sprite) return;
    auto frames = std::make_shared<engine::SpriteFrames>();
    // The path is plain concatenation, so the prefix must bring its own separator:
    // "assets/sprites/heroes/arda_" and "idle_2.png" give "assets/sprites/heroes/arda_idle_2.png".
    for (const Strip& strip : strips)
        SpriteStrips::add_strip(*frames, strip.name, std::string(prefix) + std::string(strip.file), strip.frames,
                                strip.fps, strip.loop);
    sprite->set_sprite_frames(std::move(frames));
    sprite->set_position({0.0f, RigSpec::baseline(rig)});
    sprite->set_scale({RigSpec::art_scale(), RigSpec::art_scale()});
    // Played last, because the animation exists only once the new frames are set.
    sprite->play(std::string(first));
}

float ClergyKit::kill_line() {
    // The local shared_ptr keeps the level data alive while its kill line is read.
    const std::shared_ptr<const LevelData> level = LevelLoader::current();
    return level ? level->kill_y() : CLASSIC_KILL_Y;
}

engine::Node2D* ClergyKit::find_hero(const engine::Node& asker) {
    engine::SceneTree* tree = asker.tree();
    if (!tree) return nullptr;
    engine::Node* first = tree->first_in_group(Groups::PLAYER);
    return first ? first->as_node2d() : nullptr;
}

bool ClergyKit::at_rest(const engine::CharacterBody2D& body) {
    const engine::CollisionObject2D* floor = body.floor_collider();
    // The comparison with zero velocity is exact, which works for a walker that sets its velocity
    // to 0 on the floor rather than letting it decay.
    return body.is_on_floor() && floor && floor->body_kind() == engine::BodyKind::STATIC &&
        body.velocity == engine::Vector2{};
}

void ClergyKit::leave_fight(engine::CharacterBody2D& body, BodyShape shape) {
    // Takes effect at once, so a search of the group later in the same frame no longer finds this
    // body.
    body.remove_from_group(Groups::ENEMIES);
    // Inside the tree the switch waits for the end of the frame by itself.
    if (engine::Area2D* box = hitbox(body)) box->set_monitorable(false);
    // The shape is switched off by a deferred call, not in the middle of the current step. With
    // KEEP the body still collides with the terrain.
    if (shape == BodyShape::OFF)
        if (auto* collision = dynamic_cast<engine::CollisionShape2D*>(body.find_child("Collision", false)))
            body.call_deferred([ref = engine::Ref<engine::CollisionShape2D>(collision)] {
                if (engine::CollisionShape2D* c = ref.get()) c->set_disabled(true);
            });
}

void ClergyKit::flash(engine::Node2D* node, engine::Color flash, double seconds) {
    if (!node || !node->is_inside_tree()) return;
    // Only the colour: a fade running on the same node keeps its opacity.
    engine::Ref<engine::Node2D> ref(node);
    // Runs from the flash colour at t = 0 to white at t = 1: a red of 1.8 is 1.4 halfway.
    auto tint = [ref, flash](float t) {
        if (engine::Node2D* n = ref.get()) {
            const engine::Color c = flash.lerp(engine::Color{}, t);
            n->set_modulate({c.r, c.g, c.b, n->modulate().a});
        }
    };
    // Shows the full flash right away instead of at the tween's first step.
    tint(0.0f);
    node->create_tween()->tween_method<float>(tint, 0.0f, 1.0f, seconds);
}

void ClergyKit::fade_and_free(engine::Node& owner, engine::Node2D* node, double delay, double seconds) {
    if (!owner.is_inside_tree()) return;
    engine::Tween* tween = owner.create_tween();
    if (delay > 0.0) tween->tween_interval(delay);
    // The alpha is read from the node when the tween is built, so a half-transparent ghost fades
    // from where it is without jumping to opaque.
    if (node) {
        engine::Ref<engine::Node2D> ref(node);
        tween->tween_method<float>(
            [ref](float a) {
                if (engine::Node2D* n = ref.get()) n->set_modulate(n->modulate().with_alpha(a));
            },
            node->modulate().a, 0.0f, seconds);
    }
    // Queued after the delay and the fade, so the owner goes last; with no node it directly
    // follows the delay.
    tween->tween_callback([ref = engine::Ref<engine::Node>(&owner)] {
        if (engine::Node* n = ref.get()) n->queue_free();
    });
}

bool ClergyKit::count_down(float& seconds_left, float step) {
    seconds_left -= step;
    if (seconds_left > TIMER_SLACK) return false;
    // Clamping at 0 keeps an expired timer expired: the next call returns true again, so the
    // caller must set a new time or stop calling. A cooldown with nothing to do thus stays ready
    // without drifting below 0.
    seconds_left = 0.0f;
    return true;
}

void ClergyKit::launch(engine::Node* parent, std::unique_ptr<engine::Node2D> shot, Vector2 at) {
    // The shot is owned by this call, so with no parent it is destroyed on return.
    if (!parent || !shot) return;
    // Placed before it joins, so it enters the tree already at its starting point.
    shot->set_position(at);
    add_child_at_frame_end(parent, std::move(shot));
}
