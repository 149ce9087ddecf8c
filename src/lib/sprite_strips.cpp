#include "src/lib/sprite_strips.hpp"

int SpriteStrips::frame_width(int image_width, int frame_count) {
    if (frame_count < 1 || image_width < 0) return 0;
    return image_width / frame_count;
}

std::vector<engine::Rect2> SpriteStrips::frame_regions(int image_width, int image_height, int frame_count) {
    std::vector<engine::Rect2> regions;
    const int w = frame_width(image_width, frame_count);
    if (w <= 0 || image_height <= 0) return regions;
    regions.reserve(static_cast<size_t>(frame_count));
    for (int i = 0; i < frame_count; ++i)
        regions.emplace_back(static_cast<float>(i * w), 0.0f, static_cast<float>(w), static_cast<float>(image_height));
    return regions;
}
