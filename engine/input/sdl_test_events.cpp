/*
 * Fills in SDL events by hand and pushes them onto SDL's queue, where SdlInput::pump or another
 * poll finds them in the order they were pushed. The functions keep no state of their own: start
 * must have succeeded before events are pushed, and stop shuts down all of SDL, not just the parts
 * started here.
 */
#include "engine/input/sdl_test_events.hpp"

#include <SDL.h>

namespace engine {

bool SdlTestEvents::start(std::string* error) {
    if (SDL_Init(SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) == 0) return true;
    if (error) *error = SDL_GetError();
    return false;
}

void SdlTestEvents::stop() { SDL_Quit(); }

void SdlTestEvents::key(Scancode scancode, Keycode keycode, bool down, bool repeat) {
    // Clears the whole event, so fields not set below, such as the window id and the modifier
    // keys, read as zero.
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.scancode = static_cast<SDL_Scancode>(scancode);
    e.key.keysym.sym = static_cast<SDL_Keycode>(keycode);
    SDL_PushEvent(&e);
}

void SdlTestEvents::mouse_motion(Vector2i at, Vector2i relative, bool from_touch) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = from_touch ? SDL_TOUCH_MOUSEID : 0;
    e.motion.x = at.x;
    e.motion.y = at.y;
    e.motion.xrel = relative.x;
    e.motion.yrel = relative.y;
    SDL_PushEvent(&e);
}

void SdlTestEvents::mouse_button(MouseButton button, bool down, Vector2i at, bool from_touch) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.which = from_touch ? SDL_TOUCH_MOUSEID : 0;
    // Any button other than right and middle is pushed as the left one.
    e.button.button = button == MouseButton::RIGHT ? SDL_BUTTON_RIGHT
        : button == MouseButton::MIDDLE            ? SDL_BUTTON_MIDDLE
                                                   : SDL_BUTTON_LEFT;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    // One click, so SdlInput never takes these presses for double clicks.
    e.button.clicks = 1;
    e.button.x = at.x;
    e.button.y = at.y;
    SDL_PushEvent(&e);
}

void SdlTestEvents::finger(int kind, int64_t touch_id, int64_t finger_id, float x, float y, float dx, float dy) {
    SDL_Event e{};
    // Any kind other than DOWN and UP becomes a motion.
    e.type = kind == DOWN ? SDL_FINGERDOWN : kind == UP ? SDL_FINGERUP : SDL_FINGERMOTION;
    e.tfinger.touchId = touch_id;
    e.tfinger.fingerId = finger_id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    e.tfinger.dx = dx;
    e.tfinger.dy = dy;
    e.tfinger.pressure = 1.0f;
    SDL_PushEvent(&e);
}

}  // namespace engine
