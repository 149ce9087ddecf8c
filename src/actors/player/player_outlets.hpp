#pragma once
// The hero's cues and sparkles, in one place: each goes to the audio director (when it is
// installed) or to Juice, and to a listener when one is set (tests hear the hero's sounds and
// sparkles there without a mixer or particles).
#include <functional>
#include <string_view>

#include "engine/core/math.hpp"

namespace engine {
class Node;
}

class PlayerOutlets {
public:
    // A one-shot cue at a random pitch within ± `cents_spread` cents, `volume_db` louder.
    static void play_varied(std::string_view cue, float cents_spread, float volume_db = 0.0f);
    // A burst of gold chips under `parent` at a world position.
    static void gold_sparkle(engine::Node* parent, engine::Vector2 at);

    using CueListener = std::function<void(std::string_view cue, float cents_spread, float volume_db)>;
    using SparkleListener = std::function<void(engine::Node* parent, engine::Vector2 at)>;
    // Empty functions stop listening.
    static void listen(CueListener cues, SparkleListener sparkles);
};
