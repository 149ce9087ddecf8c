/*
 * Places the effects' bursts, glows and sprite flashes in the scene and sees to their timing.
 * put_up_bursts has to run before play, bloom or a glow without a parent, since these work on
 * _bursts, and put_up_juice before flash_actor, which needs its shader. The nodes made here are
 * handed to a parent in the scene, and the stage keeps plain pointers to them. Fades run on tweens
 * created on the glow or sprite they change.
 */
#include "src/fx/fx_stage.hpp"

#include <span>

#include "engine/core/scene_tree.hpp"
#include "engine/core/tween.hpp"
#include "engine/render/animated_sprite_2d.hpp"
#include "engine/render/material.hpp"
#include "engine/render/particles_2d.hpp"
#include "engine/render/sprite_frames.hpp"
#include "engine/ui/color_rect.hpp"
#include "src/fx/fx_shaders.hpp"
#include "src/fx/glow_light.hpp"
#include "src/lib/sprite_strips.hpp"

using engine::Color;
using engine::Vector2;

namespace {

// One strip of a sprite's sheet set. The digit ending each file name equals its frame count, as in
// "run_4" with 4 frames, so change both together.
struct SheetRow {
    const char* animation;
    const char* file;  // after the prefix, before ".png"
    int frames;
    float fps;
    bool loop;
};
constexpr SheetRow SCRIBE_SHEETS[] = {
    {"idle", "idle_2", 2, 4.0f, true}, {"cast", "cast_3", 3, 10.0f, false}, {"death", "death_3", 3, 10.0f, false}};
constexpr SheetRow HERO_SHEETS[] = {
    {"idle", "idle_2", 2, 2.0f, true}, {"run", "run_4", 4, 7.0f, true}, {"death", "death_2", 2, 8.0f, false}};

}  // namespace

FxStage::FxStage(engine::Node2D& host) : _host(host) {}

void FxStage::put_up_bursts() {
    _bursts = _host.make_child<engine::Node2D>("Bursts");
    _bursts->set_z_index(BURSTS_Z);
}

void FxStage::put_up_juice(engine::ColorRect* flash, engine::ColorRect* drain) {
    _juice = _host.add_child(std::make_unique<CameraJuice>());
    _juice->bind_flash(flash);
    _juice->bind_drain(drain);
    // The scale is handed over once, here, so set_shake_scale has to be called on the stage before
    // this.
    _juice->set_shake_scale(_shake_scale);
    _hit_flash = FxShaders::hit_flash();
}

engine::Node2D* FxStage::player() const { return first_in_group("player"); }

// Group members that are not 2D nodes are skipped. The result is null while the host is outside a
// tree.
engine::Node2D* FxStage::first_in_group(const char* group) const {
    if (!_host.tree()) return nullptr;
    for (engine::Node* n : _host.tree()->nodes_in_group(group))
        if (auto* n2 = n->as_node2d()) return n2;
    return nullptr;
}

int FxStage::facing_of_player(Vector2 hit_at) const {
    engine::Node2D* p = player();
    if (!p) return 1;
    // A margin of 1 px keeps a hit on the hero's own column at 1: with the hero at x 100, a hit at
    // 99.5 gives 1 and one at 98.5 gives -1.
    return hit_at.x < p->global_position().x - 1.0f ? -1 : 1;
}

void FxStage::play(JuicePreset preset, Vector2 at, const JuiceArgs& args) const {
    if (_burst_observer) _burst_observer({preset, at, args});
    Juice::play(preset, _bursts, at, args);
}

GlowLight* FxStage::glow(Vector2 at, float radius, Color color, float strength, bool above,
                         engine::Node* parent) const {
    auto made = GlowLight::make(at, radius, color, strength, above);
    made->flicker = 0.0f;
    return (parent ? parent : _bursts)->add_child(std::move(made));
}

GlowLight* FxStage::bloom(Vector2 at, Color color, float r0, float r1, float s0, double seconds, float rise) const {
    GlowLight* g = glow(at, r0, color, s0, true);
    engine::Tween* t = g->create_tween();
    // Radius, strength and rise run side by side. The chained step waits for them, so the glow is
    // freed after its fade. The world's y grows downward, hence the minus: a rise of 10 from y 50
    // ends at 40.
    t->set_parallel(true);
    tween_glow(t, g, &GlowLight::radius, r1, seconds);
    tween_glow(t, g, &GlowLight::strength, 0.0f, seconds);
    if (rise != 0.0f)
        t->tween_property<Vector2>(
            g, [g] { return g->position(); }, [g](Vector2 v) { g->set_position(v); }, at + Vector2{0.0f, -rise},
            seconds);
    t->chain().tween_callback([g] { g->queue_free(); });
    return g;
}

// The pointer to member lets one helper read and write either field. The lambdas hold the bare
// glow, so the tween should be one created on that glow, as bloom does.
engine::PropertyTweener<float>& FxStage::tween_glow(engine::Tween* t, GlowLight* g, float GlowLight::*field, float to,
                                                    double seconds) {
    return t->tween_property<float>(
        g, [g, field] { return g->*field; }, [g, field](float v) { g->*field = v; }, to, seconds);
}

std::unique_ptr<engine::Particles2D> FxStage::looping(const EmitterLook& look, std::vector<Color> ramp) {
    Burst b;
    b.texture_name = look.image;
    b.amount = look.amount;
    b.lifetime = look.lifetime;
    b.lifetime_randomness = look.randomness;
    b.emission_extent = look.extent;
    b.direction = look.direction;
    b.spread = look.spread;
    b.speed_min = look.speed_min;
    b.speed_max = look.speed_max;
    b.gravity = look.gravity;
    b.scale_min = look.scale_min;
    b.scale_max = look.scale_max;
    b.z = look.z;
    b.additive = look.additive;
    b.ramp = std::move(ramp);
    auto made = Juice::looping_emitter(b, look.preprocess);
    // Damping is set on the finished emitter, apart from the values passed through the Burst. The
    // caller owns the result until it adds it to a parent.
    made->set_damping_range(look.damping_min, look.damping_max);
    return made;
}

void FxStage::after_real(double seconds, std::function<void()> action) const {
    // The timer belongs to the scene; the action dies with the director.
    engine::TimerFlags flags{true, true};
    // The host's parent owns the timer, or the host itself when it has none. The host must be in a
    // tree by now.
    engine::Node* owner = _host.parent() ? _host.parent() : &_host;
    _host.tree()->create_timer(seconds, flags, owner).get()->timeout.connect(&_host, std::move(action));
}

void FxStage::flash_actor(engine::CanvasItem* sprite) const {
    if (!sprite) return;
    std::shared_ptr<engine::Material> material = sprite->material();
    // A sprite already carrying the flash shader keeps its material for later hits. The comparison
    // works because FxShaders hands out one shared shader. Another material is replaced and not
    // put back after the fade.
    if (!material || material->shader() != _hit_flash) {
        material = engine::Material::create(_hit_flash);
        sprite->set_material(material);
    }
    material->set_uniform("amount", 1.0f);
    // Bound to the sprite: written only while it exists.
    engine::Tween* t = sprite->create_tween();
    t->tween_method<float>([material](float v) { material->set_uniform("amount", v); }, 1.0f, 0.0f, FLASH_TIME);
}

std::shared_ptr<engine::SpriteFrames> FxStage::sheets(const std::string& prefix, bool hero_cut) {
    auto frames = std::make_shared<engine::SpriteFrames>();
    const auto rows = hero_cut ? std::span<const SheetRow>(HERO_SHEETS) : std::span<const SheetRow>(SCRIBE_SHEETS);
    // Paths are joined from three pieces: "assets/sprites/clergy/scribe_", "idle_2" and ".png". A
    // failed strip discards the whole set, so callers never get a partial one.
    for (const SheetRow& row : rows)
        if (!SpriteStrips::add_strip(*frames, row.animation, prefix + row.file + ".png", row.frames, row.fps, row.loop))
            return nullptr;  // one missing sheet: the sprite keeps its look
    return frames;
}

void FxStage::take_sheets(engine::AnimatedSprite2D* sprite, std::shared_ptr<engine::SpriteFrames> frames) {
    // The name and the check are taken before the move, which may leave frames null. A sprite
    // playing "run" that gets the scribe's set, which has no such animation, goes to "idle".
    const std::string playing = sprite->animation();
    const bool has = frames->has_animation(playing);
    sprite->set_sprite_frames(std::move(frames));
    sprite->play(has ? playing : "idle");
}
