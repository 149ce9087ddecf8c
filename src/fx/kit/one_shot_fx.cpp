/*
 * Plays a sprite strip once: spawn cuts the frames and puts the node under the parent, and the
 * connection made in the constructor queues its freeing when the animation finishes.
 */
#include "src/fx/kit/one_shot_fx.hpp"

#include <memory>

#include "engine/render/sprite_frames.hpp"
#include "src/lib/sprite_strips.hpp"

OneShotFX::OneShotFX() {
    set_name("OneShotFX");
    animation_finished.connect(this, [this] { queue_free(); });
}

void OneShotFX::spawn(engine::Node* parent, const std::string& strip_path, int count, float fps, engine::Vector2 at) {
    // A strip that never plays would never finish, and so never free itself.
    if (!parent || !parent->is_inside_tree() || fps <= 0.0f) return;
    auto frames = std::make_shared<engine::SpriteFrames>();
    if (!SpriteStrips::add_strip(*frames, ANIMATION, strip_path, count, fps, false)) return;

    auto fx = std::make_unique<OneShotFX>();
    fx->set_sprite_frames(std::move(frames));
    fx->set_animation(ANIMATION);
    fx->set_position(at);
    // The parent owns the node from here and fx is empty, so play goes through the pointer
    // add_child returns.
    parent->add_child(std::move(fx))->play();
}
