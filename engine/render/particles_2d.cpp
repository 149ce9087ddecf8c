/*
 * Simulates particles on the CPU and draws each living one as a quad. advance() runs the
 * preprocess time once per emission and then one step of the frame's length. A step moves the
 * living particles first and spawns afterwards, so a newborn is first moved in the step after its
 * birth. Each slot of _particles has its own phase in the cycle, and a rebirth overwrites whatever
 * the slot holds. The Emission cache lets most steps skip the birth count by comparing the clock
 * with a stored bound.
 */
#include "engine/render/particles_2d.hpp"

#include <cmath>
#include <limits>

#include "engine/core/scene_tree.hpp"
#include "engine/render/canvas.hpp"
#include "engine/render/texture.hpp"

namespace engine {

namespace {
constexpr float PREPROCESS_STEP = 1.0f / 30.0f;  // s
}

Particles2D::Particles2D() {
    tree_entered.connect(this, [this] { tree()->ext<Viewport>().track(this, this); });
}

void Particles2D::set_emitting(bool emitting) {
    // Only the change from off to on starts the clock again; passing true while already emitting
    // leaves the current cycle running.
    if (emitting && !_emitting) {
        _time = 0.0;
        _started = false;
        _finished_sent = false;
    }
    _emitting = emitting;
}

void Particles2D::restart() {
    for (Particle& p : _particles) p.alive = false;
    // Turned off first, because set_emitting(true) resets the clock only when emission was off.
    _emitting = false;
    set_emitting(true);
}

// Replaces every slot, so particles in the air vanish; the new size also makes step() rebuild its
// emission cache.
void Particles2D::set_amount(int amount) { _particles.assign(size_t(std::max(amount, 1)), Particle{}); }

int Particles2D::alive_count() const {
    int n = 0;
    for (const Particle& p : _particles) n += p.alive ? 1 : 0;
    return n;
}

void Particles2D::spawn(Particle& p) {
    Transform2D g = global_transform();
    Vector2 local;
    if (_shape == EmissionShape::RECTANGLE)
        local = {_random.randf_range(-_extents.x, _extents.x), _random.randf_range(-_extents.y, _extents.y)};
    p.position = g.xform(local);
    float angle = g.basis_xform(_direction).angle() + deg_to_rad(_random.randf_range(-_spread, _spread));
    p.velocity = Vector2::from_angle(angle) * _random.randf_range(_speed_min, _speed_max);
    // With a lifetime of 2, a randomness of 0.5 and a draw of 0.5, the life is 2 x (1 - 0.25) =
    // 1.5 s.
    p.life = _lifetime * (1.0f - _lifetime_randomness * _random.randf());
    p.scale = _random.randf_range(_scale_min, _scale_max);
    p.damping = _random.randf_range(_damping_min, _damping_max);
    p.spin = deg_to_rad(_random.randf_range(_spin_min, _spin_max));
    p.rotation = 0.0f;
    p.age = 0.0f;
    p.alive = true;
}

void Particles2D::advance(double delta) {
    if (_emitting && !_started) {
        // Set before the preprocess steps, because step() sends `finished` only when this is true
        // and a one-shot can end inside them.
        _started = true;
        for (float left = _preprocess; left > 0.0f; left -= PREPROCESS_STEP) step(std::min(left, PREPROCESS_STEP));
    }
    step(float(delta));
}

void Particles2D::step(float dt) {
    // Move what is in the air.
    for (Particle& p : _particles) {
        if (!p.alive) continue;
        p.velocity += _gravity * dt;
        if (p.damping != 0.0f) {
            float speed = p.velocity.length();
            // Shortens the velocity without turning it. The floor of 0 stops damping from
            // reversing it: speed 10 with damping 600 over 1/30 s would otherwise become -10.
            if (speed > 0.0f) p.velocity = p.velocity / speed * std::max(speed - p.damping * dt, 0.0f);
        }
        p.position += p.velocity * dt;
        p.rotation += p.spin * dt;
        p.age += dt;
        if (p.age >= p.life) p.alive = false;
    }
    if (_emitting) {
        // Particle i is born at phase_i + k x lifetime (k = 0 only for a one-shot); those
        // whose moment falls in [before, now) are born this step.
        double before = _time, now = _time + dt;
        const size_t n = _particles.size();
        // A clock put back to 0 by set_emitting() shows up here as a time mismatch. Births are
        // counted up to `before`, so a changed setting does not replay past ones.
        if (_emission.size() != n || _emission_time != before || _emission_lifetime != _lifetime ||
            _emission_explosiveness != _explosiveness || _emission_one_shot != _one_shot) {
            _emission.resize(n);
            for (size_t i = 0; i < n; ++i) {
                Emission& e = _emission[i];
                e.phase = double(i) / double(n) * (1.0 - _explosiveness) * _lifetime;
                e.births = births_before(before, e.phase);
                e.next = next_look(e.births, e.phase);
            }
            _emission_lifetime = _lifetime;
            _emission_explosiveness = _explosiveness;
            _emission_one_shot = _one_shot;
        }
        for (size_t i = 0; i < n; ++i) {
            Emission& e = _emission[i];
            if (now < e.next) continue;  // no birth moment passed: the count stands
            double births = births_before(now, e.phase);
            // A slot holds one particle, so several birth moments passed in one long step still
            // give one spawn.
            if (births > e.births) spawn(_particles[i]);
            e.births = births;
            e.next = next_look(births, e.phase);
        }
        _time = now;
        _emission_time = now;
        // Each phase is below the lifetime, so by now every slot has had its birth.
        if (_one_shot && _time >= _lifetime) _emitting = false;
    }
    if (!_emitting && _one_shot && _started && !_finished_sent && alive_count() == 0) {
        _finished_sent = true;
        finished.emit();
    }
}

double Particles2D::births_before(double t, double phase) const {
    if (t <= phase) return 0.0;
    // The ceiling leaves a birth exactly at t to the next step. With phase 0.25 and lifetime 1, t
    // = 0.25 gives 0, t = 0.3 gives 1 and t = 1.25 still gives 1.
    double k = std::ceil((t - phase) / _lifetime);
    return _one_shot ? std::min(k, 1.0) : k;
}

double Particles2D::next_look(double births, double phase) const {
    // The count only grows with time. Until the first birth it grows once t passes the phase;
    // after k births, once (t - phase) / lifetime passes k, which cannot happen a millionth
    // of a lifetime before phase + k x lifetime whatever the rounding: from there on it is
    // worked out exactly each step. A one-shot is born once.
    if (births == 0.0) return std::nextafter(phase, std::numeric_limits<double>::infinity());
    if (_one_shot) return std::numeric_limits<double>::infinity();
    return phase + births * double(_lifetime) * (1.0 - 1e-6);
}

void Particles2D::_draw_content(Canvas& canvas) {
    canvas.use_layer_coordinates();
    const Texture* texture = _texture && _texture->width() > 0 ? _texture.get() : nullptr;
    Vector2 half = texture ? texture->size() * 0.5f : Vector2{0.5f, 0.5f};
    const Vector2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (const Particle& p : _particles) {
        if (!p.alive) continue;
        Color c = (_ramp.is_empty() ? Color() : _ramp.sample(p.age / p.life)) * _color;
        Transform2D t = Transform2D::make(p.position, p.rotation, {p.scale, p.scale});
        const Vector2 corners[4] = {t.xform({-half.x, -half.y}), t.xform({half.x, -half.y}), t.xform({half.x, half.y}),
                                    t.xform({-half.x, half.y})};
        canvas.add_quad(texture, corners, uvs, c);
    }
}

}  // namespace engine
