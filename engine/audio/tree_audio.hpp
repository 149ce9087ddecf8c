#pragma once
// TreeAudio: the mixer of a scene tree, the one the game's sound plays through. Made on first
// use as the tree's module state (tree.ext<TreeAudio>()) with no device, and kept until the
// tree goes, after its nodes: AudioModule opens the device and polls it once per frame, and
// tests render it by hand.
#include "engine/audio/mixer.hpp"

namespace engine {

class SceneTree;

class TreeAudio {
public:
    explicit TreeAudio(SceneTree&) {}
    Mixer& mixer() { return _mixer; }

private:
    Mixer _mixer;
};

}  // namespace engine
