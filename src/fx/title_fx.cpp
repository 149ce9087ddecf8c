/*
 * Builds the title's fires, glows and motes as children of this node when it becomes ready, and
 * starts a looping tween on the sibling wordmark's tint. The particle emitters run by themselves
 * from then on, so there is no per-frame code here. The node keeps plain pointers to its children
 * for the accessors, and a Ref to the tween.
 */
#include "src/fx/title_fx.hpp"

#include "engine/core/tween.hpp"
#include "engine/render/gradient.hpp"
#include "engine/render/particles_2d.hpp"
#include "engine/render/texture.hpp"
#include "engine/ui/texture_rect.hpp"
#include "src/fx/glow_light.hpp"
#include "src/fx/kit/fx_materials.hpp"
#include "src/lib/palette.hpp"

namespace {

using engine::Vector2;

constexpr float GLOW_RADIUS = 52.0f;
constexpr float GLOW_STRENGTH = 0.5f;
constexpr float GLOW_FLICKER = 0.26f;
constexpr float GLOW_FLICKER_RATE = 6.1f;
constexpr Vector2 GLOW_BELOW{0.0f, 2.0f};
constexpr float MIDDLE_X = 240.0f;  // embers drift toward it
constexpr Vector2 MOTES_AT{240.0f, 150.0f};

}  // namespace

TitleFx::TitleFx() : engine::Node2D("TitleFx") { set_scene_path(SCRIPT_PATH); }

engine::Tween* TitleFx::pulse() const { return _pulse.get(); }

// Runs after the node is in the tree, which start_pulse needs to reach the parent. The wordmark is
// looked up this once, so it must already be there.
void TitleFx::_ready() {
    set_z_index(1);
    set_z_as_relative(true);
    for (size_t i = 0; i < BRAZIERS.size(); ++i) build_fire(i);
    build_motes();
    start_pulse();
}

void TitleFx::build_fire(size_t index) {
    const Vector2 at = BRAZIERS[index];
    auto glow = GlowLight::make(at + GLOW_BELOW, GLOW_RADIUS, Palette::SAFFRON, GLOW_STRENGTH, true);
    glow->flicker = GLOW_FLICKER;
    glow->flicker_rate = GLOW_FLICKER_RATE;
    // The pointer is taken before the move, which leaves glow empty.
    _glows[index] = glow.get();
    add_child(std::move(glow));

    auto* fire = make_child<engine::Particles2D>();
    fire->set_name(index == 0 ? "FireLeft" : "FireRight");
    fire->set_position(at);
    fire->set_texture(engine::Texture::load(EMBER_CHIP));
    fire->set_amount(16);
    fire->set_lifetime(2.6f);
    fire->set_lifetime_randomness(0.6f);
    // One whole lifetime is simulated ahead, so the fire is already burning on its first frame
    // instead of growing from nothing.
    fire->set_preprocess(2.6f);
    fire->set_emission_shape(engine::EmissionShape::RECTANGLE);
    // Half-sizes: the embers start in a bed 8 px wide and 2 px high.
    fire->set_emission_rect_extents({4.0f, 1.0f});
    fire->set_direction({0.0f, -1.0f});
    fire->set_spread(14.0f);
    fire->set_speed_range(14.0f, 38.0f);
    // The left fire's embers lean right and the right one's left, toward the middle.
    fire->set_gravity({at.x < MIDDLE_X ? 3.0f : -3.0f, -16.0f});
    fire->set_damping_range(0.5f, 1.3f);
    fire->set_scale_range(0.7f, 1.4f);
    // The last colour has alpha 0, so an ember fades out before it is removed.
    fire->set_color_ramp(
        engine::Gradient::even({Palette::FLASH.with_alpha(0.95f), Palette::GOLD_LIGHT.with_alpha(0.85f),
                                Palette::SAFFRON.with_alpha(0.5f), Palette::FLAME.with_alpha(0.0f)}));
    fire->set_material(FxMaterials::additive());
    fire->set_emitting(true);
    _fires[index] = fire;
}

void TitleFx::build_motes() {
    _motes = make_child<engine::Particles2D>();
    _motes->set_name("Motes");
    _motes->set_position(MOTES_AT);
    _motes->set_texture(engine::Texture::load(MOTE_CHIP));
    _motes->set_amount(60);
    _motes->set_lifetime(7.0f);
    _motes->set_lifetime_randomness(0.6f);
    _motes->set_preprocess(7.0f);
    _motes->set_emission_shape(engine::EmissionShape::RECTANGLE);
    // Half-sizes again: around (240, 150) the motes start anywhere from x -10 to 490 and y 10 to
    // 290, a little past the left, right and bottom edges of the canvas.
    _motes->set_emission_rect_extents({250.0f, 140.0f});
    _motes->set_direction({0.0f, -1.0f});
    _motes->set_spread(40.0f);
    _motes->set_speed_range(3.0f, 12.0f);
    _motes->set_gravity({2.0f, -5.0f});
    _motes->set_damping_range(0.0f, 0.0f);
    _motes->set_scale_range(1.0f, 2.0f);
    // Transparent at both ends, so motes fade in and out; they are born all over the picture and
    // would otherwise pop into view.
    _motes->set_color_ramp(
        engine::Gradient::even({Palette::GOLD.with_alpha(0.0f), Palette::GOLD_LIGHT.with_alpha(0.5f),
                                Palette::SAFFRON.with_alpha(0.35f), Palette::SAFFRON.with_alpha(0.0f)}));
    _motes->set_material(FxMaterials::additive());
    _motes->set_emitting(true);
}

void TitleFx::start_pulse() {
    engine::Node* holder = parent();
    auto* mark = holder ? dynamic_cast<engine::TextureRect*>(holder->find_child(WORDMARK, false)) : nullptr;
    if (!mark) return;
    // Set at once to the colour the tween starts from, so its first step makes no jump.
    mark->set_tint(PULSE_DIM);
    // The wordmark is not this node's child and may be freed while the tween still runs; the Ref
    // lets the setter skip a picture that is gone.
    engine::Ref<engine::TextureRect> ref(mark);
    auto tint = [ref](engine::Color c) {
        if (engine::TextureRect* m = ref.get()) m->set_tint(c);
    };
    engine::Tween* tween = create_tween();
    // 0 means endless. The two halves end where the other begins, so the loop has no seam; one
    // round takes 2.9 s.
    tween->set_loops(0);
    tween->tween_method<engine::Color>(tint, PULSE_DIM, PULSE_LIT, PULSE_TIME)
        .set_trans(engine::Trans::SINE)
        .set_ease(engine::Ease::IN_OUT);
    tween->tween_method<engine::Color>(tint, PULSE_LIT, PULSE_DIM, PULSE_TIME)
        .set_trans(engine::Trans::SINE)
        .set_ease(engine::Ease::IN_OUT);
    _pulse = engine::Ref<engine::Tween>(tween);
}
