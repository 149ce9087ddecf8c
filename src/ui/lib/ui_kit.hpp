#pragma once
// UiKit: the small helpers every screen would otherwise write for itself: a translation by key,
// a text in upper case, an item's alpha, a styled panel, and a picture that lets the pointer
// through to what it sits on. Static, without state; game thread only.
#include <string>
#include <string_view>

#include "engine/render/image.hpp"
#include "engine/ui/texture_rect.hpp"

namespace engine {
class CanvasItem;
class Node;
class Panel;
struct StyleBoxFlat;
}  // namespace engine

class UiKit {
public:
    // The current locale's text of `key`; the key itself when no catalogue has it.
    static std::string tr(std::string_view key);
    // ASCII letters in upper case, every other byte as it is (for keys built from ids:
    // "UI_KHALAT_RARITY_" + upper("royal")).
    static std::string upper(std::string_view text);
    // Sets the alpha of the item's modulate and keeps its colour channels.
    static void set_alpha(engine::CanvasItem* item, float alpha);

    // A panel named `name` under `parent`, wearing `style`.
    static engine::Panel* panel(engine::Node* parent, std::string name, const engine::StyleBoxFlat& style);
    // A picture named `name` under `parent` that ignores the pointer, stretched over its box,
    // with no texture yet (the screen sets texture and box later).
    static engine::TextureRect* picture(engine::Node* parent, std::string name);
    // The same showing `image` in a box of the image's size times `scale` (rounded, px), drawn
    // by `mode` (which matters only once the box is given another size).
    static engine::TextureRect* picture(engine::Node* parent, std::string name, engine::Image image,
                                        engine::StretchMode mode = engine::StretchMode::SCALE, float scale = 1.0f);
    // Shows `image` in `rect` and gives the box the image's size times `scale` (rounded, px);
    // the position stays.
    static void set_picture(engine::TextureRect* rect, engine::Image image, float scale = 1.0f);
};
