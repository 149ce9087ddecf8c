/*
 * fly turns a Leap into one Press per step and hands it to step, which settles run speed, float
 * and jumps before move_and_slide moves the body against the boxes gather collects. What changes
 * from step to step lives in the caller's Body. The lifts stay as given and their places are
 * worked out from `ahead`, so it must go up by one with each step of a run. The sweeps share one
 * scratch list, so a model must not be stepped from two threads at once.
 */
#include "src/actors/player/hero_model.hpp"

#include <algorithm>
#include <cmath>

#include "engine/physics/collide.hpp"
#include "src/actors/player/ground_map.hpp"
#include "src/actors/player/player.hpp"

using engine::Vector2;

namespace {

constexpr float DT = static_cast<float>(HeroModel::STEP);
constexpr float ONE_WAY_MARGIN = 1.0f;       // px, a lift shape's own margin
constexpr float REACH = 4.0f;                // px the sweep's box is grown by, as the physics world does
constexpr float FLOOR_SNAP = 1.0f;           // px
constexpr float EDGE_WALL_OVERHANG = 64.0f;  // px the edge walls stand above and below the level

}  // namespace

// One leg is one trip along the path: at 60 px/s over 120 px, 60 steps add 0.5. A lift with no
// travel keeps its clock, which also avoids a division by zero.
double HeroModel::Lift::clock_after(int steps) const {
    const float span = travel.length();
    if (span <= 0.0f) return clock;
    return clock + static_cast<double>(steps) * STEP * static_cast<double>(speed) / static_cast<double>(span);
}

// The cosine eases the lift at both ends: legs 0 is the origin, 0.5 the middle, 1 the far end and
// 2 the origin again, so the clock can grow without being wrapped.
Vector2 HeroModel::Lift::top_at(double legs) const {
    if (travel.length() <= 0.0f) return origin;
    const float t = static_cast<float>(0.5 - 0.5 * std::cos(engine::PI * legs));
    return origin + travel * t;
}

// With air_at 10 and no glide, jump is down in steps 0 to 8, up in step 9 and down again from 10
// to 25. With air_at 30 the first hold runs its full 16 steps, 0 to 15.
HeroModel::Press HeroModel::Leap::at(int step) const {
    Press p;
    if (step >= dir_from && (dir_to == NEVER || step < dir_to)) p.axis = dir;
    if (!jump) return p;
    if (air_at < 0) {
        p.jump = glide || step < JUMP_HOLD_STEPS;
        return p;
    }
    // The first hold is let go a step before the air jump, so the second press is a new one.
    const int first = std::min(JUMP_HOLD_STEPS, air_at - 1);
    p.jump = step < first || (step >= air_at && (glide || step < air_at + JUMP_HOLD_STEPS));
    return p;
}

HeroModel::HeroModel(const GroundMap& ground, Gait gait, float kill_y, std::vector<Lift> lifts)
    : _ground(ground), _gait(gait), _kill_y(kill_y), _lifts(std::move(lifts)) {}

// The lift stays -1 until the first move finds one underfoot, so that move carries the body
// nowhere.
HeroModel::Body HeroModel::standing(Vector2 feet) const {
    Body b;
    b.pos = {feet.x, feet.y - HALF_H};
    b.wading = wading_at(b.pos);
    b.coyote = Player::COYOTE_TIME;
    b.air_jumps = Player::AIR_JUMPS;
    b.meter = _gait.meter_max;
    return b;
}

bool HeroModel::wading_at(Vector2 pos) const {
    const Vector2 lo{pos.x - HALF_W, pos.y - HALF_H}, hi{pos.x + HALF_W, pos.y + HALF_H};
    // The far edges are nudged inward so that touching a border is not entering the next cell:
    // feet at y 160 belong to row 9, not row 10.
    const int c0 = GroundMap::col_of(lo.x), c1 = GroundMap::col_of(std::nextafter(hi.x, lo.x));
    const int r0 = static_cast<int>(std::floor(lo.y / GroundMap::TILE));
    const int r1 = static_cast<int>(std::floor(std::nextafter(hi.y, lo.y) / GroundMap::TILE));
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c)
            if (_ground.water(c, r)) return true;
    return false;
}

void HeroModel::step(Body& b, Press press, int ahead) const {
    // Presses and releases are changes from the step before, so this must be read before jump_held
    // is overwritten; a held key then counts as one press.
    const bool pressed = press.jump && !b.jump_held, released = !press.jump && b.jump_held;
    b.jump_held = press.jump;
    b.vel.x = static_cast<float>(press.axis) * Player::RUN_SPEED * _gait.run_factor *
        (b.wading ? Player::WATER_SPEED_FACTOR : 1.0f);
    // This is the contact left by the last move. On the floor no gravity is added, and the coyote
    // time, air jumps and float meter are restored.
    const bool on_floor = b.on_floor;
    if (on_floor) {
        b.coyote = Player::COYOTE_TIME;
        b.air_jumps = Player::AIR_JUMPS;
        b.meter = std::min(_gait.meter_max, b.meter + DT * _gait.meter_max / Player::FLOAT_RECHARGE_TIME);
    } else {
        b.coyote = std::max(0.0f, b.coyote - DT);
        // Floating needs jump held, no upward speed and some meter left, so holding the key
        // through a rise costs nothing until the top.
        const bool floating = press.jump && b.vel.y >= 0.0f && b.meter > 0.0f;
        if (!floating) {
            b.vel.y += Player::GRAVITY * DT;
        } else {
            b.meter = std::max(0.0f, b.meter - DT);
            b.vel.y = std::min(b.vel.y + Player::GRAVITY * Player::FLOAT_GRAVITY_FACTOR * DT, Player::FLOAT_FALL_CAP);
        }
    }
    // A press stays alive for JUMP_BUFFER seconds, so one made shortly before landing still jumps
    // from the floor.
    b.jump_buffer = pressed ? Player::JUMP_BUFFER : std::max(0.0f, b.jump_buffer - DT);
    const float water = b.wading ? Player::WATER_JUMP_FACTOR : 1.0f;
    // The floor jump comes first while coyote time lasts. Clearing the coyote time stops a second
    // floor jump in the air, and clearing the buffer stops one press from jumping twice.
    if (b.jump_buffer > 0.0f && b.coyote > 0.0f) {
        b.vel.y = Player::JUMP_VELOCITY * water;
        b.jump_buffer = 0.0f;
        b.coyote = 0.0f;
    } else if (b.jump_buffer > 0.0f && b.air_jumps > 0 && !on_floor) {
        --b.air_jumps;
        b.jump_buffer = 0.0f;
        b.vel.y = Player::JUMP_VELOCITY * Player::AIR_JUMP_FACTOR * water;
    }
    if (released && b.vel.y < 0.0f) b.vel.y *= Player::JUMP_CUT_FACTOR;
    move_and_slide(b, ahead);
    // Read after the move, so the water factors of a step follow from where the step before ended.
    b.wading = wading_at(b.pos);
}

void HeroModel::gather(Vector2 amin, Vector2 amax, Vector2 motion, int ahead, std::vector<Box>& out) const {
    out.clear();
    Vector2 lo{std::min(amin.x, amin.x + motion.x) - REACH, std::min(amin.y, amin.y + motion.y) - REACH};
    Vector2 hi{std::max(amax.x, amax.x + motion.x) + REACH, std::max(amax.y, amax.y + motion.y) + REACH};
    const float T = GroundMap::TILE;
    // Rows are clamped because runs() does not check its index. Columns need no clamp, as they are
    // only compared with the runs.
    const int r0 = std::max(0, static_cast<int>(std::floor(lo.y / T)));
    const int r1 = std::min(_ground.height() - 1, static_cast<int>(std::floor(hi.y / T)));
    const int c0 = GroundMap::col_of(lo.x), c1 = GroundMap::col_of(hi.x);
    for (int r = r0; r <= r1; ++r) {
        const auto& runs = _ground.runs(r);
        // Runs lie left to right, so the search skips those ending before c0 and the loop stops at
        // the first one starting past c1. Each run becomes one box, however many cells it has.
        auto it = std::lower_bound(runs.begin(), runs.end(), c0,
                                   [](const GroundMap::Run& run, int c) { return run.last < c; });
        for (; it != runs.end() && it->first <= c1; ++it)
            out.push_back({{it->first * T, r * T}, {(it->last + 1) * T, (r + 1) * T}, -1});
    }
    const float h = static_cast<float>(_ground.height()) * T;
    if (lo.x < 0.0f) out.push_back({{-T, -EDGE_WALL_OVERHANG}, {0.0f, h + EDGE_WALL_OVERHANG}, -1});
    const float w = static_cast<float>(_ground.width()) * T;
    if (hi.x > w) out.push_back({{w, -EDGE_WALL_OVERHANG}, {w + T, h + EDGE_WALL_OVERHANG}, -1});
    for (size_t i = 0; i < _lifts.size(); ++i) {
        const Lift& l = _lifts[i];
        // The lift is placed where it stands at the end of this step, which is also where the
        // carry puts a body riding it.
        const Vector2 top = l.top_at(l.clock_after(ahead));
        const Vector2 bmin{top.x - l.half_width(), top.y}, bmax{top.x + l.half_width(), top.y + T};
        if (bmax.x < lo.x || bmin.x > hi.x || bmax.y < lo.y || bmin.y > hi.y) continue;
        out.push_back({bmin, bmax, static_cast<int>(i)});
    }
}

void HeroModel::move_and_slide(Body& b, int ahead) const {
    const bool was_on_floor = b.on_floor;
    b.on_floor = false;
    // Carried by the lift stood on, by how far it moved since the last move.
    if (b.lift >= 0) {
        const Lift& l = _lifts[static_cast<size_t>(b.lift)];
        b.pos += l.top_at(l.clock_after(ahead)) - b.lift_at;
    }
    int floor_lift = -1;
    auto sweep_all = [&](Vector2 motion, float& t, int& axis, float& gap, int& lift) {
        const Vector2 amin{b.pos.x - HALF_W, b.pos.y - HALF_H}, amax{b.pos.x + HALF_W, b.pos.y + HALF_H};
        gather(amin, amax, motion, ahead, _boxes);
        bool hit = false;
        for (const Box& box : _boxes) {
            std::optional<engine::collide::SweepResult> r;
            if (box.lift >= 0) {
                const Lift& l = _lifts[static_cast<size_t>(box.lift)];
                // A lift moving up may have passed the feet within this step, so its one-way
                // margin grows by that rise: 2 px of rise gives 3 px. A sinking lift adds nothing.
                const float rise =
                    std::max(0.0f, l.top_at(l.clock_after(ahead - 1)).y - l.top_at(l.clock_after(ahead)).y);
                r = engine::collide::sweep_one_way(amin, amax, motion, box.min, box.max, ONE_WAY_MARGIN + rise);
            } else {
                r = engine::collide::sweep(amin, amax, motion, box.min, box.max);
            }
            // The earliest contact wins. On a tie the first box gathered stays, and terrain is
            // gathered before lifts.
            if (!r || (hit && r->t >= t)) continue;
            hit = true;
            t = r->t;
            axis = r->axis;
            gap = r->gap;
            lift = box.lift;
        }
        return hit;
    };
    Vector2 motion = b.vel * DT;
    // Each pass moves up to a contact and slides on with what is left; the cap of four ends it in
    // a corner that keeps blocking.
    for (int i = 0; i < 4 && (motion.x != 0.0f || motion.y != 0.0f); ++i) {
        float t = 0.0f, gap = 0.0f;
        int axis = 0, lift = -1;
        if (!sweep_all(motion, t, axis, gap, lift)) {
            b.pos += motion;
            break;
        }
        Vector2 travel = motion * t;
        if (axis == 0)
            travel.x = motion.x > 0.0f ? gap : -gap;
        else
            travel.y = motion.y > 0.0f ? gap : -gap;
        b.pos += travel;
        // The normal faces against the motion. As y grows downward, a normal with negative y is a
        // floor.
        const Vector2 n =
            axis == 0 ? Vector2{motion.x > 0.0f ? -1.0f : 1.0f, 0.0f} : Vector2{0.0f, motion.y > 0.0f ? -1.0f : 1.0f};
        if (n.y < 0.0f) {
            b.on_floor = true;
            floor_lift = lift;
        }
        // Only the part going into the surface is removed: landing at (100, 300) leaves (100, 0),
        // so the run goes on. The remaining motion is treated the same way below.
        if (b.vel.dot(n) < 0.0f) b.vel -= n * b.vel.dot(n);
        motion -= travel;
        motion -= n * motion.dot(n);
    }
    // A body on the floor gets no gravity, so its sweep may not touch the ground at all; this
    // short probe down keeps it standing. An upward speed skips it, or a jump would be pulled
    // back.
    if (!b.on_floor && was_on_floor && b.vel.y >= 0.0f) {
        float t = 0.0f, gap = 0.0f;
        int axis = 0, lift = -1;
        if (sweep_all({0.0f, FLOOR_SNAP}, t, axis, gap, lift) && axis == 1) {
            b.pos.y += gap;
            b.on_floor = true;
            floor_lift = lift;
        }
    }
    b.lift = b.on_floor ? floor_lift : -1;
    if (b.lift >= 0) {
        const Lift& l = _lifts[static_cast<size_t>(b.lift)];
        // Recorded at the same `ahead` as the move, so the next carry is exactly one step of the
        // lift's travel.
        b.lift_at = l.top_at(l.clock_after(ahead));
    }
}

HeroModel::Flight HeroModel::fly(const Body& from, const Leap& leap, const Limits& limits, int ahead) const {
    Body b = from;
    Flight f;
    f.meter_low = b.meter;
    bool left = false;
    for (int k = 0; k < limits.max_steps; ++k) {
        step(b, leap.at(k), ahead + k);
        f.meter_low = std::min(f.meter_low, b.meter);
        f.steps = k + 1;
        f.pos = b.feet();
        // Falling past the kill line or straying too far ends the flight with `landed` still
        // false; the position and step count are filled in all the same.
        if (b.pos.y > _kill_y || std::abs(b.pos.x - from.pos.x) > limits.max_dx) return f;
        // Floor contact counts as a landing only after a step in the air. A program that merely
        // walks is given up once leave_within steps have passed on the floor.
        if (!b.on_floor) {
            left = true;
        } else if (!left && k + 1 >= limits.leave_within) {
            return f;
        } else if (left) {
            f.landed = true;
            f.lift = b.lift;
            return f;
        }
    }
    return f;
}
