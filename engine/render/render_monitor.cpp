#include "engine/render/render_monitor.hpp"

#include <cmath>

namespace engine {

void RenderMonitor::record_frame(const RenderStats& stats, double real_delta) {
    _stats = stats;
    ++_frames;
    _elapsed += real_delta;
    if (_elapsed >= 1.0 - 1e-9) {  // thirty frames of 1/30 s add up to a hair under 1
        _fps = int(std::lround(double(_frames) / _elapsed));
        _frames = 0;
        _elapsed = 0.0;
    }
}

void RenderMonitor::reset() {
    _stats = {};
    _fps = 0;
    _frames = 0;
    _elapsed = 0.0;
}

}  // namespace engine
