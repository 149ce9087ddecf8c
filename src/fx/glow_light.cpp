/*
 * Draws a soft round light as one shared falloff texture, scaled, tinted and blended additively.
 * make() fills the fields before the node enters the tree, because _enter_tree() reads the layer
 * choice and the position there. After that each frame advances the clock and apply_look()
 * recomputes scale and alpha from the public fields, which is how outside tweens on strength and
 * radius take effect.
 */
#include "src/fx/glow_light.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/render/gradient.hpp"
#include "engine/render/image.hpp"
#include "engine/render/texture.hpp"
#include "src/fx/kit/fx_materials.hpp"

std::unique_ptr<GlowLight> GlowLight::make(engine::Vector2 at, float glow_radius, engine::Color color, float power,
                                           bool over) {
    auto glow = std::make_unique<GlowLight>();
    glow->radius = glow_radius;
    glow->tint = color;
    glow->strength = power;
    glow->above_actors = over;
    glow->set_position(at);
    return glow;
}

const std::shared_ptr<engine::Texture>& GlowLight::falloff_texture() {
    static const std::shared_ptr<engine::Texture> shared = [] {
        // White, its alpha falling from the centre (0.5, 0.5) to the edge at (1.0, 0.5).
        const engine::Gradient alpha({{0.0f, engine::Color(1, 1, 1, 1.0f)},
                                      {0.32f, engine::Color(1, 1, 1, 0.55f)},
                                      {0.66f, engine::Color(1, 1, 1, 0.14f)},
                                      {1.0f, engine::Color(1, 1, 1, 0.0f)}});
        engine::Image image(SIZE, SIZE);
        for (int y = 0; y < SIZE; ++y)
            for (int x = 0; x < SIZE; ++x) {
                // The half pixel samples at pixel centres, which keeps the falloff symmetric.
                const engine::Vector2 uv{(float(x) + 0.5f) / float(SIZE), (float(y) + 0.5f) / float(SIZE)};
                const float t = (uv - engine::Vector2{0.5f, 0.5f}).length() / 0.5f;
                image.set_pixel(x, y, alpha.sample(t));
            }
        return engine::Texture::create(std::move(image));
    }();
    return shared;
}

void GlowLight::_enter_tree() {
    set_texture(falloff_texture());
    set_centered(true);
    if (above_actors) {
        set_z_index(ABOVE_Z);
        set_z_as_relative(true);
    } else {
        // An absolute z, so a glow hung under another node does not take on its parent's layer.
        set_z_index(AMBIENT_Z);
        set_z_as_relative(false);
    }
    set_material(FxMaterials::additive());
    set_texture_filter(engine::TextureFilter::LINEAR);
    // Glows at different places flicker out of step, glows at one place in step.
    const engine::Vector2 p = position();
    // A glow at (0, -44) starts at 44 * 0.081, about 3.56 radians.
    _phase = float(std::fmod(std::abs(p.x) * 0.137 + std::abs(p.y) * 0.081, 2.0 * std::numbers::pi));
    _clock = 0.0;
    apply_look();
}

void GlowLight::wake_up(const SleptTime& slept) {
    // Adds the time slept, so the flicker resumes where it would have been.
    _clock += slept.frame_seconds;
    apply_look();
}

void GlowLight::_process(double delta) {
    _clock += delta;
    apply_look();
}

void GlowLight::apply_look() {
    const float t = float(_clock);
    const float w =
        0.6f * std::sin(t * flicker_rate + _phase) + 0.4f * std::sin(t * flicker_rate * 2.37f + _phase * 1.9f);
    // The weights 0.6 and 0.4 keep w within -1 to 1: a flicker of 0.26 moves size and strength
    // together between 0.74 and 1.26 times their set values.
    const float k = 1.0f + w * flicker;
    const float s = (radius * 2.0f / float(SIZE)) * k;
    set_scale({s * stretch.x, s * stretch.y});
    set_self_modulate(tint.with_alpha(std::clamp(strength * k, 0.0f, 1.0f)));
}
