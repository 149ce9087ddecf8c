#pragma once
// MetaIcons: the small pictures of the meta screens, painted in code in UiInk's palette: the
// upgrade tree's node badges and hero silhouettes, the robes' rarity gems and kind icons, and
// the civilians' portraits (cut from their idle strips; the shepherd is his drawn dog). Every
// call paints a new image; nothing is cached. Static, without state.
#include <memory>
#include <string_view>

#include "engine/core/math.hpp"
#include "engine/render/image.hpp"

namespace engine {
class Texture;
}

class MetaIcons {
public:
    using Image = engine::Image;

    static constexpr int NODE_R = 6;      // px, badge radius of tree slots 1 to 9
    static constexpr int CAPSTONE_R = 8;  // px, the capstone's, slot 10
    static constexpr const char* RARITY_CAMP = "camp";
    static constexpr const char* RARITY_HONORED = "honored";
    static constexpr const char* RARITY_ROYAL = "royal";
    static constexpr const char* KIND_TRAIL = "trail";
    static constexpr const char* KIND_HUD_THEME = "hud_theme";
    static constexpr const char* KIND_FLAG = "flag";
    static constexpr const char* KIND_TITLE_FRAME = "title_frame";
    static constexpr const char* KIND_HERO_SKIN = "hero_skin";
    static constexpr const char* KIND_COMPANION_SKIN = "companion_skin";
    static constexpr const char* CIVILIAN_STRIP = "assets/sprites/civilians/%s_idle_2.png";
    static constexpr int SHEPHERD_SIDE = 16;  // px, drawn at this size, then doubled

    // A tree slot's badge by state ("owned", "affordable", "open", "locked_tier"; anything else
    // is the chain link of a missing prerequisite); side 2 * ceil(r) + 3.
    static Image node_badge(std::string_view state, bool capstone = false);
    // The tree's backdrops: Gordafarid's quiver and Arda's blade rack, at the given size.
    static Image quiver_silhouette(engine::Vector2i size);
    static Image blade_rack_silhouette(engine::Vector2i size);
    // A robe's rarity gem, side 2 * radius + 3; a rarity other than royal and honored is camp.
    static Image rarity_gem(std::string_view rarity, int radius = 6);
    // 10 x 10; a kind of its own for each of the six, else a small gold square.
    static Image cosmetic_kind_icon(std::string_view kind);
    // The shepherd's dog facing right, drawn on 16 x 16 and doubled to 32 x 32.
    static Image shepherd_icon(int size = SHEPHERD_SIDE);
    // The first frame of the civilian's idle strip; the shepherd icon for "shepherd", for a
    // craft whose strip is missing or unreadable, and for one that is not a plain word.
    static Image civilian_image(std::string_view craft);
    static std::shared_ptr<engine::Texture> civilian_texture(std::string_view craft);
    // Lower-case letters, digits and "_" only, and not empty: a craft that may name a file.
    static bool is_safe_craft(std::string_view craft);
};
