#pragma once
// RigSpec: the one table of character geometry. For every rig (a kind of character art) the
// sprite frame size, collision boxes, sprite offset, muzzle and hand points, melee reach and
// hover height, in pixels at art scale 1. Actors and props size their shapes and place their
// sprites from it when they enter the mission. Static, constant data.
#include <array>
#include <string_view>

#include "engine/core/math.hpp"

class RigSpec {
public:
    using Vector2 = engine::Vector2;

    struct Row {
        Vector2 frame;   // one frame of the rig's sprite strips (w, h)
        Vector2 body;    // the kinematic body's box, centred on the body's origin
        Vector2 hurt;    // the hit box, centred on the origin of the actor's hitbox area
        float baseline;  // sprite's vertical offset from the origin (negative raises it)
        Vector2 muzzle;  // x: distance along the aim; y: height offset from the origin
        Vector2 hand;    // throw or hold point; x is mirrored by the facing
        float reach;     // base melee reach
        float hover;     // height above the floor at which a floating rig rests
    };

    static constexpr float SCALE = 1.0f;            // art scale; every value is read times this
    static constexpr float HEADROOM_MARGIN = 2.0f;  // px
    static constexpr float SPAWN_MARGIN = 3.0f;     // px

    //                          frame       body        hurt     baseline  muzzle      hand      reach hover
    static constexpr Row HERO = {{44, 48}, {16, 38}, {14, 36}, -3, {16, -4}, {8, -10}, 21, 0};
    static constexpr Row ACOLYTE = {{33, 53}, {18, 33}, {18, 33}, -8, {0, -13}, {0, -13}, 16, 20};
    static constexpr Row CASTER = {{43, 63}, {23, 43}, {23, 43}, -10, {0, -13}, {0, -13}, 18, 28};
    static constexpr Row SEALBEARER = {{43, 50}, {20, 44}, {38, 48}, -3, {0, -18}, {10, -18}, 25, 0};
    static constexpr Row WARDEN = {{58, 76}, {38, 70}, {53, 90}, -1, {0, -33}, {18, -33}, 43, 0};
    static constexpr Row HOLLOWED = {{44, 48}, {16, 38}, {20, 40}, -3, {14, -4}, {8, -10}, 19, 0};
    static constexpr Row CIVILIAN = {{24, 32}, {14, 30}, {26, 40}, -18, {0, -20}, {6, -20}, 14, 0};
    static constexpr Row SHEPHERD = {{38, 26}, {45, 26}, {38, 26}, 2, {25, -16}, {25, -16}, 38, 0};
    static constexpr Row ZHIYAN = {{44, 30}, {52, 30}, {44, 30}, 2, {29, -18}, {29, -18}, 44, 0};

    struct Spec {
        std::string_view rig;
        const Row* row;
    };
    // Rig keys to rows; a key outside the map reads HERO. The assassin draws the acolyte rig;
    // caged and jailed captives the civilian rig.
    // clang-format off
    static constexpr std::array<Spec, 11> SPECS = {{
        {"hero", &HERO}, {"gordafarid", &HERO}, {"arda", &HERO}, {"acolyte", &ACOLYTE},
        {"caster", &CASTER}, {"sealbearer", &SEALBEARER}, {"warden", &WARDEN}, {"hollowed", &HOLLOWED},
        {"civilian", &CIVILIAN}, {"shepherd", &SHEPHERD}, {"zhiyan", &ZHIYAN},
    }};
    // clang-format on

    // The rig's row, unscaled; HERO for a rig outside SPECS.
    static const Row& of(std::string_view rig);

    // The row's values times SCALE (px).
    static Vector2 frame(std::string_view rig) { return of(rig).frame * SCALE; }
    static Vector2 body(std::string_view rig) { return of(rig).body * SCALE; }
    static Vector2 hurt(std::string_view rig) { return of(rig).hurt * SCALE; }
    static float baseline(std::string_view rig) { return of(rig).baseline * SCALE; }
    static Vector2 muzzle(std::string_view rig) { return of(rig).muzzle * SCALE; }
    static Vector2 hand(std::string_view rig) { return of(rig).hand * SCALE; }
    static float reach(std::string_view rig) { return of(rig).reach * SCALE; }
    static float hover(std::string_view rig) { return of(rig).hover * SCALE; }

    // From the body's origin down to its feet: half the body height.
    static float feet(std::string_view rig) { return body(rig).y * 0.5f; }
    // How far above a floor point a body's origin is placed.
    static float spawn_lift(std::string_view rig) { return feet(rig) + SPAWN_MARGIN * SCALE; }
    // Headroom a standing rig needs.
    static float clearance(std::string_view rig) { return body(rig).y + HEADROOM_MARGIN * SCALE; }
    // The scale given to sprites and drawn art.
    static float art_scale() { return SCALE; }
};
