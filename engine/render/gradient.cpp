/*
 * Keeps colour stops ordered by offset and blends the two around a given position. The constructor
 * and add_stop both maintain that order, and sample depends on it.
 */
#include "engine/render/gradient.hpp"

#include <algorithm>

namespace engine {

Gradient::Gradient(std::vector<Stop> stops) : _stops(std::move(stops)) {
    std::stable_sort(_stops.begin(), _stops.end(), [](const Stop& a, const Stop& b) { return a.offset < b.offset; });
}

Gradient Gradient::even(const std::vector<Color>& colors) {
    std::vector<Stop> stops;
    size_t n = colors.size();
    // Three colours land at 0, 0.5 and 1; a single one goes to 0, avoiding 0 / 0.
    for (size_t i = 0; i < n; ++i) stops.push_back({n > 1 ? float(i) / float(n - 1) : 0.0f, colors[i]});
    return Gradient(std::move(stops));
}

void Gradient::add_stop(float offset, Color color) {
    // Goes after stops of equal offset, as the stable sort does, so ties keep insertion order.
    auto at =
        std::upper_bound(_stops.begin(), _stops.end(), offset, [](float o, const Stop& s) { return o < s.offset; });
    _stops.insert(at, {offset, color});
}

Color Gradient::sample(float t) const {
    if (_stops.empty()) return Color();
    if (t <= _stops.front().offset) return _stops.front().color;
    if (t >= _stops.back().offset) return _stops.back().color;
    for (size_t i = 1; i < _stops.size(); ++i) {
        const Stop& b = _stops[i];
        if (t > b.offset) continue;
        const Stop& a = _stops[i - 1];
        float span = b.offset - a.offset;
        // Between stops at 0.2 and 0.6, t = 0.3 blends a quarter of the way.
        return span > 0.0f ? a.color.lerp(b.color, (t - a.offset) / span) : b.color;
    }
    return _stops.back().color;
}

}  // namespace engine
