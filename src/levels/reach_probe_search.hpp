#pragma once
// ReachProbeSearch: which goals of a level the hero can get to from a start, found by trying
// chains of moves in the probe's own world (ReachProbeWorld), each try one move from one place
// the hero stood on, in a fresh world. The moves are a player's: walk, drop off an edge, jump
// (with or without the air jump, floating down or not, straight on, up and then over, after a
// run-up), wait for a lift to rest at an end and get on it, ride it to its other end and get off.
//
// A place is where a move left the hero standing. A place on the ground opens a stretch: the hero
// walks it both ways, and every column it stood on belongs to that stretch, so a landing anywhere
// on it is nothing new. Moves are then tried from where a stretch can lead somewhere: its two
// ends, the columns where what hangs over it changes (a ledge's edge, a roof's end), and the
// columns nearest to each lift's two resting spots. A try ends once the hero stands again (or
// falls out of the level), so the cost grows with the number of stretches and lifts, not with a
// fixed list of patterns per start. A goal is reached when any try's hero gets there.
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/math.hpp"

class ReachProbeWorld;

class ReachProbeSearch {
public:
    static constexpr int TILE = 16;
    static constexpr int SETTLE_FRAMES = 2;        // at rest on the floor before a place counts
    static constexpr int START_FRAMES = 240;       // for the start to come down onto a floor
    static constexpr int STALL_FRAMES = 8;         // a walk that gained nothing for so long stops
    static constexpr int WALL_STALL_FRAMES = 150;  // ... unless it faces a false wall the bow may break
    static constexpr float STALL_PX = 0.5f;
    static constexpr int AIR_FRAMES = 240;             // a move that has not landed after so long gives up
    static constexpr int WALK_FRAMES = 60 * 60;        // the longest walk
    static constexpr int OVERHEAD_ROWS = 5;            // rows above a stretch whose shape picks the places to jump from
    static constexpr float LIFT_REACH_UP = 64.0f;      // px above a stretch a lift's top may rest to be boarded
    static constexpr float LIFT_REACH_DOWN = 160.0f;   // ... and below it
    static constexpr float LIFT_REACH_SIDE = 96.0f;    // px beside it
    static constexpr float ROW_TOLERANCE_X = 8.0f;     // px from the cell's centre
    static constexpr float ROW_TOLERANCE_FEET = 1.0f;  // px between the feet and the cell's bottom

    // One of the jumps tried: frames after the jump before steering its way, the frame of the air
    // jump (-1: none), whether the jump is held to float down, frames walked back first.
    struct Jump {
        int steer;
        int air;
        bool floats;
        int run_up;
    };
    // clang-format off
    static constexpr Jump JUMPS[] = {
        {0, -1, false, 0},    // a hop on
        {0, 12, true, 0},     // high and far: the air jump at the top of the first, then a float
        {14, 14, true, 0},    // up beside a ledge, then over it
        {26, 12, true, 0},    // two jumps straight up, then over
        {0, 12, true, 18},    // the same high jump after a run-up
        {0, 28, true, 0},     // the air jump late, on the way down: the farthest
    };
    // clang-format on
    static constexpr int JUMP_COUNT = static_cast<int>(sizeof(JUMPS) / sizeof(JUMPS[0]));

    struct Target {
        float x = 0.0f;             // px
        std::optional<float> feet;  // px: the feet line to stand on; none when the column is enough
        std::string text;           // as asked, "COL" or "COL:ROW"
    };
    struct Verdict {
        bool reached = false;
        std::string chain;         // the moves that got there from the start
        engine::Vector2i nearest;  // the cell (column, row) of the place stood on closest to it
        float distance = -1.0f;    // px from there; negative before any place was stood on
    };

    // A search from the hero's position `start` (px, its origin) at the level's clock 0.
    ReachProbeSearch(ReachProbeWorld& world, engine::Vector2 start, std::vector<Target> targets);

    // Runs the search on for about `frames` physics steps of the probe's world; true once it is
    // over: every target reached, or nothing left to try.
    bool advance(int frames);
    bool is_finished() const { return _finished; }

    const std::vector<Target>& targets() const { return _targets; }
    const std::vector<Verdict>& verdicts() const { return _verdicts; }
    int reached() const;
    int tries() const { return _tries; }
    int places() const { return static_cast<int>(_places.size()); }
    long long frames() const { return _frames; }

private:
    enum class Kind { START, WALK, DROP, JUMP, RIDE };
    struct Move {
        Kind kind = Kind::START;
        int dir = 0;   // -1 west, 1 east, 0 straight up
        int jump = 0;  // into JUMPS
    };
    struct Place {
        engine::Vector2 at;  // the hero's origin
        double seconds = 0.0;
        int lift = -1;  // the lift it stands on
        int parent = -1;
        std::string how;  // the moves from the parent
    };
    struct Stretch {
        int row = 0;  // the solid row stood on
        int first = 0, last = 0;
        float west = 0.0f, east = 0.0f;  // px: the hero's farthest spots standing on it
        int place = 0;                   // where it was found
        int walks_left = 2;
        bool brink[2] = {false, false};  // west, east: the walk that way ran off an edge
    };
    struct Try {
        int place = 0;
        std::string how;     // from the place to the start of the move
        engine::Vector2 at;  // where the hero starts
        double seconds = 0.0;
        Move move;
        int stretch = -1;  // the stretch a walk measures
        double ride_until = 0.0;
    };
    struct Run {  // the try under way
        Try t;
        int frame = 0;
        int landed = 0;  // frames at rest on the floor since the move ended
        bool airborne = false;
        bool moved = false;  // the move's inputs are done
        float stall_x = 0.0f;
        int stall_frames = 0;
    };

    void push(Try t, bool first = false);
    void end_try();
    void start_next();
    void drive(Run& run);
    bool observe(Run& run);  // true when the try is over
    void stood(const Run& run);
    void open_stretch(int place, int row, int col);
    void stretch_measured(int index);
    void add_jumps(int stretch, int col, int dir);
    void add_lift_tries(int stretch);
    void add_lift_exits(int place);
    void check_targets(const Run& run);
    std::string move_text(const Move& move, const Try& t) const;
    std::string chain_of(int place) const;
    bool blocks(int col, int row) const;
    int feet_row() const;
    engine::Vector2 column_spot(const Stretch& s, int col) const;

    ReachProbeWorld& _world;
    std::vector<Target> _targets;
    std::vector<Verdict> _verdicts;
    std::vector<float> _directions;  // from the start toward each target: 1 east, -1 west
    std::vector<Place> _places;
    std::vector<Stretch> _stretches;
    std::vector<std::vector<bool>> _lift_ends;  // [lift][end]: a place there is known
    std::deque<Try> _queue;
    std::optional<Run> _run;
    int _tries = 0;
    long long _frames = 0;
    bool _finished = false;
};
