/*
 * Turns a body's floor contact and speed on each physics step into dust effects. _physics_process
 * feeds the parent body's state to step, which remembers the last contact, the peak fall speed and
 * the stride timer, and plays each returned puff. The result depends on calling step once per
 * physics step, in order.
 */
#include "src/fx/kit/actor_dust.hpp"

#include <algorithm>
#include <cmath>

#include "engine/physics/character_body_2d.hpp"

ActorDust::ActorDust() : engine::Node("ActorDust") { set_scene_path(SCRIPT_PATH); }

std::vector<ActorDust::Puff> ActorDust::step(bool grounded, engine::Vector2 velocity, engine::Vector2 position,
                                             double delta) {
    std::vector<Puff> puffs;
    const engine::Vector2 foot = position + engine::Vector2{0.0f, FOOT_OFFSET};
    // The test must run before the two lines below overwrite the history: falling at 120, then
    // 200, then landing puffs, as 200 beats 170.
    if (grounded && !_was_grounded && _fastest_fall > LAND_SPEED_MIN)
        puffs.push_back({JuicePreset::DUST_LAND, foot, 1});
    _fastest_fall = grounded ? 0.0f : std::max(_fastest_fall, velocity.y);
    _was_grounded = grounded;

    // A jump or a stop restarts the rhythm: the next run puffs at once.
    if (!grounded || std::abs(velocity.x) < RUN_SPEED_MIN) {
        _stride_left = 0.0;
        return puffs;
    }
    // After a reset to 0, the first running step goes negative and puffs at once.
    _stride_left -= delta;
    if (_stride_left > 0.0) return puffs;
    _stride_left = STRIDE_INTERVAL;
    const int facing = velocity.x > 0.0f ? 1 : -1;
    puffs.push_back({JuicePreset::DUST_RUN, foot - engine::Vector2{RUN_PUFF_BACK * float(facing), 0.0f}, facing});
    return puffs;
}

void ActorDust::_enter_tree() { _body = dynamic_cast<engine::CharacterBody2D*>(parent()); }

void ActorDust::_physics_process(double delta) {
    engine::CharacterBody2D* body = _body;
    if (!body || !body->parent()) return;
    for (const Puff& puff : step(body->is_on_floor(), body->velocity, body->global_position(), delta)) {
        JuiceArgs args;
        args.facing = puff.facing;
        Juice::play(puff.preset, body->parent(), puff.at, args);
    }
}
