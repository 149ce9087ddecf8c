#pragma once
// FxShaders: the effects' four shaders, each made once and kept for the process, so every
// material made from one shares its program.
//   "src/fx/vignette"     hurt (0..1), hurt_dir (unit vector from the source toward the hero)
//   "src/fx/desaturate"   amount (0..1); reads the screen
//   "src/fx/hit_flash"    amount (1 on the hit, down to 0): the sprite turns white
//   "src/fx/muster_drain" amount (0..1), vignette (0..0.25), pulse (0.93..1.07), static_px (0 or 1..2); reads the screen
#include <memory>

namespace engine {
class Shader;
}

class FxShaders {
public:
    static constexpr const char* VIGNETTE = "src/fx/vignette";
    static constexpr const char* DESATURATE = "src/fx/desaturate";
    static constexpr const char* HIT_FLASH = "src/fx/hit_flash";
    static constexpr const char* MUSTER_DRAIN = "src/fx/muster_drain";

    static const std::shared_ptr<engine::Shader>& vignette();
    static const std::shared_ptr<engine::Shader>& desaturate();
    static const std::shared_ptr<engine::Shader>& hit_flash();
    static const std::shared_ptr<engine::Shader>& muster_drain();
};
