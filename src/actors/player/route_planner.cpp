/*
 * Finds the quickest routes over a graph whose nodes are the standable cells, followed by the
 * lifts. plan runs Dijkstra's search from one node and asks moves for the edges of each node it
 * settles; moves tries them on the hero models once and caches them. cost_to and first_move_to
 * then read the search's tables. Those tables hold indexes into the cached moves, so whatever
 * alters the cache also sets _from to NONE, and a new plan is needed before routes can be read
 * again.
 */
#include "src/actors/player/route_planner.hpp"

#include <algorithm>
#include <cmath>
#include <queue>

#include "src/actors/player/ground_map.hpp"
#include "src/actors/player/player.hpp"

using engine::Vector2;
using Leap = HeroModel::Leap;

namespace {

constexpr float T = static_cast<float>(GroundMap::TILE);

}  // namespace

const std::vector<Leap>& RoutePlanner::leaps() {
    // Drops off an edge (walking on, or stopping once over it); hops and jumps that move at once,
    // after rising a little or near the top, for a short way or all the way, with or without the
    // air jump near the top of the first; and floats for distance.
    static const std::vector<Leap> all = [] {
        std::vector<Leap> out;
        for (const int8_t dir : {int8_t{1}, int8_t{-1}}) {
            for (const uint8_t to : {Leap::NEVER, uint8_t{12}, uint8_t{18}})
                out.push_back({dir, false, 0, to, -1, false});
            for (const uint8_t from : {uint8_t{0}, uint8_t{6}, uint8_t{14}})
                for (const int extra : {0, 8, 16})
                    for (const int8_t air : {int8_t{-1}, int8_t{16}}) {
                        // An `extra` of 0 keeps the leap moving all the way; otherwise `from` 6
                        // with `extra` 8 gives `to` 14. The lists make 24 leaps for each
                        // direction, 48 in all, so an entry added here costs one more flight in
                        // each try_leaps call.
                        const uint8_t to = extra == 0 ? Leap::NEVER : static_cast<uint8_t>(from + extra);
                        out.push_back({dir, true, from, to, air, false});
                    }
            for (const int8_t air : {int8_t{-1}, int8_t{16}, int8_t{22}})
                out.push_back({dir, true, 0, Leap::NEVER, air, true});
        }
        return out;
    }();
    return all;
}

RoutePlanner::RoutePlanner(const GroundMap& ground, float kill_y)
    : _ground(ground), _kill_y(kill_y), _stand_nodes(ground.width() * ground.height()) {
    // There are no lifts yet, so the tables cover the stand nodes alone; set_lifts widens them.
    _moves.resize(static_cast<size_t>(_stand_nodes));
    _known.assign(static_cast<size_t>(_stand_nodes), 0);
    rebuild_models();
}

RoutePlanner::~RoutePlanner() = default;

void RoutePlanner::rebuild_models() {
    _terrain = std::make_unique<HeroModel>(_ground, _gait, _kill_y);
    _live = std::make_unique<HeroModel>(_ground, _gait, _kill_y, _lifts);
    _frozen.clear();
    for (const HeroModel::Lift& lift : _lifts) {
        std::vector<std::unique_ptr<HeroModel>> ends;
        // Each lift gets two models that hold it alone, at rest at either end of its travel (clock
        // 0 and 1). It is therefore lift 0 in both, whatever its index in _lifts, and try_leaps
        // has to translate between the two.
        for (const double end : {0.0, 1.0}) {
            HeroModel::Lift still = lift;
            still.speed = 0.0f;
            still.clock = end;
            ends.push_back(std::make_unique<HeroModel>(_ground, _gait, _kill_y, std::vector<HeroModel::Lift>{still}));
        }
        _frozen.push_back(std::move(ends));
    }
}

void RoutePlanner::set_lifts(const std::vector<HeroModel::Lift>& lifts) {
    // The clock is left out of the comparison because it changes as a lift moves. If only clocks
    // differ, the live model is rebuilt and the cached moves and the plan survive.
    bool same = lifts.size() == _lifts.size();
    for (size_t i = 0; same && i < lifts.size(); ++i)
        same = lifts[i].origin == _lifts[i].origin && lifts[i].travel == _lifts[i].travel &&
            lifts[i].speed == _lifts[i].speed && lifts[i].tiles == _lifts[i].tiles;
    _lifts = lifts;
    if (same) {
        _live = std::make_unique<HeroModel>(_ground, _gait, _kill_y, _lifts);
        return;
    }
    rebuild_models();
    const size_t nodes = static_cast<size_t>(_stand_nodes) + _lifts.size();
    // The number of lifts sets the number of nodes, so both tables are sized afresh, and the
    // ground moves are forgotten along with the lift moves.
    _moves.assign(nodes, {});
    _known.assign(nodes, 0);
    _from = NONE;
}

void RoutePlanner::set_gait(HeroModel::Gait gait) {
    if (gait == _gait) return;
    _gait = gait;
    rebuild_models();
    std::fill(_known.begin(), _known.end(), 0);
    _from = NONE;
}

void RoutePlanner::forget(int first, int last) {
    const int w = _ground.width();
    // A leap that starts outside the changed columns may still cross them, so the range grows by
    // LEAP_REACH and one more column. A change to column 100 alone clears columns 87 to 113.
    const int c0 = std::max(0, first - LEAP_REACH - 1), c1 = std::min(w - 1, last + LEAP_REACH + 1);
    for (int r = 0; r < _ground.height(); ++r)
        for (int c = c0; c <= c1; ++c) _known[static_cast<size_t>(r * w + c)] = 0;
    // Moves off a lift are dropped wherever the change was.
    for (size_t i = static_cast<size_t>(_stand_nodes); i < _known.size(); ++i) _known[i] = 0;
    _from = NONE;
}

void RoutePlanner::ban(Node from, Node to) {
    if (from < 0 || from >= static_cast<Node>(_moves.size())) return;
    std::vector<Move>& out = _moves[static_cast<size_t>(from)];
    // Erasing shifts the indexes that _via holds into this list, hence the reset of _from below.
    // The ban lasts while the node stays known, since moves fills an unknown node's list afresh.
    out.erase(std::remove_if(out.begin(), out.end(), [to](const Move& m) { return m.to == to; }), out.end());
    _from = NONE;
}

RoutePlanner::Node RoutePlanner::stand_node(int col, int row) const {
    if (!_ground.stands(col, row) || row + 1 < 0 || row + 1 >= _ground.height()) return NONE;
    // The offset of one gives row -1, just above the map, nodes of its own. On a map 100 wide,
    // column 7 of row -1 is node 7 and column 7 of row 4 is node 507; col_of and row_of undo this.
    return (row + 1) * _ground.width() + col;
}

int RoutePlanner::col_of(Node n) const {
    if (is_lift(n))
        return GroundMap::col_of(
            _lifts[static_cast<size_t>(lift_of(n))].top_at(_lifts[static_cast<size_t>(lift_of(n))].clock).x);
    return n % _ground.width();
}

int RoutePlanner::row_of(Node n) const {
    if (is_lift(n))
        return GroundMap::row_of_feet(
            _lifts[static_cast<size_t>(lift_of(n))].top_at(_lifts[static_cast<size_t>(lift_of(n))].clock).y);
    return n / _ground.width() - 1;
}

RoutePlanner::Node RoutePlanner::node_at(Vector2 feet, int lift) const {
    if (lift >= 0 && lift < static_cast<int>(_lifts.size())) return lift_node(lift);
    const int row = GroundMap::row_of_feet(feet.y), col = GroundMap::col_of(feet.x);
    if (Node n = stand_node(col, row); n != NONE) return n;
    // Standing over an edge: the column the body still has a foot in.
    const float left = feet.x - HeroModel::HALF_W, right = feet.x + HeroModel::HALF_W;
    const float col_left = static_cast<float>(col) * T;
    // A neighbour counts only if the body really reaches past the column's edge. The left one is
    // tried first and wins if both would do.
    if (Node n = stand_node(col - 1, row); n != NONE && left < col_left) return n;
    if (Node n = stand_node(col + 1, row); n != NONE && right > col_left + T) return n;
    return NONE;
}

Vector2 RoutePlanner::start_of(Node n) const {
    if (is_lift(n)) {
        const HeroModel::Lift& l = _lifts[static_cast<size_t>(lift_of(n))];
        return l.top_at(l.clock);
    }
    return {GroundMap::centre_x(col_of(n)), GroundMap::floor_y(row_of(n))};
}

// Seconds a lift takes from one end to the other, added to the cost of leaps on or off it. Speed
// may be negative: 96 px at -48 gives 2 s. A lift at rest gives 0 instead of dividing by zero.
float RoutePlanner::leg_time(int lift) const {
    const HeroModel::Lift& l = _lifts[static_cast<size_t>(lift)];
    return l.speed == 0.0f ? 0.0f : l.travel.length() / std::abs(l.speed);
}

// Only the horizontal distance is tested, against the lift's whole sweep, so a lift far above or
// below still passes and the flights decide.
bool RoutePlanner::lift_near(int lift, int col) const {
    const HeroModel::Lift& l = _lifts[static_cast<size_t>(lift)];
    const float a = l.top_at(0.0).x, b = l.top_at(1.0).x;
    const float lo = std::min(a, b) - l.half_width(), hi = std::max(a, b) + l.half_width();
    const float x = GroundMap::centre_x(col), reach = static_cast<float>(LEAP_REACH) * T;
    return x > lo - reach && x < hi + reach;
}

// Spares the flights where they would gain nothing. The answer is false only if no lift is near,
// the floor is unbroken for nine columns around, and the seven rows from the feet up are clear in
// all of them.
bool RoutePlanner::worth_leaping(int col, int row) const {
    for (size_t i = 0; i < _lifts.size(); ++i)
        if (lift_near(static_cast<int>(i), col)) return true;
    // On open flat ground a walk does all a leap would.
    for (int c = col - LOOK_AROUND; c <= col + LOOK_AROUND; ++c) {
        if (!_ground.solid(c, row + 1)) return true;
        for (int r = row - LOOK_UP; r <= row; ++r)
            if (_ground.solid(c, r)) return true;
    }
    return false;
}

RoutePlanner::Node RoutePlanner::landing_node(const HeroModel::Flight& f) const {
    if (!f.landed || f.lift >= 0) return NONE;
    return node_at(f.pos, -1);
}

// Flies every leap from `feet`, groups the landings by place, and adds for each place the quickest
// leap that still lands there when its start is shifted by ROBUST to either side. The costlier
// shifted flights are made only until a place has such a leap.
void RoutePlanner::try_leaps(Node n, const HeroModel& model, Vector2 feet, int only_lift, float extra,
                             std::vector<Move>& out) const {
    HeroModel::Body start = model.standing(feet);
    if (is_lift(n)) {
        start.lift = 0;  // the frozen model's one lift
        start.lift_at = feet;
    }
    HeroModel::Limits limits;
    limits.max_steps = MAX_LEAP_STEPS;
    limits.max_dx = static_cast<float>(LEAP_REACH) * T;
    auto target_of = [&](const HeroModel::Flight& f) -> Node {
        if (!f.landed) return NONE;
        // With `only_lift` set, just a landing on the model's one lift counts, and it is mapped
        // back to that lift's real node. Otherwise landings on a lift are dropped, which covers a
        // hero coming down again on the lift it left.
        if (only_lift >= 0) return f.lift == 0 ? lift_node(only_lift) : NONE;
        return f.lift >= 0 ? NONE : landing_node(f);
    };
    struct Candidate {
        Node to;
        int steps;
        size_t leap;
        float meter;
    };
    std::vector<Candidate> found;
    const auto& all = leaps();
    for (size_t i = 0; i < all.size(); ++i) {
        const HeroModel::Flight f = model.fly(start, all[i], limits);
        const Node to = target_of(f);
        if (to == NONE || to == n) continue;
        // The float a leap needs is the full meter less its lowest point in flight: a meter of 1.0
        // that falls to 0.4 needs 0.6.
        found.push_back({to, f.steps, i, _gait.meter_max - f.meter_low});
    }
    // Equal places must end up side by side, since `done` below remembers only the last place
    // settled. Ties in steps keep the order of leaps().
    std::stable_sort(found.begin(), found.end(), [](const Candidate& a, const Candidate& b) {
        return a.to != b.to ? a.to < b.to : a.steps < b.steps;
    });
    Node done = NONE;  // the place a steady leap was found for
    for (size_t i = 0; i < found.size(); ++i) {
        if (found[i].to == done) continue;
        const Leap& leap = all[found[i].leap];
        bool steady = true;
        for (const float dx : {-ROBUST, ROBUST}) {
            HeroModel::Body shifted = start;
            shifted.pos.x += dx;
            if (target_of(model.fly(shifted, leap, limits)) != found[i].to) steady = false;
        }
        if (!steady) continue;
        done = found[i].to;
        Move m;
        m.kind = Move::Kind::LEAP;
        m.to = found[i].to;
        m.leap = leap;
        m.steps = found[i].steps;
        m.meter = found[i].meter;
        // A leap of 90 steps costs 1.5 + 0.15 = 1.65 s, plus the lift's leg time if one is
        // involved.
        m.cost = static_cast<float>(found[i].steps) / 60.0f + LEAP_PENALTY + extra;
        out.push_back(m);
    }
}

// The reference stays good while other nodes are filled in, because that never resizes _moves;
// plan relies on this. set_lifts with changed paths replaces the lists.
const std::vector<RoutePlanner::Move>& RoutePlanner::moves(Node n) {
    std::vector<Move>& out = _moves[static_cast<size_t>(n)];
    if (_known[static_cast<size_t>(n)]) return out;
    _known[static_cast<size_t>(n)] = 1;
    out.clear();
    if (is_lift(n)) {
        const int i = lift_of(n);
        for (int end = 0; end < 2; ++end)
            try_leaps(n, *_frozen[static_cast<size_t>(i)][static_cast<size_t>(end)],
                      _lifts[static_cast<size_t>(i)].top_at(end), -1, leg_time(i), out);
    } else {
        const int c = col_of(n), r = row_of(n);
        for (const int dc : {-1, 1}) {
            const Node to = stand_node(c + dc, r);
            if (to == NONE) continue;
            // Water in either column slows the whole step between them.
            const bool wet = _ground.water(c, r) || _ground.water(c + dc, r);
            Move m;
            m.to = to;
            m.cost = T / (Player::RUN_SPEED * _gait.run_factor * (wet ? Player::WATER_SPEED_FACTOR : 1.0f));
            out.push_back(m);
        }
        const Vector2 feet = start_of(n);
        if (worth_leaping(c, r)) try_leaps(n, *_terrain, feet, -1, 0.0f, out);
        for (size_t i = 0; i < _lifts.size(); ++i) {
            if (!lift_near(static_cast<int>(i), c)) continue;
            for (int end = 0; end < 2; ++end)
                try_leaps(n, *_frozen[i][static_cast<size_t>(end)], feet, static_cast<int>(i),
                          leg_time(static_cast<int>(i)), out);
        }
    }
    // One move to each place: the quickest.
    std::stable_sort(out.begin(), out.end(), [](const Move& a, const Move& b) { return a.cost < b.cost; });
    std::vector<Move> kept;
    for (const Move& m : out)
        if (std::none_of(kept.begin(), kept.end(), [&](const Move& k) { return k.to == m.to; })) kept.push_back(m);
    out = std::move(kept);
    return out;
}

bool RoutePlanner::in_window(Node n) const {
    if (is_lift(n)) {
        const HeroModel::Lift& l = _lifts[static_cast<size_t>(lift_of(n))];
        const int a = GroundMap::col_of(l.top_at(0.0).x), b = GroundMap::col_of(l.top_at(1.0).x);
        // A lift is in the window if any part of its sweep is, so the answer doesn't change as its
        // clock runs.
        return std::max(a, b) >= _window_first && std::min(a, b) <= _window_last;
    }
    const int c = col_of(n);
    return c >= _window_first && c <= _window_last;
}

void RoutePlanner::plan(Node from) {
    _from = from;
    _reached.clear();
    if (from == NONE) return;
    const size_t nodes = static_cast<size_t>(_stand_nodes) + _lifts.size();
    if (_dist.size() != nodes) {
        _dist.assign(nodes, INF);
        _stamp.assign(nodes, 0);
        _via.assign(nodes, {NONE, -1});
    }
    ++_plan_stamp;
    const int from_col = is_lift(from) ? col_of(from) : from % _ground.width();
    // With the hero at column 100 and columns 0 to 180 seen, routes may use columns 52 to 180.
    _window_first = std::max(_ground.seen_first(), from_col - BACK_REACH);
    _window_last = _ground.seen_last();
    auto dist = [&](Node n) -> float& {
        // An entry with an older stamp counts as unreached and is reset on first touch, which
        // spares clearing every table for each plan.
        if (_stamp[static_cast<size_t>(n)] != _plan_stamp) {
            _stamp[static_cast<size_t>(n)] = _plan_stamp;
            _dist[static_cast<size_t>(n)] = INF;
            _via[static_cast<size_t>(n)] = {NONE, -1};
        }
        return _dist[static_cast<size_t>(n)];
    };
    using Item = std::pair<float, Node>;
    std::priority_queue<Item, std::vector<Item>, std::greater<>> open;
    dist(from) = 0.0f;
    open.push({0.0f, from});
    while (!open.empty()) {
        const auto [d, n] = open.top();
        open.pop();
        // A node is pushed again whenever a cheaper way turns up, and its older entries are
        // skipped here. Each node thus enters _reached once, in order of rising cost.
        if (d > dist(n)) continue;
        _reached.push_back(n);
        const std::vector<Move>& out = moves(n);
        for (size_t i = 0; i < out.size(); ++i) {
            const Move& m = out[i];
            if (!in_window(m.to)) continue;
            const float nd = d + m.cost;
            if (nd >= dist(m.to)) continue;
            dist(m.to) = nd;
            _via[static_cast<size_t>(m.to)] = {n, static_cast<int>(i)};
            open.push({nd, m.to});
        }
    }
}

float RoutePlanner::cost_to(Node n) const {
    if (n == NONE || n >= static_cast<Node>(_stamp.size()) || _stamp[static_cast<size_t>(n)] != _plan_stamp) return INF;
    return _dist[static_cast<size_t>(n)];
}

// Follows _via back from `n` until the place before is the start. For a route 5, 6, 20 it steps
// from 20 to 6, sees that 6 came from 5, and returns 5's move to 6. Once _from has been reset, the
// walk runs on to the old start, which has no place before it, and gives null. The pointer leads
// into the cached moves, so don't keep it across a change to them.
const RoutePlanner::Move* RoutePlanner::first_move_to(Node n) const {
    if (cost_to(n) == INF || n == _from) return nullptr;
    Node at = n;
    while (true) {
        const auto [prev, index] = _via[static_cast<size_t>(at)];
        if (prev == NONE) return nullptr;
        if (prev == _from) return &_moves[static_cast<size_t>(prev)][static_cast<size_t>(index)];
        at = prev;
    }
}

bool RoutePlanner::lands_on(const HeroModel::Body& body, const Leap& leap, Node to) const {
    HeroModel::Limits limits;
    limits.max_steps = MAX_LEAP_STEPS;
    const HeroModel::Flight f = _live->fly(body, leap, limits);
    if (!f.landed) return false;
    // The live model holds all the lifts in their own order, so its lift index needs no
    // translation here.
    return (f.lift >= 0 ? lift_node(f.lift) : node_at(f.pos, -1)) == to;
}
