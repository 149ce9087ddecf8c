#pragma once
// Particles2D: CPU particles emitted in world coordinates (particles in the air stay where they
// are when the emitter moves). `amount` particles per cycle of `lifetime` seconds, spread over
// the cycle by (1 - explosiveness): explosiveness 1 emits them all at once. One-shot emitters
// run one cycle, stop emitting and signal `finished` once the last particle is gone.
// Seed the generator (set_seed) for a repeatable burst.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/canvas_item.hpp"
#include "engine/core/random.hpp"
#include "engine/render/gradient.hpp"
#include "engine/render/viewport.hpp"

namespace engine {

class Texture;

enum class EmissionShape { POINT, RECTANGLE };

class Particles2D : public Node2D, public SelfAnimating {
public:
    struct Particle {
        Vector2 position;       // world px
        Vector2 velocity;       // px/s
        float rotation = 0.0f;  // radians
        float spin = 0.0f;      // radians/s
        float scale = 1.0f;
        float damping = 0.0f;  // px/s^2
        float age = 0.0f;      // s
        float life = 1.0f;     // s
        bool alive = false;
    };

    Particles2D();

    // Turning emission on starts a new cycle; off lets the particles in the air live out.
    bool is_emitting() const { return _emitting; }
    void set_emitting(bool emitting);
    // Clears every particle and starts emitting again.
    void restart();
    bool is_one_shot() const { return _one_shot; }
    void set_one_shot(bool one_shot) { _one_shot = one_shot; }

    int amount() const { return int(_particles.size()); }
    void set_amount(int amount);                  // at least 1
    float lifetime() const { return _lifetime; }  // s
    void set_lifetime(float seconds) { _lifetime = std::max(seconds, 0.001f); }
    // Each particle's life is shortened by up to this fraction (0..1), at random.
    float lifetime_randomness() const { return _lifetime_randomness; }
    void set_lifetime_randomness(float r) { _lifetime_randomness = std::clamp(r, 0.0f, 1.0f); }
    float explosiveness() const { return _explosiveness; }
    void set_explosiveness(float e) { _explosiveness = std::clamp(e, 0.0f, 1.0f); }
    // Seconds simulated at once when emission starts, as if it had run that long already.
    float preprocess() const { return _preprocess; }
    void set_preprocess(float seconds) { _preprocess = std::max(seconds, 0.0f); }

    // The centre of the emission cone (in the emitter's coordinates: it turns with it) and
    // its half-angle on each side, in degrees; 180 emits all around.
    Vector2 direction() const { return _direction; }
    void set_direction(Vector2 direction) { _direction = direction; }
    float spread() const { return _spread; }
    void set_spread(float degrees) { _spread = degrees; }
    void set_speed_range(float min_px_s, float max_px_s) {
        _speed_min = min_px_s;
        _speed_max = max_px_s;
    }
    float speed_min() const { return _speed_min; }
    float speed_max() const { return _speed_max; }
    Vector2 gravity() const { return _gravity; }  // px/s^2
    void set_gravity(Vector2 gravity) { _gravity = gravity; }
    // Speed lost per second (px/s^2), picked per particle in the range; negative speeds up.
    void set_damping_range(float min, float max) {
        _damping_min = min;
        _damping_max = max;
    }
    void set_scale_range(float min, float max) {
        _scale_min = min;
        _scale_max = max;
    }
    // Turning rate picked per particle in the range, degrees per second.
    void set_spin_range(float min_deg_s, float max_deg_s) {
        _spin_min = min_deg_s;
        _spin_max = max_deg_s;
    }

    // Colour over each particle's life (age / life); empty: white. Times `color`.
    const Gradient& color_ramp() const { return _ramp; }
    void set_color_ramp(Gradient ramp) { _ramp = std::move(ramp); }
    Color color() const { return _color; }
    void set_color(Color tint) { _color = tint; }

    EmissionShape emission_shape() const { return _shape; }
    void set_emission_shape(EmissionShape shape) { _shape = shape; }
    // Half width and half height of the emission rectangle, px.
    Vector2 emission_rect_extents() const { return _extents; }
    void set_emission_rect_extents(Vector2 extents) { _extents = extents; }

    // Each particle shows the texture centred on it; without one, a 1-pixel square.
    const std::shared_ptr<Texture>& texture() const { return _texture; }
    void set_texture(std::shared_ptr<Texture> texture) { _texture = std::move(texture); }

    void set_seed(uint64_t seed) { _random.set_seed(seed); }

    const std::vector<Particle>& particles() const { return _particles; }
    int alive_count() const;

    Signal<> finished;

    void advance(double delta) override;
    void _draw_content(Canvas& canvas) override;

private:
    void step(float dt);
    void spawn(Particle& p);
    // How many births particle i has had by time t.
    double births_before(double t, double phase) const;
    // A birth moment can only be passed at or after `next`: before it the count stands.
    double next_look(double births, double phase) const;

    // Per particle, the births counted at _emission_time (the emission's clock at the end of
    // the last step), and from when on the count must be looked at again; made anew when the
    // clock or what the moments are made of changes.
    struct Emission {
        double phase = 0.0;
        double births = 0.0;
        double next = 0.0;
    };
    std::vector<Emission> _emission;
    double _emission_time = -1.0;
    float _emission_lifetime = 0.0f;
    float _emission_explosiveness = 0.0f;
    bool _emission_one_shot = false;

    std::vector<Particle> _particles = std::vector<Particle>(8);
    bool _emitting = true;
    bool _one_shot = false;
    bool _started = false;  // the current emission has begun (preprocess done)
    bool _finished_sent = false;
    double _time = 0.0;  // s since emission began
    float _lifetime = 1.0f;
    float _lifetime_randomness = 0.0f;
    float _explosiveness = 0.0f;
    float _preprocess = 0.0f;
    Vector2 _direction{1.0f, 0.0f};
    float _spread = 45.0f;
    float _speed_min = 0.0f, _speed_max = 0.0f;
    Vector2 _gravity{0.0f, 980.0f};
    float _damping_min = 0.0f, _damping_max = 0.0f;
    float _scale_min = 1.0f, _scale_max = 1.0f;
    float _spin_min = 0.0f, _spin_max = 0.0f;
    Gradient _ramp;
    Color _color;
    EmissionShape _shape = EmissionShape::POINT;
    Vector2 _extents;
    std::shared_ptr<Texture> _texture;
    Random _random;
};

}  // namespace engine
