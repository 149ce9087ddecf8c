#pragma once
// UiLayout: places screen elements on the 480 x 270 design canvas against the visible area of
// the window (wider or taller than the canvas when the window's shape differs) and lays a
// screen out again whenever that area changes size. Static.
//
// Mirroring for Persian is every screen's own business: the engine never mirrors a layout by
// itself, so every element is laid out left to right, and while UiI18n::is_rtl() a screen puts
// an element that stands d px from the left of a container W wide at x = W - d - w instead.
// Text inside a label keeps the direction of its script.
#include <functional>
#include <string_view>

#include "engine/core/math.hpp"

namespace engine {
class Node;
}

class UiLayout {
public:
    static constexpr engine::Vector2 BASE{480.0f, 270.0f};  // the design canvas, canvas px

    // The visible area of the window showing `element`, canvas px; BASE outside a window.
    static engine::Vector2 size(const engine::Node* element);
    // Rounded halves away from zero, like every position here.
    static float centre_x(const engine::Node* element);
    static float centre_y(const engine::Node* element);
    static float right(const engine::Node* element, float inset = 0.0f);
    static float bottom(const engine::Node* element, float inset = 0.0f);
    // The left edge that centres something `width` wide.
    static float centred_x(const engine::Node* element, float width);
    // Forces left-to-right layout on the element. The engine has no automatic mirroring, so
    // this only records the rule at the call site; screens still call it for every container.
    static void pin(engine::Node* element);
    // Runs `relayout` now and after every change of the visible area's size while `element`
    // lives. One relayout per (element, tag): a second follow with the same tag replaces none
    // and adds none, it only runs the first again.
    static void follow(engine::Node* element, std::function<void()> relayout, std::string_view tag = {});
};
