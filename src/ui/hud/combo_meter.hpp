#pragma once
// ComboMeter: the HUD's kill-chain meter, without a frame: the multiplier over the chain's
// length, both centred on the meter's origin and outlined in ink so that they read on the gold
// sky as on the night. It punches in on every chain of COMBO_MIN kills or more and fades out
// when the chain breaks; the HUD hangs it under the score plate.
#include "engine/core/object.hpp"
#include "engine/core/tween.hpp"
#include "src/ui/hud/hud_box.hpp"

namespace engine {
class Label;
}  // namespace engine

class ComboMeter : public HudBox {
public:
    static constexpr int COMBO_MIN = 2;

    ComboMeter();

    // A chain of `count` kills at multiplier `mult`: shown with a punch from COMBO_MIN on,
    // faded out below.
    void set_chain(int count, int mult);
    // Fades the meter in or out (nothing when it already is so).
    void set_shown(bool on);

    bool is_shown() const { return _combo_shown; }
    engine::Label* mult() const { return _combo_mult; }
    engine::Label* chain() const { return _combo_chain; }

protected:
    void _ready() override;

private:
    engine::Label* _combo_mult = nullptr;
    engine::Label* _combo_chain = nullptr;
    bool _combo_shown = false;
    engine::Ref<engine::Tween> _combo_fade;
};
