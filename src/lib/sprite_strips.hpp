#pragma once
// SpriteStrips: cuts a sprite strip (one image of N equal frames side by side, left to right,
// its file named with an underscore and N before the extension: "run_8.png") into the frames
// of one named animation. Static and stateless; every animated sprite of the game is cut here.
// The caller passes N itself; the number in the file name tells it which N to pass.
#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/math.hpp"

namespace engine {
class SpriteFrames;
}

// The animation set a strip is cut into, as the animated sprite keeps it. A frame is a region
// of the strip's one image (a view onto it, not a copy of its pixels): the set knows the image.
class StripAnimations {
public:
    virtual ~StripAnimations() = default;
    virtual bool has_animation(std::string_view name) const = 0;
    virtual void add_animation(std::string_view name) = 0;
    virtual void set_animation_speed(std::string_view name, float fps) = 0;
    virtual void set_animation_loop(std::string_view name, bool loop) = 0;
    virtual void add_frame(std::string_view name, const engine::Rect2& region) = 0;
};

class SpriteStrips {
public:
    // Makes the named animation when it is missing, sets its speed (frames per second) and
    // looping, and appends N frames cut from the strip after any it already has.
    // `image_size` is the strip image's size in pixels, empty when it is missing or unreadable;
    // `path` names it in messages. A missing image, or a frame count below 1 (or more frames
    // than the image has pixel columns), gets one warning naming the path and leaves the
    // animation without new frames. Returns whether frames were added.
    static bool add_strip(StripAnimations& animations, std::string_view name,
                          std::optional<engine::Vector2i> image_size, std::string_view path, int frame_count, float fps,
                          bool loop);

    // The same for an animated sprite's frame set, from the strip's file (a path relative to
    // the packaged data, e.g. "assets/sprites/heroes/gordafarid_run_8.png"). A file that cannot be
    // read is reported once, by the texture cache, and leaves the animation empty.
    static bool add_strip(engine::SpriteFrames& frames, std::string_view name, std::string_view path, int frame_count,
                          float fps, bool loop);

    // The image's width divided by N, cut to a whole number of pixels; 0 for N below 1.
    static int frame_width(int image_width, int frame_count);
    // The N frame regions of a strip, left to right: frame i is x = i * frame_width, y = 0,
    // frame_width wide and the image's full height. Columns past N whole frames are never
    // shown. Empty for N below 1 or an image too small to hold N frames.
    static std::vector<engine::Rect2> frame_regions(int image_width, int image_height, int frame_count);
};
