#pragma once
// ScorePopups: short texts (a kill's points, a style bonus, a freed Immortal) that rise and
// fade over the place in the world where something happened. A full-screen overlay inside the
// HUD that lets the pointer through; a fixed pool of ten labels is reused in turn, so a burst
// of kills never makes new elements. Its animations stand still while the game is paused.
#include <array>
#include <string_view>

#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/core/tween.hpp"
#include "engine/ui/control.hpp"

namespace engine {
class Label;
}  // namespace engine
class HudBox;

class ScorePopups : public engine::Control {
public:
    static constexpr int POOL = 10;
    static constexpr float RISE = 16.0f;        // px a popup rises
    static constexpr double LIFE = 0.9;         // s
    static constexpr double HOLD_SHARE = 0.55;  // of LIFE at full opacity before the fade
    static constexpr float LIFT = 12.0f;        // px above the world point
    static constexpr float STACK_GAP = 2.0f;    // px between popups stacked on one another
    // clang-format off
    static constexpr std::array<engine::Vector2, 6> SCATTER = {{
        {0, 0}, {-16, -7}, {15, -4}, {-9, -13}, {18, -11}, {-20, -1},
    }};
    // clang-format on

    ScorePopups();

    // Shows `text` centred over the world point (world px), 12 px above it, moved by the next
    // scatter offset, in `colour`, scaled by `zoom` about its top-left corner; the oldest slot
    // is taken even while its popup still shows. Never fails.
    void pop(std::string_view text, engine::Vector2 world_point, engine::Color colour, float zoom = 1.0f);

    // The slot's holder (scaled, placed) and its label; for tests and the element dump.
    HudBox* holder(int slot) const { return _slots[size_t(slot)].box; }
    engine::Label* label(int slot) const { return _slots[size_t(slot)].label; }
    int next_slot() const { return _next; }
    int next_station() const { return _station; }

protected:
    void _ready() override;

private:
    struct Slot {
        HudBox* box = nullptr;
        engine::Label* label = nullptr;
        engine::Ref<engine::Tween> anim;
    };
    std::array<Slot, POOL> _slots{};
    int _next = 0;
    int _station = 0;
};
