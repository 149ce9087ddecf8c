#pragma once
// PromoCard: the card that names the hero who just took the front and their passive. It
// slides in from the left edge to PROMO_LEFT, holds and slides back out; a second promotion
// starts the slide again from off the screen. The HUD sets its height, under the loadout.
#include <string>

#include "engine/core/object.hpp"
#include "engine/core/tween.hpp"
#include "engine/ui/panel.hpp"

namespace engine {
class Label;
}  // namespace engine

class PromoCard : public engine::Panel {
public:
    static constexpr float PROMO_LEFT = 5.0f;    // x of the card while it is in
    static constexpr double PROMO_HOLD = 1.8;    // s
    static constexpr double PROMO_SLIDE = 0.22;  // s

    PromoCard();

    // Shows the hero named by `name_key` with the passive of `blurb_key`: sized to them, put
    // off the screen's left edge, then slid in, held and slid out.
    void present(const std::string& name_key, const std::string& blurb_key);

protected:
    void _ready() override;

private:
    engine::Label* _promo_name = nullptr;
    engine::Label* _promo_passive = nullptr;
    engine::Ref<engine::Tween> _promo_slide;
};
