#pragma once
// AnimatedSprite2D: plays an animation of a SpriteFrames set. Frames advance at the
// animation's speed x speed_scale during frame steps while the node may process (a paused
// game holds the picture; the time scale slows it). A looping animation wraps; one that does
// not stops on its last frame and emits animation_finished after that frame's time.
#include <memory>
#include <string>

#include "engine/core/canvas_item.hpp"
#include "engine/render/sprite_frames.hpp"
#include "engine/render/viewport.hpp"

namespace engine {

class AnimatedSprite2D : public Node2D, public SelfAnimating {
public:
    AnimatedSprite2D();

    const std::shared_ptr<SpriteFrames>& sprite_frames() const { return _frames; }
    // Swapping the set keeps the current animation's name, frame and progress (the frame is
    // kept inside the new animation's length): re-skinning does not restart a run cycle.
    void set_sprite_frames(std::shared_ptr<SpriteFrames> frames);

    const std::string& animation() const { return _animation; }
    // Changes the animation without starting or stopping it; back to frame 0.
    void set_animation(const std::string& name);
    // Plays `name` (empty: the current one). A different animation starts at `from_frame`
    // (or 0); the same one carries on, unless it had finished, when it starts again.
    void play(const std::string& name = "", int from_frame = -1);
    // Holds the current frame; play() carries on from it.
    void pause() { _playing = false; }
    // Holds and goes back to frame 0.
    void stop();
    bool is_playing() const { return _playing; }

    int frame() const { return _frame; }
    void set_frame(int frame);
    // How far into the current frame, 0..1.
    float frame_progress() const { return _progress; }
    float speed_scale() const { return _speed_scale; }
    void set_speed_scale(float scale) { _speed_scale = scale; }
    // The frame shown now, or null.
    const SpriteFrames::Frame* current_frame() const;

    bool is_centered() const { return _centered; }
    void set_centered(bool centered) { _centered = centered; }
    Vector2 offset() const { return _offset; }
    void set_offset(Vector2 offset) { _offset = offset; }
    bool is_flipped_h() const { return _flip_h; }
    void set_flip_h(bool flip) { _flip_h = flip; }
    bool is_flipped_v() const { return _flip_v; }
    void set_flip_v(bool flip) { _flip_v = flip; }

    Signal<> animation_finished;
    Signal<> frame_changed;

    void advance(double delta) override;
    void _draw_content(Canvas& canvas) override;

private:
    int frame_count() const { return _frames ? _frames->frame_count(_animation) : 0; }

    std::shared_ptr<SpriteFrames> _frames;
    std::string _animation = "default";
    int _frame = 0;
    float _progress = 0.0f;
    float _speed_scale = 1.0f;
    bool _playing = false;
    bool _finished = false;
    bool _centered = true;
    Vector2 _offset;
    bool _flip_h = false;
    bool _flip_v = false;
};

}  // namespace engine
