#pragma once
// HudArt: the HUD's small code-drawn pictures (weapon and pot icons, pips, the warden's pip
// bar, column portraits, the aim reticle, the hit-edge strip). These stand in for the UI kit's
// icon painter until it lands; the sizes are the kit's so the layout does not move when the
// kit's pictures replace these. Static; every call returns a new image.
#include <memory>
#include <string_view>

#include "engine/core/math.hpp"
#include "engine/render/image.hpp"

namespace engine {
class Texture;
}

class HudArt {
public:
    static constexpr engine::Vector2i ICON_SIZE{12, 12};
    static constexpr engine::Vector2i POT_SIZE{7, 9};
    static constexpr engine::Vector2i ENDLESS_SIZE{9, 5};
    static constexpr engine::Vector2i PIP_SIZE{5, 7};
    static constexpr engine::Vector2i BOSS_CELL{4, 7};
    static constexpr engine::Vector2i PORTRAIT_SIZE{14, 15};
    static constexpr int RETICLE_SIZE = 17;
    static constexpr int AIM_SECTORS = 8;

    static engine::Image weapon_icon(std::string_view kind);
    static engine::Image pot_icon();
    static engine::Image endless();
    static engine::Image shield_pip(bool lit);
    // max(total, 1) cells of BOSS_CELL, 1 px apart; the first `filled` lit.
    static engine::Image boss_pip_bar(int filled, int total);
    static engine::Image column_portrait(std::string_view member_id, std::string_view rig, bool alive);
    // The nearest of the 8 sectors of 45 degrees: 0 right, 2 down, 4 left, 6 up (y down).
    static int sector_of(engine::Vector2 direction);
    static engine::Vector2 sector_dir(int index);
    static engine::Image reticle(engine::Vector2 direction);
    // depth x 1 (horizontal) or 1 x depth: alpha f * f with f = 1 - i / max(depth - 1, 1).
    static engine::Image edge_gradient(int depth, bool horizontal, engine::Color colour);

    static std::shared_ptr<engine::Texture> texture(engine::Image image);
};
