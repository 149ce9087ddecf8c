#pragma once
// FxPerfProbe: the QA switch's report of what the effects cost, owning its sampling clock and
// the peaks of draw calls and live particles: with "--qa-perf" it prints every PERF_SAMPLE s of
// game time one "[perf] ..." line of draws, particles, emitters, glows and frames per second.
namespace engine {
class Node;
}  // namespace engine

class FxPerfProbe {
public:
    static constexpr double PERF_SAMPLE = 0.4;  // s of game time
    static constexpr const char* QA_PERF = "--qa-perf";

    // `host` is the director, whose scene tree the probe counts.
    explicit FxPerfProbe(const engine::Node& host) : _host(host) {}

    // Switches on when the QA switch is given; the director asks once, when it becomes ready.
    void set_up();
    void tick(double delta);

private:
    const engine::Node& _host;
    bool _on = false;
    double _t = 0.0;
    int _peak_draws = 0;
    int _peak_particles = 0;
};
