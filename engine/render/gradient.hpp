#pragma once
// A colour gradient: stops at offsets 0..1, blended linearly between neighbours and held flat
// before the first and after the last. Particle colour ramps and glow falloffs use it.
#include <vector>

#include "engine/core/math.hpp"

namespace engine {

class Gradient {
public:
    struct Stop {
        float offset;
        Color color;
    };

    Gradient() = default;
    // Stops in any order; they are kept sorted by offset.
    explicit Gradient(std::vector<Stop> stops);
    // n colours at the even offsets i / (n - 1) (one colour: a flat gradient).
    static Gradient even(const std::vector<Color>& colors);

    bool is_empty() const { return _stops.empty(); }
    const std::vector<Stop>& stops() const { return _stops; }
    void add_stop(float offset, Color color);
    // White when empty.
    Color sample(float t) const;

private:
    std::vector<Stop> _stops;
};

}  // namespace engine
