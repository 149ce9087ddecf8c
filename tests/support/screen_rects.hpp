#pragma once
// Rectangles of what a screen shows, in canvas px, for tests that check that a screen fits the
// visible area and that its parts keep clear of each other.
#include <string>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/ui/control.hpp"

namespace test_support {

struct NamedRect {
    std::string name;
    engine::Rect2 rect;
};

// The element's box on the canvas (its own scale ignored: the screens checked do not scale).
inline engine::Rect2 canvas_rect(const engine::Control* item) {
    const engine::Vector2 at = item->global_transform().xform(engine::Vector2{});
    return {at, item->size()};
}

// One line per rectangle that is not wholly inside (0, 0) .. visible.
inline std::vector<std::string> outside(const std::vector<NamedRect>& rects, engine::Vector2 visible) {
    const engine::Rect2 screen{{0.0f, 0.0f}, visible};
    std::vector<std::string> out;
    for (const NamedRect& r : rects)
        if (!screen.encloses(r.rect))
            out.push_back(r.name + " at " + std::to_string(r.rect.position.x) + "," +
                          std::to_string(r.rect.position.y) + " size " + std::to_string(r.rect.size.x) + "x" +
                          std::to_string(r.rect.size.y));
    return out;
}

// One line per pair of rectangles that overlap (touching edges do not count).
inline std::vector<std::string> overlapping(const std::vector<NamedRect>& rects) {
    std::vector<std::string> out;
    for (size_t i = 0; i < rects.size(); ++i)
        for (size_t j = i + 1; j < rects.size(); ++j)
            if (rects[i].rect.intersects(rects[j].rect)) out.push_back(rects[i].name + " overlaps " + rects[j].name);
    return out;
}

}  // namespace test_support
