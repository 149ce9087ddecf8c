/*
 * Computes melee swings, pot throws and shot spread from the arguments and fixed constants alone.
 * Nothing is stored here, so the caller keeps the chain step, the cooldowns and the age of a drag
 * between calls.
 */
#include "src/actors/player/player_kit.hpp"

#include <algorithm>

#include "src/weapons/naphtha_pot.hpp"

const PlayerKit& PlayerKit::for_rig(std::string_view rig) {
    for (const PlayerKit& kit : KITS)
        if (kit.rig == rig) return kit;
    // An unknown rig gets the first kit, so callers always receive a valid reference.
    return KITS[0];
}

PlayerFight::Swing PlayerFight::plan_swing(const PlayerKit& kit, int step, bool running, float dash_cooldown,
                                           float rig_reach, float body_height) {
    Swing s;
    const int length = kit.melee_chain;
    const bool opening = step == 0;
    s.dash = kit.sword_dash && opening && running && dash_cooldown <= 0.0f;
    // step is the last swing made, 0 for none: in a chain of three, 0, 1 and 2 give swings 1, 2
    // and 3. The last closes the chain window and so pays the full cooldown.
    s.step = opening ? 1 : std::min(step + 1, length);
    s.chain_window = s.step >= length ? 0.0f : CHAIN_WINDOW;
    s.reach = kit.melee_reach * rig_reach;
    s.height = kit.melee_height * body_height;
    s.damage = kit.melee_damage;
    s.tag = kit.melee_tag;
    if (s.dash) {
        s.tag = "sword_dash";
        s.reach *= SWORD_DASH_REACH;
    } else if (length > 1 && s.step >= length) {
        s.finisher = true;
        s.reach *= CHAIN_FINISHER_REACH;
        s.damage *= CHAIN_FINISHER_DAMAGE;
    }
    s.cooldown = kit.melee_interval * (s.chain_window > 0.0f ? CHAIN_SPEEDUP : 1.0f);
    return s;
}

engine::Vector2 PlayerFight::throw_velocity(const ThrowInput& in) {
    const engine::Vector2 lob{NaphthaPot::THROW_SPEED.x * static_cast<float>(in.facing), NaphthaPot::THROW_SPEED.y};
    const float speed = lob.length();  // about 266.27 px/s
    engine::Vector2 direction;
    float power = 0.0f;
    // A fresh drag overrides aim and hold time.
    if (in.drag_age < POT_DRAG_HOLD && in.drag_direction != engine::Vector2{}) {
        direction = in.drag_direction;
        power = POT_POWER_MIN + (POT_POWER_MAX - POT_POWER_MIN) * std::clamp(in.drag_strength, 0.0f, 1.0f);
    } else {
        direction = in.aim_live ? in.aim : lob.normalized();
        power = POT_POWER_MIN +
            (POT_POWER_MAX - POT_POWER_MIN) * std::clamp((in.hold - POT_TAP_TIME) / POT_CHARGE_TIME, 0.0f, 1.0f);
    }
    return direction * speed * power;
}

// Three shots with a spread of 10 get -10, 0 and 10 degrees.
float PlayerFight::spread_degrees(int i, int n, float spread) {
    return (-1.0f + 2.0f * static_cast<float>(i) / static_cast<float>(std::max(n - 1, 1))) * spread;
}
