#pragma once
// MapBackground: the campaign map's plate: the packaged plate image when one of twice the
// world's size is shipped (drawn at the world's size, so zooming in shows its finer pixels),
// else a plate drawn in code: predawn water, a mudbrick land with notched corners, a leather
// frame and two waters. Static, without state; each call draws anew.
#include <memory>

#include "engine/core/math.hpp"
#include "engine/render/image.hpp"

namespace engine {
class Texture;
}

class MapBackground {
public:
    static constexpr engine::Vector2i LAND_MARGIN{14, 10};  // px, the drawn land's inset
    static constexpr const char* PLATE_IMAGE = "assets/ui/campaign_map_plate.png";

    struct Plate {
        std::shared_ptr<engine::Texture> texture;
        engine::Vector2 size;   // what the plate is drawn at: always the size asked for
        bool packaged = false;  // the shipped image, at twice that resolution
    };

    // The plate for a world of `size` (whole pixels).
    static Plate build(engine::Vector2i size);
    // The shipped image is used only when it is exactly twice the world's size.
    static bool fits(const engine::Image& image, engine::Vector2i size);
    // The plate drawn in code.
    static engine::Image drawn(engine::Vector2i size);
};
