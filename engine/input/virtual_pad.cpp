/*
 * Registers a virtual joystick with SDL, sets its buttons and axes, and records the rumble SDL
 * sends back to it. attach does the whole setup and returns either a pad that is open and at rest
 * or null, so the setters can use _joystick unchecked. Rumble comes the other way, through a
 * callback that SDL calls with the object's address.
 */
#include "engine/input/virtual_pad.hpp"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/core/log.hpp"

namespace engine {

std::unique_ptr<VirtualPad> VirtualPad::attach(const std::string& name) {
    std::unique_ptr<VirtualPad> pad(new VirtualPad());
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1;
    // One bit per axis: six axes give 63, so all of them count as present.
    desc.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
    desc.name = name.c_str();
    // SDL keeps this address for the callback. It stays right when the unique_ptr is handed on,
    // since the object itself does not move.
    desc.userdata = pad.get();
    desc.Rumble = [](void* self, Uint16 low, Uint16 high) { return on_rumble(self, low, high); };
    pad->_device_index = SDL_JoystickAttachVirtualEx(&desc);
    if (pad->_device_index < 0) {
        Log::warn(strfmt("VirtualPad: SDL refused the virtual pad (%s).", SDL_GetError()));
        return nullptr;
    }
    // Values can be set only on an open joystick.
    SDL_Joystick* j = SDL_JoystickOpen(pad->_device_index);
    if (!j) {
        Log::warn(strfmt("VirtualPad: the virtual pad could not be opened (%s).", SDL_GetError()));
        // Detached by index here, because _instance is still -1 and the destructor would not find
        // the pad.
        SDL_JoystickDetachVirtual(pad->_device_index);
        return nullptr;
    }
    pad->_joystick = j;
    pad->_instance = SDL_JoystickInstanceID(j);
    // Triggers rest at the bottom of their range.
    SDL_JoystickSetVirtualAxis(j, SDL_CONTROLLER_AXIS_TRIGGERLEFT, SDL_JOYSTICK_AXIS_MIN);
    SDL_JoystickSetVirtualAxis(j, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, SDL_JOYSTICK_AXIS_MIN);
    return pad;
}

VirtualPad::~VirtualPad() {
    // Null if attach failed early, as the destructor runs then too.
    if (_joystick) SDL_JoystickClose(static_cast<SDL_Joystick*>(_joystick));
    // Device indices shift as pads come and go: find ours by its instance.
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_JoystickGetDeviceInstanceID(i) == _instance) SDL_JoystickDetachVirtual(i);
}

void VirtualPad::set_button(PadButton button, bool down) {
    SDL_JoystickSetVirtualButton(static_cast<SDL_Joystick*>(_joystick), static_cast<int>(button), down ? 1 : 0);
}

void VirtualPad::set_axis(PadAxis axis, float value) {
    bool trigger = axis == PadAxis::TRIGGER_LEFT || axis == PadAxis::TRIGGER_RIGHT;
    // A trigger's 0..1 is stretched over the whole raw range: 0 becomes -1, 0.5 becomes 0 and 1
    // stays 1.
    float v = trigger ? std::clamp(value, 0.0f, 1.0f) * 2.0f - 1.0f : std::clamp(value, -1.0f, 1.0f);
    // The two sides scale differently so that both ends are reached: 1 gives 32767 and -1 gives
    // -32768.
    auto raw = static_cast<Sint16>(std::lround(v >= 0.0f ? v * 32767.0f : v * 32768.0f));
    SDL_JoystickSetVirtualAxis(static_cast<SDL_Joystick*>(_joystick), static_cast<int>(axis), raw);
}

int VirtualPad::on_rumble(void* self, uint16_t low, uint16_t high) {
    auto* pad = static_cast<VirtualPad*>(self);
    pad->_strong = low / 65535.0f;
    pad->_weak = high / 65535.0f;
    ++pad->_rumbles;
    // Zero tells SDL that the rumble was accepted, so SdlInput::rumble returns true.
    return 0;
}

}  // namespace engine
