/*
 * Drives the game with one scripted finger and logs a pass or fail line for each thing it expects
 * of the hero. Helpers such as press, swipe and wait do nothing at once: they queue steps,
 * functions that return true when done, and _process runs the queue from the front until a step
 * asks for another frame. Values noted by one step, such as the pot count, are kept in members for
 * a later step to compare. A step that must choose what follows queues it through next, ahead of
 * what already waits. The script ends by quitting the process with an exit code taken from the
 * failure count.
 */
#include "src/ui/touch/touch_gesture_qa.hpp"

#include <cmath>
#include <limits>
#include <memory>

#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/input/input.hpp"
#include "engine/input/input_injector.hpp"
#include "services/events.hpp"
#include "src/actors/player/aim_input.hpp"
#include "src/actors/player/player.hpp"
#include "src/ui/lib/ui_layout.hpp"

using engine::Vector2;

namespace {

// A missing point prints as infinities, so a log line can't confuse it with a real position such
// as (0.0, 0.0).
std::string point_text(std::optional<Vector2> p) {
    const float inf = std::numeric_limits<float>::infinity();
    Vector2 v = p.value_or(Vector2{inf, inf});
    return engine::strfmt("(%.1f, %.1f)", v.x, v.y);
}

}  // namespace

TouchGestureQa::TouchGestureQa() : engine::Node("TouchGestureQa") { set_process_mode(engine::ProcessMode::ALWAYS); }

// Null until a node is stored and also when that node is not a Player, so callers test the result
// before using it.
Player* TouchGestureQa::hero() const { return dynamic_cast<Player*>(_hero.get()); }

std::string TouchGestureQa::hero_state() const {
    Player* p = hero();
    if (!p) return "no player";
    return engine::strfmt("facing=%d vel.x=%.1f aim=(%.2f,%.2f) pots=%d", p->facing, p->velocity.x, p->aim_vector.x,
                          p->aim_vector.y, p->grenades());
}

// A failure is counted and logged with the hero's state, but the script goes on, so one run
// reports all its checks.
void TouchGestureQa::check(const std::string& tag, bool ok, const std::string& message) {
    if (ok) {
        ++_passed;
        engine::Log::info(engine::strfmt("[qa-touch] PASS %s: %s", tag, message));
    } else {
        ++_failed;
        engine::Log::info(engine::strfmt("[qa-touch] FAIL %s: %s  [%s]", tag, message, hero_state()));
    }
}

// Puts the steps queued by build ahead of those still waiting. With B and C waiting, a running
// step that builds X and Y leaves X, Y, B, C. The running step is not in the queue then, because
// _process pops it before calling it.
void TouchGestureQa::next(const std::function<void()>& build) {
    std::deque<Step> rest;
    rest.swap(_steps);
    build();
    for (Step& s : rest) _steps.push_back(std::move(s));
}

// Wraps a plain function as a step that is done after one call, so neighbouring acts run within
// the same frame.
void TouchGestureQa::act(std::function<void()> fn) {
    then([fn = std::move(fn)] {
        fn();
        return true;
    });
}

// The count is checked before it drops: wait(2) returns false at 2 and at 1, then true at 0, so
// the next step runs two frames later. The counter lives on the heap because the lambda's own
// captures are const.
void TouchGestureQa::wait(int frames) {
    auto left = std::make_shared<int>(frames);
    then([left] { return (*left)-- <= 0; });
}

// Ends on success or when the frame budget runs out, without telling which, so a later step has to
// test the condition again.
void TouchGestureQa::wait_until(std::function<bool()> done, int most_frames) {
    auto left = std::make_shared<int>(most_frames);
    then([left, done = std::move(done)] { return done() || (*left)-- <= 0; });
}

// The point is converted when the step runs, not when it is queued. All gestures share FINGER, so
// each press needs its lift before the next press.
void TouchGestureQa::press(Vector2 canvas) {
    act([this, canvas] {
        engine::InputInjector inject(*tree());
        inject.finger_down(FINGER, inject.canvas_point(canvas));
    });
}

void TouchGestureQa::lift(Vector2 canvas) {
    act([this, canvas] {
        engine::InputInjector inject(*tree());
        inject.finger_up(FINGER, inject.canvas_point(canvas));
    });
}

// Moves a finger that is already down; it neither presses nor lifts. The first drag is one step
// away from `from` and the last lands on `to`: 80 px in 8 steps gives drags 10 px apart.
void TouchGestureQa::swipe(Vector2 from, Vector2 to, int steps) {
    for (int i = 1; i <= steps; ++i) {
        Vector2 at = from + (to - from) * (float(i) / float(steps));
        act([this, at] {
            engine::InputInjector inject(*tree());
            inject.finger_drag(FINGER, inject.canvas_point(at));
        });
        wait(2);
    }
}

void TouchGestureQa::_ready() {
    engine::Log::info("[qa-touch] scripted gesture replay armed");
    wait(SETTLE_FRAMES);
    wait_until(
        [this] {
            // Stored on each poll; a node of the group that is not a Player keeps hero() null, so
            // the wait goes on.
            if (engine::Node* h = tree()->first_in_group("player")) _hero = h;
            return hero() != nullptr;
        },
        HERO_WAIT_FRAMES);
    // The wait may have timed out, so the hero is tested again here. Without one, a failed check
    // is recorded and the run goes straight to its summary and a non-zero exit code.
    act([this] {
        if (!hero()) {
            check("boot", false, "player found in time");
            next([this] { finish(); });
            return;
        }
        next([this] { build_script(); });
    });
}

void TouchGestureQa::_process(double) {
    while (!_steps.empty()) {
        // Taken out of the queue before the call, because the step may rebuild the queue through
        // next. An unfinished step goes back to the front and is called again next frame.
        Step s = std::move(_steps.front());
        _steps.pop_front();
        if (!s()) {
            _steps.push_front(std::move(s));
            break;
        }
    }
}

// Both counters are read when these steps run, so checks queued earlier are included.
void TouchGestureQa::finish() {
    act([this] {
        engine::Log::info(engine::strfmt("[qa-touch] SUMMARY: %d passed, %d failed -> %s", _passed, _failed,
                                         _failed == 0 ? "PASS" : "FAIL"));
    });
    wait(QUIT_FRAMES);
    act([this] {
        _finished = true;
        // The process says the verdict too, so a script run in CI fails where a check failed.
        tree()->quit(_failed == 0 ? 0 : 1);
    });
}

// Only queues steps. Anything that depends on the hero is read inside the lambdas, at the moment
// each step runs.
void TouchGestureQa::build_script() {
    const Vector2 size = UiLayout::size(this);
    const float w = size.x, h = size.y;
    _run_plant = {0.2f * w, 0.62f * h};
    _high_left = {0.2f * w, 0.25f * h};
    _aim_plant = {0.75f * w, 0.5f * h};
    // Centre of the pot button, matching TouchControls: GRENADE_CORNER (-116, -104) plus its
    // radius 20 gives (-96, -84). Change both together.
    _pot_button = {w - 96.0f, h - 84.0f};
    // Likewise JUMP_CORNER (-64, -68) plus radius 30 gives (-34, -38).
    _jump_button = {w - 34.0f, h - 38.0f};
    auto p = [this] { return hero(); };
    auto standing = [p] { return p() && p()->is_on_floor(); };

    act([this, p] { check("a0", p() && p()->facing == 1, "opens facing RIGHT"); });

    press(_run_plant);
    wait(12);
    act([this, p] {
        Player* h = p();
        check("a1", h && h->facing == 1, "planting the run thumb leaves facing RIGHT");
        check("a2", h && std::abs(h->velocity.x) < 1.0f, "a plant alone does not walk");
        check("a3", h && h->aim_vector.x >= 0.0f, "the bow is not dragged toward the thumb");
    });
    swipe(_run_plant, _run_plant + Vector2{20, 0}, 3);
    wait(8);
    act([this, p] {
        Player* h = p();
        check("a4", h && h->velocity.x > 1.0f && h->facing == 1, "drag right walks right, still facing RIGHT");
    });
    lift(_run_plant + Vector2{20, 0});
    wait(8);

    press(_run_plant);
    wait(4);
    swipe(_run_plant, _run_plant + Vector2{-80, 0}, 8);
    wait(8);
    act([this, p] {
        Player* h = p();
        check("b1", h && h->facing == -1 && h->velocity.x < -1.0f, "long left drag runs and faces left");
    });
    // The finger turns back without lifting and stops 38 px left of its plant. Running right from
    // there needs a pad origin that followed the finger, not one fixed at the plant.
    swipe(_run_plant + Vector2{-80, 0}, _run_plant + Vector2{-38, 0}, 4);
    wait(8);
    act([this, p] {
        Player* h = p();
        check("b2", h && h->facing == 1 && h->velocity.x > 1.0f,
              "42px right-drag reverses despite 80px of prior travel");
    });
    lift(_run_plant + Vector2{-38, 0});
    wait(8);

    press(_run_plant);
    wait(10);
    act([this, p] { check("c1", p() && p()->facing == 1, "re-plant does not flip facing"); });
    lift(_run_plant);
    wait(6);
    act([this, p] { check("c2", p() && p()->aim_vector.x >= 0.0f, "no arrow lane at the thumb after re-plant"); });

    press(_high_left);
    wait(4);
    swipe(_high_left, _high_left + Vector2{24, 0}, 3);
    wait(8);
    act([this, p] { check("c3", p() && p()->velocity.x > 1.0f, "high-left plant engages movement"); });
    lift(_high_left + Vector2{24, 0});
    wait(8);

    act([this, p] { _noted_pots = p() ? p()->grenades() : 0; });
    press(_high_left);
    wait(3);
    lift(_high_left);
    wait(8);
    act([this, p] {
        Player* h = p();
        check("c4", h && h->grenades() == _noted_pots, "a high-left tap spends no grenade");
        check("c5", h && h->facing == 1, "a high-left tap does not flip facing");
    });

    press(_aim_plant);
    wait(3);
    // 22 px is a strength of 22 / 26, about 0.85, well above AIM_DEADZONE.
    swipe(_aim_plant, _aim_plant + Vector2{-22, 0}, 4);
    wait(6);
    act([this, p] {
        Player* h = p();
        check("d1", h && h->facing == -1 && h->aim_vector.x < 0.0f,
              "live aim gesture flips facing left and steers the bow");
    });
    lift(_aim_plant + Vector2{-22, 0});
    // Kept short on purpose of the d2 check: the run gesture must win the facing back within a few
    // frames of the aim release.
    wait(2);

    press(_run_plant);
    swipe(_run_plant, _run_plant + Vector2{30, 0}, 2);
    wait(4);
    act([this, p] {
        Player* h = p();
        check("d2", h && h->facing == 1 && h->velocity.x > 1.0f,
              "movement retakes facing immediately after aim release");
    });
    lift(_run_plant + Vector2{30, 0});
    wait(4);

    act([this, p] { _noted_pots = p() ? p()->grenades() : 0; });
    // A retry notes the pot count afresh, so the check below compares against the last try's
    // count.
    build_tries_g1(3);
    act([this, p] {
        check("g1", p() && p()->grenades() == _noted_pots - 1, "a plain POT tap still lobs a pot instantly");
    });

    // Leaves the finger down on the dragged pot button; the lift further down is what ends the
    // gesture.
    build_tries_h1(2);
    act([this] { check("h1", _arc_shown, "hold+drag shows the arc preview"); });
    // Connected before the lift so the explosion can't be missed. Only the first one is kept, and
    // without an event bus the point stays empty and h2 fails.
    act([this] {
        _exploded.reset();
        if (Events* bus = Events::instance())
            _explosions = bus->explosion_spawned.connect(this, [this](Vector2 at, float) {
                if (!_exploded) _exploded = at;
            });
    });
    lift(_pot_button + Vector2{56, -40});
    wait_until([this] { return _exploded.has_value(); }, 200);
    act([this] {
        if (Events* bus = Events::instance()) bus->explosion_spawned.disconnect(_explosions);
        // Both points must exist before they are dereferenced; a missing one counts as a failure.
        const bool near = _predicted && _exploded && (*_predicted - *_exploded).length() <= IMPACT_TOLERANCE;
        check("h2", near,
              engine::strfmt("pot lands within a tile of the marker (predicted %s, actual %s)", point_text(_predicted),
                             point_text(_exploded)));
    });

    // The flick has to start from the ground, or f1 would not be testing the first jump.
    wait_until(standing, 180);
    press(_run_plant);
    swipe(_run_plant, _run_plant + Vector2{0, -44}, 2);
    wait(4);
    act([this, p] {
        Player* h = p();
        check("f1", h && !h->is_on_floor() && h->velocity.y < 0.0f, "upward flick leaves the ground");
    });
    wait(8);
    // Brings the finger 40 px back down without lifting, more than FLICK_REARM_DY, so that the
    // next upward move can count as a new flick.
    swipe(_run_plant + Vector2{0, -44}, _run_plant + Vector2{0, -4}, 2);
    wait(2);
    // Negative y is upwards. A noted speed above -30 means the first ascent was nearly spent, so a
    // later speed below -60 has to come from a second jump.
    act([this, p] { _noted_vy = p() ? p()->velocity.y : 0.0f; });
    swipe(_run_plant + Vector2{0, -4}, _run_plant + Vector2{0, -70}, 2);
    wait(3);
    act([this, p] {
        Player* h = p();
        check("f2", h && !h->is_on_floor() && h->velocity.y < -60.0f && _noted_vy > -30.0f,
              "second mid-air flick fires the double jump (two ascents, one airtime)");
    });
    lift(_run_plant + Vector2{0, -70});
    wait(45);

    wait_until(standing, 180);
    press(_jump_button);
    wait(20);
    act([this, p] { _noted_meter = p() ? p()->float_meter() : 0.0f; });
    wait(12);
    act([this] { _float_ok = true; });
    for (int i = 0; i < 18; ++i) {
        // Samples 18 frames in a row; a single airborne frame falling faster than 60 fails i1.
        then([this, p] {
            Player* h = p();
            if (h && !h->is_on_floor() && h->velocity.y > 60.0f) _float_ok = false;
            return true;
        });
        wait(1);
    }
    act([this] { check("i1", _float_ok, "held jump floats: fall speed stays capped low"); });
    lift(_jump_button);
    wait(20);
    act([this, p] {
        Player* h = p();
        check("i2", h && _noted_meter - h->float_meter() > 0.3f && h->float_meter_max() >= Player::FLOAT_METER_MAX,
              "float meter drains in real time against the ~2s cap (longer with an upgrade)");
    });

    act([this] {
        AimInput aim;
        Vector2 last;
        const engine::Input& input = engine::Input::of(*tree());
        // The pointer jitters between x -120 and -118, left of the origin, so following it would
        // give a negative x. Getting (1, 0) shows it was ignored.
        for (int i = 0; i < 30; ++i) {
            Vector2 mouse{-120.0f + float(i % 3), 90.0f};
            last = aim.resolve(input, 1.0 / 60.0, {0, 0}, mouse, mouse, 1);
        }
        check("e1", !aim.is_live() && last == Vector2{1, 0},
              "moving emulated mouse cannot become an aim source on a touch device");
        check("e2", !aim.has_facing_authority(), "mouse ghost carries no facing authority on a touch device");
    });
    finish();
}

// Taps the pot button, then stops if one pot was spent or this was the last try. Otherwise next
// places the new try before the g1 check already waiting.
void TouchGestureQa::build_tries_g1(int tries_left) {
    press(_pot_button);
    wait(3);
    lift(_pot_button);
    wait(6);
    act([this, tries_left] {
        Player* h = hero();
        if ((h && h->grenades() == _noted_pots - 1) || tries_left <= 1) return;
        next([this, tries_left] {
            wait(60);
            act([this] { _noted_pots = hero() ? hero()->grenades() : 0; });
            build_tries_g1(tries_left - 1);
        });
    });
}

// The drag is about 69 px long, between POT_DRAG_MIN 14 and POT_DRAG_FULL 80. Preview and
// predicted impact are read in one step while the finger is still held, so they belong to the same
// throw.
void TouchGestureQa::build_tries_h1(int tries_left) {
    wait(40);
    press(_pot_button);
    wait(8);
    swipe(_pot_button, _pot_button + Vector2{56, -40}, 4);
    wait(10);
    act([this, tries_left] {
        Player* h = hero();
        _arc_shown = h && h->pot_preview_active();
        _predicted = h ? h->pot_predicted_impact() : std::nullopt;
        if (_arc_shown || tries_left <= 1) return;
        next([this, tries_left] {
            // A retry has to lift first, since the same finger presses again; the last try skips
            // this and leaves the lift to build_script.
            lift(_pot_button + Vector2{56, -40});
            wait(60);
            build_tries_h1(tries_left - 1);
        });
    });
}
