#pragma once
// HeroModel: the hero's run, jump, air jump, float and wading, by Player's rules and figures,
// replayed step by step on a GroundMap and its lifts, so the play bot can try a leap before it
// makes it. The body sweeps and slides as the hero's own does (a box against the solid runs of
// the rows and the lifts' one-way tops, the same contact rules, the floor snap and the carry of
// a lift stood on), one fixed step of 1/60 s at a time. Enemies, hits and the dash are not in it.
#include <cstdint>
#include <vector>

#include "engine/core/math.hpp"

class GroundMap;

class HeroModel {
public:
    static constexpr double STEP = 1.0 / 60.0;  // s
    static constexpr float HALF_W = 8.0f;       // px: the hero's 16 x 38 body
    static constexpr float HALF_H = 19.0f;
    static constexpr int JUMP_HOLD_STEPS = 16;  // the bot's 0.26 s jump hold, in steps

    // A moving platform as the hero sees it: where its path runs and where on it it is now.
    struct Lift {
        engine::Vector2 origin;  // top centre at the start of its path, px
        engine::Vector2 travel;  // px to the far end
        float speed = 0.0f;      // px/s along the path
        int tiles = 1;
        double clock = 0.0;  // legs, as it stands now (after its last step)

        // Legs after `steps` more of its own steps.
        double clock_after(int steps) const;
        engine::Vector2 top_at(double legs) const;  // its top centre
        float half_width() const { return 8.0f * static_cast<float>(tiles); }
    };

    // The hero's body and the state its jumps depend on, as Player keeps them.
    struct Body {
        engine::Vector2 pos;  // centre of the body, px
        engine::Vector2 vel;  // px/s
        bool on_floor = true;
        float coyote = 0.1f;
        int air_jumps = 1;
        float meter = 2.0f;  // s of float left
        float jump_buffer = 0.0f;
        bool jump_held = false;
        bool wading = false;
        int lift = -1;  // the lift under its feet after its last move, or -1
        engine::Vector2 lift_at;

        engine::Vector2 feet() const { return {pos.x, pos.y + HALF_H}; }
    };

    // The keys down in one step.
    struct Press {
        int axis = 0;  // -1, 0, 1
        bool jump = false;
    };

    // A timed program from a stand: in step k after its start the direction `dir` is held while
    // dir_from <= k < dir_to; a jump (when `jump`) is held from step 0 for the bot's jump hold;
    // an air jump is pressed at step `air_at` (-1: none) and held as long again; `glide` keeps
    // the last press of jump held until the landing, so the hero floats down.
    struct Leap {
        int8_t dir = 1;
        bool jump = true;
        uint8_t dir_from = 0;
        uint8_t dir_to = NEVER;
        int8_t air_at = -1;
        bool glide = false;

        static constexpr uint8_t NEVER = 255;
        Press at(int step) const;
        bool operator==(const Leap&) const = default;
    };

    // Where a program ended: whether on a floor (having left it), after how many steps, where,
    // on which lift, and the least float left on the way.
    struct Flight {
        bool landed = false;
        int steps = 0;
        engine::Vector2 pos;
        int lift = -1;
        float meter_low = 2.0f;
    };

    // The hero's own figures beside Player's: what its passive and upgrades make of its run and
    // its float meter.
    struct Gait {
        float run_factor = 1.0f;
        float meter_max = 2.0f;  // s
        bool operator==(const Gait&) const = default;
    };

    // `ground` outlives the model; `kill_y` is the level's kill line (px).
    HeroModel(const GroundMap& ground, Gait gait, float kill_y, std::vector<Lift> lifts = {});

    // A body at rest with its feet at `feet` (px), on the floor, the meter full, wading when
    // that is in water.
    Body standing(engine::Vector2 feet) const;

    // One physics step, `ahead` steps from now (the lifts where they stand by then).
    void step(Body& body, Press press, int ahead = 0) const;
    // Plays `leap` from `from` until it lands (on a floor after having been off it), falls past
    // the kill line, strays more than `max_dx` px sideways, is still on the floor after
    // `leave_within` steps, or runs out of `max_steps`.
    struct Limits {
        int max_steps = 150;
        int leave_within = 24;
        float max_dx = 1.0e9f;
    };
    Flight fly(const Body& from, const Leap& leap, const Limits& limits, int ahead = 0) const;

    const std::vector<Lift>& lifts() const { return _lifts; }
    const Gait& gait() const { return _gait; }

private:
    struct Box {
        engine::Vector2 min, max;
        int lift;  // -1 for terrain
    };
    void gather(engine::Vector2 amin, engine::Vector2 amax, engine::Vector2 motion, int ahead,
                std::vector<Box>& out) const;
    void move_and_slide(Body& body, int ahead) const;
    bool wading_at(engine::Vector2 pos) const;

    const GroundMap& _ground;
    Gait _gait;
    float _kill_y;
    std::vector<Lift> _lifts;
    mutable std::vector<Box> _boxes;  // scratch for one sweep
};
