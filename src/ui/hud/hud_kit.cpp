/*
 * Dresses, measures and animates the HUD's plates. Each tween helper gives the tween a getter and
 * a setter for one part of an item's state, so that several can run on the same item at once, and
 * returns the tweener for the caller to adjust. Those lambdas hold a bare pointer to the item,
 * which is also passed as the tween's target.
 */
#include "src/ui/hud/hud_kit.hpp"

#include <cmath>

#include "engine/core/canvas_item.hpp"
#include "engine/core/log.hpp"
#include "engine/core/os.hpp"
#include "engine/text/label.hpp"
#include "engine/ui/panel.hpp"
#include "src/ui/hud/hud_box.hpp"
#include "src/ui/lib/ui_i18n.hpp"
#include "src/ui/lib/ui_kit.hpp"
#include "src/ui/lib/ui_layout.hpp"
#include "src/ui/lib/ui_text.hpp"

using engine::Color;
using engine::Vector2;

void HudKit::set_rgb(engine::CanvasItem* item, Color c) {
    Color m = item->modulate();
    item->set_modulate(Color(c.r, c.g, c.b, m.a));
}

engine::PropertyTweener<Color>& HudKit::tint(engine::Tween* t, engine::CanvasItem* item, Color to, double seconds) {
    // The alpha of 1 never reaches the item: set_rgb drops it and keeps whatever alpha the item
    // has at that step.
    auto get = [item] {
        Color m = item->modulate();
        return Color(m.r, m.g, m.b, 1.0f);
    };
    auto set = [item](Color c) { set_rgb(item, c); };
    return t->tween_property<Color>(item, get, set, to, seconds);
}

engine::PropertyTweener<float>& HudKit::fade(engine::Tween* t, engine::CanvasItem* item, float to, double seconds) {
    auto get = [item] { return item->modulate().a; };
    auto set = [item](float a) { UiKit::set_alpha(item, a); };
    return t->tween_property<float>(item, get, set, to, seconds);
}

engine::PropertyTweener<float>& HudKit::slide_x(engine::Tween* t, engine::Control* item, float to, double seconds) {
    auto get = [item] { return item->position().x; };
    // y is read again at each step, so a change of y during the slide survives.
    auto set = [item](float x) { item->set_position({x, item->position().y}); };
    return t->tween_property<float>(item, get, set, to, seconds);
}

engine::PropertyTweener<float>& HudKit::settle(engine::Tween* t, HudBox* box, float to, double seconds) {
    // Only the x scale is read but both are written, so an unevenly scaled box turns even at the
    // first step.
    auto get = [box] { return box->scale().x; };
    auto set = [box](float s) { box->set_scale({s, s}); };
    return t->tween_property<float>(box, get, set, to, seconds);
}

void HudKit::kill(engine::Ref<engine::Tween>& ref) {
    if (engine::Tween* t = ref.get()) t->kill();
    ref.reset();
}

void HudKit::dress(engine::Panel* plate, Color border) {
    plate->set_style(UiInk::plate(border));
    plate->set_mouse_filter(engine::MouseFilter::IGNORE);
    UiLayout::pin(plate);
}

engine::Panel* HudKit::plate(engine::Node* parent, const char* name, Color border) {
    auto* p = parent->make_child<engine::Panel>(name);
    dress(p, border);
    return p;
}

float HudKit::text_w(const engine::Label* l) { return UiText::width(l); }

float HudKit::text_h(const engine::Label* l) { return std::ceil(UiText::text_height(l)); }

void HudKit::put_text(engine::Label* l, float x, float right_edge, float y, float h) {
    // The width is measured now, so the text must be set first and the label placed again when it
    // changes. Right to left, a 30 px label with its right edge at 100 starts at x 70.
    float w = text_w(l);
    l->set_position({UiI18n::is_rtl() ? right_edge - w : x, y});
    l->set_size({w, h});
}

void HudKit::size_check(const engine::Control* plate, Vector2 floor) {
    // Release builds skip the check, and a debug build only logs, so nothing stops the plate from
    // showing. A side equal to its floor passes.
    if (!engine::Os::is_debug_build()) return;
    Vector2 s = plate->size();
    if (s.x >= floor.x && s.y >= floor.y) return;
    engine::Log::error(engine::strfmt("HUD plate '%s' shown before it was sized: %s (floor %sx%s)", plate->name(),
                                      engine::strfmt("%gx%g", double(s.x), double(s.y)),
                                      engine::strfmt("%g", double(floor.x)), engine::strfmt("%g", double(floor.y))));
}
