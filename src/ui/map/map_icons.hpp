#pragma once
// MapIcons: the campaign map's pixel art painted in code: the node marks by type and state,
// the rings about the current and the cursor node, and the small glyphs of the map's chrome
// and of the route card. Every call paints a new image in the palette of UiInk (nothing is
// cached). Static, without state.
#include <string_view>

#include "engine/core/math.hpp"
#include "engine/render/image.hpp"

class MapIcons {
public:
    using Image = engine::Image;
    using Vector2 = engine::Vector2;

    static constexpr int NODE_R = 6;   // px, story nodes
    static constexpr int OPT_R = 4;    // px, optional nodes
    static constexpr int BOSS_R = 10;  // px, boss nodes

    // Node marks; r is the radius of the ring or disc.
    static Image node_locked(int r = NODE_R);                                   // 2r+5 by 2r+9
    static Image node_available(int r = NODE_R, int frame = 0);                 // 2r+11 by 2r+5
    static Image node_optional(int r = OPT_R, int frame = 0);                   // 2r+5 by 2r+11
    static Image node_cleared(int r = NODE_R, float lift = 1.0f);               // 2r+10 by 2r+11; lift 0..1
    static Image node_boss(int r = BOSS_R, std::string_view state = "locked");  // 2r+5 square
    // The point of a mark's image that is placed on the node's world position.
    static Vector2 mark_anchor(std::string_view visual_state, std::string_view node_type, int r);

    // Rings about the current node and the cursor node; t is the pulse phase 0..1.
    static Image farr_ring(float base, float t);
    static Image cursor_brackets(float base, float t);

    // Glyphs.
    static Image beat_icon(std::string_view kind);  // 11 by 11
    static Image jail_pip(bool freed);              // 8 by 10
    static Image stone_pip();                       // 7 by 7
    static Image daric_coin();                      // 9 by 9
    static Image gear_glyph();                      // 13 by 13
    static Image page_glyph();                      // 8 by 9

    // A right-pointing pennant of nested stepped triangles, each of size n being n px long and
    // 2n - 1 px high, their bases at (x, y), painted in the order given.
    static void pennant(Image& image, int x, int y, std::initializer_list<int> sizes,
                        std::initializer_list<engine::Color> colours);
};
