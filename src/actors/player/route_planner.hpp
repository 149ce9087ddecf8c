#pragma once
// RoutePlanner: the play bot's routes over the ground it has seen. Its places are the cells of
// a GroundMap a hero can stand in, and each lift; its moves are a walk to the next column and
// leaps tried out on a HeroModel before they are taken: jumps, air jumps, floats and drops
// from a column's centre, the leap onto a lift and the one off it. A leap counts only when it
// lands on the same place from a little either side of its start, so the bot, which starts
// within a pixel of it, lands where the plan says. It answers the quickest way from where the
// hero stands to every place it can reach, within the columns seen and a reach behind.
//
// Moves are tried when a route first needs them and kept until the ground they cross changes
// (forget), the lifts change (set_lifts) or the hero's gait does (set_gait).
#include <limits>
#include <memory>
#include <vector>

#include "engine/core/math.hpp"
#include "src/actors/player/hero_model.hpp"

class GroundMap;

class RoutePlanner {
public:
    using Node = int;
    static constexpr Node NONE = -1;
    static constexpr int BACK_REACH = 48;         // columns behind the hero a route may run
    static constexpr int LEAP_REACH = 12;         // columns a leap may carry the hero
    static constexpr int LOOK_AROUND = 4;         // columns either side that make a place worth leaping from
    static constexpr int LOOK_UP = 6;             // rows above likewise
    static constexpr float ROBUST = 1.5f;         // px either side of a leap's start it must work from too
    static constexpr int MAX_LEAP_STEPS = 150;    // 2.5 s
    static constexpr float LEAP_PENALTY = 0.15f;  // s added to a leap, so a walk of the same time wins
    static constexpr float INF = std::numeric_limits<float>::infinity();

    struct Move {
        enum class Kind : unsigned char { WALK, LEAP };
        Kind kind = Kind::WALK;
        Node to = NONE;
        float cost = 0.0f;  // s
        HeroModel::Leap leap;
        int steps = 0;       // a leap's length
        float meter = 0.0f;  // s of float the leap needs in hand
    };

    // `ground` outlives the planner; `kill_y` is the level's kill line (px).
    RoutePlanner(const GroundMap& ground, float kill_y);
    ~RoutePlanner();

    // The lifts as they move now. Their number or paths changing forgets every lift move.
    void set_lifts(const std::vector<HeroModel::Lift>& lifts);
    // The hero's run and float meter; a change forgets every move.
    void set_gait(HeroModel::Gait gait);
    // The ground of columns first..last changed: the moves that cross it are tried again.
    void forget(int first, int last);
    // Leaves the move from `from` to `to` out of routes until `from`'s moves are tried again.
    void ban(Node from, Node to);

    Node stand_node(int col, int row) const;
    Node lift_node(int lift) const { return _stand_nodes + lift; }
    bool is_lift(Node n) const { return n >= _stand_nodes; }
    int lift_of(Node n) const { return n - _stand_nodes; }
    int col_of(Node n) const;
    int row_of(Node n) const;
    // The place of a hero with its feet at `feet` (px), on lift `lift` (-1: the ground), or NONE.
    Node node_at(engine::Vector2 feet, int lift) const;
    // Where a move from `n` starts: the centre of its column on its floor; a lift's top centre now.
    engine::Vector2 start_of(Node n) const;

    // The quickest ways from `from` to every place within reach.
    void plan(Node from);
    Node planned_from() const { return _from; }
    float cost_to(Node n) const;  // s; INF when out of reach
    // The first move on the quickest way to `n`, or null when there is none (or `n` is the start).
    const Move* first_move_to(Node n) const;
    // The places the last plan reached, nearest first.
    const std::vector<Node>& reached() const { return _reached; }

    // The moves out of `n`, tried now when they are not known yet.
    const std::vector<Move>& moves(Node n);
    // The model with the lifts as they move now (for a leap about to be taken).
    const HeroModel& live_model() const { return *_live; }
    // Whether `leap` from `body` lands on `to` with the lifts as they move now (a leap planned
    // is steady within ROBUST px of its start, so from where the hero stands this is the test).
    bool lands_on(const HeroModel::Body& body, const HeroModel::Leap& leap, Node to) const;
    // Leaps the planner tries, in order.
    static const std::vector<HeroModel::Leap>& leaps();

private:
    bool worth_leaping(int col, int row) const;
    void try_leaps(Node n, const HeroModel& model, engine::Vector2 feet, int only_lift, float extra,
                   std::vector<Move>& out) const;
    Node landing_node(const HeroModel::Flight& f) const;
    float leg_time(int lift) const;
    bool lift_near(int lift, int col) const;
    bool in_window(Node n) const;
    void rebuild_models();

    const GroundMap& _ground;
    float _kill_y;
    HeroModel::Gait _gait;
    int _stand_nodes = 0;  // stand nodes come first: (row + 1) x width + col
    std::vector<HeroModel::Lift> _lifts;
    std::unique_ptr<HeroModel> _terrain;                           // no lifts
    std::unique_ptr<HeroModel> _live;                              // the lifts as they move
    std::vector<std::vector<std::unique_ptr<HeroModel>>> _frozen;  // [lift][end]: that lift at rest there
    std::vector<std::vector<Move>> _moves;
    std::vector<char> _known;

    Node _from = NONE;
    int _window_first = 0, _window_last = -1;
    std::vector<float> _dist;
    std::vector<int> _stamp;
    std::vector<std::pair<Node, int>> _via;  // the place before and the index of the move from it
    int _plan_stamp = 0;
    std::vector<Node> _reached;
};
