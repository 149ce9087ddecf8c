/*
 * Keeps named frame lists and moves through the current one by elapsed time. The current animation
 * is held by name and looked up at each use, so it must be added before it is started; a name
 * unknown at that moment leaves the sprite stopped. The setters and add_frame pass over unknown
 * names, so add_animation has to come first.
 */
#include "src/actors/player/hero_sprite.hpp"

#include <algorithm>
#include <cmath>

#include "src/actors/player/player.hpp"

bool HeroSprite::has_animation(std::string_view name) const { return find(name) != nullptr; }

void HeroSprite::add_animation(std::string_view name) {
    // Adding a name again keeps its frames, speed and loop setting.
    if (!has_animation(name)) _animations.emplace(std::string(name), Animation{});
}

void HeroSprite::set_animation_speed(std::string_view name, float fps) {
    if (auto it = _animations.find(name); it != _animations.end()) it->second.fps = fps;
}

void HeroSprite::set_animation_loop(std::string_view name, bool loop) {
    if (auto it = _animations.find(name); it != _animations.end()) it->second.loop = loop;
}

void HeroSprite::add_frame(std::string_view name, const engine::Rect2& region) {
    if (auto it = _animations.find(name); it != _animations.end()) it->second.frames.push_back(region);
}

void HeroSprite::clear_animations() {
    _animations.clear();
    _current.clear();
    _frame = 0;
    _playing = false;
}

const HeroSprite::Animation* HeroSprite::find(std::string_view name) const {
    auto it = _animations.find(name);
    return it == _animations.end() ? nullptr : &it->second;
}

void HeroSprite::play(std::string_view name) {
    // A one-shot that has finished is no longer playing, so asking for it again starts it over.
    if (_current == name && _playing) return;
    restart(name);
}

void HeroSprite::restart(std::string_view name) {
    _current = std::string(name);
    _frame = 0;
    _frame_time = 0.0;
    _playing = find(name) != nullptr;
}

void HeroSprite::set_frame(int frame) {
    const Animation* a = find(_current);
    // The frame is held within the list, and an unknown or empty animation gives 0. Resetting the
    // time gives the chosen frame its full duration if the sprite is playing.
    const int last = a && !a->frames.empty() ? static_cast<int>(a->frames.size()) - 1 : 0;
    _frame = std::clamp(frame, 0, last);
    _frame_time = 0.0;
}

int HeroSprite::frame_count(std::string_view name) const {
    const Animation* a = find(name);
    return a ? static_cast<int>(a->frames.size()) : 0;
}

float HeroSprite::animation_speed(std::string_view name) const {
    const Animation* a = find(name);
    return a ? a->fps : 0.0f;
}

bool HeroSprite::animation_loops(std::string_view name) const {
    const Animation* a = find(name);
    return a && a->loop;
}

void HeroSprite::_process(double delta) {
    const Animation* a = find(_current);
    if (!_playing || !a || a->frames.empty() || a->fps <= 0.0f) return;
    _frame_time += delta * _speed_scale;
    const double per_frame = 1.0 / a->fps;
    // A long delta can pass several frames, and the remainder carries over: at 10 fps and speed 1,
    // 0.25 s moves two frames on and keeps 0.05 s.
    while (_frame_time >= per_frame && _playing) {
        _frame_time -= per_frame;
        if (_frame + 1 < static_cast<int>(a->frames.size())) ++_frame;
        else if (a->loop) _frame = 0;
        else _playing = false;  // a one-shot rests on its last frame
    }
}

// The combo needs both flags, so once another animation has replaced it, a flash still running
// falls through to run, fire or idle.
HeroAnimChoice choose_hero_animation(const HeroAnimState& s) {
    if (s.hurt_flash) return {"hurt"};
    if (!s.on_floor) return {"jump", s.rising ? 0 : 1};
    if (s.combo_flash && s.combo_playing) return {"combo", -1, 1.0f, true};
    if (s.axis != 0.0f)
        return {"run", -1, std::min(std::abs(s.speed_x) / Player::RUN_SPEED, Player::RUN_ANIM_SCALE_MAX)};
    if (s.fire_flash) return {"fire"};
    return {"idle"};
}
