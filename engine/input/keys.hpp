#pragma once
// The engine's names for keys, gamepad buttons and axes, and mouse buttons.
//
// Scancode: a key by its physical position, numbered as USB HID keyboard usages (what sits
// where "A" sits on a US layout is Scancode::A whatever the layout prints on it).
// Keycode: the key by what the current layout makes of it: the lower-case character for
// printable keys, else the key's scancode with KEYCODE_SCANCODE_MASK set.
// Values not named here still travel through (cast from int); the SDL module's translation is
// the identity for both, checked key by key where it is compiled.
#include <cstdint>

namespace engine {

// clang-format off
enum class Scancode : int32_t {
    UNKNOWN = 0,
    A = 4, B = 5, C = 6, D = 7, E = 8, F = 9, G = 10, H = 11, I = 12, J = 13, K = 14, L = 15, M = 16,
    N = 17, O = 18, P = 19, Q = 20, R = 21, S = 22, T = 23, U = 24, V = 25, W = 26, X = 27, Y = 28, Z = 29,
    NUM_1 = 30, NUM_2 = 31, NUM_3 = 32, NUM_4 = 33, NUM_5 = 34,
    NUM_6 = 35, NUM_7 = 36, NUM_8 = 37, NUM_9 = 38, NUM_0 = 39,
    RETURN = 40, ESCAPE = 41, BACKSPACE = 42, TAB = 43, SPACE = 44,
    MINUS = 45, EQUALS = 46, LEFT_BRACKET = 47, RIGHT_BRACKET = 48, BACKSLASH = 49,
    SEMICOLON = 51, APOSTROPHE = 52, GRAVE = 53, COMMA = 54, PERIOD = 55, SLASH = 56, CAPS_LOCK = 57,
    F1 = 58, F2 = 59, F3 = 60, F4 = 61, F5 = 62, F6 = 63, F7 = 64, F8 = 65, F9 = 66, F10 = 67, F11 = 68, F12 = 69,
    PRINT_SCREEN = 70, SCROLL_LOCK = 71, PAUSE = 72, INSERT = 73, HOME = 74, PAGE_UP = 75,
    DELETE = 76, END = 77, PAGE_DOWN = 78,
    RIGHT = 79, LEFT = 80, DOWN = 81, UP = 82,
    KP_ENTER = 88,
    LEFT_CTRL = 224, LEFT_SHIFT = 225, LEFT_ALT = 226, LEFT_GUI = 227,
    RIGHT_CTRL = 228, RIGHT_SHIFT = 229, RIGHT_ALT = 230, RIGHT_GUI = 231,
    AC_BACK = 270,  // the handheld's back button
};
// clang-format on

inline constexpr int32_t KEYCODE_SCANCODE_MASK = 1 << 30;

constexpr int32_t keycode_of_scancode(Scancode s) { return static_cast<int32_t>(s) | KEYCODE_SCANCODE_MASK; }

// clang-format off
enum class Keycode : int32_t {
    UNKNOWN = 0,
    BACKSPACE = 8, TAB = 9, RETURN = 13, ESCAPE = 27, SPACE = 32,
    NUM_0 = '0', NUM_1 = '1', NUM_2 = '2', NUM_3 = '3', NUM_4 = '4',
    NUM_5 = '5', NUM_6 = '6', NUM_7 = '7', NUM_8 = '8', NUM_9 = '9',
    A = 'a', B = 'b', C = 'c', D = 'd', E = 'e', F = 'f', G = 'g', H = 'h', I = 'i', J = 'j', K = 'k', L = 'l',
    M = 'm', N = 'n', O = 'o', P = 'p', Q = 'q', R = 'r', S = 's', T = 't', U = 'u', V = 'v', W = 'w', X = 'x',
    Y = 'y', Z = 'z',
    DELETE = 127,
    F1 = keycode_of_scancode(Scancode::F1), F2 = keycode_of_scancode(Scancode::F2),
    F3 = keycode_of_scancode(Scancode::F3), F4 = keycode_of_scancode(Scancode::F4),
    F5 = keycode_of_scancode(Scancode::F5), F6 = keycode_of_scancode(Scancode::F6),
    F7 = keycode_of_scancode(Scancode::F7), F8 = keycode_of_scancode(Scancode::F8),
    F9 = keycode_of_scancode(Scancode::F9), F10 = keycode_of_scancode(Scancode::F10),
    F11 = keycode_of_scancode(Scancode::F11), F12 = keycode_of_scancode(Scancode::F12),
    HOME = keycode_of_scancode(Scancode::HOME), END = keycode_of_scancode(Scancode::END),
    PAGE_UP = keycode_of_scancode(Scancode::PAGE_UP), PAGE_DOWN = keycode_of_scancode(Scancode::PAGE_DOWN),
    RIGHT = keycode_of_scancode(Scancode::RIGHT), LEFT = keycode_of_scancode(Scancode::LEFT),
    DOWN = keycode_of_scancode(Scancode::DOWN), UP = keycode_of_scancode(Scancode::UP),
    KP_ENTER = keycode_of_scancode(Scancode::KP_ENTER),
    LEFT_CTRL = keycode_of_scancode(Scancode::LEFT_CTRL), LEFT_SHIFT = keycode_of_scancode(Scancode::LEFT_SHIFT),
    LEFT_ALT = keycode_of_scancode(Scancode::LEFT_ALT),
    AC_BACK = keycode_of_scancode(Scancode::AC_BACK),
};
// clang-format on

// The gamepad's buttons, named by position on the standard layout (A is the bottom face
// button whatever the pad prints on it).
enum class PadButton : int32_t {
    A = 0,  // bottom face
    B,      // right face
    X,      // left face
    Y,      // top face
    BACK,
    GUIDE,
    START,
    LEFT_STICK,
    RIGHT_STICK,
    LEFT_SHOULDER,
    RIGHT_SHOULDER,
    DPAD_UP,
    DPAD_DOWN,
    DPAD_LEFT,
    DPAD_RIGHT,
    MISC1,
    PADDLE1,
    PADDLE2,
    PADDLE3,
    PADDLE4,
    TOUCHPAD,
    COUNT
};

// Sticks run -1..1 (y grows downward: a stick pushed up reads negative); triggers 0..1.
enum class PadAxis : int32_t { LEFT_X = 0, LEFT_Y, RIGHT_X, RIGHT_Y, TRIGGER_LEFT, TRIGGER_RIGHT, COUNT };

// The wheel's notches arrive as a press and a release of a wheel "button".
enum class MouseButton : int32_t {
    NONE = 0,
    LEFT = 1,
    RIGHT = 2,
    MIDDLE = 3,
    WHEEL_UP = 4,
    WHEEL_DOWN = 5,
    WHEEL_LEFT = 6,
    WHEEL_RIGHT = 7,
    XBUTTON1 = 8,
    XBUTTON2 = 9,
};

constexpr uint32_t mouse_button_mask(MouseButton b) { return 1u << (static_cast<int32_t>(b) - 1); }

// Any gamepad: a binding or query with this device matches every connected pad.
inline constexpr int ANY_DEVICE = -1;

}  // namespace engine
