/*
 * Reads touches as hero controls, giving each gesture finger one of four slots: run, aim, sling or
 * pot. _input() feeds the buttons first, then touch_down() picks a slot by region, and later drags
 * and the lift find their gesture by finger index. Running, jumping and throwing go out as input
 * actions, while aim and pot drag go straight to the hero, repeated by _process() for a finger at
 * rest. A slot of -1 is free; pausing, winning or leaving the tree empties the slots and releases
 * what they pressed.
 */
#include "src/ui/touch/touch_controls.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_tree.hpp"
#include "engine/core/tween.hpp"
#include "engine/input/input.hpp"
#include "engine/input/input_events.hpp"
#include "engine/render/sprite_2d.hpp"
#include "engine/text/label.hpp"
#include "services/events.hpp"
#include "src/actors/capabilities.hpp"
#include "src/lib/touch_env.hpp"
#include "src/ui/lib/ui_icons.hpp"
#include "src/ui/lib/ui_ink.hpp"
#include "src/ui/lib/ui_kit.hpp"
#include "src/ui/lib/ui_layout.hpp"
#include "src/ui/lib/ui_qa.hpp"
#include "src/ui/lib/ui_text.hpp"
#include "src/ui/touch/touch_button.hpp"
#include "src/ui/touch/touch_gesture_qa.hpp"

using engine::Vector2;

namespace {

// Once per process: only the first active touch layer shows the first-use ghosts.
bool g_ghosts_shown = false;

constexpr const char* MOVE_LEFT = "move_left";
constexpr const char* MOVE_RIGHT = "move_right";
constexpr const char* JUMP = "jump";
constexpr const char* GRENADE = "grenade";
constexpr float PI = 3.14159265358979f;

// Zero counts as positive. run_drag() asks only for offsets beyond RECENTER, so that case does not
// arise there.
float sign_of(float v) { return v < 0.0f ? -1.0f : 1.0f; }

}  // namespace

// ALWAYS keeps the layer running while the tree is paused, which the pause button and the pause
// check in _process() both need. The grenade button gets no action name because the pot slot
// presses and releases that action itself.
TouchControls::TouchControls() : engine::CanvasLayer("TouchControls") {
    _layer = LAYER;
    set_process_mode(engine::ProcessMode::ALWAYS);
    _pads = make_child<engine::Node2D>("Pads");
    _jump = make_child<TouchButton>("JumpButton", JUMP, float(2 * JUMP_RADIUS));
    _melee = make_child<TouchButton>("MeleeButton", "melee", float(2 * MELEE_RADIUS));
    _grenade = make_child<TouchButton>("GrenadeButton", "", float(2 * GRENADE_RADIUS));
    _pause = make_child<TouchButton>("PauseButton", "pause", float(PAUSE_SIZE), PAUSE_HIT);
}

TouchControls::~TouchControls() = default;

void TouchControls::register_scene() {
    engine::SceneRegistry::register_scene(SCENE_PATH, [](const std::string&) -> std::unique_ptr<engine::Node> {
        return std::make_unique<TouchControls>();
    });
}

void TouchControls::reset_for_tests() { g_ghosts_shown = false; }

engine::Sprite2D* TouchControls::piece(const char* name) const {
    return dynamic_cast<engine::Sprite2D*>(_pads->find_child(name, false));
}

// Linear up to the ring's edge: half of AIM_RADIUS gives 0.5, and a finger beyond the ring still
// gives 1.
float TouchControls::aim_strength(Vector2 v) { return std::min(v.length() / AIM_RADIUS, 1.0f); }

// Maps a drag of POT_DRAG_MIN to 0 and of POT_DRAG_FULL to 1, so a length midway between them
// gives 0.5. Shorter and longer drags are held at the ends.
float TouchControls::pot_strength(float length) {
    return std::clamp((length - POT_DRAG_MIN) / (POT_DRAG_FULL - POT_DRAG_MIN), 0.0f, 1.0f);
}

// Keeps the held sector until the finger is clearly outside it, so the aim does not flicker on a
// border. 22.5 degrees is half of a 45-degree sector: at 23 degrees from the held centre the old
// sector stays as long as AIM_HYSTERESIS_DEG is above 0.5. With nothing held, the sector under the
// finger is taken at once.
int TouchControls::steer_sector(int held, Vector2 v) {
    int wanted = UiIcons::sector_of(v);
    if (held < 0 || wanted == held) return wanted;
    Vector2 dir = UiIcons::sector_dir(held);
    // The floor on the length avoids a division by zero, and the clamp keeps rounding from pushing
    // the cosine outside the range acos accepts.
    float cos_angle = std::clamp(v.dot(dir) / std::max(v.length(), 1e-6f), -1.0f, 1.0f);
    float degrees = std::acos(cos_angle) * 180.0f / PI;
    return degrees > 22.5f + AIM_HYSTERESIS_DEG ? wanted : held;
}

Vector2 TouchControls::canvas() const { return UiLayout::size(this); }

// Looks in the player group again whenever the stored reference is empty, so a hero that appears
// after _ready() is still found. The result is null when there is no hero or it is no Node2D.
engine::Node2D* TouchControls::hero_body() const {
    engine::Node* h = _hero.get();
    if (!h && tree()) h = tree()->first_in_group("player");
    return dynamic_cast<engine::Node2D*>(h);
}

// The same lookup as hero_body(), but answering through the control interface. Callers must check
// for null before each use.
TouchDrivable* TouchControls::hero() const {
    engine::Node* h = _hero.get();
    if (!h && tree()) h = tree()->first_in_group("player");
    return answers<TouchDrivable>(h);
}

void TouchControls::press(const char* action) {
    if (tree()) engine::Input::of(*tree()).action_press(action);
}

void TouchControls::release(const char* action) {
    if (tree()) engine::Input::of(*tree()).action_release(action);
}

// Presses now and releases TAP_RELEASE later, for gestures that are only recognised once the
// finger has lifted. The timer also runs while the tree is paused, so a pause right after a tap
// does not leave the action held.
void TouchControls::tap(const char* action) {
    engine::SceneTree* t = tree();
    if (!t) return;
    engine::Input& input = engine::Input::of(*t);
    input.action_press(action);
    // A tree timer, not one bound to the layer: a tap in the layer's last frame (a reload, a
    // change of scene) is still released rather than left held into the next scene.
    auto timer = t->create_timer(TAP_RELEASE, {.process_always = true, .ignore_time_scale = false});
    std::string name = action;
    timer->timeout.connect(nullptr, [&input, name] { input.action_release(name); });
}

// Without touch the layer hides itself and stays inactive, and _input(), _process() and
// _exit_tree() then do nothing. Otherwise the pieces are built before the layout is followed,
// because place() positions them.
void TouchControls::_ready() {
    if (engine::Node* h = tree()->first_in_group("player")) _hero = h;
    _was_paused = tree()->is_paused();
    if (!TouchEnv::available()) {
        set_visible(false);
        for (TouchButton* b : {_jump, _melee, _grenade, _pause}) b->hide();
        _pads->hide();
        return;
    }
    _active = true;
    style_buttons();
    build_pieces();
    UiLayout::follow(
        this, [this] { place(); }, "touch_controls");
    if (Events* bus = Events::instance()) {
        bus->mission_won.connect(this, [this] { retire(); });
        bus->grenades_changed.connect(this, [this](int count) { on_grenades(count); });
    }
    // The signal only reports later changes, so the starting count is read here. With no hero yet
    // it counts as 0 and the grenade button stays hidden until the first signal.
    TouchDrivable* h = hero();
    on_grenades(h ? h->grenades() : 0);
    _qa_sweep = UiQa::wants(UiQa::AIM);
    if (TouchEnv::scripted()) make_child<TouchGestureQa>();
    if (!g_ghosts_shown) {
        g_ghosts_shown = true;
        _ghost_time = GHOST_SECONDS;
    }
}

void TouchControls::_exit_tree() {
    // A layer leaving mid-gesture (a reload, a change of scene) lets go of what it holds, so
    // no action stays pressed by code into the next scene.
    if (!_active) return;
    if (_left) release(MOVE_LEFT);
    if (_right) release(MOVE_RIGHT);
    if (_flick_jump) release(JUMP);
    // Only the pot slot holds GRENADE for long; a sling throw goes through tap() and is released
    // by its own timer.
    if (_slots[size_t(Slot::POT)] >= 0) release(GRENADE);
    _left = _right = _flick_jump = false;
    _slots = {-1, -1, -1, -1};
}

void TouchControls::style_buttons() {
    _jump->set_images(UiIcons::texture(UiIcons::thumb_button(JUMP_RADIUS, UiInk::GOLD.with_alpha(0.5f))),
                      UiIcons::texture(UiIcons::thumb_button(JUMP_RADIUS, UiInk::GOLD_LIGHT.with_alpha(0.8f))));
    _melee->set_images(UiIcons::texture(UiIcons::thumb_button(MELEE_RADIUS, UiInk::CRIMSON.with_alpha(0.55f))),
                       UiIcons::texture(UiIcons::thumb_button(MELEE_RADIUS, UiInk::FLAME.with_alpha(0.85f))));
    _grenade->set_images(UiIcons::texture(UiIcons::grenade_button(GRENADE_RADIUS, false)),
                         UiIcons::texture(UiIcons::grenade_button(GRENADE_RADIUS, true)));
    auto pause = UiIcons::texture(UiIcons::pause_button(PAUSE_SIZE));
    _pause->set_images(pause, pause);
}

void TouchControls::build_pieces() {
    auto sprite = [this](const char* name, std::shared_ptr<engine::Texture> texture) {
        auto* s = _pads->make_child<engine::Sprite2D>(name);
        s->set_texture(std::move(texture));
        return s;
    };
    _hint = sprite("IdleHint", UiIcons::texture(UiIcons::joypad_hint()));
    UiKit::set_alpha(_hint, 0.0f);
    // One ring image per sector is made up front, so aim_steer() only has to swap textures while
    // the finger moves.
    for (int i = 0; i < UiIcons::AIM_SECTORS; ++i)
        _ring_frames[size_t(i)] = UiIcons::texture(UiIcons::aim_ring(i, int(AIM_RADIUS)));
    _ring = sprite("AimRing", _ring_frames[0]);
    _ring->hide();
    _mark = sprite("SlingMark", UiIcons::texture(UiIcons::sling_mark()));
    _mark->hide();
    _nub = sprite("AimNub", UiIcons::texture(UiIcons::aim_nub()));
    _nub->hide();
    _run_base = sprite("RunBase", UiIcons::texture(UiIcons::run_pad_base(int(RECENTER))));
    UiKit::set_alpha(_run_base, RUN_BASE_ALPHA);
    _run_base->hide();
    _run_knob = sprite("RunKnob", UiIcons::texture(UiIcons::aim_nub(RUN_KNOB_RADIUS)));
    UiKit::set_alpha(_run_knob, RUN_KNOB_ALPHA);
    _run_knob->hide();

    // A ghost of radius r: its ring's centre lies (r + 2, r + 12) from the image's top-left;
    // its word stands centred about r px from the left, its top 4 px above the image, or,
    // for a button with another button over it, left of the ring and level with its centre.
    enum class Word { ABOVE, LEFT };
    // Builds one first-use ghost, invisible until step_ghosts() lights it. For example, radius 14
    // puts the ring's centre at (16, 26), and a word 40 px wide set above it starts at x = 14 - 20
    // = -6.
    auto ghost = [this](const char* name, int radius, const char* word, Word where) {
        auto* g = _pads->make_child<engine::Sprite2D>(name);
        g->set_texture(UiIcons::texture(UiIcons::button_ghost(radius)));
        g->set_centered(false);
        engine::Label* label = UiText::label(g, UiI18n::SIZE_BODY, UiInk::PARCHMENT, true);
        label->set_name("Word");
        UiText::key(label, word);
        // Measured after the key is set, since the width depends on the word that is shown.
        const float width = UiText::width(label);
        if (where == Word::ABOVE)
            label->set_position({std::round(float(radius) - width * 0.5f), -4.0f});
        else
            label->set_position({std::round(-1.0f - width - float(UiInk::LEAD)),
                                 std::round(float(radius + 12) - UiText::text_height(label) * 0.5f)});
        UiKit::set_alpha(g, 0.0f);
        return g;
    };
    _jump_ghost = ghost("JumpGhost", JUMP_RADIUS, "UI_JUMP", Word::ABOVE);
    // The pot button stands right over the melee button: its word goes beside the ring.
    _melee_ghost = ghost("MeleeGhost", MELEE_RADIUS, "UI_HIT", Word::LEFT);
    _sling_ghost = ghost("SlingGhost", 14, "UI_TAP_THROW", Word::ABOVE);
    _aim_ghost = ghost("AimGhost", int(AIM_RADIUS), "UI_AIM", Word::ABOVE);

    // The hint breathes for the layer's whole life.
    engine::Tween* breathe = create_tween();
    breathe->set_loops(0).set_trans(engine::Trans::SINE);
    engine::Sprite2D* hint = _hint;
    auto get = [hint] { return hint->scale().x; };
    auto set = [hint](float s) { hint->set_scale({s, s}); };
    breathe->tween_property<float>(hint, get, set, BREATHE_SCALE, BREATHE_PERIOD * 0.5);
    breathe->tween_property<float>(hint, get, set, 1.0f, BREATHE_PERIOD * 0.5);
}

// Runs again on layout changes, so positions come from the current canvas size alone. The corner
// offsets are added to the right and bottom edges, except for the pause button, whose y is counted
// from the top.
void TouchControls::place() {
    Vector2 size = canvas();
    float w = std::round(size.x), h = std::round(size.y);
    _jump->set_position({w + JUMP_CORNER.x, h + JUMP_CORNER.y});
    _melee->set_position({w + MELEE_CORNER.x, h + MELEE_CORNER.y});
    _grenade->set_position({w + GRENADE_CORNER.x, h + GRENADE_CORNER.y});
    _pause->set_position({w + PAUSE_CORNER.x, PAUSE_CORNER.y});
    // The hint and ghosts exist only once build_pieces() has run; until then just the buttons can
    // be placed.
    if (!_hint) return;
    _hint->set_position({std::round(HINT_X_FRACTION * w), std::round(HINT_Y_FRACTION * h)});
    // Undoes the ghost image's margins so that its ring lands on the given centre: radius 14
    // shifts the image by (-16, -26).
    auto ring_at = [](engine::Sprite2D* ghost, int radius, Vector2 centre) {
        ghost->set_position(centre - Vector2{float(radius + 2), float(radius + 12)});
    };
    ring_at(_jump_ghost, JUMP_RADIUS, _jump->centre());
    ring_at(_melee_ghost, MELEE_RADIUS, _melee->centre());
    // Halfway between the edge of the run zone and the right edge of the canvas, the middle of the
    // area where aiming starts. step_qa_sweep() puts its finger at the same spot.
    Vector2 aim_centre{std::round((PAD_ZONE_FRACTION * w + w) * 0.5f), std::round(AIM_Y_FRACTION * h)};
    ring_at(_aim_ghost, int(AIM_RADIUS), aim_centre + Vector2{0.0f, 10.0f});
    // Must equal the radius given to SlingGhost in build_pieces(), or the ring is no longer
    // centred on the aim area.
    const int sling_r = 14;
    _sling_ghost->set_position({std::round(aim_centre.x - float(sling_r + 2)), std::round(0.175f * h)});
}

bool TouchControls::on_button(Vector2 p) const {
    return _jump->is_hit(p) || _melee->is_hit(p) || _grenade->is_hit(p) || _pause->is_hit(p);
}

// A hidden grenade button is not hit either, so with no grenades left a touch on its spot falls
// through to the sling or the aim.
void TouchControls::on_grenades(int count) {
    if (!_active || _retired) return;
    _grenade->set_visible(count > 0);
}

void TouchControls::_input(engine::InputEvent& event) {
    // Retired after the win: the tally's rows below take the touches, and the hero stays put.
    if (!_active || _retired) return;
    if (auto* touch = dynamic_cast<engine::InputEventTouch*>(&event)) {
        // Fed before the pause check, so a button held when the game pauses still lets go when its
        // finger lifts, and the pause button works while paused. The grenade button is left out
        // because touch_down() gives its finger to the pot slot.
        for (TouchButton* b : {_jump, _melee, _pause}) b->feel(*touch);
        if (tree()->is_paused()) return;
        if (touch->pressed)
            touch_down(*touch);
        else
            touch_up(*touch);
    } else if (auto* d = dynamic_cast<engine::InputEventDrag*>(&event)) {
        if (tree()->is_paused()) return;
        drag(*d);
    }
}

// The order of the tests matters. The pot button comes first because it lies inside the aiming
// side. The sling comes before the aim because its upper band overlaps the aim area, and while one
// finger holds the sling, a second one there starts an aim. A touch that fits no free slot stays
// unhandled for others to use.
void TouchControls::touch_down(engine::InputEventTouch& touch) {
    const Vector2 p = touch.position;
    const Vector2 size = canvas();
    const bool right = p.x >= PAD_ZONE_FRACTION * size.x;
    auto free = [this](Slot s) { return _slots[size_t(s)] < 0; };
    if (free(Slot::POT) && _grenade->is_visible() && _grenade->covers(p)) {
        pot_down(touch.index, p);
    } else if (free(Slot::SLING) && p.y < SLING_BAND * size.y && right && !on_button(p)) {
        _slots[size_t(Slot::SLING)] = touch.index;
        _sling_origin = p;
        _sling_age = 0.0;
    } else if (free(Slot::RUN) && !right && p.y >= HUD_STRIP * size.y) {
        run_down(touch.index, p);
    } else if (free(Slot::AIM) && right && !on_button(p)) {
        aim_down(touch.index, p);
    } else {
        return;
    }
    touch.set_handled();
}

// A finger that owns no slot, such as one on a button or one that was down through a pause, is
// left unhandled.
void TouchControls::touch_up(engine::InputEventTouch& touch) {
    const int i = touch.index;
    const Vector2 p = touch.position;
    if (i == _slots[size_t(Slot::RUN)])
        run_up(p);
    else if (i == _slots[size_t(Slot::AIM)])
        release_aim();
    else if (i == _slots[size_t(Slot::SLING)])
        sling_up(p);
    else if (i == _slots[size_t(Slot::POT)])
        pot_up(p);
    else
        return;
    touch.set_handled();
}

void TouchControls::drag(engine::InputEventDrag& d) {
    const int i = d.index;
    if (i == _slots[size_t(Slot::RUN)])
        run_drag(d.position);
    else if (i == _slots[size_t(Slot::AIM)])
        aim_steer(d.position);
    else if (i == _slots[size_t(Slot::POT)])
        pot_drag(d.position);
    else if (i != _slots[size_t(Slot::SLING)])
        return;
    d.set_handled();
}

// The pad is centred wherever the finger lands. The flick keeps its own base and clock, apart from
// the pad's origin, because run_flick() restarts them during one hold.
void TouchControls::run_down(int finger, Vector2 p) {
    _slots[size_t(Slot::RUN)] = finger;
    _pad_origin = p;
    _flick_base = p.y;
    _flick_age = 0.0;
    _flick_jump = false;
    _idle = 0.0;
    set_hint(false);
    _run_base->set_position(p);
    _run_base->show();
    _run_knob->set_position(p);
    UiKit::set_alpha(_run_knob, RUN_KNOB_ALPHA);
    _run_knob->show();
}

// Moving up makes p.y - _flick_base negative, and passing FLICK_DY within FLICK_TIME presses JUMP
// and holds it. _flick_top then follows the highest point, and sinking more than FLICK_REARM_DY
// below it releases JUMP and starts a new flick from there. A finger that lets FLICK_TIME pass
// without a flick cannot jump until it lifts and lands again.
void TouchControls::run_flick(Vector2 p) {
    if (!_flick_jump && _flick_age < FLICK_TIME && p.y - _flick_base < FLICK_DY) {
        press(JUMP);
        _flick_jump = true;
        _flick_top = p.y;
    } else if (_flick_jump) {
        _flick_top = std::min(_flick_top, p.y);
        if (p.y > _flick_top + FLICK_REARM_DY) {
            release(JUMP);
            _flick_jump = false;
            _flick_base = p.y;
            _flick_age = 0.0;
        }
    }
}

void TouchControls::run_drag(Vector2 p) {
    run_flick(p);
    float dx = p.x - _pad_origin.x;
    // Drags the origin along so that it is never more than RECENTER behind, which keeps a turn
    // back short however far the finger has gone. At 10 px past RECENTER the origin moves 10 px.
    if (std::abs(dx) > RECENTER) {
        _pad_origin.x = p.x - RECENTER * sign_of(dx);
        dx = RECENTER * sign_of(dx);
    }
    // Starting needs more travel than MOVE_ENTER, while a direction already held lasts until dx
    // falls back to MOVE_EXIT. The gap stops a trembling finger from switching the action on and
    // off.
    const bool want_left = dx < -MOVE_ENTER || (_left && dx < -MOVE_EXIT);
    const bool want_right = dx > MOVE_ENTER || (_right && dx > MOVE_EXIT);
    // Actions are sent only on a change, so each press is matched by one release.
    if (want_left != _left) {
        _left = want_left;
        _left ? press(MOVE_LEFT) : release(MOVE_LEFT);
    }
    if (want_right != _right) {
        _right = want_right;
        _right ? press(MOVE_RIGHT) : release(MOVE_RIGHT);
    }
    _run_base->set_position(_pad_origin);
    _run_knob->set_position(_pad_origin + Vector2{std::clamp(dx, -RECENTER, RECENTER), 0.0f});
    UiKit::set_alpha(_run_knob, _left || _right ? RUN_KNOB_ALPHA_LIVE : RUN_KNOB_ALPHA);
}

void TouchControls::run_up(Vector2 p) {
    // A flick so quick that no drag crossed the line still jumps.
    if (!_flick_jump && _flick_age < FLICK_TIME && p.y - _flick_base < FLICK_DY) tap(JUMP);
    release_run();
}

// Also called when a pause or the win cuts the run short, so it releases only what the flags say
// is pressed.
void TouchControls::release_run() {
    _slots[size_t(Slot::RUN)] = -1;
    if (_flick_jump) release(JUMP);
    _flick_jump = false;
    _run_base->hide();
    _run_knob->hide();
    if (_left) release(MOVE_LEFT);
    if (_right) release(MOVE_RIGHT);
    _left = _right = false;
}

void TouchControls::aim_down(int finger, Vector2 p) {
    _slots[size_t(Slot::AIM)] = finger;
    _aim_origin = p;
    _sector = -1;
    _raw_aim = {};
}

// Inside the dead zone the aim is cleared but the slot and the sector are kept, so the finger can
// push out again and the hysteresis carries on. Beyond it, the direction snaps to the sector while
// the strength follows the distance.
void TouchControls::aim_steer(Vector2 p) {
    const Vector2 v = p - _aim_origin;
    const float strength = aim_strength(v);
    if (strength < AIM_DEADZONE) {
        _raw_aim = {};
        if (TouchDrivable* h = hero()) h->set_aim_input({});
        _ring->hide();
        _nub->hide();
        return;
    }
    _sector = steer_sector(_sector, v);
    _raw_aim = UiIcons::sector_dir(_sector) * strength;
    if (TouchDrivable* h = hero()) h->set_aim_input(_raw_aim);
    _ring->set_texture(_ring_frames[size_t(_sector)]);
    _ring->set_position(_aim_origin);
    _ring->show();
    const float len = v.length();
    // The nub follows the real finger, not the snapped direction, and stops at the ring: at twice
    // AIM_RADIUS the offset is halved.
    _nub->set_position(_aim_origin + (len > AIM_RADIUS ? v * (AIM_RADIUS / len) : v));
    _nub->show();
}

void TouchControls::release_aim() {
    _slots[size_t(Slot::AIM)] = -1;
    _sector = -1;
    _raw_aim = {};
    _ring->hide();
    _nub->hide();
    if (TouchDrivable* h = hero()) h->set_aim_input({});
}

Vector2 TouchControls::pot_centre() const {
    return _grenade->position() + Vector2{float(GRENADE_RADIUS), float(GRENADE_RADIUS)};
}

// GRENADE stays pressed for the whole hold. pot_up() or abort_pot() must release it, or
// _exit_tree() when the layer leaves.
void TouchControls::pot_down(int finger, Vector2 p) {
    _slots[size_t(Slot::POT)] = finger;
    _pot_origin = _pot_point = p;
    _pot_dragged = false;
    _grenade->show_pressed(true);
    press(GRENADE);
}

void TouchControls::pot_drag(Vector2 p) {
    _pot_point = p;
    // Set once and kept, so coming back towards the start still counts as a drag. That is what
    // lets pot_up() tell a cancel from a plain tap on the button.
    if ((p - _pot_origin).length() >= POT_DRAG_MIN) _pot_dragged = true;
    pot_push();
}

// Sends a zero drag until the finger has really moved, and again while it rests over the button,
// where lifting would cancel. The drag is measured from the touch-down point, but the cancel
// circle from the button's centre.
void TouchControls::pot_push() {
    TouchDrivable* h = hero();
    if (!h) return;
    const bool over_cancel = (_pot_point - pot_centre()).length() <= POT_CANCEL_RADIUS;
    if (!_pot_dragged || over_cancel) {
        h->set_pot_drag({}, 0.0f);
        return;
    }
    const Vector2 v = _pot_point - _pot_origin;
    h->set_pot_drag(v.normalized(), pot_strength(v.length()));
}

void TouchControls::pot_up(Vector2 p) {
    _slots[size_t(Slot::POT)] = -1;
    _grenade->show_pressed(false);
    // Without the drag test a plain tap would cancel itself, since it ends on the button. Such a
    // tap goes to the other branch and throws with a zero drag.
    if (_pot_dragged && (p - pot_centre()).length() <= POT_CANCEL_RADIUS) {
        if (TouchDrivable* h = hero()) h->cancel_pot_charge();
    } else {
        _pot_point = p;
        pot_push();
    }
    // After the last push, so that the hero throws with the final drag.
    release(GRENADE);
    _pot_dragged = false;
}

// Ends the hold without a throw: the charge is cancelled before GRENADE is released, because the
// release is what throws. It does nothing when no finger holds the pot.
void TouchControls::abort_pot() {
    if (_slots[size_t(Slot::POT)] < 0) return;
    _slots[size_t(Slot::POT)] = -1;
    _pot_dragged = false;
    _grenade->show_pressed(false);
    if (TouchDrivable* h = hero()) {
        h->set_pot_drag({}, 0.0f);
        h->cancel_pot_charge();
    }
    release(GRENADE);
}

void TouchControls::sling_up(Vector2 p) {
    _slots[size_t(Slot::SLING)] = -1;
    // A touch held too long or moved too far is dropped without a throw; the slot is already free
    // by then.
    if (_sling_age > SLING_TAP_TIME || (p - _sling_origin).length() > SLING_TAP_SLOP) return;
    TouchDrivable* h = hero();
    if (!h || h->grenades() <= 0) return;
    // The touch is in canvas px and the hero in world units, so the point is converted before the
    // direction is taken.
    const Vector2 world = engine::Input::of(*tree()).canvas_to_world().xform(p);
    if (engine::Node2D* body = hero_body()) {
        const Vector2 to = world - body->global_position();
        // A tap within 1 unit of the hero gives no usable direction, so the aim is left as it was
        // and the throw still happens. The aim is set before the tap so that it is in place when
        // GRENADE goes down.
        if (to.length() > 1.0f) h->set_aim_input(to.normalized());
    }
    tap(GRENADE);
    show_sling_mark(p);
}

void TouchControls::show_sling_mark(Vector2 p) {
    // A second tap may come while the first mark is still fading; the old tween would otherwise go
    // on changing this one and hide it early.
    if (engine::Tween* old = _mark_tween.get()) old->kill();
    engine::Sprite2D* mark = _mark;
    mark->set_position(p);
    mark->set_scale({SLING_MARK_SCALE, SLING_MARK_SCALE});
    UiKit::set_alpha(mark, 1.0f);
    mark->show();
    engine::Tween* t = create_tween();
    // The scale and the fade run side by side, and chain() makes the hiding wait for both.
    t->set_parallel(true);
    t->tween_property<float>(
         mark, [mark] { return mark->scale().x; },
         [mark](float s) {
             mark->set_scale({s, s});
         },
         1.0f, SLING_MARK_SETTLE)
        .set_trans(engine::Trans::BACK)
        .set_ease(engine::Ease::OUT);
    t->tween_property<float>(
        mark, [mark] { return mark->modulate().a; }, [mark](float a) { UiKit::set_alpha(mark, a); }, 0.0f,
        SLING_MARK_HOLD);
    t->chain().tween_callback([mark] { mark->hide(); });
    _mark_tween = t;
}

// The sling is simply forgotten, so its later lift throws nothing. The run test includes the flags
// so that a pressed action is released even without a finger in the slot.
void TouchControls::let_go_of_everything() {
    if (_slots[size_t(Slot::RUN)] >= 0 || _left || _right || _flick_jump) release_run();
    if (_slots[size_t(Slot::AIM)] >= 0) release_aim();
    _slots[size_t(Slot::SLING)] = -1;
    abort_pot();
}

void TouchControls::retire() {
    if (_retired) return;
    // Set first, so that grenade changes during and after the clean-up cannot bring the button
    // back.
    _retired = true;
    set_hint(false);
    _pads->hide();
    for (TouchButton* b : {_jump, _melee, _grenade, _pause}) b->hide();
    let_go_of_everything();
}

void TouchControls::_process(double delta) {
    if (!_active || _retired) return;
    const bool paused = tree()->is_paused();
    // Acts only on the change. After a resume, a finger that stayed down owns no slot any more and
    // must touch again to steer.
    if (paused != _was_paused) {
        _was_paused = paused;
        _pads->set_visible(!paused);
        if (paused) let_go_of_everything();
    }
    if (paused) return;
    step_ghosts(delta);
    if (_qa_sweep) step_qa_sweep(delta);
    if (_slots[size_t(Slot::RUN)] >= 0) _flick_age += delta;
    // Drag events come only when a finger moves, so a resting aim is sent again each frame. In the
    // dead zone _raw_aim is zero and nothing is sent.
    if (_slots[size_t(Slot::AIM)] >= 0 && _raw_aim != Vector2{})
        if (TouchDrivable* h = hero()) h->set_aim_input(_raw_aim);
    if (_slots[size_t(Slot::POT)] >= 0) pot_push();
    if (_slots[size_t(Slot::SLING)] >= 0) _sling_age += delta;
    step_hint(delta);
}

// The light is steady until GHOST_FADE seconds are left and then falls in a line to 0: with half
// of that left it is half of GHOST_ALPHA. The aim ghost waits one delay and the sling ghost two.
// The last step sets every ghost to 0, after which the function returns at once.
void TouchControls::step_ghosts(double delta) {
    if (_ghost_time <= 0.0) return;
    _ghost_time = std::max(0.0, _ghost_time - delta);
    const double spent = GHOST_SECONDS - _ghost_time;
    const float lit = _ghost_time > GHOST_FADE ? GHOST_ALPHA : float(GHOST_ALPHA * _ghost_time / GHOST_FADE);
    UiKit::set_alpha(_jump_ghost, lit);
    UiKit::set_alpha(_melee_ghost, _melee->is_visible() ? std::max(lit, 0.0f) : 0.0f);
    const bool aiming = _slots[size_t(Slot::AIM)] >= 0;
    UiKit::set_alpha(_aim_ghost, spent < AIM_GHOST_DELAY || aiming ? 0.0f : lit);
    UiKit::set_alpha(_sling_ghost, spent < 2.0 * AIM_GHOST_DELAY ? 0.0f : lit);
}

void TouchControls::step_qa_sweep(double delta) {
    _qa_clock += delta;
    if (_qa_clock < QA_AIM_DELAY) return;
    // Takes the aim slot whenever it is free, so the sweep resumes after a pause. A real finger in
    // the slot is left alone until it lifts.
    if (_slots[size_t(Slot::AIM)] < 0) {
        const Vector2 size = canvas();
        aim_down(QA_FINGER,
                 {std::round((PAD_ZONE_FRACTION * size.x + size.x) * 0.5f), std::round(AIM_Y_FRACTION * size.y)});
    }
    if (_slots[size_t(Slot::AIM)] != QA_FINGER) return;
    // One turn per QA_AIM_PERIOD at full strength; a quarter of the period gives PI / 2, which
    // points down because y grows downwards.
    const float angle = float((_qa_clock - QA_AIM_DELAY) / QA_AIM_PERIOD) * 2.0f * PI;
    aim_steer(_aim_origin + Vector2{std::cos(angle), std::sin(angle)} * AIM_RADIUS);
}

void TouchControls::step_hint(double delta) {
    if (_slots[size_t(Slot::RUN)] >= 0) {
        _idle = 0.0;
        set_hint(false);
        return;
    }
    // Counts from the end of the last run. Asking for the hint every frame afterwards is harmless,
    // since set_hint() ignores a repeated state.
    _idle += delta;
    if (_idle >= IDLE_DELAY) set_hint(true);
}

void TouchControls::set_hint(bool shown) {
    if (!_hint || shown == _hint_shown) return;
    _hint_shown = shown;
    // Stops a fade still under way so that two tweens do not write the same alpha; the new one
    // starts from the alpha reached so far.
    if (engine::Tween* old = _hint_fade_ref.get()) old->kill();
    engine::Sprite2D* hint = _hint;
    engine::Tween* t = create_tween();
    t->tween_property<float>(
        hint, [hint] { return hint->modulate().a; }, [hint](float a) { UiKit::set_alpha(hint, a); },
        shown ? HINT_ALPHA : 0.0f, shown ? FADE_IN : FADE_OUT);
    _hint_fade_ref = t;
}
