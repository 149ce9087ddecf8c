#pragma once
// The scenes of the clergy's casters and the fallen heroes: "src/actors/enemies/caster"
// (casters and scribes), "src/actors/enemies/hollowed" and "src/actors/enemies/sealbearer".
class ClergyCasters {
public:
    // Registers the three scene paths with the scene registry (start-up and tests).
    static void register_scenes();
};
