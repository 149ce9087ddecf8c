/*
 * Picks the screen that follows the notice from the saved settings, sorts input events into
 * presses and releases, and builds the widgets the front screens share. No function keeps state
 * between calls. The event tests try the concrete event types in turn and answer false for the
 * rest, while the builders attach what they make to the given parent and return a plain pointer to
 * it.
 */
#include "src/ui/front_road.hpp"

#include "engine/core/input_event.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/input/input_events.hpp"
#include "engine/io/files.hpp"
#include "engine/io/paths.hpp"
#include "engine/render/texture.hpp"
#include "engine/ui/color_rect.hpp"
#include "engine/ui/panel.hpp"
#include "engine/ui/texture_rect.hpp"
#include "src/ui/lib/pixel_font.hpp"
#include "src/ui/lib/ui_i18n.hpp"
#include "src/ui/lib/ui_layout.hpp"
#include "src/ui/lib/ui_settings.hpp"

#include <cmath>

std::string FrontRoad::after_warning() {
    // Tested before the intro flag, so on a first boot the language choice comes first even though
    // the intro is also unseen.
    if (UiSettings::is_first_boot()) return PICKER_SCENE;
    if (!UiSettings::intro_seen()) return INTRO_SCENE;
    return TITLE_SCENE;
}

bool FrontRoad::is_press(const engine::InputEvent& event) {
    if (auto* key = dynamic_cast<const engine::InputEventKey*>(&event)) return key->pressed && !key->echo;
    if (auto* pad = dynamic_cast<const engine::InputEventPadButton*>(&event)) return pad->pressed;
    if (auto* mouse = dynamic_cast<const engine::InputEventMouseButton*>(&event)) return mouse->pressed;
    if (auto* touch = dynamic_cast<const engine::InputEventTouch*>(&event)) return touch->pressed;
    return false;
}

// Not the opposite of is_press: a key repeat, still pressed but an echo, is neither, and so is a
// motion event.
bool FrontRoad::is_release(const engine::InputEvent& event) {
    if (auto* key = dynamic_cast<const engine::InputEventKey*>(&event)) return !key->pressed;
    if (auto* pad = dynamic_cast<const engine::InputEventPadButton*>(&event)) return !pad->pressed;
    if (auto* mouse = dynamic_cast<const engine::InputEventMouseButton*>(&event)) return !mouse->pressed;
    if (auto* touch = dynamic_cast<const engine::InputEventTouch*>(&event)) return !touch->pressed;
    return false;
}

// `at` is written only when the result is true. Keys and gamepad buttons give false, as they have
// no position to report.
bool FrontRoad::pointer_press(const engine::InputEvent& event, engine::Vector2& at) {
    if (auto* mouse = dynamic_cast<const engine::InputEventMouseButton*>(&event)) {
        if (!mouse->pressed) return false;
        at = mouse->position;
        return true;
    }
    if (auto* touch = dynamic_cast<const engine::InputEventTouch*>(&event)) {
        if (!touch->pressed) return false;
        at = touch->position;
        return true;
    }
    return false;
}

std::shared_ptr<engine::Texture> FrontRoad::optional_texture(const std::string& path) {
    // Looking first keeps load() from being called for a file that is not there, so a missing
    // picture gives a plain null.
    if (!engine::Files::exists(engine::Paths::data_path(path))) return nullptr;
    return engine::Texture::load(path);
}

engine::ColorRect* FrontRoad::backdrop(engine::Node* parent) {
    auto* ground = parent->make_child<engine::ColorRect>(UiInk::VOID);
    ground->set_name("Backdrop");
    ground->set_fill_screen(true);
    // The rectangle covers the whole screen, so it must let the pointer through to the controls.
    ground->set_mouse_filter(engine::MouseFilter::IGNORE);
    return ground;
}

engine::Panel* FrontRoad::plate(engine::Node* parent, const std::string& name, engine::Color border,
                                engine::Color fill) {
    auto* p = parent->make_child<engine::Panel>(name);
    p->set_style(UiInk::plate(border, fill));
    p->set_mouse_filter(engine::MouseFilter::IGNORE);
    UiLayout::pin(p);
    return p;
}

void FrontRoad::show_wordmark(engine::TextureRect* image) {
    constexpr int ZOOM = 4;  // the drawn wordmark's canvas px per letter pixel
    image->set_stretch_mode(engine::StretchMode::SCALE);
    // In a right-to-left language only the Persian picture is tried; if it is missing, the drawn
    // letters below stand in, not the other picture.
    auto texture = optional_texture(UiI18n::is_rtl() ? WORDMARK_FA : WORDMARK);
    engine::Vector2 size;
    if (texture) {
        size = texture->size();
    } else {
        texture = PixelFont::render("IMMORTALS", UiInk::GOLD, UiInk::OXBLOOD);
        // The texture keeps its small size and the SCALE mode stretches it to the larger box: 60
        // by 8 letter pixels would fill 240 by 32. If nothing could be drawn, the size is zero.
        size = texture ? texture->size() * float(ZOOM) : engine::Vector2{};
    }
    image->set_texture(texture);
    image->set_size(size);
}

bool FrontRoad::blink_on(double seconds, double period) {
    // Without a positive period there is nothing to divide by, so the item stays visible.
    if (period <= 0.0) return true;
    double phase = std::fmod(seconds, period);
    // With a period of 2 s the limit is 1.3 s: at 3.0 s the phase is 1.0 and the item shows, at
    // 3.5 s it is 1.5 and hidden.
    return phase < 0.65 * period;
}
