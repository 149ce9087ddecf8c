#pragma once
// The rig every person of the game is drawn from: parts (head, torso, robe, arms, legs, held
// weapon) placed from a pose, so one look gives every animation of a character and the frames
// of a strip stay the same figure. Figures face right (+x); the game mirrors them.
#include <array>

#include "tools/art/paint.hpp"

namespace art {

enum class Headgear { NONE, TIARA, FILLET, TURBAN, CAP };
enum class Held { NONE, BOW, BOW_DRAWN, SAGARIS, DAGGER, SCROLL, LUTE, BRUSH, HOOP, SCARF };

// What a person looks like: proportions, materials and gear.
struct Look {
    float scale = 1.0f;  // 1: a hero, 44 px from the soles to the top of the tiara
    Ramp skin, robe, trousers, boots, trim, hair, gear;
    Headgear headgear = Headgear::NONE;
    bool beard = false;
    bool braid = false;         // a long braid swinging behind
    bool quiver = false;        // a quiver of arrows on the back
    float robe_length = 10.0f;  // hem below the hip, px at scale 1
    float robe_flare = 3.0f;    // how far the hem opens past the legs
    float shoulders = 4.5f;     // half-width of the chest
};

// One frame's pose. Angles are radians from straight down (limbs) or from upright (torso);
// positive turns toward the facing. Index 0 is the far limb, 1 the near one.
struct Pose {
    V hip{20.0f, 27.0f};
    float torso = 0.0f;
    float breath = 0.0f;  // px the chest sinks (idle breathing)
    std::array<float, 2> thigh{0.0f, 0.0f};
    std::array<float, 2> shin{0.0f, 0.0f};
    std::array<float, 2> upper{0.0f, 0.0f};
    std::array<float, 2> fore{0.0f, 0.0f};
    float head = 0.0f;  // head tilt
    float braid_swing = 0.0f;
    float hem_swing = 0.0f;  // px the hem trails behind
    std::array<Held, 2> held{Held::NONE, Held::NONE};
    std::array<float, 2> held_angle{0.0f, 0.0f};  // weapon direction, radians from +x (y down)
    float draw = 0.0f;                            // bow draw, 0 (slack) to 1 (full), pulled toward the far hand
    bool arrow_nocked = false;
    bool eyes_closed = false;
    bool outline = true;
};

// Legs of a running stride at `phase` (radians, one cycle per 2 pi): thighs swing by `stride`,
// the knee of the leg coming forward folds by up to `fold`.
void run_legs(Pose& pose, float phase, float stride, float fold);

// Sets the hip's height so that the lower foot rests on ground_y (the first row below the soles).
void stand_on(const Look& look, Pose& pose, float ground_y);

// Draws the person into the sketch.
void draw_figure(Sketch& s, const Look& look, const Pose& pose);

// Ramps used across characters (from the palette; two to four shades each).
namespace ramps {
inline constexpr Ramp SKIN{UiInk::LEATHER, UiInk::SKIN_SHADE, UiInk::SKIN_SHADE, UiInk::ENV_DAWN};
inline constexpr Ramp GOLDWORK{UiInk::LEATHER, UiInk::SAFFRON, UiInk::GOLD, UiInk::GOLD_LIGHT};
inline constexpr Ramp LAPIS{UiInk::INK, UiInk::LAPIS_DEEP, UiInk::LAPIS, UiInk::TURQUOISE};
inline constexpr Ramp TURQ{UiInk::LAPIS_DEEP, UiInk::LAPIS, UiInk::TURQUOISE, UiInk::TURQUOISE};
inline constexpr Ramp CRIMSON{UiInk::INK, UiInk::OXBLOOD, UiInk::CRIMSON, UiInk::FLAME};
inline constexpr Ramp LEATHER{UiInk::INK, UiInk::OXBLOOD, UiInk::LEATHER, UiInk::SKIN_SHADE};
inline constexpr Ramp HAIR{UiInk::VOID, UiInk::INK, UiInk::INK, UiInk::OXBLOOD};
inline constexpr Ramp BONE{UiInk::ASH, UiInk::ASH_LIGHT, UiInk::BONE, UiInk::PARCHMENT};
inline constexpr Ramp PARCH{UiInk::ENV_DAWN, UiInk::ENV_DAWN, UiInk::PARCHMENT, UiInk::FLASH};
inline constexpr Ramp ROBE_DARK{UiInk::VOID, UiInk::VOID, UiInk::ASH_DEEP, UiInk::ASH};
inline constexpr Ramp ROBE_ASH{UiInk::VOID, UiInk::ASH_DEEP, UiInk::ASH, UiInk::ASH_LIGHT};
inline constexpr Ramp OXBLOOD{UiInk::VOID, UiInk::INK, UiInk::OXBLOOD, UiInk::CRIMSON};
inline constexpr Ramp VIOLET{UiInk::VOID, UiInk::ASH_DEEP, UiInk::VIOLET, UiInk::VIOLET};
inline constexpr Ramp GREEN_FIRE{UiInk::TURQUOISE, UiInk::GREEN, UiInk::GREEN, UiInk::BONE};
inline constexpr Ramp STEEL{UiInk::ASH_DEEP, UiInk::ASH, UiInk::ASH_LIGHT, UiInk::BONE};
inline constexpr Ramp MUD{UiInk::LEATHER, UiInk::MUDBRICK, UiInk::ENV_DAWN, UiInk::GOLD_LIGHT};
inline constexpr Ramp FIRE{UiInk::CRIMSON, UiInk::FLAME, UiInk::SAFFRON, UiInk::GOLD_LIGHT};
}  // namespace ramps

// The same ramp one step darker (for the far limbs).
Ramp darker(const Ramp& r);

}  // namespace art
