/*
 * Hands out a ring of prebuilt slots, each a box with a label and its own tween. _ready fills the
 * pool and keeps the overlay at the size UiLayout gives; pop then takes the next slot, fits it to
 * its text, finds it a free place and starts its rise and fade. The slot index and the scatter
 * index advance separately, so a slot does not keep one offset.
 */
#include "src/ui/hud/score_popups.hpp"

#include <cmath>
#include <string>

#include "engine/core/scene_tree.hpp"
#include "engine/render/viewport.hpp"
#include "engine/text/label.hpp"
#include "src/ui/hud/hud_box.hpp"
#include "src/ui/lib/ui_layout.hpp"
#include "src/ui/lib/ui_text.hpp"

ScorePopups::ScorePopups() : engine::Control("ScorePopups") { set_mouse_filter(engine::MouseFilter::IGNORE); }

void ScorePopups::_ready() {
    UiLayout::pin(this);
    for (int i = 0; i < POOL; ++i) {
        Slot& s = _slots[size_t(i)];
        s.box = make_child<HudBox>("Popup" + std::to_string(i));
        s.box->set_mouse_filter(engine::MouseFilter::IGNORE);
        s.label = UiText::label(s.box, UiI18n::SIZE_BODY, UiInk::GOLD, true);
        s.box->hide();
    }
    UiLayout::follow(
        this, [this] { set_size(UiLayout::size(this)); }, "popups");
}

void ScorePopups::pop(std::string_view text, engine::Vector2 world_point, engine::Color colour, float zoom) {
    if (!_slots[0].box) return;  // not in a scene yet
    Slot& s = _slots[size_t(_next)];
    _next = (_next + 1) % POOL;
    // A reused slot may still be animating; its old tween would go on moving the box and hide it
    // before the new popup's time is up.
    if (engine::Tween* running = s.anim.get()) running->kill();
    s.anim.reset();

    UiText::raw(s.label, text);
    UiText::tint(s.label, colour);
    float h = UiText::text_height(s.label);
    s.label->set_position({0, 0});
    s.label->set_size({UiText::width(s.label), h});
    s.box->set_size(s.label->size());
    // With the pivot at the top left, the scaled box covers exactly position to position + size *
    // zoom, which the overlap test below relies on.
    s.box->set_pivot({0, 0});
    s.box->set_scale({zoom, zoom});
    float w = UiText::width(s.label);

    engine::Vector2 screen = world_point;
    if (tree()) screen = tree()->ext<engine::Viewport>().canvas_transform().xform(world_point);
    engine::Vector2 offset = SCATTER[size_t(_station)];
    _station = (_station + 1) % int(SCATTER.size());
    // Half the scaled width centres it: a text 30 wide at zoom 2, over screen x 200 with offset
    // -16, starts at 154.
    float x = std::round(screen.x - w * zoom / 2.0f + offset.x);
    float y = std::round(screen.y - LIFT + offset.y);
    // A popup that would land on one still showing stacks above it, STACK_GAP apart, and so
    // on up the pile: the newest stands on top and the older ones rise out from under it.
    const engine::Vector2 size = s.box->size() * zoom;
    // Each pass clears one overlapping popup, the last found in slot order, and may land on
    // another, so the test repeats. The pass count is capped at POOL, which ends the search even
    // in a crowd.
    for (int tries = 0; tries < POOL; ++tries) {
        const engine::Rect2 mine{{x, y}, size};
        const Slot* under = nullptr;
        for (const Slot& other : _slots)
            if (&other != &s && other.box->is_visible() &&
                mine.intersects({other.box->position(), other.box->size() * other.box->scale().x}))
                under = &other;
        if (!under) break;
        // Over a popup at y 50, one 8 px tall goes to 50 - 8 - 2 = 40.
        y = std::round(under->box->position().y - size.y - STACK_GAP);
    }
    s.box->set_position({x, y});
    s.box->set_modulate(engine::Color(1, 1, 1, 1));
    s.box->show();

    HudBox* box = s.box;
    engine::Tween* t = box->create_tween();
    // Rise and fade run side by side; the chain() below makes the hiding wait for both.
    t->set_parallel(true);
    auto get_y = [box] { return box->position().y; };
    auto set_y = [box](float v) { box->set_position({box->position().x, v}); };
    t->tween_property<float>(box, get_y, set_y, y - RISE, LIFE)
        .set_trans(engine::Trans::CUBIC)
        .set_ease(engine::Ease::OUT);
    auto get_alpha = [box] { return box->modulate().a; };
    auto set_alpha = [box](float a) {
        engine::Color c = box->modulate();
        c.a = a;
        box->set_modulate(c);
    };
    // The delay of 0.495 s and the fade of 0.405 s add up to LIFE, so the fade ends together with
    // the rise.
    t->tween_property<float>(box, get_alpha, set_alpha, 0.0f, LIFE * (1.0 - HOLD_SHARE)).set_delay(LIFE * HOLD_SHARE);
    t->chain();
    t->tween_callback([box] { box->hide(); });
    s.anim = t;
}
