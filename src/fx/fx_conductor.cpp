#include "src/fx/fx_conductor.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/core/tween.hpp"
#include "engine/render/animated_sprite_2d.hpp"
#include "engine/render/camera_2d.hpp"
#include "engine/render/canvas_layer.hpp"
#include "engine/render/material.hpp"
#include "engine/render/particles_2d.hpp"
#include "engine/render/render_monitor.hpp"
#include "engine/render/viewport.hpp"
#include "engine/ui/color_rect.hpp"
#include "services/events.hpp"
#include "src/fx/camera_juice.hpp"
#include "src/fx/fx_shaders.hpp"
#include "src/fx/glow_light.hpp"
#include "src/fx/muster_drain.hpp"
#include "src/fx/zone_light.hpp"
#include "src/lib/debug_args.hpp"

using engine::Color;
using engine::Vector2;

namespace {

// A full-screen rectangle of the "Screen" layer that lets every press through.
engine::ColorRect* screen_rect(engine::Node* layer, const char* name, Color color) {
    auto rect = std::make_unique<engine::ColorRect>(color);
    rect->set_name(name);
    rect->set_fill_screen(true);
    rect->set_mouse_filter(engine::MouseFilter::IGNORE);
    return layer->add_child(std::move(rect));
}

}  // namespace

FxConductor::FxConductor() : engine::Node2D("FxConductor") { set_scene_path(SCRIPT_PATH); }

void FxConductor::_ready() {
    set_up();
    connect_events();
    if (DebugArgs::has_flag(QA_MUSTER_FX)) start_qa_muster();
    // Last: every object that enters the scene from now on is offered to the watch.
    connect_watch();
}

void FxConductor::set_up() {
    _bursts = make_child<engine::Node2D>("Bursts");
    _bursts->set_z_index(BURSTS_Z);

    _muster = add_child(std::make_unique<MusterDrain>());

    auto* screen = make_child<engine::CanvasLayer>("Screen");
    screen->set_layer(SCREEN_CANVAS_LAYER);
    screen->set_drawn_with_world(true);   // soft overlays: the world's pixels are fine enough
    _vignette = screen_rect(screen, "Vignette", Color(1, 1, 1, 1));
    _vignette_material = engine::Material::create(FxShaders::vignette());
    _vignette_material->set_uniform("hurt", 0.0f);
    _vignette_material->set_uniform("hurt_dir", _hurt_dir);
    _vignette->set_material(_vignette_material);
    engine::ColorRect* drain = screen_rect(screen, "Drain", Color(1, 1, 1, 1));
    auto drain_material = engine::Material::create(FxShaders::desaturate());
    drain_material->set_uniform("amount", 0.0f);
    drain->set_material(drain_material);
    drain->hide();
    engine::ColorRect* flash = screen_rect(screen, "Flash", Color(1, 1, 1, 0));
    flash->hide();

    _juice = add_child(std::make_unique<CameraJuice>());
    _juice->bind_flash(flash);
    _juice->bind_drain(drain);
    _juice->set_shake_scale(_shake_scale);

    _hit_flash = FxShaders::hit_flash();

    _zone_light = add_child(std::make_unique<ZoneLight>());
    _ambient = make_child<engine::Node2D>("Ambient");
    _ambient->set_z_index(AMBIENT_Z);
    make_ambient();

    _perf_on = DebugArgs::has_flag(QA_PERF);
}

void FxConductor::connect_events() {
    if (!Events::instance()) return;
    Events::instance()->ambient_state.connect(this, [this](const std::string& kind) { on_ambient_state(kind); });
    connect_combat();
    connect_world();
    connect_bosses();
}

void FxConductor::start_qa_muster() {
    // Game time, also while paused: the QA muster plays its two reactions on their own.
    engine::TimerFlags flags{true, false};
    engine::Node* owner = parent() ? parent() : this;
    tree()->create_timer(QA_MUSTER_START, flags, owner).get()->timeout.connect(this, [this] { on_muster_started(); });
    tree()->create_timer(QA_MUSTER_END, flags, owner).get()->timeout.connect(this, [this] { on_muster_ended(); });
}

void FxConductor::_process(double delta) {
    const double real = CameraJuice::real_seconds(delta, tree());
    _clock += real;
    if (_perf_on) tick_perf(delta);
    tick_hurt(real);
    if (!_dressed) dress_level();
    park_ambient();
    tick_pool_glows();
    tick_glandes();
    tick_tunnel(delta);
    tick_zone_plates();
}

void FxConductor::tick_hurt(double real) {
    if (_hurt_left <= 0.0) return;
    _hurt_left = std::max(0.0, _hurt_left - real);
    const float k = float(_hurt_left / HURT_TIME);
    _vignette_material->set_uniform("hurt", k * k);
}

void FxConductor::tick_perf(double delta) {
    _perf_t += delta;
    if (_perf_t < PERF_SAMPLE) return;
    _perf_t = 0.0;
    int emitters = 0, particles = 0, glows = 0;
    std::vector<engine::Node*> stack{tree()->root()};
    while (!stack.empty()) {
        engine::Node* n = stack.back();
        stack.pop_back();
        if (auto* e = dynamic_cast<engine::Particles2D*>(n); e && e->is_emitting()) {
            ++emitters;
            particles += e->amount();
        }
        if (dynamic_cast<GlowLight*>(n)) ++glows;
        for (engine::Node* c : n->children()) stack.push_back(c);
    }
    const int draws = engine::RenderMonitor::draw_calls();
    _perf_peak_draws = std::max(_perf_peak_draws, draws);
    _perf_peak_particles = std::max(_perf_peak_particles, particles);
    engine::Log::info(engine::strfmt("[perf] draws=%d particles=%d emitters=%d glows=%d fps=%d | peak draws=%d particles=%d",
                                     draws, particles, emitters, glows, engine::RenderMonitor::fps(), _perf_peak_draws,
                                     _perf_peak_particles));
}

engine::Node2D* FxConductor::player() const { return first_in_group("player"); }

engine::Node2D* FxConductor::first_in_group(const char* group) const {
    if (!tree()) return nullptr;
    for (engine::Node* n : tree()->nodes_in_group(group))
        if (auto* n2 = dynamic_cast<engine::Node2D*>(n)) return n2;
    return nullptr;
}

int FxConductor::facing_of_player(Vector2 hit_at) const {
    engine::Node2D* p = player();
    if (!p) return 1;
    return hit_at.x < p->global_position().x - 1.0f ? -1 : 1;
}

void FxConductor::play(JuicePreset preset, Vector2 at, const JuiceArgs& args) {
    if (_burst_observer) _burst_observer({preset, at, args});
    Juice::play(preset, _bursts, at, args);
}

GlowLight* FxConductor::glow(Vector2 at, float radius, Color color, float strength, bool above, engine::Node* parent) {
    auto made = GlowLight::make(at, radius, color, strength, above);
    made->flicker = 0.0f;
    return (parent ? parent : _bursts)->add_child(std::move(made));
}

GlowLight* FxConductor::bloom(Vector2 at, Color color, float r0, float r1, float s0, double seconds, float rise) {
    GlowLight* g = glow(at, r0, color, s0, true);
    engine::Tween* t = g->create_tween();
    t->set_parallel(true);
    tween_glow(t, g, &GlowLight::radius, r1, seconds);
    tween_glow(t, g, &GlowLight::strength, 0.0f, seconds);
    if (rise != 0.0f)
        t->tween_property<Vector2>(g, [g] { return g->position(); }, [g](Vector2 v) { g->set_position(v); },
                                   at + Vector2{0.0f, -rise}, seconds);
    t->chain().tween_callback([g] { g->queue_free(); });
    return g;
}

engine::PropertyTweener<float>& FxConductor::tween_glow(engine::Tween* t, GlowLight* g, float GlowLight::*field,
                                                        float to, double seconds) {
    return t->tween_property<float>(g, [g, field] { return g->*field; }, [g, field](float v) { g->*field = v; }, to,
                                    seconds);
}

std::unique_ptr<engine::Particles2D> FxConductor::looping(const EmitterLook& look, std::vector<Color> ramp) {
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
    made->set_damping_range(look.damping_min, look.damping_max);
    return made;
}

void FxConductor::after_real(double seconds, std::function<void()> action) {
    // The timer belongs to the scene; the action dies with the director.
    engine::TimerFlags flags{true, true};
    engine::Node* owner = parent() ? parent() : this;
    tree()->create_timer(seconds, flags, owner).get()->timeout.connect(this, std::move(action));
}

void FxConductor::light_warden(engine::Node2D* warden) {
    engine::Node* visual = warden ? warden->find_child("Visual", false) : nullptr;
    if (!visual) return;
    _warden_sprite = dynamic_cast<engine::AnimatedSprite2D*>(warden->find_child("Sprite", true));
    GlowLight* orb = glow(WARDEN_ORB_OFFSET, ORB_RADIUS, Palette::GREEN, 0.62f, false, visual);
    orb->flicker = 0.3f;
    orb->flicker_rate = 6.4f;
    _warden_orb = orb;
    GlowLight* halo = glow({0.0f, -8.0f}, 52.0f, Palette::VIOLET, 0.11f, false, visual);
    halo->flicker = 0.1f;
    halo->flicker_rate = 1.9f;
}

MusterDrain* FxConductor::muster_drain() const { return _muster.get(); }

engine::AnimatedSprite2D* FxConductor::warden_sprite() const { return _warden_sprite.get(); }

GlowLight* FxConductor::warden_orb() const { return _warden_orb.get(); }
