#pragma once
// GlowLight: the game's fake light. A soft circular glow, drawn additively, that breathes with
// a two-sine flicker on game time (it slows under a hit-stop and stops while paused). Torches,
// altars, pools, bosses and every bright moment are lit with it. A glow never frees itself:
// its owner does, directly or at the end of a tween.
//
// The fields are read again every frame, so callers may change or tween them while it lives.
#include <memory>

#include "engine/render/sprite_2d.hpp"
#include "src/actors/capabilities.hpp"
#include "src/lib/palette.hpp"

namespace engine {
class Texture;
}

class GlowLight : public engine::Sprite2D, public Sleeper {
public:
    static constexpr int SIZE = 32;       // px across the shared falloff texture
    static constexpr int ABOVE_Z = 12;    // relative to the parent
    static constexpr int AMBIENT_Z = -1;  // absolute: behind everything at z 0 or more

    float radius = 40.0f;                 // px, before flicker
    engine::Vector2 stretch{1.0f, 1.0f};  // extra scale per axis (tall beams: (1, 2.6) to (1, 4.2))
    bool above_actors = false;            // true: over the actors; false: an ambient glow
    engine::Color tint = Palette::SAFFRON;
    float strength = 0.55f;     // opacity before flicker; 0 hides it
    float flicker = 0.22f;      // depth; 0 gives a steady glow
    float flicker_rate = 7.0f;  // rad/s

    GlowLight() : engine::Sprite2D("GlowLight") {}

    // A new glow at `at` (in the coordinates of the parent it will be added under), not yet
    // placed anywhere.
    static std::unique_ptr<GlowLight> make(engine::Vector2 at, float glow_radius, engine::Color color,
                                           float power = 0.55f, bool over = false);

    // The one 32 × 32 white radial falloff all glows share, made on first use.
    static const std::shared_ptr<engine::Texture>& falloff_texture();

    // Sleeper: a glow is a picture only and always may; it wakes with its flicker clock run on.
    bool may_sleep() const override { return true; }
    void wake_up(const SleptTime& slept) override;

protected:
    void _enter_tree() override;
    void _process(double delta) override;

private:
    void apply_look();

    float _phase = 0.0f;  // rad, from where the glow entered the scene
    double _clock = 0.0;  // s of game time
};
