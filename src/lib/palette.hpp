#pragma once
// The game's one colour table: 24 named colours. Every screen, icon, particle, light and drawn shape
// takes its colours from here; actors, weapons, props and effects include this and nothing of the UI.
#include <array>
#include <string_view>

#include "engine/core/math.hpp"

struct Palette {
    using Color = engine::Color;

    // The palette: 24 opaque colours, given by their 8-bit components.
    static constexpr Color INK = Color::rgba8(20, 12, 16);  // panel fill; text and icon outlines
    static constexpr Color OXBLOOD = Color::rgba8(74, 27, 33);
    static constexpr Color CRIMSON = Color::rgba8(140, 43, 46);
    static constexpr Color FLAME = Color::rgba8(196, 71, 47);
    static constexpr Color SAFFRON = Color::rgba8(232, 139, 52);
    static constexpr Color GOLD = Color::rgba8(243, 195, 85);  // panel border, headings, values
    static constexpr Color GOLD_LIGHT = Color::rgba8(251, 235, 180);
    static constexpr Color LEATHER = Color::rgba8(107, 69, 38);
    static constexpr Color LAPIS_DEEP = Color::rgba8(22, 48, 94);
    static constexpr Color LAPIS = Color::rgba8(39, 87, 158);
    static constexpr Color TURQUOISE = Color::rgba8(46, 143, 148);
    static constexpr Color VOID = Color::rgba8(16, 16, 24);  // the darkest colour
    static constexpr Color ASH_DEEP = Color::rgba8(41, 39, 58);
    static constexpr Color ASH = Color::rgba8(98, 92, 120);
    static constexpr Color ASH_LIGHT = Color::rgba8(141, 138, 160);
    static constexpr Color BONE = Color::rgba8(233, 232, 238);
    static constexpr Color VIOLET = Color::rgba8(122, 62, 158);
    static constexpr Color GREEN = Color::rgba8(63, 163, 77);
    static constexpr Color ENV_PREDAWN = Color::rgba8(28, 34, 48);
    static constexpr Color MUDBRICK = Color::rgba8(110, 96, 69);
    static constexpr Color ENV_DAWN = Color::rgba8(169, 138, 120);
    static constexpr Color SKIN_SHADE = Color::rgba8(168, 116, 69);
    static constexpr Color PARCHMENT = Color::rgba8(247, 242, 226);  // default text colour
    static constexpr Color FLASH = Color::rgba8(255, 255, 255);

    struct Named {
        std::string_view name;
        Color colour;
    };
    // The whole table by name, in the order above (tools and tests walk it).
    // clang-format off
    static constexpr std::array<Named, 24> PALETTE = {{
        {"INK", INK}, {"OXBLOOD", OXBLOOD}, {"CRIMSON", CRIMSON}, {"FLAME", FLAME},
        {"SAFFRON", SAFFRON}, {"GOLD", GOLD}, {"GOLD_LIGHT", GOLD_LIGHT}, {"LEATHER", LEATHER},
        {"LAPIS_DEEP", LAPIS_DEEP}, {"LAPIS", LAPIS}, {"TURQUOISE", TURQUOISE}, {"VOID", VOID},
        {"ASH_DEEP", ASH_DEEP}, {"ASH", ASH}, {"ASH_LIGHT", ASH_LIGHT}, {"BONE", BONE},
        {"VIOLET", VIOLET}, {"GREEN", GREEN}, {"ENV_PREDAWN", ENV_PREDAWN}, {"MUDBRICK", MUDBRICK},
        {"ENV_DAWN", ENV_DAWN}, {"SKIN_SHADE", SKIN_SHADE}, {"PARCHMENT", PARCHMENT}, {"FLASH", FLASH},
    }};
    // clang-format on

    // Dark to light; `to_ash` maps a pixel's brightness onto it.
    static constexpr std::array<Color, 5> ASH_RAMP = {VOID, ASH_DEEP, ASH, ASH_LIGHT, BONE};
};
