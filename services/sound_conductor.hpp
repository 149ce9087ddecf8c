#pragma once
// SoundConductor: turns what happens in a mission into sound. It hears events of the bus and
// answers each with a cue, a loop, a sting, a change of music or of the bed's intensity,
// through its parent AudioDirector; it keeps the naphtha fire loop going while pools burn
// (louder with more pools) and watches on which side of the level's seam the hero stands, to
// move the bed into its cold stem.
//
// The director makes it at start as its child "SoundConductor", so it lives for the process,
// runs while the game is paused and hears events in every scene. Between missions nothing it
// hears is announced and its watches find no hero, so it is idle. begin_run() (forwarded by
// the director at each mission attempt) resets what it remembers of the run; the mission makes
// its hero before it, so what the hero announced in that same frame (its weapon, pots and
// shield charges) is kept as the attempt's first report. Those reports are forgotten when the
// front hero falls and when the mission scene is left, so neither the next member of the column
// nor a new mission's hero is compared with the last one's.
#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "engine/core/math.hpp"
#include "engine/core/node.hpp"

class AudioDirector;

class SoundConductor : public engine::Node {
public:
    static constexpr double FIRE_POLL = 0.25;         // s between pool counts
    static constexpr int FIRE_MAX_POOLS = 4;          // pools at which the fire is loudest
    static constexpr float FIRE_MAX_BOOST_DB = 5.0f;  // dB above the loop's trim at FIRE_MAX_POOLS
    static constexpr double FIRE_FADE_OUT = 0.4;      // s once the last pool is out
    static constexpr float INTENSITY_CALM = 0.0f;
    static constexpr float INTENSITY_AFTER_FIGHT = 0.3f;
    static constexpr float INTENSITY_FIGHT = 1.0f;
    static constexpr int LOW_COLUMN_AT = 2;  // members left at or below which the bias applies
    static constexpr float LOW_COLUMN_BIAS = 0.3f;
    static constexpr double ZONE_POLL = 0.2;         // s between zone looks
    static constexpr float ZONE_HYSTERESIS = 10.0f;  // px, half the band around the seam
    static constexpr double ZONE_RAMP = 2.2;         // s
    static constexpr float COMBO_CENTS_PER_STEP = 120.0f;
    static constexpr int COMBO_MAX_STEPS = 8;
    static constexpr double VICTORY_STING_DELAY = 0.9;  // s of game time after the boss dies
    static constexpr std::array<std::string_view, 4> WARDEN_PHASE_CUE = {"warden_blink", "warden_fan", "warden_summon",
                                                                         "warden_sweep"};
    struct Ambient {
        std::string_view kind;   // of the `ambient_state` event
        std::string_view state;  // for AudioDirector::set_ambient
    };
    static constexpr std::array<Ambient, 2> AMBIENT_FOR = {{{"gold_wind", "gold"}, {"cold_ash", "cold"}}};
    static constexpr const char* FIRE_LOOP = "naphtha_loop";

    enum class RunEnd { NONE, LOST, WON };

    // Connects to the installed Events at once (when there is one).
    explicit SoundConductor(AudioDirector& director);

    // A new mission attempt: forgets the run, except the hero's reports of this frame. `seam_x`
    // is the level's seam in world pixels (handed in by the mission); with none the hero never
    // stands in the cold. A victory sting still waiting from the last attempt stays silent.
    static constexpr float NO_SEAM = std::numeric_limits<float>::infinity();
    void begin_run(float seam_x = NO_SEAM);

    RunEnd run_end() const { return _run_end; }
    bool is_fire_active() const { return _fire_active; }
    bool is_zone_cold() const { return _zone_cold; }
    // The pitch of the chain tick for a chain of `count` kills.
    static float combo_tick_pitch(int count);
    // The explosion's level offset for its power: 6 ln(max(power, 0.1)) dB.
    static float explosion_db(float power);

protected:
    void _enter_tree() override;
    void _process(double delta) override;

private:
    void connect_events();
    void push_intensity(double ramp);
    void on_column_changed(int remaining);
    void on_mission_won();
    void on_warden_died(engine::Vector2 where);
    void on_combo_changed(int count);
    void on_ignited();
    void watch_fire(double delta);
    void watch_zone(double delta);
    // The tree's frame count, NO_FRAME outside a tree.
    static constexpr uint64_t NO_FRAME = UINT64_MAX;
    uint64_t frame() const;
    void forget_reports();
    // One of the hero's reported values and the frame it was reported in.
    template <typename T>
    struct Report {
        T value;
        uint64_t frame = NO_FRAME;
    };

    AudioDirector& _director;
    uint64_t _attempt = 0;  // counts begin_run calls: a sting from an earlier attempt stays silent
    RunEnd _run_end = RunEnd::NONE;
    bool _lost = false;
    float _intensity_base = INTENSITY_CALM;
    float _column_bias = 0.0f;
    int _combo = 0;
    Report<int> _pots{-1};            // -1: none reported yet
    Report<std::string> _weapon{{}};  // empty: none reported yet
    Report<int> _shield{-1};          // -1: none reported yet
    bool _fire_active = false;
    double _fire_countdown = 0.0;
    bool _zone_cold = false;
    float _seam_x = NO_SEAM;
    double _zone_countdown = 0.0;
};
