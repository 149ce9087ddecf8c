/*
 * Turns a strip image into regions of equal width and appends them to a named animation. The
 * add_strip that takes a file loads the texture, wraps the frame set in an adapter and passes the
 * texture's size to the other add_strip, which cuts through frame_regions and frame_width. The
 * cutting needs only numbers, so it works on a StripAnimations that has no texture behind it.
 * Speed and looping are set before the image is judged, so they apply even when no frame is added.
 */
#include "src/lib/sprite_strips.hpp"

#include <string>

#include "engine/core/log.hpp"
#include "engine/render/sprite_frames.hpp"
#include "engine/render/texture.hpp"

namespace {

// The engine's frame set seen through the cutter's interface: every frame a region of one texture.
class FramesOfTexture : public StripAnimations {
public:
    // Holds the frame set by reference, so it must not outlive it; the texture is shared and goes
    // along with each frame added.
    FramesOfTexture(engine::SpriteFrames& frames, std::shared_ptr<engine::Texture> texture)
        : _frames(frames), _texture(std::move(texture)) {}
    bool has_animation(std::string_view name) const override { return _frames.has_animation(name); }
    void add_animation(std::string_view name) override { _frames.add_animation(name); }
    void set_animation_speed(std::string_view name, float fps) override { _frames.set_animation_speed(name, fps); }
    void set_animation_loop(std::string_view name, bool loop) override { _frames.set_animation_loop(name, loop); }
    void add_frame(std::string_view name, const engine::Rect2& region) override {
        _frames.add_frame(name, _texture, region);
    }

private:
    engine::SpriteFrames& _frames;
    std::shared_ptr<engine::Texture> _texture;
};

}  // namespace

bool SpriteStrips::add_strip(StripAnimations& animations, std::string_view name,
                             std::optional<engine::Vector2i> image_size, std::string_view path, int frame_count,
                             float fps, bool loop) {
    // The animation exists in every case, so a sprite that plays it shows nothing instead of
    // failing to find it.
    if (!animations.has_animation(name)) animations.add_animation(name);
    animations.set_animation_speed(name, fps);
    animations.set_animation_loop(name, loop);

    if (!image_size) {
        engine::Log::warn(engine::strfmt("SpriteStrips: cannot read '%s'; the animation '%s' stays empty.",
                                         std::string(path), std::string(name)));
        return false;
    }
    const std::vector<engine::Rect2> regions = frame_regions(image_size->x, image_size->y, frame_count);
    // Covers a count below 1, an image without height and frames narrower than a pixel: 5 columns
    // cut into 8 frames give width 0.
    if (regions.empty()) {
        engine::Log::warn(
            engine::strfmt("SpriteStrips: cannot cut '%s' (%dx%d) into %d frames; the animation '%s' stays empty.",
                           std::string(path), image_size->x, image_size->y, frame_count, std::string(name)));
        return false;
    }
    for (const engine::Rect2& region : regions) animations.add_frame(name, region);
    return true;
}

int SpriteStrips::frame_width(int image_width, int frame_count) {
    // The count is tested before the division, which would otherwise divide by zero.
    if (frame_count < 1 || image_width < 0) return 0;
    // Whole-number division: 100 columns in 8 frames give 12 each, and the last 4 columns belong
    // to no frame.
    return image_width / frame_count;
}

std::vector<engine::Rect2> SpriteStrips::frame_regions(int image_width, int image_height, int frame_count) {
    std::vector<engine::Rect2> regions;
    const int w = frame_width(image_width, frame_count);
    if (w <= 0 || image_height <= 0) return regions;
    regions.reserve(static_cast<size_t>(frame_count));
    // Frame 3 of a 96-pixel strip of 8 starts at 3 * 12 = 36. The product i * w stays below
    // image_width, so it cannot overflow.
    for (int i = 0; i < frame_count; ++i)
        regions.emplace_back(static_cast<float>(i * w), 0.0f, static_cast<float>(w), static_cast<float>(image_height));
    return regions;
}

bool SpriteStrips::add_strip(engine::SpriteFrames& frames, std::string_view name, std::string_view path,
                             int frame_count, float fps, bool loop) {
    std::shared_ptr<engine::Texture> texture = engine::Texture::load(std::string(path));
    // Built before the texture is tested because the failing path needs it too; that path adds no
    // frame, so a null texture is not handed to the frame set.
    FramesOfTexture animations(frames, texture);
    if (!texture) {
        // The texture cache has already said it cannot read the file: one warning is enough.
        if (!animations.has_animation(name)) animations.add_animation(name);
        animations.set_animation_speed(name, fps);
        animations.set_animation_loop(name, loop);
        return false;
    }
    return add_strip(animations, name, engine::Vector2i{texture->width(), texture->height()}, path, frame_count, fps,
                     loop);
}
