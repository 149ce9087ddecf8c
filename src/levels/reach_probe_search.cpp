/*
 * Searches a level by trying queued moves one at a time and turning each new spot the hero comes
 * to rest on into more tries. advance takes the next try, has the world rebuilt for it, then
 * alternates drive, a world step and observe until the try is over. A landing goes to stood, which
 * drops known ground and known lift ends and otherwise records a place. A place on the ground
 * opens a stretch, and both its walks must finish before jumps, drops and lift boardings are
 * queued from it.
 */
#include "src/levels/reach_probe_search.hpp"

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/core/log.hpp"
#include "src/actors/player/player.hpp"
#include "src/levels/mission_world.hpp"
#include "src/levels/reach_probe_world.hpp"

using engine::Vector2;

namespace {

// A direction of 0 also gives move_right, so drive checks for a straight-up jump before steering.
const char* action_for(int dir) { return dir < 0 ? "move_left" : "move_right"; }

const char* side_name(int dir) { return dir < 0 ? "west" : dir > 0 ? "east" : "up"; }

}  // namespace

// The verdicts are sized from _targets, not from the moved-from parameter; this works because
// _targets is declared before _verdicts and so is initialised first.
ReachProbeSearch::ReachProbeSearch(ReachProbeWorld& world, Vector2 start, std::vector<Target> targets)
    : _world(world), _targets(std::move(targets)), _verdicts(_targets.size()),
      _lift_ends(static_cast<size_t>(world.lift_count()), std::vector<bool>(2, false)) {
    // A target level with the start counts as east.
    for (const Target& t : _targets) _directions.push_back(t.x >= start.x ? 1.0f : -1.0f);
    Try first;
    first.at = start;
    // No parent place: -1 is where chain_of stops.
    first.place = -1;
    push(first);
}

int ReachProbeSearch::reached() const {
    return static_cast<int>(
        std::count_if(_verdicts.begin(), _verdicts.end(), [](const Verdict& v) { return v.reached; }));
}

void ReachProbeSearch::push(Try t, bool first) {
    if (first)
        _queue.push_front(std::move(t));
    else
        _queue.push_back(std::move(t));
}

// The try under way stays in _run between calls, so the frame budget may run out in the middle of
// a try and the next call carries on from there.
bool ReachProbeSearch::advance(int frames) {
    if (_targets.empty()) _finished = true;
    while (frames > 0 && !_finished) {
        if (!_run) {
            if (_queue.empty()) {
                _finished = true;
                break;
            }
            start_next();
        }
        // Inputs go in before the step they should act on, and the outcome is read after it; drive
        // and observe therefore see the same frame number, which observe then raises.
        drive(*_run);
        _world.step();
        ++_frames;
        --frames;
        if (observe(*_run)) end_try();
    }
    return _finished;
}

void ReachProbeSearch::start_next() {
    Try t = std::move(_queue.front());
    _queue.pop_front();
    _world.begin(t.at, t.seconds);
    ++_tries;
    _run = Run{std::move(t)};
    // Frames -2 and -1 pass without input so the hero can touch its floor; the move begins at
    // frame 0.
    _run->frame = -SETTLE_FRAMES;
}

void ReachProbeSearch::end_try() {
    // Read before the reset, which destroys the run. Walks that measure a stretch count down from
    // 2, however they ended, and the second one to finish sets off stretch_measured.
    const int stretch = _run->t.stretch;
    _run.reset();
    if (stretch >= 0 && --_stretches[static_cast<size_t>(stretch)].walks_left == 0) stretch_measured(stretch);
}

void ReachProbeSearch::drive(Run& run) {
    const Move& m = run.t.move;
    const int f = run.frame;
    if (run.moved || f < 0) return;
    switch (m.kind) {
        case Kind::START:
        case Kind::RIDE:
            break;
        case Kind::WALK:
        case Kind::DROP:
            if (f == 0) _world.press(action_for(m.dir));
            break;
        case Kind::JUMP: {
            const Jump& j = JUMPS[m.jump];
            // The run-up goes away from the jump's direction. With a run-up of 18 the hero walks
            // back on frames 0 to 17, then on frame 18 turns and jumps at once.
            if (f == 0 && j.run_up > 0) _world.press(action_for(-m.dir));
            if (f == j.run_up) {
                if (j.run_up > 0) _world.release(action_for(-m.dir));
                _world.press("jump");
                if (m.dir != 0 && j.steer == 0) _world.press(action_for(m.dir));
            }
            if (m.dir != 0 && j.steer > 0 && f == j.run_up + j.steer) _world.press(action_for(m.dir));
            // Letting go one frame early makes the air jump a new press instead of a held one:
            // with air at 12, jump is released on frame 11 and pressed again on frame 12.
            if (j.air > 0 && f == j.run_up + j.air - 1) _world.release("jump");
            if (j.air > 0 && f == j.run_up + j.air) _world.press("jump");
            // Without a float the jump is let go at the top, once the last jump has been made.
            const Player* hero = _world.hero();
            // Positive y is downward, so this waits for the rise to end. The extra frames keep a
            // speed still at zero around the take-off from ending the jump; max turns an air of -1
            // into 0, so a plain hop is held at least until frame 2.
            if (!j.floats && hero && f > j.run_up + std::max(j.air, 0) + 1 && hero->velocity.y >= 0.0f)
                _world.release("jump");
            break;
        }
    }
}

// Targets are checked on every frame with a living hero, in the air and while settling too. After
// that a try goes through settling, moving and coming to rest, and only a full rest reaches stood;
// a try that runs out of frames leaves no place behind.
bool ReachProbeSearch::observe(Run& run) {
    const int f = run.frame++;
    Player* hero = _world.hero();
    if (!hero) return true;  // it fell out of the level
    check_targets(run);
    if (_finished) return true;
    const bool on_floor = hero->is_on_floor();
    const float x = hero->global_position().x;
    const Move& m = run.t.move;
    if (f < 0) {  // the hero put down at rest touches its floor first
        run.stall_x = x;
        return false;
    }

    if (run.moved) {
        // The rest must be unbroken: one frame off the floor starts the count again.
        run.landed = on_floor ? run.landed + 1 : 0;
        if (run.landed >= SETTLE_FRAMES) {
            stood(run);
            return true;
        }
        return f > AIR_FRAMES + WALK_FRAMES;
    }

    auto done_moving = [&] {
        _world.release_all();
        run.moved = true;
    };
    // Progress is measured from the last marked spot, not from frame to frame, so a slow walk is
    // not cut off: at 0.1 px a frame the mark moves on after about 5 frames, inside the limit of
    // 8.
    auto stalled = [&] {
        if (std::abs(x - run.stall_x) >= STALL_PX) {
            run.stall_x = x;
            run.stall_frames = 0;
            return false;
        }
        // The column one tile ahead: at x = 100 going east, floor(116 / 16) = 7, while the hero is
        // in column 6. The row above the feet line is the one its lower body fills.
        const int ahead = static_cast<int>(std::floor((x + static_cast<float>(m.dir) * TILE) / TILE));
        const int limit = _world.is_false_wall(ahead, feet_row() - 1) ? WALL_STALL_FRAMES : STALL_FRAMES;
        return ++run.stall_frames >= limit;
    };

    switch (m.kind) {
        case Kind::START:
            if (on_floor) done_moving();
            return f > START_FRAMES;
        case Kind::WALK:
            if (!run.airborne && on_floor) {
                // Columns count only while the hero stands on the row the stretch was opened on. A
                // lift passing at the same height, or a step up to another row, must not widen it.
                if (run.t.stretch >= 0 && _world.lift_under_hero() < 0) {
                    Stretch& s = _stretches[static_cast<size_t>(run.t.stretch)];
                    if (feet_row() == s.row) {
                        const int col = static_cast<int>(std::floor(x / TILE));
                        s.first = std::min(s.first, col);
                        s.last = std::max(s.last, col);
                        s.west = std::min(s.west, x);
                        s.east = std::max(s.east, x);
                    }
                }
                if (stalled()) done_moving();
            } else if (!run.airborne) {
                run.airborne = true;
                // The index is 0 for west and 1 for east. The direction stays pressed during this
                // fall, unlike in a drop, so the two moves can land in different spots.
                if (run.t.stretch >= 0) _stretches[static_cast<size_t>(run.t.stretch)].brink[m.dir > 0] = true;
            } else if (on_floor) {
                done_moving();
            }
            return f > WALK_FRAMES;
        case Kind::DROP:
            if (!run.airborne && on_floor) {
                if (stalled()) return true;  // nothing to drop from that way
            } else if (!run.airborne) {
                run.airborne = true;
                // Letting go as the floor ends makes the hero come down close to the edge.
                _world.release(action_for(m.dir));
            } else if (on_floor) {
                done_moving();
            }
            return f > WALK_FRAMES;
        case Kind::JUMP: {
            const int jumped = f - JUMPS[m.jump].run_up;
            if (!on_floor) run.airborne = true;
            // A jump that never left the floor is given up after 20 frames and settles where it
            // stands; otherwise the first floor contact after the take-off ends the move.
            if (jumped > 0 && (run.airborne ? on_floor : jumped > 20)) done_moving();
            return jumped > AIR_FRAMES;
        }
        case Kind::RIDE:
            // The ride has no frame limit of its own: the clock grows with every step, so it gets
            // to ride_until unless the hero falls out first.
            if (_world.seconds() >= run.t.ride_until) done_moving();
            return false;
    }
    return true;
}

// The row whose top the feet rest on. Rounding absorbs small offsets: feet at 159.8 px give row
// 10, where floor would give 9.
int ReachProbeSearch::feet_row() const { return static_cast<int>(std::lround(_world.feet() / TILE)); }

void ReachProbeSearch::check_targets(const Run& run) {
    const Player* hero = _world.hero();
    const float x = hero->global_position().x, feet = _world.feet();
    const bool on_floor = hero->is_on_floor();
    bool all = true;
    for (size_t i = 0; i < _targets.size(); ++i) {
        Verdict& v = _verdicts[i];
        if (v.reached) continue;
        const Target& t = _targets[i];
        // A target with a feet line needs the hero standing close to it. One without is met by
        // passing its column, even in the air: from a start to the east, direction -1 and x = 298
        // against 300 give 2, so it is reached.
        const bool there = t.feet
            ? on_floor && std::abs(x - t.x) <= ROW_TOLERANCE_X && std::abs(feet - *t.feet) <= ROW_TOLERANCE_FEET
            : (x - t.x) * _directions[i] >= 0.0f;
        if (!there) {
            all = false;
            if (!on_floor) continue;
            const float d = std::hypot(x - t.x, t.feet ? feet - *t.feet : 0.0f);
            if (v.distance < 0.0f || d < v.distance) {
                v.distance = d;
                // One row above the floor row, the cell the hero stands in: feet at 160 px give
                // row 9.
                v.nearest = {static_cast<int>(std::floor(x / TILE)), static_cast<int>(std::lround(feet / TILE)) - 1};
            }
            continue;
        }
        v.reached = true;
        const std::string before = run.t.place >= 0 ? chain_of(run.t.place) : std::string();
        const std::string move = run.t.how + move_text(run.t.move, run.t);
        v.chain = before.empty() ? move : before + " > " + move;
    }
    if (all) _finished = true;
}

// Called once the hero has settled. Returning early means the spot is already known and nothing
// more is queued from it; this is what lets the search come to an end.
void ReachProbeSearch::stood(const Run& run) {
    const Player* hero = _world.hero();
    Place p;
    p.at = hero->global_position();
    p.seconds = _world.seconds();
    p.lift = _world.lift_under_hero();
    p.parent = run.t.place;
    p.how = run.t.how + move_text(run.t.move, run.t);
    const int row = feet_row();
    const int col = static_cast<int>(std::floor(p.at.x / TILE));
    int end = 0;
    if (p.lift >= 0) {
        // Which resting spot it stands nearer to: the clock of legs rounds to an even or odd number.
        const MovingPlatformSpec& spec = _world.level().moving_platforms[static_cast<size_t>(p.lift)];
        const double legs = spec.phase + MissionWorld::legs_after(spec, p.seconds);
        // 2.9 legs round to 3, which gives 1, the far end; abs keeps a negative clock in range, as
        // -3 leaves -1.
        end = static_cast<int>(std::abs(std::fmod(std::round(legs), 2.0)));
        if (_lift_ends[static_cast<size_t>(p.lift)][static_cast<size_t>(end)]) return;
        _lift_ends[static_cast<size_t>(p.lift)][static_cast<size_t>(end)] = true;
    } else {
        for (const Stretch& s : _stretches)
            if (s.row == row && col >= s.first && col <= s.last) return;
    }
    const int index = static_cast<int>(_places.size());
    _places.push_back(p);
    if (p.lift >= 0)
        add_lift_exits(index);
    else
        open_stretch(index, row, col);
}

void ReachProbeSearch::open_stretch(int place, int row, int col) {
    const int index = static_cast<int>(_stretches.size());
    const float x = _places[static_cast<size_t>(place)].at.x;
    _stretches.push_back({row, col, col, x, x, place});
    // Both walks go to the front of the queue, the west one ending up first. Measuring walks thus
    // run before any waiting jump or drop, whose landings can then be matched against measured
    // ground. Their clock is left at 0, as for other tries from the ground that wait for no lift.
    for (int dir : {1, -1}) {
        Try walk;
        walk.place = place;
        walk.at = _places[static_cast<size_t>(place)].at;
        walk.move = {Kind::WALK, dir, 0};
        walk.stretch = index;
        push(walk, true);
    }
}

Vector2 ReachProbeSearch::column_spot(const Stretch& s, int col) const {
    // At an end, where the hero stood farthest out: the column's centre may be past the edge.
    const float x = col == s.last ? s.east : col == s.first ? s.west : static_cast<float>(col * TILE + TILE / 2);
    return {x, _places[static_cast<size_t>(s.place)].at.y};
}

bool ReachProbeSearch::blocks(int col, int row) const {
    return _world.is_solid(col, row) || _world.is_false_wall(col, row);
}

// Runs when both walks are over, so first, last and the brinks are final.
void ReachProbeSearch::stretch_measured(int index) {
    const Stretch s = _stretches[static_cast<size_t>(index)];
    std::set<std::pair<int, int>> tried;  // (column, direction)
    auto jumps_from = [&](int col, int dir) {
        if (tried.insert({col, dir}).second) add_jumps(index, col, dir);
    };
    for (int dir : {1, -1}) {
        const int end = dir > 0 ? s.last : s.first;
        jumps_from(end, dir);
        // A walk that stalled against a wall leaves no brink, so no drop is tried that way.
        if (s.brink[dir > 0]) {
            Try drop;
            drop.place = s.place;
            drop.at = column_spot(s, end);
            drop.how = "walk to col " + std::to_string(end) + " > ";
            drop.move = {Kind::DROP, dir, 0};
            push(drop);
        }
    }
    // What hangs over the stretch, a few rows up: where it changes, a ledge or a roof begins.
    auto overhead = [&](int col) {
        unsigned shape = 0;
        // One bit per row, the nearest row highest: with only the second row up blocked the shape
        // is 01000, or 8. Two columns differ as soon as any of the five rows does.
        for (int up = 1; up <= OVERHEAD_ROWS; ++up) shape = shape << 1 | (blocks(col, s.row - up) ? 1u : 0u);
        return shape;
    };
    for (int col = s.first + 1; col <= s.last; ++col)
        if (overhead(col) != overhead(col - 1)) {
            // The change is tried from both sides: with open air over column 9 and a roof over
            // column 10, the hero jumps east from 9 and west from 10.
            jumps_from(col - 1, 1);
            jumps_from(col, -1);
        }
    add_lift_tries(index);
}

void ReachProbeSearch::add_jumps(int stretch, int col, int dir) {
    const Stretch& s = _stretches[static_cast<size_t>(stretch)];
    for (int up = 1; up <= 3; ++up)
        if (blocks(col, s.row - up)) return;  // no room to stand there
    for (int j = 0; j < JUMP_COUNT; ++j) {
        Try t;
        t.place = s.place;
        t.at = column_spot(s, col);
        t.how = "walk to col " + std::to_string(col) + " > ";
        t.move = {Kind::JUMP, dir, j};
        push(t);
    }
}

void ReachProbeSearch::add_lift_tries(int stretch) {
    const Stretch& s = _stretches[static_cast<size_t>(stretch)];
    const float surface = static_cast<float>(s.row * TILE);
    const float west = static_cast<float>(s.first * TILE), east = static_cast<float>((s.last + 1) * TILE);
    for (int k = 0; k < _world.lift_count(); ++k)
        for (int end : {0, 1}) {
            // The first rest counted from clock 0. The try starts with its clock set to this
            // moment, so waiting for the lift costs no simulated frames.
            const double when = _world.next_rest(k, 0.0, end);
            const Vector2 top = _world.lift_top(k, when);
            const float half = _world.lift_width(k) / 2.0f;
            const float dy = top.y - surface;
            // Negative dy means the lift rests above the stretch: a surface at 160 and a top at
            // 112 give -48, within the 64 allowed upward.
            if (dy < -LIFT_REACH_UP || dy > LIFT_REACH_DOWN) continue;
            // The gap runs from edge to edge. For a stretch ending at 160, a lift 48 wide centred
            // on 300 begins at 276, past 256, and is skipped.
            if (top.x + half < west - LIFT_REACH_SIDE || top.x - half > east + LIFT_REACH_SIDE) continue;
            const std::string wait = engine::strfmt("wait for lift %d to rest at its %s (%.1f s) > ", k,
                                                    end == 0 ? "start" : "far end", when);
            auto add = [&](int col, Move move) {
                for (int up = 1; up <= 3; ++up)
                    if (blocks(col, s.row - up)) return;
                Try t;
                t.place = s.place;
                t.at = column_spot(s, col);
                t.seconds = when;
                t.how = "walk to col " + std::to_string(col) + " > " + wait;
                t.move = move;
                push(t);
            };
            if (top.x + half > west && top.x - half < east) {
                // Over the stretch: straight up onto it from beneath.
                const int under = std::clamp(static_cast<int>(std::floor(top.x / TILE)), s.first, s.last);
                if (dy < 0.0f)
                    for (int j : {0, 1}) add(under, {Kind::JUMP, 0, j});
                continue;
            }
            const int dir = top.x < west ? -1 : 1;
            const int col = dir < 0 ? s.first : s.last;
            add(col, {Kind::WALK, dir, 0});
            if (dy > 0.0f) add(col, {Kind::DROP, dir, 0});
            for (int j : {0, 1, 2, 5}) add(col, {Kind::JUMP, dir, j});
        }
}

void ReachProbeSearch::add_lift_exits(int place) {
    const Place& p = _places[static_cast<size_t>(place)];
    const MovingPlatformSpec& spec = _world.level().moving_platforms[static_cast<size_t>(p.lift)];
    const double legs = spec.phase + MissionWorld::legs_after(spec, p.seconds);
    const int end = static_cast<int>(std::abs(std::fmod(std::round(legs), 2.0)));
    Try ride;
    ride.place = place;
    ride.at = p.at;
    ride.seconds = p.seconds;
    ride.move = {Kind::RIDE, 0, 0};
    // Looks for the opposite end from one step later on. The ride ends in a place with exits of
    // its own, or in a lift end already known, so riding to and fro cannot go on forever.
    ride.ride_until = _world.next_rest(p.lift, p.seconds + ReachProbeWorld::STEP, 1 - end);
    push(ride);
    for (int dir : {1, -1}) {
        Try t;
        t.place = place;
        t.at = p.at;
        t.seconds = p.seconds;
        t.move = {Kind::WALK, dir, 0};
        push(t);
        // push takes its own copy, so the same try can be changed and queued again.
        t.move = {Kind::DROP, dir, 0};
        push(t);
        for (int j = 0; j < JUMP_COUNT; ++j) {
            t.move = {Kind::JUMP, dir, j};
            push(t);
        }
    }
}

std::string ReachProbeSearch::move_text(const Move& m, const Try& t) const {
    switch (m.kind) {
        case Kind::START:
            return "start";
        case Kind::WALK:
            return std::string("walk ") + side_name(m.dir);
        case Kind::DROP:
            return std::string("drop ") + side_name(m.dir);
        case Kind::RIDE: {
            const int lift = _places[static_cast<size_t>(t.place)].lift;
            return "ride lift " + std::to_string(lift);
        }
        // Jump 4 to the west reads "jump west (run-up 18, air jump at 12, float)"; a plain hop has
        // no parts and gets no brackets.
        case Kind::JUMP: {
            const Jump& j = JUMPS[m.jump];
            std::string text = std::string("jump ") + side_name(m.dir);
            std::vector<std::string> parts;
            if (j.run_up > 0) parts.push_back("run-up " + std::to_string(j.run_up));
            if (m.dir != 0 && j.steer > 0) parts.push_back("steer at " + std::to_string(j.steer));
            if (j.air > 0) parts.push_back("air jump at " + std::to_string(j.air));
            if (j.floats) parts.push_back("float");
            for (size_t i = 0; i < parts.size(); ++i) text += (i == 0 ? " (" : ", ") + parts[i];
            return parts.empty() ? text : text + ")";
        }
    }
    return "";
}

// Follows the parents back to the start, then joins the steps in reverse so that they read from
// the start onward.
std::string ReachProbeSearch::chain_of(int place) const {
    std::vector<const std::string*> steps;
    for (int p = place; p >= 0; p = _places[static_cast<size_t>(p)].parent)
        steps.push_back(&_places[static_cast<size_t>(p)].how);
    std::string out;
    for (auto it = steps.rbegin(); it != steps.rend(); ++it) out += (out.empty() ? "" : " > ") + **it;
    return out;
}
