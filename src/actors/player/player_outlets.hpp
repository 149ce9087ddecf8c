#pragma once
// The hero's calls into the sound and the particle effects. AudioDirector and Juice are not in
// the game yet; until they are, every cue and sparkle of the hero goes through these two calls,
// which only pass it to a listener (tests install one). When the services land, the bodies
// call AudioDirector::play_varied and Juice::gold_sparkle and the callers stay as they are.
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
