#pragma once
// HudKit: what every plate of the HUD is made of and moved by, beside the UI kit's own: a
// framed plate that lets the pointer through, a label placed for the reading direction, tints
// and fades that leave each other alone, and the debug check that a plate was sized before it
// showed. Static, without state.
#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/core/tween.hpp"
#include "src/ui/lib/ui_ink.hpp"

namespace engine {
class CanvasItem;
class Control;
class Label;
class Node;
class Panel;
}  // namespace engine
class HudBox;

class HudKit {
public:
    static constexpr float PAD = float(UiInk::INSET);
    static constexpr float GUTTER = float(UiInk::GUTTER);
    static constexpr float LEAD = float(UiInk::LEAD);
    static constexpr engine::Color WHITE{1, 1, 1, 1};

    // A tint changes the colour channels of an item's modulate and a fade its alpha, so that a
    // flash over a fading plate leaves the fade alone.
    static void set_rgb(engine::CanvasItem* item, engine::Color c);
    static engine::PropertyTweener<engine::Color>& tint(engine::Tween* t, engine::CanvasItem* item, engine::Color to,
                                                        double seconds);
    static engine::PropertyTweener<float>& fade(engine::Tween* t, engine::CanvasItem* item, float to, double seconds);
    static engine::PropertyTweener<float>& slide_x(engine::Tween* t, engine::Control* item, float to, double seconds);
    // Scales the box evenly about its pivot.
    static engine::PropertyTweener<float>& settle(engine::Tween* t, HudBox* box, float to, double seconds);
    // Stops the tween, if it still runs, without its last step; the reference is empty after.
    static void kill(engine::Ref<engine::Tween>& ref);

    // Gives a plate the kit's plate style with a `border`, lets the pointer through and pins it.
    static void dress(engine::Panel* plate, engine::Color border = UiInk::GOLD);
    // A dressed plate named `name` under `parent`.
    static engine::Panel* plate(engine::Node* parent, const char* name, engine::Color border = UiInk::GOLD);
    // A label's width, and its text's height rounded up, canvas px.
    static float text_w(const engine::Label* l);
    static float text_h(const engine::Label* l);
    // A label at x (or right-aligned to right_edge in Persian), y, its own width, height h.
    static void put_text(engine::Label* l, float x, float right_edge, float y, float h);

    // In a debug build, the error line for a plate shown while smaller than `floor`.
    static void size_check(const engine::Control* plate, engine::Vector2 floor);
};
