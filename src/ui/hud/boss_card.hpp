#pragma once
// BossCard: the warden's card, its art inset by the pad on a plate, shown when the warden
// comes: it fades in settling from a little larger, holds, and fades out. The HUD finds its
// place in the top band and sends it off early when the band has no room for it.
#include "engine/core/object.hpp"
#include "engine/core/tween.hpp"
#include "src/ui/hud/hud_box.hpp"

namespace engine {
class Panel;
class TextureRect;
}  // namespace engine

class BossCard : public HudBox {
public:
    static constexpr double BOSS_CARD_IN = 0.22;   // s
    static constexpr double BOSS_CARD_HOLD = 1.6;  // s
    static constexpr double BOSS_CARD_OUT = 0.3;   // s
    static constexpr const char* BOSS_CARD_IMAGE = "assets/ui/card_warden.png";

    BossCard();

    // Loads the art and sizes the card to it and its pad (the pad alone without the file).
    void load_art();
    // Shows the card from wherever it stands: fade in, hold, fade out.
    void enter();
    // Hides the card at once, its showing stopped.
    void bow_out();

protected:
    void _ready() override;

private:
    engine::Panel* _boss_back = nullptr;
    engine::TextureRect* _boss_art = nullptr;
    engine::Ref<engine::Tween> _card_anim;
};
