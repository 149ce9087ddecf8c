#pragma once
// The weapons' and the enemies' cues and one-shot effects (hit sparks, explosions), in one place:
// each goes to the audio director (when it is installed) or to OneShotFX, and to a listener
// when one is set (tests hear them there without a mixer or sprites).
#include <functional>
#include <string_view>

#include "engine/core/math.hpp"

namespace engine {
class Node;
}

class FightOutlets {
public:
    // A one-shot cue, `volume_db` louder, at `pitch` times its speed.
    static void play(std::string_view cue, float volume_db = 0.0f, float pitch = 1.0f);
    // A one-shot cue at a random pitch within ± `cents_spread` cents.
    static void play_varied(std::string_view cue, float cents_spread, float volume_db = 0.0f);
    // An animated strip ("assets/sprites/fx/hit_spark_2.png") played once at a world position
    // under `parent`, freed when it ends.
    static void one_shot(engine::Node* parent, std::string_view strip, int frames, float fps, engine::Vector2 at);

    struct Cue {
        std::string_view cue;
        float volume_db;
        float pitch;         // 1 for a varied cue
        float cents_spread;  // 0 for a fixed pitch
    };
    using CueListener = std::function<void(const Cue&)>;
    using OneShotListener =
        std::function<void(engine::Node* parent, std::string_view strip, int frames, float fps, engine::Vector2 at)>;
    // Empty functions stop listening.
    static void listen(CueListener cues, OneShotListener one_shots);
};
