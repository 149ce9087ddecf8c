#pragma once
// TouchControls: the on-screen control layer of a mission on a touch device, the scene
// "src/ui/touch/touch_controls" that the mission runner adds once the hero is placed. It turns
// fingers into the input actions keys press (move_left, move_right, jump, grenade, and the
// buttons' jump, melee and pause) and into the hero's touch calls (TouchDrivable).
//
// Four gestures, each owning at most one finger: the run pad with its jump flick (left side,
// below the HUD strip), the floating aim stick (right side), the pot button's drag, and the
// sling tap in the top band of the right side. Four buttons: JumpButton, MeleeButton,
// GrenadeButton (the pot button; its press is the layer's own) and PauseButton. The drawn
// pieces live in the node `Pads`, which hides while the game is paused and after the win.
//
// Without touch (TouchEnv::available() false) the layer hides itself with its buttons and does
// nothing at all. It keeps running while the game is paused, lets go of every finger when the
// pause begins, and retires on mission_won. All positions are canvas px of the visible area.
#include <array>
#include <memory>
#include <string>

#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/render/canvas_layer.hpp"

namespace engine {
class InputEventDrag;
class InputEventTouch;
class Node2D;
class Sprite2D;
class Texture;
class Tween;
}  // namespace engine
class TouchButton;
class TouchDrivable;

class TouchControls : public engine::CanvasLayer {
public:
    using Vector2 = engine::Vector2;

    static constexpr const char* SCENE_PATH = "src/ui/touch/touch_controls";
    static constexpr int LAYER = 40;  // above the labels and HUD, below the pause menu

    static constexpr float PAD_ZONE_FRACTION = 0.45f;
    static constexpr float HUD_STRIP = 0.15f;
    static constexpr float SLING_BAND = 0.35f;
    static constexpr float RECENTER = 26.0f;        // px
    static constexpr float MOVE_ENTER = 12.0f;      // px
    static constexpr float MOVE_EXIT = 6.0f;        // px
    static constexpr float FLICK_DY = -34.0f;       // px
    static constexpr double FLICK_TIME = 0.22;      // s
    static constexpr float FLICK_REARM_DY = 16.0f;  // px
    static constexpr double TAP_RELEASE = 0.08;     // s from a tapped action's press to its release
    static constexpr Vector2 JUMP_CORNER{-64, -68};
    static constexpr int JUMP_RADIUS = 30;
    static constexpr Vector2 MELEE_CORNER{-118, -62};
    static constexpr int MELEE_RADIUS = 22;
    static constexpr Vector2 GRENADE_CORNER{-116, -104};
    static constexpr int GRENADE_RADIUS = 20;
    // From the top-right corner: in the margin the HUD keeps right of its score plate when touch
    // controls show (Hud::TOUCH_MARGIN), clear of the score caption.
    static constexpr Vector2 PAUSE_CORNER{-18, 8};
    static constexpr int PAUSE_SIZE = 13;
    static constexpr float PAUSE_HIT = 36.0f;  // px, side of its touch square
    static constexpr float RUN_BASE_ALPHA = 0.35f;
    static constexpr float RUN_KNOB_ALPHA = 0.6f;
    static constexpr float RUN_KNOB_ALPHA_LIVE = 0.95f;
    static constexpr int RUN_KNOB_RADIUS = 8;

    static constexpr float AIM_RADIUS = 26.0f;  // px
    static constexpr float AIM_DEADZONE = 0.35f;
    static constexpr float AIM_HYSTERESIS_DEG = 9.0f;
    static constexpr float AIM_Y_FRACTION = 0.52f;
    static constexpr float POT_DRAG_MIN = 14.0f;       // px
    static constexpr float POT_DRAG_FULL = 80.0f;      // px
    static constexpr float POT_CANCEL_RADIUS = 30.0f;  // px
    static constexpr double SLING_TAP_TIME = 0.35;     // s
    static constexpr float SLING_TAP_SLOP = 12.0f;     // px
    static constexpr double SLING_MARK_HOLD = 0.45;    // s
    static constexpr double SLING_MARK_SETTLE = 0.14;  // s of the mark's shrink from 1.6
    static constexpr float SLING_MARK_SCALE = 1.6f;
    static constexpr double IDLE_DELAY = 2.5;  // s
    static constexpr double FADE_IN = 0.4;     // s
    static constexpr double FADE_OUT = 0.15;   // s
    static constexpr float HINT_ALPHA = 0.45f;
    static constexpr double BREATHE_PERIOD = 1.6;  // s, out and back
    static constexpr float BREATHE_SCALE = 1.06f;
    static constexpr float HINT_X_FRACTION = 0.24f;
    static constexpr float HINT_Y_FRACTION = 0.62f;
    static constexpr double GHOST_SECONDS = 5.0;  // s
    static constexpr float GHOST_ALPHA = 0.4f;
    static constexpr double GHOST_FADE = 0.6;       // s, the ghosts' last fade
    static constexpr double AIM_GHOST_DELAY = 1.2;  // s; twice it for the sling ghost
    static constexpr double QA_AIM_DELAY = 1.5;     // s before the aim sweep starts
    static constexpr double QA_AIM_PERIOD = 4.0;    // s, one turn of the aim sweep
    static constexpr int QA_FINGER = 99;

    enum class Slot { RUN = 0, AIM = 1, SLING = 2, POT = 3 };

    TouchControls();
    ~TouchControls() override;

    // Registers SCENE_PATH with the scene registry (start-up and tests).
    static void register_scene();
    // Forgets that the first-use ghosts were shown in this process (tests).
    static void reset_for_tests();

    // Whether the layer works (touch was available when it opened) and whether it retired.
    bool is_active() const { return _active; }
    bool is_retired() const { return _retired; }
    // The finger index owning a gesture, -1 when free.
    int finger(Slot slot) const { return _slots[size_t(slot)]; }

    // The aim stick's held sector (-1 for none) and the raw aim last sent.
    int held_sector() const { return _sector; }
    Vector2 raw_aim() const { return _raw_aim; }
    Vector2 pad_origin() const { return _pad_origin; }
    bool is_pot_dragged() const { return _pot_dragged; }
    bool is_hint_shown() const { return _hint_shown; }
    double ghost_time() const { return _ghost_time; }

    // The aim stick's strength for a finger `v` away from its origin: |v| / 26, at most 1.
    static float aim_strength(Vector2 v);
    // The pot drag's strength for a drag `length` px long: 0 at 14 px, 1 from 80 px on.
    static float pot_strength(float length);
    // The held sector after steering towards `v` (`held` -1 for none): the nearest sector,
    // kept while `v` is within 31.5 degrees of the held sector's direction.
    static int steer_sector(int held, Vector2 v);

    engine::Node2D* pads() const { return _pads; }
    TouchButton* jump_button() const { return _jump; }
    TouchButton* melee_button() const { return _melee; }
    TouchButton* grenade_button() const { return _grenade; }
    TouchButton* pause_button() const { return _pause; }
    engine::Sprite2D* piece(const char* name) const;

protected:
    void _ready() override;
    void _exit_tree() override;
    void _process(double delta) override;
    void _input(engine::InputEvent& event) override;

private:
    Vector2 canvas() const;
    TouchDrivable* hero() const;
    engine::Node2D* hero_body() const;
    void press(const char* action);
    void release(const char* action);
    void tap(const char* action);

    void build_pieces();
    void style_buttons();
    void place();
    bool on_button(Vector2 p) const;

    void touch_down(engine::InputEventTouch& touch);
    void touch_up(engine::InputEventTouch& touch);
    void drag(engine::InputEventDrag& drag);

    void run_down(int finger, Vector2 p);
    void run_drag(Vector2 p);
    void run_flick(Vector2 p);
    void run_up(Vector2 p);
    void release_run();

    void aim_down(int finger, Vector2 p);
    void aim_steer(Vector2 p);
    void release_aim();

    void pot_down(int finger, Vector2 p);
    void pot_drag(Vector2 p);
    void pot_push();
    void pot_up(Vector2 p);
    void abort_pot();
    Vector2 pot_centre() const;

    void sling_up(Vector2 p);
    void show_sling_mark(Vector2 p);

    void let_go_of_everything();
    void retire();
    void on_grenades(int count);

    void step_ghosts(double delta);
    void step_qa_sweep(double delta);
    void step_hint(double delta);
    void set_hint(bool shown);

    bool _active = false;
    bool _retired = false;
    bool _was_paused = false;
    std::array<int, 4> _slots{-1, -1, -1, -1};
    engine::Ref<engine::Node> _hero;

    // Run pad.
    Vector2 _pad_origin;
    bool _left = false, _right = false;
    float _flick_base = 0.0f;
    double _flick_age = 0.0;
    bool _flick_jump = false;
    float _flick_top = 0.0f;

    // Aim stick.
    Vector2 _aim_origin;
    int _sector = -1;
    Vector2 _raw_aim;

    // Pot drag.
    Vector2 _pot_origin, _pot_point;
    bool _pot_dragged = false;

    // Sling.
    Vector2 _sling_origin;
    double _sling_age = 0.0;

    // Teaching aids.
    double _idle = 0.0;
    bool _hint_shown = false;
    double _ghost_time = 0.0;
    bool _qa_sweep = false;
    double _qa_clock = 0.0;

    engine::Node2D* _pads = nullptr;
    engine::Sprite2D* _hint = nullptr;
    engine::Sprite2D* _ring = nullptr;
    engine::Sprite2D* _mark = nullptr;
    engine::Sprite2D* _nub = nullptr;
    engine::Sprite2D* _run_base = nullptr;
    engine::Sprite2D* _run_knob = nullptr;
    engine::Sprite2D* _jump_ghost = nullptr;
    engine::Sprite2D* _melee_ghost = nullptr;
    engine::Sprite2D* _sling_ghost = nullptr;
    engine::Sprite2D* _aim_ghost = nullptr;
    TouchButton* _jump = nullptr;
    TouchButton* _melee = nullptr;
    TouchButton* _grenade = nullptr;
    TouchButton* _pause = nullptr;
    std::array<std::shared_ptr<engine::Texture>, 8> _ring_frames;
    engine::Ref<engine::Tween> _hint_fade_ref;
    engine::Ref<engine::Tween> _mark_tween;
};
