#pragma once
// BannerPlate: the HUD's copy of the mission banner. The runner writes its banner label and
// shows or hides it; this plate makes that label transparent and shows its text instead,
// fading in on every new text, while the label is visible and not empty. It fits its text to
// the width it is given; the HUD finds its place in the top band.
#include <string>

#include "engine/core/object.hpp"
#include "engine/core/tween.hpp"
#include "engine/ui/panel.hpp"

namespace engine {
class Label;
}  // namespace engine

class BannerPlate : public engine::Panel {
public:
    static constexpr double BANNER_FADE = 0.25;  // s

    BannerPlate();

    // The runner's banner label to mirror (made transparent; its visibility stays the
    // runner's); null for none.
    void follow(engine::Label* banner_label);
    engine::Label* banner_label() const { return _banner_label.get(); }

    // Reads the runner's label: hides the plate when the label went hidden or empty and takes
    // a new text. True when a new text is to be placed, then faded in.
    bool take_text();
    void fade_in();

    // Fits the text at most `max_w` wide (shrinking it down to the least size) and the plate
    // around it; false, the plate's box left alone, when even the least size is wider.
    bool fit_within(float max_w);
    // The same, clipping the text at the least size when it must.
    void fit(float max_w);

    bool is_shown() const { return _banner_shown; }
    engine::Label* text() const { return _banner_text; }

protected:
    void _ready() override;

private:
    void fit_box();

    engine::Ref<engine::Label> _banner_label;
    engine::Label* _banner_text = nullptr;
    std::string _banner_seen;
    bool _banner_live_seen = false;
    bool _banner_shown = false;
    engine::Ref<engine::Tween> _banner_fade;
};
