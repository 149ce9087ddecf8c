#pragma once
// UiIcons: the small pictures of the interface, painted in code with UiInk's primitives and
// palette: weapon and pot icons, pips and pip bars, column portraits and hero cards, the rank
// seal, and the touch and aiming marks. Every operation makes a new image (and the *_texture
// forms a texture of it); callers keep what they need. Static, without state.
#include <memory>
#include <string_view>

#include "engine/core/math.hpp"
#include "engine/render/image.hpp"
#include "src/ui/lib/ui_ink.hpp"

namespace engine {
class Texture;
}

class UiIcons {
public:
    using Color = engine::Color;
    using Image = engine::Image;
    using Vector2 = engine::Vector2;
    using Vector2i = engine::Vector2i;

    static constexpr Vector2i PIP_CELL{4, 7};                       // px, a cell of a pip bar
    static constexpr Vector2i POT_SIZE{7, 9};                       // px
    static constexpr Vector2i PORTRAIT_SIZE{14, 15};                // px, a column portrait
    static constexpr engine::Rect2 HEAD_REGION{{13, 1}, {12, 13}};  // of a hero's first idle frame
    static constexpr const char* IDLE_STRIP = "assets/sprites/heroes/%s_idle_2.png";
    static constexpr int CARD_MARGIN_X = 5;  // px left and right of a hero card's frame
    static constexpr int CARD_MARGIN_TOP = 10;
    static constexpr int CARD_FOOT = 4;
    static constexpr Vector2i CARD_HEAD{19, 7};  // the head's centre within the frame
    static constexpr int AIM_SECTORS = 8;        // of 45 degrees each

    // A picture from rows of characters, one per pixel: a key of the map table paints its
    // palette colour, anything else ("." in the maps) stays transparent. As wide as the
    // longest row.
    static Image from_map(std::initializer_list<std::string_view> rows);

    // Icons from character maps.
    static Image weapon_icon(std::string_view kind);  // bow for every kind without its own map
    static Image pot_icon();
    static Image endless();

    // Pips and bars.
    static Image shield_pip(bool lit);
    // max(total, 1) cells, cell i at x = i * (cell.x + 1); the first `filled` in on_color.
    static Image pip_bar(int filled, int total, Color on_color = UiInk::GOLD, Color off_color = UiInk::ASH_DEEP,
                         Vector2i cell = PIP_CELL);
    static Image boss_pip_bar(int filled, int total, Vector2i cell = PIP_CELL);

    // Portraits and cards.
    static Image column_portrait(std::string_view member_id, std::string_view rig, bool alive);
    static Vector2i card_size();
    static Image hero_card(std::string_view rig, bool chosen, int frame = 0);

    // Seal and aiming.
    static Image rank_seal(std::string_view letter, int radius = 17);
    // The nearest of the 8 sectors of a direction (0 right, 2 down, 4 left, 6 up); 0 for zero.
    static int sector_of(Vector2 direction);
    static Vector2 sector_dir(int index);
    static Image aim_ring(int lit, int radius = 26);
    static Image aim_nub(int radius = 4);
    static Image reticle(Vector2 direction);
    static Image edge_gradient(int depth, bool horizontal, Color color);

    // Touch marks.
    static Image sling_mark(int radius = 9);
    static Image joypad_hint(int radius = 24);
    static Image run_pad_base(int radius = 26);
    static Image button_ghost(int radius);
    static Image thumb_button(int radius, Color color);
    static Image grenade_button(int radius, bool pressed);
    static Image pause_button(int size);

    static std::shared_ptr<engine::Texture> texture(Image image) { return UiInk::texture(std::move(image)); }
};
