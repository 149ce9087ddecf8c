#include "src/actors/player/bot_navigator.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/canvas_item.hpp"
#include "src/actors/player/player.hpp"
#include "src/levels/props/moving_platform.hpp"

using engine::Vector2;
using Place = RoutePlanner::Node;

namespace {

constexpr float NONE = std::numeric_limits<float>::infinity();

}  // namespace

HeroModel::Gait BotNavigator::gait_of(const Player& hero) {
    return {hero.speed_bonus() * static_cast<float>(hero.effects().run_speed), hero.float_meter_max()};
}

BotNavigator::BotNavigator(const std::vector<std::string>& rows, float kill_y)
    : _ground(std::make_unique<GroundMap>(rows)), _planner(std::make_unique<RoutePlanner>(*_ground, kill_y)) {}

BotNavigator::~BotNavigator() = default;

void BotNavigator::sense(const Player& hero, const BotSight& sight, float elapsed) {
    _sight = &sight;
    _elapsed = elapsed;
    _ground->see(hero.global_position().x);
    if (++_prop_clock >= PROP_EVERY) {
        _prop_clock = 0;
        int first = 0, last = 0;
        if (_ground->set_props(sight.props(), first, last)) {
            _planner->forget(first, last);
            _ground_changed = true;
        }
    }
    _planner->set_lifts(sight.lifts(&_lift_nodes));
    _planner->set_gait(gait_of(hero));
    for (auto it = _bans.begin(); it != _bans.end();) {
        if (it->until > _elapsed) {
            ++it;
            continue;
        }
        if (!_planner->is_lift(it->from)) _planner->forget(_planner->col_of(it->from), _planner->col_of(it->from));
        it = _bans.erase(it);
        _ground_changed = true;
    }
}

Place BotNavigator::hero_node(const Player& hero) const {
    if (!hero.is_on_floor()) return RoutePlanner::NONE;
    int lift = -1;
    if (const auto* floor = dynamic_cast<const MovingPlatform*>(hero.floor_collider()))
        for (size_t i = 0; i < _lift_nodes.size(); ++i)
            if (_lift_nodes[i] == floor) lift = static_cast<int>(i);
    return _planner->node_at(hero.global_position() + Vector2{0.0f, HeroModel::HALF_H}, lift);
}

BotNavigator::GoalNote& BotNavigator::note_of(engine::ObjectId id) {
    for (GoalNote& n : _goal_notes)
        if (n.id == id) return n;
    _goal_notes.push_back({id});
    return _goal_notes.back();
}

void BotNavigator::ban(Place from, Place to) {
    _planner->ban(from, to);
    _bans.push_back({from, to, _elapsed + BAN_TIME});
    _ground_changed = true;
}

bool BotNavigator::may_step(const Player& hero, int dir) const {
    const Place n = hero_node(hero);
    if (n == RoutePlanner::NONE || _planner->is_lift(n)) return false;
    return _planner->stand_node(_planner->col_of(n) + dir, _planner->row_of(n)) != RoutePlanner::NONE;
}

Place BotNavigator::strike_node(const BotSight::Goal& goal, float* cost) const {
    // It strikes from the goal's own column or the next.
    const int col = GroundMap::col_of(goal.foot.x), row = GroundMap::row_of_feet(goal.foot.y);
    Place best = RoutePlanner::NONE;
    *cost = NONE;
    for (const int dc : {0, -1, 1}) {
        const Place n = _planner->stand_node(col + dc, row);
        const float c = _planner->cost_to(n);
        if (c < *cost) {
            *cost = c;
            best = n;
        }
    }
    return best;
}

Place BotNavigator::hunt_place(const Player& hero, const std::vector<Foe>& foes) {
    const Foe* prey = nullptr;
    for (const Foe& e : foes) {
        if (std::abs(e.d.x) > HUNT_REACH || std::abs(e.d.y) > SIGHT_HEIGHT) continue;
        if (!prey || e.d.length() < prey->d.length()) prey = &e;
    }
    if (!prey) return RoutePlanner::NONE;
    const Vector2 p = hero.global_position() + prey->d;
    _hunt_x = p.x;
    Place best = RoutePlanner::NONE;
    float best_score = NONE;
    for (const Place n : _planner->reached()) {
        // A hero standing there has its middle, where its arrows fly, 19 px above the floor.
        const Vector2 middle = _planner->start_of(n) - Vector2{0.0f, HeroModel::HALF_H};
        const float dx = std::abs(p.x - middle.x), dy = std::abs(p.y - middle.y);
        const float score = dy < HUNT_HEIGHT ? std::abs(dx - HUNT_RANGE) : HUNT_REACH + dx + dy;
        if (score < best_score) {
            best_score = score;
            best = n;
        }
    }
    return best;
}

void BotNavigator::choose_aim(const Player& hero, const std::vector<Foe>& foes) {
    const Place from = hero_node(hero);
    if (from == RoutePlanner::NONE) return;
    _planner->plan(from);
    const Vector2 at = hero.global_position();
    auto on_screen = [&](Vector2 p) {
        return std::abs(p.x - at.x) <= GroundMap::VIEW_HALF_WIDTH && std::abs(p.y - at.y) <= SIGHT_HEIGHT;
    };
    // The goals it has seen and not set aside, the nearest by the way there first.
    const BotSight::Goal* best = nullptr;
    const BotSight::Goal* ledger = nullptr;
    Place best_node = RoutePlanner::NONE, ledger_node = RoutePlanner::NONE;
    float best_cost = NONE;
    const std::vector<BotSight::Goal> goals = _sight ? _sight->goals() : std::vector<BotSight::Goal>{};
    for (const BotSight::Goal& g : goals) {
        const engine::ObjectId id = g.node->object_id();
        const bool known =
            std::any_of(_goal_notes.begin(), _goal_notes.end(), [id](const GoalNote& n) { return n.id == id; });
        if (!known && !on_screen(g.foot)) continue;
        if (note_of(id).aside_until > _elapsed) continue;
        float cost = NONE;
        const Place n = strike_node(g, &cost);
        if (n == RoutePlanner::NONE || cost == NONE) continue;
        if (g.kind == BotSight::Kind::LEDGER) {
            ledger = &g;
            ledger_node = n;
        } else if (cost < best_cost) {
            best = &g;
            best_node = n;
            best_cost = cost;
        }
    }
    // The way on: the place furthest east it can reach, when it has not stood that far east yet.
    Place frontier = RoutePlanner::NONE;
    for (const Place n : _planner->reached())
        if (frontier == RoutePlanner::NONE || _planner->col_of(n) > _planner->col_of(frontier)) frontier = n;
    _furthest_col = std::max(_furthest_col, _planner->col_of(from));
    const int frontier_col = frontier == RoutePlanner::NONE ? -1 : _planner->col_of(frontier);
    // The ledger stone ends the mission: it waits until nothing seen is left to do and the way
    // on ends at it.
    const bool past_ledger = ledger && frontier_col > GroundMap::col_of(ledger->foot.x) + 2;
    Aim aim = Aim::NONE;
    Place target = RoutePlanner::NONE;
    const BotSight::Goal* goal = nullptr;
    if (best) {
        aim = Aim::GOAL;
        target = best_node;
        goal = best;
    } else if (frontier_col > _furthest_col && (!ledger || past_ledger)) {
        aim = Aim::EXPLORE;
        target = frontier;
    } else if (ledger) {
        aim = Aim::GOAL;
        target = ledger_node;
        goal = ledger;
    } else if (_quiet > HUNT_AFTER) {
        // Shut in, and no enemy comes: after the nearest, to stand within bow shot of it on its
        // level (or under it, when it hovers above every place it can reach).
        target = hunt_place(hero, foes);
        if (target != RoutePlanner::NONE) aim = Aim::HUNT;
    }
    if (target != _target || aim != _aim) _best_cost = NONE;
    _aim = aim;
    _target = target;
    _goal = engine::Ref<engine::Node2D>(goal ? goal->node : nullptr);
}

int BotNavigator::air_way(const Player& hero, int dir, bool jump_held, int jump_steps) const {
    // On its way if that comes down on ground it can stand on, else straight down, else back.
    const HeroModel& model = _planner->live_model();
    for (const int way : {dir, 0, -dir}) {
        HeroModel::Body b;
        b.pos = hero.global_position();
        b.vel = hero.velocity;
        b.on_floor = false;
        b.coyote = 0.0f;
        b.air_jumps = hero.air_jumps_left();
        b.meter = hero.float_meter();
        b.jump_held = jump_held;
        b.wading = hero.is_wading();
        for (int k = 0; k < RoutePlanner::MAX_LEAP_STEPS && !b.on_floor && b.pos.y <= hero.kill_y(); ++k)
            model.step(b, {way, k < jump_steps}, k);
        if (b.on_floor && _planner->node_at(b.feet(), b.lift) != RoutePlanner::NONE) return way;
    }
    return dir;
}

BotNavigator::Steer BotNavigator::go_on(const Player& hero, const std::vector<Foe>& foes, bool enemy_near,
                                        bool jump_free, float dt) {
    Steer s;
    const Place from = hero_node(hero);
    if (from == RoutePlanner::NONE) return out_from_under(hero);
    _quiet = enemy_near ? 0.0f : _quiet + dt;
    _replan -= dt;
    if (from != _planner->planned_from() || _ground_changed || _replan <= 0.0f) {
        choose_aim(hero, foes);
        _replan = REPLAN_EVERY;
        _ground_changed = false;
    }
    if (_aim == Aim::GOAL) {
        GoalNote& note = note_of(_goal.id());
        if ((note.tried += dt) > GOAL_TRY) {
            note.tried = 0.0f;
            note.aside_until = _elapsed + GOAL_ASIDE;
            _ground_changed = true;
        }
    }
    // Enemies far off may be asleep (their steps cost nothing there): only those within reach count.
    const bool foes_about =
        std::any_of(foes.begin(), foes.end(), [](const Foe& f) { return std::abs(f.d.x) <= HUNT_REACH; });
    _idle = _aim == Aim::NONE && !foes_about ? _idle + dt : 0.0f;
    if (_idle > IDLE_AFTER) {
        _idle = 0.0f;
        s.idle = true;
        return s;
    }
    if (_target == RoutePlanner::NONE) return s;
    if (from == _target) return at_target(hero);
    const RoutePlanner::Move* move = _planner->first_move_to(_target);
    if (!move) return s;
    // Walking on without getting nearer: that move does not go, whatever the map says.
    auto pinned = [&] {
        if (const float left = _planner->cost_to(_target); left < _best_cost - 0.05f) {
            _best_cost = left;
            _no_progress = 0.0f;
            return false;
        }
        if ((_no_progress += dt) <= PINNED_AFTER) return false;
        _no_progress = 0.0f;
        ban(from, move->to);
        return true;
    };
    const float x = hero.global_position().x;
    if (move->kind == RoutePlanner::Move::Kind::WALK) {
        if (pinned()) return s.pinned = true, s;
        s.dir = s.axis = _planner->col_of(move->to) > _planner->col_of(from) ? 1 : -1;
        s.walking = true;
        return s;
    }
    const Vector2 start = _planner->start_of(from);
    if (std::abs(start.x - x) > START_SLACK) {
        if (pinned()) return s.pinned = true, s;
        s.dir = s.axis = start.x > x ? 1 : -1;
        s.walking = !_planner->is_lift(from);
        return s;
    }
    _no_progress = 0.0f;
    return leap_from(hero, from, *move, jump_free, dt);
}

BotNavigator::Steer BotNavigator::out_from_under(const Player& hero) const {
    // A floor with no room over it for the hero's body: something stands like terrain over its
    // head, as the gate's resting deck slabs do over the next hero set down on the ground under
    // them, its head a few px inside theirs. A body inside a box passes out of it, so it walks
    // along its floor to the nearest place, where its routes begin again.
    Steer s;
    const Vector2 feet = hero.global_position() + Vector2{0.0f, HeroModel::HALF_H};
    const int col = GroundMap::col_of(feet.x), row = GroundMap::row_of_feet(feet.y);
    if (!_ground->solid(col, row + 1)) return s;  // on something the map does not know
    bool open[2] = {true, true};                  // east, west
    for (int k = 1; k <= UNDER_REACH; ++k)
        for (int i = 0; i < 2; ++i) {
            const int way = i == 0 ? 1 : -1, c = col + way * k;
            if (!open[i]) continue;
            if (_planner->stand_node(c, row) != RoutePlanner::NONE) {
                s.dir = s.axis = way;
                s.walking = true;
                return s;
            }
            open[i] = !_ground->solid(c, row) && _ground->solid(c, row + 1);
        }
    return s;
}

BotNavigator::Steer BotNavigator::at_target(const Player& hero) {
    Steer s;
    const float x = hero.global_position().x;
    if (_aim == Aim::HUNT) {
        s.dir = _hunt_x > x ? 1 : -1;
        if (hero.facing != s.dir) s.axis = s.dir;  // a step to face it
        return s;
    }
    if (_aim != Aim::GOAL) return s;
    engine::Node2D* goal = _goal.get();
    if (!goal) {
        _ground_changed = true;
        return s;
    }
    // It stands as near the goal as its place allows, so the blow reaches whatever it carries.
    const float gx = goal->global_position().x;
    const float centre = GroundMap::centre_x(_planner->col_of(_target));
    const float stand_x = centre + std::clamp(gx - centre, -STRIKE_SHIFT, STRIKE_SHIFT);
    if (std::abs(stand_x - x) > START_SLACK) {
        s.dir = s.axis = stand_x > x ? 1 : -1;
        return s;
    }
    s.dir = gx > x + 2.0f ? 1 : gx < x - 2.0f ? -1 : hero.facing;
    if (hero.facing != s.dir)
        s.axis = s.dir;  // a step to turn; the blow waits for the next, struck standing
    else
        s.strike = true;
    return s;
}

BotNavigator::Steer BotNavigator::leap_from(const Player& hero, Place from, const RoutePlanner::Move& move,
                                            bool jump_free, float dt) {
    Steer s;
    s.dir = move.leap.dir;
    if (_wait_from != from || _wait_to != move.to) {
        _wait_from = from;
        _wait_to = move.to;
        _waiting = 0.0f;
    }
    HeroModel::Body body;
    body.pos = hero.global_position();
    body.vel = {0.0f, hero.velocity.y};
    body.meter = hero.float_meter();
    body.wading = hero.is_wading();
    if (_planner->is_lift(from)) {
        const HeroModel::Lift& l = _planner->live_model().lifts()[static_cast<size_t>(_planner->lift_of(from))];
        body.lift = _planner->lift_of(from);
        body.lift_at = l.top_at(l.clock_after(-1));  // where it stood at the hero's last move
    }
    const bool meter_ready = move.meter <= 0.0f || hero.float_meter() >= move.meter + METER_SPARE;
    if (jump_free && meter_ready && _planner->lands_on(body, move.leap, move.to)) {
        _leaping = true;
        _leap_airborne = false;
        _leap = move.leap;
        _leap_clock = 0.0;
        _leap_calls = 0;
        _leap_steps = move.steps;
        _waiting = 0.0f;
        return fly(hero, dt);
    }
    // Waiting for a lift, the float meter, or a landing the moving world allows.
    _waiting += dt;
    float limit = LEAP_WAIT;
    // A lift passing over or under the leap's way may spoil it for a while: it waits a lift's
    // round for it to pass, as for a lift it means to board.
    for (size_t i = 0; i < _planner->live_model().lifts().size(); ++i) {
        const HeroModel::Lift& l = _planner->live_model().lifts()[i];
        const float reach = static_cast<float>(RoutePlanner::LEAP_REACH * GroundMap::TILE);
        const float lo = std::min(l.top_at(0.0).x, l.top_at(1.0).x) - reach,
                    hi = std::max(l.top_at(0.0).x, l.top_at(1.0).x) + reach;
        if (hero.global_position().x > lo && hero.global_position().x < hi)
            limit += LIFT_WAIT_LEGS * l.travel.length() / std::max(1.0f, std::abs(l.speed));
    }
    if (!meter_ready) limit += (move.meter + METER_SPARE) * Player::FLOAT_RECHARGE_TIME / hero.float_meter_max();
    if (_waiting > limit) {
        _waiting = 0.0f;
        ban(from, move.to);
        s.pinned = true;
    }
    return s;
}

BotNavigator::Steer BotNavigator::fly(const Player& hero, float dt) {
    Steer s;
    s.dir = _leap.dir;
    if (!hero.is_on_floor()) _leap_airborne = true;
    // The presses run on the game's time, not on steps: in a hit stop the steps are short and the
    // hero moves a fraction of its way in each, so a press counted in steps would come early. A
    // leap that never leaves the floor still ends after its planned steps and the slack.
    const int step = static_cast<int>(std::floor(_leap_clock + CLOCK_SLACK));
    if ((_leap_airborne && hero.is_on_floor()) || _leap_calls > _leap_steps + LEAP_SLACK) {
        _leaping = false;
        s.jump = Steer::Jump::LET_GO;
        _ground_changed = true;
        return s;
    }
    _leap_clock += static_cast<double>(dt) / HeroModel::STEP;
    ++_leap_calls;
    const HeroModel::Press press = _leap.at(step);
    s.axis = press.axis;
    s.jump = press.jump ? Steer::Jump::HOLD : Steer::Jump::LET_GO;
    return s;
}
