#pragma once
// SpriteFrames: named animations for an AnimatedSprite2D. Each animation has frames (a region
// of a texture: a view onto the image, not a copy), a speed in frames per second and whether
// it loops. A new set holds one empty animation, "default", at 5 fps, looping.
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.hpp"

namespace engine {

class Texture;

class SpriteFrames {
public:
    struct Frame {
        std::shared_ptr<Texture> texture;
        Rect2 region;  // texture pixels; an empty region shows the whole texture
    };

    SpriteFrames();

    bool has_animation(std::string_view name) const { return find(name) != nullptr; }
    // Does nothing when it exists.
    void add_animation(std::string_view name);
    void remove_animation(std::string_view name);
    std::vector<std::string> animation_names() const;

    // Unknown names: setters do nothing, getters answer 0 / false.
    void set_animation_speed(std::string_view name, float fps);
    float animation_speed(std::string_view name) const;
    void set_animation_loop(std::string_view name, bool loop);
    bool animation_loop(std::string_view name) const;

    // Appends a frame, making the animation when it is missing.
    void add_frame(std::string_view name, std::shared_ptr<Texture> texture, Rect2 region = {});
    void clear_frames(std::string_view name);
    int frame_count(std::string_view name) const;
    // The three an animation plays by, in one look-up: none, 0 fps and no loop for an unknown name.
    struct Timing {
        int frames = 0;
        float fps = 0.0f;
        bool loop = false;
    };
    Timing timing(std::string_view name) const;
    // Null outside 0..frame_count-1.
    const Frame* frame(std::string_view name, int index) const;

private:
    struct Animation {
        std::string name;
        float fps = 5.0f;
        bool loop = true;
        std::vector<Frame> frames;
    };
    const Animation* find(std::string_view name) const;
    Animation* find(std::string_view name);

    std::vector<Animation> _animations;
    // Where a name was last found, by where the asker keeps it: each sprite asks about the
    // animation it plays every frame, from the same string. Checked before use.
    struct Hint {
        const char* name = nullptr;
        size_t index = 0;
    };
    static constexpr size_t HINTS = 32;
    mutable std::array<Hint, HINTS> _hints{};
};

}  // namespace engine
