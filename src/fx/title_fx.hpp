#pragma once
// TitleFx: the title's dressing. Two brazier fires with their glows, slow golden motes drifting
// over the wall, and the wordmark's endless brightening and dimming. It stands in the title
// scene beside the "Wordmark" picture (a sibling of that name) and builds everything once when
// it enters the scene; without a "Wordmark" it shows only the fires and the motes. Positions are
// on the 480 by 270 design canvas, relative to this node (the title keeps it over its wall).
#include <array>

#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/core/canvas_item.hpp"

namespace engine {
class Particles2D;
class Tween;
}  // namespace engine
class GlowLight;

class TitleFx : public engine::Node2D {
public:
    static constexpr const char* SCRIPT_PATH = "src/fx/title_fx";
    static constexpr std::array<engine::Vector2, 2> BRAZIERS = {{{32.0f, 166.0f}, {448.0f, 166.0f}}};
    static constexpr double PULSE_TIME = 1.45;  // s, each half of the pulse
    static constexpr engine::Color PULSE_DIM{0.9f, 0.88f, 0.84f, 1.0f};
    static constexpr engine::Color PULSE_LIT{1.22f, 1.15f, 1.02f, 1.0f};  // above 1 brightens
    static constexpr const char* WORDMARK = "Wordmark";
    static constexpr const char* EMBER_CHIP = "assets/sprites/fx/chip_ember.png";
    static constexpr const char* MOTE_CHIP = "assets/sprites/fx/chip_mote.png";

    TitleFx();

    const std::array<GlowLight*, 2>& glows() const { return _glows; }
    const std::array<engine::Particles2D*, 2>& fires() const { return _fires; }
    engine::Particles2D* motes() const { return _motes; }
    // The running pulse of the wordmark; null without one.
    engine::Tween* pulse() const;

protected:
    void _ready() override;

private:
    void build_fire(size_t index);
    void build_motes();
    void start_pulse();

    std::array<GlowLight*, 2> _glows = {nullptr, nullptr};
    std::array<engine::Particles2D*, 2> _fires = {nullptr, nullptr};
    engine::Particles2D* _motes = nullptr;
    engine::Ref<engine::Tween> _pulse;
};
