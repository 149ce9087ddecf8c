/*
 * Gathers the modules' painters into one registry and turns a painter into a finished strip.
 */
#include "tools/art/registry.hpp"

namespace art {

void register_all(Registry& r) {
    register_heroes(r);
    register_clergy(r);
    register_creatures(r);
    register_fx(r);
    register_props(r);
    register_world(r);
    register_intro(r);
    register_interface(r);
}

engine::Image draw(const ArtStrip& strip, const Painter& painter) {
    engine::Image out(strip.frames * strip.frame_w, strip.frame_h);
    for (int i = 0; i < strip.frames; ++i) {
        // A separate image per frame keeps strokes past its edge out of the neighbours.
        engine::Image frame(strip.frame_w, strip.frame_h);
        painter(frame, i);
        out.blit(frame, i * strip.frame_w, 0);
    }
    return out;
}

}  // namespace art
