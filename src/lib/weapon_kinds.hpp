#pragma once
// The eight ids of the hero's weapons and power-ups: one name for the same thing everywhere (the
// held weapon, a pickup, a drop, a level map character, a banner, the HUD, a sound cue). Loadout
// holds the rest of the weapons' vocabulary and takes these names from here.
#include <string_view>

struct WeaponKinds {
    static constexpr std::string_view BOW = "bow";                  // the endless default; never a pickup
    static constexpr std::string_view NAPHTHA = "naphtha";          // flame spray
    static constexpr std::string_view RAIN = "rain";                // two-arrow spread
    static constexpr std::string_view SPARA = "spara";              // frontal shield charges
    static constexpr std::string_view POTS = "pots";                // throwing naphtha pots
    static constexpr std::string_view WATERHAMMER = "waterhammer";  // water blast that shoves
    static constexpr std::string_view GLANDES = "glandes";          // sling stones that ricochet
    static constexpr std::string_view WHISTLE = "whistle";          // calls the shepherd's dog
};
