#pragma once
// Loadout: the vocabulary of the hero's weapons and power-ups. Eight kind ids name the same
// thing everywhere (the held weapon, a pickup, a drop, a level map character, a banner, the
// HUD), with the random drop pool, what one pickup gives, each weapon's time between shots
// and each kind's display key. Static, constant data.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "src/lib/weapon_kinds.hpp"

namespace engine {
class Random;
}

class Loadout : public WeaponKinds {
public:
    // What one pickup gives.
    static constexpr int NAPHTHA_AMMO = 200;     // shots
    static constexpr int RAIN_AMMO = 300;        // shots
    static constexpr int SPARA_CHARGES = 3;      // charges, set (not added)
    static constexpr int POTS_PER_PICKUP = 3;    // pots added
    static constexpr int WATERHAMMER_AMMO = 60;  // shots
    static constexpr int GLANDES_AMMO = 120;     // shots
    static constexpr int ENDLESS_AMMO = -1;      // the bow's ammo

    struct Interval {
        std::string_view kind;
        float seconds;
    };
    // Time between shots of each weapon. The hero's bow uses its kit's interval instead.
    static constexpr std::array<Interval, 5> INTERVAL = {{
        {BOW, 0.22f},
        {NAPHTHA, 0.06f},
        {RAIN, 0.07f},
        {WATERHAMMER, 0.5f},
        {GLANDES, 0.16f},
    }};
    static constexpr float DEFAULT_INTERVAL = 0.22f;  // s, for a kind without an entry

    struct DisplayKey {
        std::string_view kind;
        std::string_view key;
    };
    static constexpr std::array<DisplayKey, 8> DISPLAY_KEYS = {{
        {BOW, "GAMEPLAY_WEAPON_BOW"},
        {NAPHTHA, "GAMEPLAY_WEAPON_NAPHTHA"},
        {RAIN, "GAMEPLAY_WEAPON_RAIN"},
        {SPARA, "GAMEPLAY_WEAPON_SPARA"},
        {POTS, "GAMEPLAY_WEAPON_POTS"},
        {WATERHAMMER, "GAMEPLAY_WEAPON_WATERHAMMER"},
        {GLANDES, "GAMEPLAY_WEAPON_GLANDES"},
        {WHISTLE, "GAMEPLAY_WEAPON_WHISTLE"},
    }};

    // The random drop pool. The order matters: a pickup's icon cell is its index here.
    static constexpr std::array<std::string_view, 4> DROPS = {NAPHTHA, RAIN, SPARA, POTS};

    // The kind's time between shots (s); DEFAULT_INTERVAL for a kind without one.
    static float interval_for(std::string_view kind);
    // The translation key of the kind's name; "GAMEPLAY_WEAPON_BOW" for any other id.
    static std::string_view display_key(std::string_view kind);
    // The kind's name in the showing language (its display key translated).
    static std::string display_name(std::string_view kind);
    // The drop a drawn number picks: the number modulo the pool's size. Unsigned, so every
    // draw lands in the pool.
    static std::string_view drop_for(uint32_t drawn) { return DROPS[drawn % DROPS.size()]; }
    // One drop from the dropper's own generator.
    static std::string_view draw_drop(engine::Random& random);
    // The kind's index in DROPS; -1 for a kind outside the pool.
    static int drop_index(std::string_view kind);
};
