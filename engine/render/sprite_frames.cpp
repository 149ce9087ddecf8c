/*
 * Keeps animations in a vector searched by name, with find() behind the getters and setters.
 * find() remembers where a name was found, keyed by the address of the caller's string, so asking
 * again from the same string skips the search. Names stay unique because add_animation() checks
 * before adding.
 */
#include "engine/render/sprite_frames.hpp"

#include <algorithm>
#include <cstdint>

namespace engine {

SpriteFrames::SpriteFrames() { add_animation("default"); }

const SpriteFrames::Animation* SpriteFrames::find(std::string_view name) const {
    // The address only picks a slot. The hint is used once its index is in range and the name
    // stored there matches, so a removed animation or a reused buffer falls through to the search.
    Hint& hint = _hints[(reinterpret_cast<uintptr_t>(name.data()) >> 3) % HINTS];
    if (hint.name == name.data() && hint.index < _animations.size() && _animations[hint.index].name == name)
        return &_animations[hint.index];
    for (size_t i = 0; i < _animations.size(); ++i)
        if (_animations[i].name == name) {
            // Strings that share a slot only overwrite each other's hint; the result stays right.
            hint = {name.data(), i};
            return &_animations[i];
        }
    return nullptr;
}

SpriteFrames::Animation* SpriteFrames::find(std::string_view name) {
    return const_cast<Animation*>(static_cast<const SpriteFrames*>(this)->find(name));
}

void SpriteFrames::add_animation(std::string_view name) {
    if (find(name)) return;
    Animation a;
    a.name = std::string(name);
    _animations.push_back(std::move(a));
}

void SpriteFrames::remove_animation(std::string_view name) {
    std::erase_if(_animations, [&](const Animation& a) { return a.name == name; });
}

std::vector<std::string> SpriteFrames::animation_names() const {
    std::vector<std::string> out;
    for (const Animation& a : _animations) out.push_back(a.name);
    return out;
}

void SpriteFrames::set_animation_speed(std::string_view name, float fps) {
    if (Animation* a = find(name)) a->fps = fps;
}

float SpriteFrames::animation_speed(std::string_view name) const {
    const Animation* a = find(name);
    return a ? a->fps : 0.0f;
}

void SpriteFrames::set_animation_loop(std::string_view name, bool loop) {
    if (Animation* a = find(name)) a->loop = loop;
}

bool SpriteFrames::animation_loop(std::string_view name) const {
    const Animation* a = find(name);
    return a && a->loop;
}

void SpriteFrames::add_frame(std::string_view name, std::shared_ptr<Texture> texture, Rect2 region) {
    add_animation(name);
    // Cannot be null: add_animation() has just found the name or made it.
    find(name)->frames.push_back({std::move(texture), region});
}

void SpriteFrames::clear_frames(std::string_view name) {
    if (Animation* a = find(name)) a->frames.clear();
}

int SpriteFrames::frame_count(std::string_view name) const {
    const Animation* a = find(name);
    return a ? int(a->frames.size()) : 0;
}

SpriteFrames::Timing SpriteFrames::timing(std::string_view name) const {
    const Animation* a = find(name);
    return a ? Timing{int(a->frames.size()), a->fps, a->loop} : Timing{};
}

const SpriteFrames::Frame* SpriteFrames::frame(std::string_view name, int index) const {
    const Animation* a = find(name);
    if (!a || index < 0 || index >= int(a->frames.size())) return nullptr;
    // Points into the animation's own vector, so adding or clearing frames there can leave it
    // dangling.
    return &a->frames[size_t(index)];
}

}  // namespace engine
