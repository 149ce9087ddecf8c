#pragma once
// Tween: timed animation of values through setters, in steps that run one after another
// (or side by side with parallel()), with delays, callbacks and loops.
//
//   auto* t = node->create_tween();                 // bound: dies with the node
//   t->tween_property<float>(node, [=]{ return a; }, [=](float v){ a = v; }, 1.0f, 0.3)
//       .set_trans(Trans::SINE).set_ease(Ease::OUT);
//   t->tween_callback([=]{ ... });
//
// A tween starts on the next frame step and is freed once finished or killed. kill() stops it
// where it is; kill(KillMode::FINISH) first puts every remaining property at its end value.
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/core/signal.hpp"

namespace engine {

class Node;

enum class Trans { LINEAR, SINE, QUAD, CUBIC, BACK };
enum class Ease { IN, OUT, IN_OUT, OUT_IN };
// BOUND follows the bound node's process mode (an unbound tween pauses with the tree);
// STOP halts while the tree is paused; PROCESS always runs.
enum class TweenPauseMode { BOUND, STOP, PROCESS };
enum class KillMode { STOP, FINISH };

// The eased progress for t in [0, 1].
float ease_value(float t, Trans trans, Ease ease);

template <typename T>
inline T tween_lerp(const T& a, const T& b, float t) {
    return a + (b - a) * t;
}
template <>
inline Color tween_lerp(const Color& a, const Color& b, float t) {
    return a.lerp(b, t);
}

class Tweener {
public:
    virtual ~Tweener() = default;
    // Advances by `dt`; returns the time left over once finished (>= 0), or -1 while running.
    virtual double step(double dt) = 0;
    virtual void start() {}
    virtual void reset() {}  // before each run of its step (loops run a step again)
    virtual void finish_now() {}
    bool started = false;
};

template <typename T>
class PropertyTweener : public Tweener {
public:
    PropertyTweener(ObjectId target, std::function<T()> get, std::function<void(T)> set, T to, double duration,
                    Trans trans, Ease ease)
        : _target(target), _get(std::move(get)), _set(std::move(set)), _to(to), _duration(duration), _trans(trans),
          _ease(ease) {}

    PropertyTweener& set_trans(Trans t) {
        _trans = t;
        return *this;
    }
    PropertyTweener& set_ease(Ease e) {
        _ease = e;
        return *this;
    }
    PropertyTweener& set_delay(double d) {
        _delay = _delay_set = d;
        return *this;
    }
    PropertyTweener& from(T v) {
        _from = v;
        _has_from = true;
        return *this;
    }
    PropertyTweener& as_relative() {
        _relative = true;
        return *this;
    }

    void reset() override {
        _elapsed = 0.0;
        _delay = _delay_set;
    }
    void start() override {
        if (!target_ok()) return;
        if (!_has_from) _from = _get ? _get() : _from;
        if (_relative) _to = _from + _to;
    }
    double step(double dt) override {
        if (!target_ok()) return dt;
        if (_delay > 0.0) {
            double used = std::min(_delay, dt);
            _delay -= used;
            dt -= used;
            if (_delay > 0.0) return -1.0;
        }
        _elapsed += dt;
        if (_duration <= 0.0 || _elapsed >= _duration) {
            _set(_to);
            return _duration <= 0.0 ? dt : _elapsed - _duration;
        }
        float k = ease_value(static_cast<float>(_elapsed / _duration), _trans, _ease);
        _set(tween_lerp(_from, _to, k));
        return -1.0;
    }
    void finish_now() override {
        if (!target_ok()) return;
        if (!started) start();
        _set(_to);
    }

private:
    bool target_ok() const { return _target == 0 || Object::is_alive(_target); }
    ObjectId _target;
    std::function<T()> _get;
    std::function<void(T)> _set;
    T _from{};
    T _to;
    double _duration;
    double _elapsed = 0.0;
    double _delay = 0.0;
    double _delay_set = 0.0;
    Trans _trans;
    Ease _ease;
    bool _has_from = false;
    bool _relative = false;
};

class CallbackTweener : public Tweener {
public:
    explicit CallbackTweener(std::function<void()> fn) : _fn(std::move(fn)) {}
    CallbackTweener& set_delay(double d) {
        _delay = _delay_set = d;
        return *this;
    }
    void reset() override { _delay = _delay_set; }
    double step(double dt) override {
        if (_delay > dt) {
            _delay -= dt;
            return -1.0;
        }
        double left = dt - _delay;
        _delay = 0.0;
        if (_fn) _fn();
        return left;
    }

private:
    std::function<void()> _fn;
    double _delay = 0.0;
    double _delay_set = 0.0;
};

class IntervalTweener : public Tweener {
public:
    explicit IntervalTweener(double seconds) : _left(seconds), _seconds(seconds) {}
    void reset() override { _left = _seconds; }
    double step(double dt) override {
        _left -= dt;
        return _left <= 0.0 ? -_left : -1.0;
    }

private:
    double _left;
    double _seconds;
};

class Tween : public Object {
public:
    // Made by SceneTree::create_tween(_bound). Bound to a node (not 0), the tween dies with it
    // and, in TweenPauseMode::BOUND, pauses with it.
    explicit Tween(ObjectId bound_node);

    template <typename T>
    PropertyTweener<T>& tween_property(const Object* target, std::function<T()> get, std::function<void(T)> set, T to,
                                       double duration) {
        auto tw = std::make_unique<PropertyTweener<T>>(target ? target->object_id() : 0, std::move(get), std::move(set),
                                                       to, duration, _trans, _ease);
        auto& ref = *tw;
        append(std::move(tw));
        return ref;
    }
    // Calls `set` with values from `from` to `to` over `duration` seconds.
    template <typename T>
    PropertyTweener<T>& tween_method(std::function<void(T)> set, T from, T to, double duration) {
        return tween_property<T>(nullptr, nullptr, std::move(set), to, duration).from(from);
    }
    CallbackTweener& tween_callback(std::function<void()> fn);
    IntervalTweener& tween_interval(double seconds);

    // Every following tweener runs side by side with the previous one (set_parallel), or just
    // the next one (parallel()); chain() goes back to one step after another.
    Tween& set_parallel(bool parallel = true) {
        _parallel_all = parallel;
        return *this;
    }
    Tween& parallel() {
        _parallel_next = true;
        return *this;
    }
    Tween& chain() {
        _parallel_next = false;
        _parallel_all = false;
        return *this;
    }
    // 0 loops forever; 1 (the default) plays once.
    Tween& set_loops(int loops = 0) {
        _loops = loops;
        return *this;
    }
    Tween& set_trans(Trans t) {
        _trans = t;
        return *this;
    }
    Tween& set_ease(Ease e) {
        _ease = e;
        return *this;
    }
    Tween& set_pause_mode(TweenPauseMode m) {
        _pause_mode = m;
        return *this;
    }
    Tween& set_ignore_time_scale(bool ignore = true) {
        _ignore_time_scale = ignore;
        return *this;
    }
    Tween& set_speed_scale(double s) {
        _speed = s;
        return *this;
    }

    void kill(KillMode mode = KillMode::STOP);
    void pause() { _paused = true; }
    void play() { _paused = false; }
    bool is_running() const { return !_dead && !_paused; }
    bool is_valid() const { return !_dead; }
    int loops_done() const { return _loops_done; }

    // Advances by `delta`; returns false once the tween is over. Called by the tree.
    bool custom_step(double delta);
    bool should_run(bool tree_paused) const;
    bool ignores_time_scale() const { return _ignore_time_scale; }

    Signal<> finished;
    Signal<int> loop_finished;

private:
    void append(std::unique_ptr<Tweener> tw);

    ObjectId _bound;
    bool _has_bound;
    std::vector<std::vector<std::unique_ptr<Tweener>>> _steps;
    std::vector<bool> _step_done;
    size_t _current = 0;
    int _loops = 1;
    int _loops_done = 0;
    Trans _trans = Trans::LINEAR;
    Ease _ease = Ease::IN_OUT;
    TweenPauseMode _pause_mode = TweenPauseMode::BOUND;
    bool _ignore_time_scale = false;
    double _speed = 1.0;
    bool _parallel_all = false;
    bool _parallel_next = false;
    bool _paused = false;
    bool _dead = false;
    bool _started_step = false;
};

}  // namespace engine
