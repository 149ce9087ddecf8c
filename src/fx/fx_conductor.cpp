/*
 * Puts up the director's nodes, connects its parts to the event bus and steps them once per frame.
 * Control starts in _ready, where the nodes come first because the connected handlers use them,
 * and the watch of arrivals comes last. Each frame then turns its delta into real seconds once, so
 * the stage clock and the hurt vignette share one value, while the tunnel and the probe take the
 * delta as given.
 */
#include "src/fx/fx_conductor.hpp"

#include "engine/core/scene_tree.hpp"
#include "engine/render/canvas_layer.hpp"
#include "engine/render/material.hpp"
#include "engine/ui/color_rect.hpp"
#include "services/events.hpp"
#include "src/fx/camera_juice.hpp"
#include "src/fx/fx_shaders.hpp"
#include "src/lib/debug_args.hpp"

using engine::Color;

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
    if (DebugArgs::has_flag(FxBeats::QA_MUSTER_FX)) _beats.start_qa_muster();
    // Last: every object that enters the scene from now on is offered to the watch.
    _watch.connect();
}

void FxConductor::set_up() {
    _stage.put_up_bursts();
    _beats.put_up_muster();

    auto* screen = make_child<engine::CanvasLayer>("Screen");
    screen->set_layer(SCREEN_CANVAS_LAYER);
    screen->set_drawn_with_world(true);  // soft overlays: the world's pixels are fine enough
    _combat.bind_vignette(screen_rect(screen, "Vignette", Color(1, 1, 1, 1)));
    engine::ColorRect* drain = screen_rect(screen, "Drain", Color(1, 1, 1, 1));
    // Amount 0 and hidden is the resting state; the juice receives this rectangle below.
    auto drain_material = engine::Material::create(FxShaders::desaturate());
    drain_material->set_uniform("amount", 0.0f);
    drain->set_material(drain_material);
    drain->hide();
    engine::ColorRect* flash = screen_rect(screen, "Flash", Color(1, 1, 1, 0));
    flash->hide();

    _stage.put_up_juice(flash, drain);
    _zones.put_up();
    _perf.set_up();
}

void FxConductor::connect_events() {
    // Without a bus no part is connected, yet _process still runs its steps.
    if (!Events::instance()) return;
    _zones.connect();
    _combat.connect();
    _world.connect();
    _beats.connect();
}

void FxConductor::_process(double delta) {
    const double real = CameraJuice::real_seconds(delta, tree());
    _stage.advance_clock(real);
    _perf.tick(delta);
    _combat.tick_hurt(real);
    // Tried again each frame until it succeeds, since the level is built only after this node is
    // ready.
    if (!_dressing.is_dressed()) _dressing.dress_level();
    _zones.park_ambient();
    _combat.tick_pool_glows();
    _watch.tick_glandes();
    _zones.tick_tunnel(delta);
    _zones.tick_zone_plates();
}
