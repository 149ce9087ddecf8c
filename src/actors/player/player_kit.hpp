#pragma once
// The hero's two fighting kits, one per rig, and the numbers of its weapons, melee chain,
// sword dash and pot throw. Constant data and pure rules, so the swing and the throw read and
// test apart from the body.
#include <array>
#include <string_view>

#include "engine/core/math.hpp"

struct PlayerKit {
    std::string_view rig;
    float bow_interval;  // s between bow shots
    int arrow_damage;
    float arrow_speed;           // px/s
    std::string_view melee_tag;  // "dagger" or "sagaris"
    float melee_interval;        // s of melee cool-down
    float melee_reach;           // factor on the rig's reach (21 px)
    float melee_height;          // factor on the body height (38 px)
    int melee_damage;
    int melee_chain;  // swings in a chain
    bool sword_dash;  // an opening swing while running is a dash

    // A rig without a row uses the "gordafarid" kit.
    static const PlayerKit& for_rig(std::string_view rig);
};

inline constexpr std::array<PlayerKit, 2> KITS = {{
    {"gordafarid", 0.18f, 1, 372.0f, "dagger", 0.24f, 1.0f, 0.73f, 1, 1, false},
    {"arda", 0.4f, 2, 296.0f, "sagaris", 0.34f, 1.88f, 1.13f, 3, 3, true},
}};

struct PlayerFight {
    static constexpr int RAIN_ARROWS = 2;
    static constexpr float RAIN_SPREAD_DEGREES = 10.0f;
    static constexpr float RAIN_ARROW_SPEED = 430.0f;  // px/s
    static constexpr int RAIN_ARROW_DAMAGE = 1;
    static constexpr int NAPHTHA_PUFFS = 3;
    static constexpr float NAPHTHA_SPREAD_DEGREES = 17.0f;
    static constexpr float NAPHTHA_SPEED = 200.0f;  // px/s
    static constexpr int NAPHTHA_IGNITE_EVERY = 4;  // every 4th burst lights a pool
    static constexpr int NAPHTHA_CENTER_PUFF = 1;
    static constexpr int STARTING_POTS = 2;
    static constexpr float POT_INTERVAL = 0.5f;     // s after a throw
    static constexpr float POT_TAP_TIME = 0.2f;     // s: a hold up to this is a tap
    static constexpr float POT_CHARGE_TIME = 1.1f;  // s beyond the tap time to full power
    static constexpr float POT_POWER_MIN = 0.62f;
    static constexpr float POT_POWER_MAX = 1.28f;
    static constexpr float POT_DRAG_HOLD = 0.2f;  // s a touch drag counts after its update
    static constexpr float DRAG_STALE = 999.0f;   // s: the age of a cleared drag
    static constexpr float CHAIN_WINDOW = 0.75f;  // s
    static constexpr float CHAIN_SPEEDUP = 0.7f;  // cool-down factor while the chain is open
    static constexpr float CHAIN_FINISHER_REACH = 1.35f;
    static constexpr int CHAIN_FINISHER_DAMAGE = 2;
    static constexpr engine::Vector2 FINISHER_SHOVE{210.0f, -120.0f};  // px/s, x by the facing
    static constexpr float SWORD_DASH_SPEED = 292.0f;                  // px/s
    static constexpr float SWORD_DASH_TIME = 0.17f;                    // s
    static constexpr float SWORD_DASH_COOLDOWN = 0.62f;                // s
    static constexpr float SWORD_DASH_REACH = 1.6f;
    static constexpr float RUN_THRESHOLD = 0.2f;     // axis beyond which the hero runs
    static constexpr float COMBO_ANIM_TIME = 0.28f;  // s a combo frame is held
    static constexpr float FIRE_FLASH = 0.15f;       // s of the fire pose
    static constexpr float MELEE_BOX_LIFT = -2.0f;   // px: the box centre above the hero's origin
    static constexpr int MELEE_MAX_TARGETS = 8;

    // One swing of the chain.
    struct Swing {
        int step = 1;               // chain step after the swing
        std::string_view tag;       // the kit's tag, or "sword_dash"
        float reach = 0.0f;         // px, the box's width
        float height = 0.0f;        // px, the box's height
        int damage = 0;             // before the passive's bonus
        float cooldown = 0.0f;      // s of melee cool-down
        float chain_window = 0.0f;  // s left to continue the chain; 0 ends it
        bool dash = false;
        bool finisher = false;
    };
    // The swing that follows chain step `step` (0: none open) for a kit whose rig reaches
    // `rig_reach` px with a body `body_height` px tall; `running` on the floor, and the dash
    // cool-down left.
    static Swing plan_swing(const PlayerKit& kit, int step, bool running, float dash_cooldown, float rig_reach,
                            float body_height);

    // A charged or dragged throw's velocity (px/s). A fresh drag (younger than POT_DRAG_HOLD,
    // not zero) sets direction and power; else the live aim, or the default lob mirrored by the
    // facing, with the power of the hold beyond the tap time.
    struct ThrowInput {
        engine::Vector2 drag_direction;
        float drag_strength = 0.0f;   // 0..1
        float drag_age = DRAG_STALE;  // s
        bool aim_live = false;
        engine::Vector2 aim{1.0f, 0.0f};
        int facing = 1;
        float hold = 0.0f;  // s the button has been held
    };
    static engine::Vector2 throw_velocity(const ThrowInput& in);

    // The offset of the i-th of n shots from the aim, in degrees: evenly from -spread to +spread.
    static float spread_degrees(int i, int n, float spread);
};
