/*
 * Turns SDL events into engine input events and hands them to the Input of the attached tree.
 * Events come in through handle_sdl_event, either from the App or from pump, and one switch on the
 * event type builds the matching engine event and passes it to parse_event. Two tables carry state
 * between events: _pads ties SDL's instance ids to device numbers, and _fingers ties touch and
 * finger ids to small indices. attach must come first, since events are ignored without a tree;
 * detach must run while that tree still lives.
 */
#include "engine/input/sdl_input.hpp"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/input/input_events.hpp"
#include "engine/input/platform_input.hpp"

namespace engine {

// Our names carry SDL's numbers, so translating is a cast; these keep the two in step.
static_assert(int(Scancode::A) == SDL_SCANCODE_A && int(Scancode::Z) == SDL_SCANCODE_Z);
// SDL numbers the digit row 1 to 9 and then 0, so NUM_1 and NUM_0 are the two ends of the run.
static_assert(int(Scancode::NUM_1) == SDL_SCANCODE_1 && int(Scancode::NUM_0) == SDL_SCANCODE_0);
static_assert(int(Scancode::RETURN) == SDL_SCANCODE_RETURN && int(Scancode::SPACE) == SDL_SCANCODE_SPACE);
static_assert(int(Scancode::ESCAPE) == SDL_SCANCODE_ESCAPE && int(Scancode::CAPS_LOCK) == SDL_SCANCODE_CAPSLOCK);
static_assert(int(Scancode::F1) == SDL_SCANCODE_F1 && int(Scancode::F12) == SDL_SCANCODE_F12);
static_assert(int(Scancode::RIGHT) == SDL_SCANCODE_RIGHT && int(Scancode::UP) == SDL_SCANCODE_UP);
static_assert(int(Scancode::KP_ENTER) == SDL_SCANCODE_KP_ENTER && int(Scancode::RIGHT_GUI) == SDL_SCANCODE_RGUI);
static_assert(int(Scancode::AC_BACK) == SDL_SCANCODE_AC_BACK && int(Scancode::SLASH) == SDL_SCANCODE_SLASH);
// SDL forms the keycode of a key without a character, such as an arrow, from its scancode and this
// mask bit.
static_assert(KEYCODE_SCANCODE_MASK == SDLK_SCANCODE_MASK);
static_assert(int(Keycode::A) == SDLK_a && int(Keycode::RETURN) == SDLK_RETURN && int(Keycode::ESCAPE) == SDLK_ESCAPE);
static_assert(int(Keycode::LEFT) == SDLK_LEFT && int(Keycode::F12) == SDLK_F12 &&
              int(Keycode::KP_ENTER) == SDLK_KP_ENTER);
static_assert(int(Keycode::DELETE) == SDLK_DELETE && int(Keycode::AC_BACK) == SDLK_AC_BACK);
static_assert(int(PadButton::A) == SDL_CONTROLLER_BUTTON_A && int(PadButton::START) == SDL_CONTROLLER_BUTTON_START);
static_assert(int(PadButton::DPAD_RIGHT) == SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
// With equal counts, the range checks against SDL's maximum in handle_sdl_event also bound the
// casts to PadButton and PadAxis.
static_assert(int(PadButton::COUNT) == SDL_CONTROLLER_BUTTON_MAX);
static_assert(int(PadAxis::RIGHT_Y) == SDL_CONTROLLER_AXIS_RIGHTY && int(PadAxis::COUNT) == SDL_CONTROLLER_AXIS_MAX);

namespace {

// Mouse buttons go through a switch because no assertion ties their numbers to SDL's. A button
// beyond these five gives NONE, which handle_sdl_event drops.
MouseButton mouse_button_of(Uint8 sdl_button) {
    switch (sdl_button) {
        case SDL_BUTTON_LEFT:
            return MouseButton::LEFT;
        case SDL_BUTTON_RIGHT:
            return MouseButton::RIGHT;
        case SDL_BUTTON_MIDDLE:
            return MouseButton::MIDDLE;
        case SDL_BUTTON_X1:
            return MouseButton::XBUTTON1;
        case SDL_BUTTON_X2:
            return MouseButton::XBUTTON2;
        default:
            return MouseButton::NONE;
    }
}

// Sint16 reaches one step further down than up: -32768 / 32767 is just below -1, and the clamp
// brings it back to -1.
float axis_value(Sint16 raw) { return std::clamp(static_cast<float>(raw) / 32767.0f, -1.0f, 1.0f); }

}  // namespace

// Harmless after stop(), because detach returns at once when no tree is set.
SdlInput::~SdlInput() { detach(); }

void SdlInput::start(App& app) {
    // An app without a tree leaves the module unattached, and events are then ignored.
    if (app.tree()) attach(*app.tree(), app.sdl_window(), {float(app.window_width()), float(app.window_height())});
}

void SdlInput::handle_event(App&, const void* sdl_event) { handle_sdl_event(sdl_event); }

void SdlInput::stop(App&) { detach(); }

// Needs _tree to be set. handle_sdl_event and detach check it, and attach sets it before its first
// use; the private helpers rely on them.
Input& SdlInput::input() { return Input::of(*_tree); }

void SdlInput::attach(SceneTree& tree, void* sdl_window, Vector2 window_size) {
    // A second attach first says goodbye to the old tree: its pads are reported as unplugged there
    // before _tree changes.
    detach();
    _tree = &tree;
    _window = sdl_window;
    // An empty or negative size keeps the earlier one, so finger positions are never scaled by
    // zero.
    if (window_size.x > 0.0f && window_size.y > 0.0f) _window_size = window_size;
    // A failure here is only logged, as the other devices work without the controller subsystem.
    if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER) && SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        Log::warn(strfmt("SdlInput: no game controllers (%s); keyboard, mouse and touch only.", SDL_GetError()));
    input().set_pad_vibrator(this);
    // Pads plugged in before we listened; their "added" events, if still queued, find them open.
    for (int i = 0; i < SDL_NumJoysticks(); ++i) open_controller(i);
}

void SdlInput::detach() {
    // The pads go first, while _tree is still set, because close_controller reports each one
    // through input(). Each call removes the entry it was given, so the loop ends.
    if (!_tree) return;
    while (!_pads.empty()) close_controller(_pads.back().instance);
    // Clears the vibrator only if it is still this object; one that someone else has set since
    // stays in place.
    if (input().pad_vibrator() == this) input().set_pad_vibrator(nullptr);
    // Fingers still down are forgotten without a lift event. Their later lifts find no index and
    // are dropped.
    _fingers.clear();
    _tree = nullptr;
    _window = nullptr;
}

// SDL_PollEvent also gathers fresh device input, and it removes what it returns, so no other
// reader of the queue sees these events.
void SdlInput::pump() {
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) handle_sdl_event(&ev);
}

int SdlInput::device_of_instance(int32_t instance_id) const {
    for (const Pad& p : _pads)
        if (p.instance == instance_id) return p.device;
    return -1;
}

// Takes SDL's device index, which shifts as devices come and go. It serves only to open the pad;
// from then on the pad is known by its instance id, which stays the same while it is plugged in.
void SdlInput::open_controller(int joystick_index) {
    if (!SDL_IsGameController(joystick_index)) return;
    SDL_JoystickID instance = SDL_JoystickGetDeviceInstanceID(joystick_index);
    // Without the second test, a pad opened by attach whose "added" event is still queued would be
    // opened twice and take two device numbers.
    if (instance < 0 || device_of_instance(instance) >= 0) return;
    SDL_GameController* c = SDL_GameControllerOpen(joystick_index);
    if (!c) {
        Log::warn(
            strfmt("SdlInput: gamepad %d could not be opened (%s); it is ignored.", joystick_index, SDL_GetError()));
        return;
    }
    // Finds the lowest number not in use: with devices 0 and 2 open, the new pad becomes 1.
    int device = 0;
    while (std::any_of(_pads.begin(), _pads.end(), [&](const Pad& p) { return p.device == device; })) ++device;
    // The pad is listed before its event goes out, so a handler that rumbles the new device at
    // once finds it.
    _pads.push_back(Pad{instance, c, device});
    const char* name = SDL_GameControllerName(c);
    // SDL may have no name for the pad and return null, which becomes an empty text.
    InputEventPadConnection ev(device, true, name ? name : "");
    input().parse_event(ev);
}

// Takes the instance id, unlike open_controller. An id that is not open is ignored, which covers
// joysticks that were never game controllers.
void SdlInput::close_controller(int32_t instance_id) {
    auto it = std::find_if(_pads.begin(), _pads.end(), [&](const Pad& p) { return p.instance == instance_id; });
    if (it == _pads.end()) return;
    // Copied now because the erase below invalidates the iterator, and the event needs the number.
    int device = it->device;
    SDL_GameControllerClose(static_cast<SDL_GameController*>(it->controller));
    _pads.erase(it);
    InputEventPadConnection ev(device, false);
    input().parse_event(ev);
}

// Asks the window on each call, so a resize takes effect at once. The stored size serves when
// there is no window or it reports an empty one.
Vector2 SdlInput::window_size() const {
    if (_window) {
        int w = 0, h = 0;
        SDL_GetWindowSize(static_cast<SDL_Window*>(_window), &w, &h);
        if (w > 0 && h > 0) return {float(w), float(h)};
    }
    return _window_size;
}

// With touch faked on a desktop the left button is one finger: its press, drag and lift come as
// touches only (a screen that takes both would count a click twice); the other buttons and the
// bare pointer stay the mouse.
bool SdlInput::mouse_finger(bool down, Vector2 at) {
    if (!PlatformInput::is_fake_touch()) return false;
    // The faked finger draws its index from the same table as real ones: if a real finger holds 0,
    // the mouse gets 1.
    const int index = finger_index(MOUSE_FINGER_DEVICE, 0, down);
    if (index < 0) return true;  // a lift whose press came before touch was faked
    // The index is already copied, so the entry can go before the lift is sent.
    if (!down) _fingers.erase({MOUSE_FINGER_DEVICE, 0});
    _mouse = at;
    InputEventTouch ev;
    ev.index = index;
    ev.pressed = down;
    ev.window_position = at;
    input().parse_event(ev);
    return true;
}

bool SdlInput::mouse_finger_drag(Vector2 at, Vector2 relative) {
    // The entry exists only between press and lift, so finding it means the left button is held.
    // Otherwise the caller sends an ordinary mouse motion.
    auto it = _fingers.find({MOUSE_FINGER_DEVICE, 0});
    if (!PlatformInput::is_fake_touch() || it == _fingers.end()) return false;
    _mouse = at;
    InputEventDrag ev;
    ev.index = it->second;
    ev.window_position = at;
    ev.window_relative = relative;
    input().parse_event(ev);
    return true;
}

// A known finger keeps its index, a new one gets the lowest free index if it is pressing, and an
// unknown one that lifts or moves gets -1. With fingers 0 and 1 down, lifting 0 lets the next
// finger take 0 while the other stays 1. Callers must erase the entry on a lift, or the index is
// never free again.
int SdlInput::finger_index(int64_t touch, int64_t finger, bool down) {
    auto key = std::make_pair(touch, finger);
    auto it = _fingers.find(key);
    if (it != _fingers.end()) return it->second;
    if (!down) return -1;
    int index = 0;
    while (std::any_of(_fingers.begin(), _fingers.end(), [&](const auto& f) { return f.second == index; })) ++index;
    _fingers[key] = index;
    return index;
}

void SdlInput::handle_sdl_event(const void* sdl_event) {
    if (!_tree || !sdl_event) return;
    const SDL_Event& e = *static_cast<const SDL_Event*>(sdl_event);
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            InputEventKey ev(static_cast<Scancode>(e.key.keysym.scancode), static_cast<Keycode>(e.key.keysym.sym),
                             e.type == SDL_KEYDOWN, e.key.repeat != 0);
            input().parse_event(ev);
            break;
        }
        case SDL_CONTROLLERDEVICEADDED:
            // SDL puts a device index in `which` for this event, but an instance id in the removal
            // and in the button and axis events.
            open_controller(e.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            close_controller(e.cdevice.which);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            int device = device_of_instance(e.cbutton.which);
            // Drops events of controllers not opened here, and button numbers that PadButton has
            // no value for.
            if (device < 0 || e.cbutton.button >= SDL_CONTROLLER_BUTTON_MAX) break;
            InputEventPadButton ev(device, static_cast<PadButton>(e.cbutton.button),
                                   e.type == SDL_CONTROLLERBUTTONDOWN);
            input().parse_event(ev);
            break;
        }
        case SDL_CONTROLLERAXISMOTION: {
            int device = device_of_instance(e.caxis.which);
            if (device < 0 || e.caxis.axis >= SDL_CONTROLLER_AXIS_MAX) break;
            InputEventPadAxis ev(device, static_cast<PadAxis>(e.caxis.axis), axis_value(e.caxis.value));
            input().parse_event(ev);
            break;
        }
        case SDL_MOUSEMOTION: {
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            // The faked finger gets the first chance at the motion; only if it declines does the
            // motion go out as the mouse's.
            if (mouse_finger_drag({float(e.motion.x), float(e.motion.y)}, {float(e.motion.xrel), float(e.motion.yrel)}))
                break;
            InputEventMouseMotion ev;
            ev.window_position = {float(e.motion.x), float(e.motion.y)};
            ev.window_relative = {float(e.motion.xrel), float(e.motion.yrel)};
            _mouse = ev.window_position;
            input().parse_event(ev);
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            MouseButton b = mouse_button_of(e.button.button);
            if (b == MouseButton::NONE) break;
            if (b == MouseButton::LEFT &&
                mouse_finger(e.type == SDL_MOUSEBUTTONDOWN, {float(e.button.x), float(e.button.y)}))
                break;
            InputEventMouseButton ev;
            ev.button = b;
            ev.pressed = e.type == SDL_MOUSEBUTTONDOWN;
            // SDL counts the clicks of a run, so only the second press is a double click; a third
            // press has clicks == 3 and is a plain one.
            ev.double_click = ev.pressed && e.button.clicks == 2;
            ev.window_position = {float(e.button.x), float(e.button.y)};
            _mouse = ev.window_position;
            input().parse_event(ev);
            break;
        }
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
            // A flipped wheel reports its amounts with the sign reversed; this turns them back, so
            // a flipped y of -1 counts as 1, wheel up.
            int flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1;
            int y = e.wheel.y * flip, x = e.wheel.x * flip;
            // A wheel has no held state, so each turn is sent as a press and a release at once,
            // with its size in `factor`: y = -3 gives WHEEL_DOWN down and up with factor 3. The
            // position is the last one seen from the pointer, as x and y of the event are scroll
            // amounts.
            auto notch = [&](MouseButton b, int amount) {
                for (bool pressed : {true, false}) {
                    InputEventMouseButton ev;
                    ev.button = b;
                    ev.pressed = pressed;
                    ev.factor = static_cast<float>(std::abs(amount));
                    ev.window_position = _mouse;
                    input().parse_event(ev);
                }
            };
            // One event may scroll both ways; the vertical part is then sent first.
            if (y != 0) notch(y > 0 ? MouseButton::WHEEL_UP : MouseButton::WHEEL_DOWN, y);
            if (x != 0) notch(x > 0 ? MouseButton::WHEEL_RIGHT : MouseButton::WHEEL_LEFT, x);
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: {
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
            bool down = e.type == SDL_FINGERDOWN;
            int index = finger_index(e.tfinger.touchId, e.tfinger.fingerId, down);
            if (index < 0) break;  // a lift or move of a finger that never touched down here
            Vector2 size = window_size();
            // SDL gives finger positions as fractions of the window: 0.5 across a width of 480 is
            // 240.
            Vector2 at{e.tfinger.x * size.x, e.tfinger.y * size.y};
            if (e.type == SDL_FINGERMOTION) {
                InputEventDrag ev;
                ev.index = index;
                ev.window_position = at;
                ev.window_relative = {e.tfinger.dx * size.x, e.tfinger.dy * size.y};
                input().parse_event(ev);
            } else {
                if (!down) _fingers.erase({e.tfinger.touchId, e.tfinger.fingerId});
                InputEventTouch ev;
                ev.index = index;
                ev.pressed = down;
                ev.window_position = at;
                input().parse_event(ev);
            }
            break;
        }
        default:
            break;
    }
}

// True only if SDL accepts the rumble; an unknown device number gives false.
bool SdlInput::rumble(int device, float weak, float strong, double seconds) {
    for (const Pad& p : _pads) {
        if (p.device != device) continue;
        // SDL's low-frequency motor is the heavy (strong) one, the high-frequency the light one.
        auto level = [](float v) { return static_cast<Uint16>(std::lround(std::clamp(v, 0.0f, 1.0f) * 65535.0f)); };
        // SDL wants whole milliseconds: 0.25 seconds becomes 250, and a negative time becomes 0.
        double ms = std::clamp(seconds * 1000.0, 0.0, 4294967295.0);
        return SDL_GameControllerRumble(static_cast<SDL_GameController*>(p.controller), level(strong), level(weak),
                                        static_cast<Uint32>(std::lround(ms))) == 0;
    }
    return false;
}

}  // namespace engine
