#pragma once
// The drawing monitors the "[perf]" lines read: draw calls and triangles of the last frame
// drawn, and frames per second over the last whole second. Process-wide; written by the
// render module once per frame.
#include "engine/render/render_device.hpp"

namespace engine {

class RenderMonitor {
public:
    static int draw_calls() { return _stats.draw_calls; }
    static int primitives() { return _stats.primitives; }
    // 0 until a second has passed.
    static int fps() { return _fps; }

    // One frame drawn with `stats`, `real_delta` seconds after the previous one.
    static void record_frame(const RenderStats& stats, double real_delta);
    static void reset();

private:
    static inline RenderStats _stats;
    static inline int _fps = 0;
    static inline int _frames = 0;
    static inline double _elapsed = 0.0;
};

}  // namespace engine
