#pragma once
// MusterEvent: the reckoning call. Once the hero walks into the muster's zone, assassins keep
// arriving around the hero for as long as the muster chant plays, paced so that the quota
// would arrive over the chant's length, at most 22 in the field at once from a fixed pool.
// Every fifth drops in from above; the others come in from the view's edges in turn. Supply
// drops fall at 25 %, 55 % and 85 % of the quota. It ends when the chant ends (120 s at most).
#include <limits>
#include <vector>

#include "engine/core/canvas_item.hpp"
#include "engine/core/random.hpp"

class Assassin;

class MusterEvent : public engine::Node2D {
public:
    static constexpr int DEFAULT_QUOTA = 100;
    static constexpr int MAX_CONCURRENT = 22;
    static constexpr double SPAWN_INTERVAL = 0.55;  // s, when the chant's length is unknown
    static constexpr double MIN_INTERVAL = 0.2;     // s
    static constexpr double SAFETY_TIME = 120.0;    // s
    static constexpr int ROOF_EVERY = 5;
    static constexpr float EDGE_MARGIN = 24.0f;                // px beyond the view's edge
    static constexpr float GATE_INSET = 18.0f;                 // px inside the pen's bounds
    static constexpr float BUBBLE = 48.0f;                     // px kept clear around the hero
    static constexpr engine::Vector2 DROP_TOSS{0.0f, -80.0f};  // px/s
    static constexpr double POWERUP_FRACTIONS[3] = {0.25, 0.55, 0.85};
    static constexpr const char* POWERUP_KINDS[3] = {"rain", "pots", "rain"};
    static constexpr uint64_t SEED = 4231;

    MusterEvent();

    int quota = DEFAULT_QUOTA;
    float pen_min_x = -std::numeric_limits<float>::infinity();
    float pen_max_x = std::numeric_limits<float>::infinity();

    // Starts once; ignored while running and after the end.
    void start(engine::Vector2 center);
    bool is_running() const { return _running; }
    bool is_done() const { return _done; }
    int arrivals() const { return _arrivals; }
    int kills() const { return _kills; }
    int alive() const { return _alive; }
    double interval() const { return _interval; }
    const std::vector<Assassin*>& pool() const { return _pool; }
    // Where the next arrival stands for a hero at `hero` (advances the pattern and the draws).
    engine::Vector2 arrival_point(engine::Vector2 hero, bool from_above);

protected:
    void _ready() override;
    void _physics_process(double delta) override;

private:
    void arrive(engine::Vector2 hero);
    void on_retired();
    void test_supply_drops();
    void on_cue_finished();
    void end();
    void dismiss_field();

    std::vector<Assassin*> _pool;
    engine::Random _rng{SEED};
    bool _running = false;
    bool _done = false;
    bool _stopped = false;
    bool _closing = false;
    double _elapsed = 0.0;
    double _countdown = 0.0;
    double _interval = SPAWN_INTERVAL;
    double _cue_length = 0.0;
    int _arrivals = 0;
    int _kills = 0;
    int _alive = 0;
    int _arrival_index = 0;
    float _side = 1.0f;
    int _next_drop = 0;
};
