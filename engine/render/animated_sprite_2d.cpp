/*
 * Steps a frame index through the named animation and draws that frame's part of its texture.
 * advance() adds time to _progress, counted in frames, and moves whole frames over to _frame;
 * drawing only reads the result. Choosing another animation or setting a frame clears _progress,
 * so the new frame gets its full time.
 */
#include "engine/render/animated_sprite_2d.hpp"

#include <algorithm>

#include "engine/core/scene_tree.hpp"
#include "engine/render/canvas.hpp"
#include "engine/render/sprite_2d.hpp"
#include "engine/render/texture.hpp"

namespace engine {

AnimatedSprite2D::AnimatedSprite2D() {
    tree_entered.connect(this, [this] { tree()->ext<Viewport>().track(this, this); });
}

void AnimatedSprite2D::set_sprite_frames(std::shared_ptr<SpriteFrames> frames) {
    _frames = std::move(frames);
    // Counted in the new set: with 4 frames, index 6 becomes 3; with none it becomes 0.
    int n = frame_count();
    if (_frame >= n) _frame = std::max(n - 1, 0);
}

void AnimatedSprite2D::set_animation(const std::string& name) {
    if (name == _animation) return;
    _animation = name;
    _frame = 0;
    _progress = 0.0f;
    _finished = false;
}

void AnimatedSprite2D::play(const std::string& name, int from_frame) {
    if (!name.empty() && name != _animation) {
        set_animation(name);
        if (from_frame > 0) set_frame(from_frame);
    } else if (from_frame >= 0) {
        set_frame(from_frame);
    } else if (_finished) {
        // A finished animation sits on its last frame with _progress at 1; unless both go back,
        // the next advance() would end it again at once.
        _frame = 0;
        _progress = 0.0f;
    }
    _finished = false;
    _playing = true;
}

void AnimatedSprite2D::stop() {
    _playing = false;
    _frame = 0;
    _progress = 0.0f;
    _finished = false;
}

void AnimatedSprite2D::set_frame(int frame) {
    int n = frame_count();
    _frame = std::clamp(frame, 0, std::max(n - 1, 0));
    _progress = 0.0f;
    _finished = false;
}

const SpriteFrames::Frame* AnimatedSprite2D::current_frame() const {
    return _frames ? _frames->frame(_animation, _frame) : nullptr;
}

void AnimatedSprite2D::advance(double delta) {
    if (!_playing || !_frames) return;
    const SpriteFrames::Timing timing = _frames->timing(_animation);
    const int n = timing.frames;
    const float fps = timing.fps * _speed_scale;
    if (n == 0 || fps <= 0.0f) return;
    const bool loop = timing.loop;
    // At 10 fps a 0.25 s step from 0 adds 2.5: two frames pass, each emitting frame_changed, and
    // 0.5 carries over.
    _progress += float(delta) * fps;
    while (_progress >= 1.0f) {
        if (_frame + 1 < n) {
            _progress -= 1.0f;
            ++_frame;
            frame_changed.emit();
        } else if (loop) {
            _progress -= 1.0f;
            _frame = 0;
            frame_changed.emit();
        } else {
            // The last frame stays up; the animation is over once its time has passed.
            _progress = 1.0f;
            // The flags are set before the signal and nothing runs after it, so a handler may call
            // play() to start another animation.
            _playing = false;
            _finished = true;
            animation_finished.emit();
            return;
        }
    }
}

void AnimatedSprite2D::_draw_content(Canvas& canvas) {
    const SpriteFrames::Frame* f = current_frame();
    if (!f || !f->texture || f->texture->width() <= 0) return;
    // An empty region means the whole texture.
    Rect2 source = f->region.size.x > 0 && f->region.size.y > 0 ? f->region : Rect2({}, f->texture->size());
    Vector2 at = _centered ? _offset - source.size * 0.5f : _offset;
    draw_sprite_quad(canvas, *f->texture, {at, source.size}, source, _flip_h, _flip_v, false);
}

}  // namespace engine
