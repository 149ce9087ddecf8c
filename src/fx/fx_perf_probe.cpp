/*
 * Walks the whole scene tree with an explicit stack once per sampling period and logs the counts
 * beside the renderer's draw-call and frame figures. tick returns at once until set_up has found
 * the switch.
 */
#include "src/fx/fx_perf_probe.hpp"

#include <algorithm>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/render/particles_2d.hpp"
#include "engine/render/render_monitor.hpp"
#include "src/fx/glow_light.hpp"
#include "src/lib/debug_args.hpp"

void FxPerfProbe::set_up() { _on = DebugArgs::has_flag(QA_PERF); }

void FxPerfProbe::tick(double delta) {
    if (!_on) return;
    _t += delta;
    if (_t < PERF_SAMPLE) return;
    // Starting again from zero drops the overshoot: with steps of 0.15 s a sample comes after 0.45
    // s.
    _t = 0.0;
    int emitters = 0, particles = 0, glows = 0;
    std::vector<engine::Node*> stack{_host.tree()->root()};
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
    // The peaks are taken over the sampled frames, so a spike between two samples does not show.
    _peak_draws = std::max(_peak_draws, draws);
    _peak_particles = std::max(_peak_particles, particles);
    engine::Log::info(
        engine::strfmt("[perf] draws=%d particles=%d emitters=%d glows=%d fps=%d | peak draws=%d particles=%d", draws,
                       particles, emitters, glows, engine::RenderMonitor::fps(), _peak_draws, _peak_particles));
}
