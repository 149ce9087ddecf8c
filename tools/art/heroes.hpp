#pragma once
// The heroes' looks and their short poses, shared with the hollowed (heroes drained by the
// clergy), who wear the same rigs.
#include <string_view>

#include "tools/art/figure.hpp"

namespace art {

enum class HeroRig { GORDAFARID, ARDA };

Look look_of(HeroRig rig);
// A pose of the short strips: "idle" (2 frames), "run" (4), "death" (2).
Pose hero_pose(HeroRig rig, std::string_view animation, int frame);

}  // namespace art
