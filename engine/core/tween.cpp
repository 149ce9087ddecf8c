/*
 * Turns elapsed time into eased progress and drives a tween's queue of steps, where each step is a
 * group of tweeners running side by side. The builder calls go through append(), which decides
 * whether a tweener joins the last step or opens a new one. custom_step() then spends each frame's
 * time on the current step and carries what is left into the next, across loops too. Once _dead is
 * set the tween never advances again.
 */
#include "engine/core/tween.hpp"

#include <cmath>

#include "engine/core/node.hpp"
#include "engine/core/scene_tree.hpp"

namespace engine {

namespace {
float ease_in(float t, Trans trans) {
    switch (trans) {
        case Trans::LINEAR:
            return t;
        case Trans::SINE:
            return 1.0f - std::cos(t * PI / 2.0f);
        case Trans::QUAD:
            return t * t;
        case Trans::CUBIC:
            return t * t * t;
        case Trans::BACK: {
            // Dips below zero before rising: t = 0.5 gives about -0.088, and t = 1 gives c3 - c1 =
            // 1.
            const float c1 = 1.70158f, c3 = c1 + 1.0f;
            return c3 * t * t * t - c1 * t * t;
        }
    }
    return t;
}
// The ease-in curve turned half round: QUAD at 0.25 gives 1 - 0.75 * 0.75 = 0.4375.
float ease_out(float t, Trans trans) { return 1.0f - ease_in(1.0f - t, trans); }
}  // namespace

float ease_value(float t, Trans trans, Ease ease) {
    t = std::clamp(t, 0.0f, 1.0f);
    switch (ease) {
        case Ease::IN:
            return ease_in(t, trans);
        case Ease::OUT:
            return ease_out(t, trans);
        case Ease::IN_OUT:
            // Each half runs a full curve at half height, so they meet at 0.5: QUAD gives 0.125 at
            // t = 0.25 and 0.875 at t = 0.75.
            return t < 0.5f ? ease_in(t * 2.0f, trans) * 0.5f : 0.5f + ease_out(t * 2.0f - 1.0f, trans) * 0.5f;
        case Ease::OUT_IN:
            return t < 0.5f ? ease_out(t * 2.0f, trans) * 0.5f : 0.5f + ease_in(t * 2.0f - 1.0f, trans) * 0.5f;
    }
    return t;
}

Tween::Tween(ObjectId bound_node) : _bound(bound_node), _has_bound(bound_node != 0) {}

void Tween::append(std::unique_ptr<Tweener> tw) {
    // With no step to join yet, a parallel tweener still opens the first one.
    bool join = (_parallel_all || _parallel_next) && !_steps.empty();
    _parallel_next = false;
    if (!join) {
        _steps.emplace_back();
        _step_done.push_back(false);
    }
    _steps.back().push_back(std::move(tw));
}

CallbackTweener& Tween::tween_callback(std::function<void()> fn) {
    auto tw = std::make_unique<CallbackTweener>(std::move(fn));
    // The reference outlives the move, since only the owning pointer changes hands; callers chain
    // set_delay() on it.
    auto& ref = *tw;
    append(std::move(tw));
    return ref;
}

IntervalTweener& Tween::tween_interval(double seconds) {
    auto tw = std::make_unique<IntervalTweener>(seconds);
    auto& ref = *tw;
    append(std::move(tw));
    return ref;
}

void Tween::kill(KillMode mode) {
    if (_dead) return;
    if (mode == KillMode::FINISH) {
        // Callbacks and intervals inherit an empty finish_now(), so pending callbacks are not run,
        // and `finished` is not emitted.
        for (size_t s = _current; s < _steps.size(); ++s)
            for (auto& tw : _steps[s]) tw->finish_now();
    }
    _dead = true;
}

bool Tween::should_run(bool tree_paused) const {
    if (_dead || _paused) return false;
    switch (_pause_mode) {
        case TweenPauseMode::PROCESS:
            return true;
        case TweenPauseMode::STOP:
            return !tree_paused;
        case TweenPauseMode::BOUND:
            if (_has_bound) {
                auto* node = dynamic_cast<Node*>(Object::from_id(_bound));
                return node && node->can_process();
            }
            return !tree_paused;
    }
    return true;
}

bool Tween::custom_step(double delta) {
    if (_dead) return false;
    // A lost node ends the tween without emitting `finished`.
    if (_has_bound && !Object::is_alive(_bound)) {
        _dead = true;
        return false;
    }
    if (_steps.empty()) {
        _dead = true;
        finished.emit();
        return false;
    }
    double dt = delta * _speed;
    // A zero-length frame still lets instant steps (callbacks, zero durations) run.
    for (int guard = 0; guard < 10000 && !_dead; ++guard) {
        auto& step = _steps[_current];
        // Starting is put off until the step's turn, so a property's start value is read after
        // earlier steps have written theirs.
        if (!_started_step) {
            for (auto& tw : step) {
                tw->started = true;
                tw->reset();
                tw->start();
            }
            _started_step = true;
        }
        double leftover = -1.0;
        bool all_done = true;
        double min_left = dt;
        for (auto& tw : step) {
            if (!tw->started) continue;
            double r = tw->step(dt);
            if (r < 0.0) {
                all_done = false;
            } else {
                tw->started = false;  // done: not stepped again in this pass
                // The slowest tweener sets the leftover: with dt 0.5, durations 0.2 and 0.4 leave
                // 0.3 and 0.1, so 0.1 carries on.
                min_left = std::min(min_left, r);
            }
        }
        // A callback or setter may have killed the tween during the pass.
        if (_dead) return false;
        if (!all_done) return true;
        leftover = min_left;
        // Re-arm for the next loop.
        for (auto& tw : step) tw->started = false;
        _started_step = false;
        ++_current;
        if (_current >= _steps.size()) {
            _current = 0;
            ++_loops_done;
            loop_finished.emit(_loops_done);
            if (_loops != 0 && _loops_done >= _loops) {
                _dead = true;
                finished.emit();
                return false;
            }
        }
        dt = leftover;
        if (dt <= 0.0 && _current == 0 && _loops == 0) return true;  // an endless loop of instant steps
    }
    // Reached when the guard runs out or a loop_finished listener kills the tween.
    return !_dead;
}

}  // namespace engine
