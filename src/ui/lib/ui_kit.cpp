/*
 * Builds panels and pictures under a parent node and wraps small text and alpha chores. The
 * picture overload that takes an image goes through the plain one and then set_picture, so pointer
 * handling and sizing are each decided in a single place. No state is kept here.
 */
#include "src/ui/lib/ui_kit.hpp"

#include <cctype>
#include <cmath>
#include <memory>
#include <utility>

#include "engine/core/canvas_item.hpp"
#include "engine/text/translation_server.hpp"
#include "engine/ui/panel.hpp"
#include "src/ui/lib/ui_ink.hpp"

std::string UiKit::tr(std::string_view key) { return engine::TranslationServer::instance().translate(key); }

std::string UiKit::upper(std::string_view text) {
    std::string out(text);
    // A byte of 0x80 or above may be a negative char, which toupper must not be given, so it
    // passes through unsigned char first.
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

void UiKit::set_alpha(engine::CanvasItem* item, float alpha) { item->set_modulate(item->modulate().with_alpha(alpha)); }

engine::Panel* UiKit::panel(engine::Node* parent, std::string name, const engine::StyleBoxFlat& style) {
    auto* p = parent->make_child<engine::Panel>(std::move(name));
    p->set_style(style);
    return p;
}

engine::TextureRect* UiKit::picture(engine::Node* parent, std::string name) {
    auto* rect = parent->make_child<engine::TextureRect>(std::move(name));
    rect->set_mouse_filter(engine::MouseFilter::IGNORE);
    rect->set_stretch_mode(engine::StretchMode::SCALE);
    return rect;
}

engine::TextureRect* UiKit::picture(engine::Node* parent, std::string name, engine::Image image,
                                    engine::StretchMode mode, float scale) {
    engine::TextureRect* rect = picture(parent, std::move(name));
    rect->set_stretch_mode(mode);
    set_picture(rect, std::move(image), scale);
    return rect;
}

void UiKit::set_picture(engine::TextureRect* rect, engine::Image image, float scale) {
    // Measured before the image is moved away below. A 15 px side at scale 1.5 gives 22.5 and
    // rounds to 23.
    const engine::Vector2 size(std::round(static_cast<float>(image.width()) * scale),
                               std::round(static_cast<float>(image.height()) * scale));
    rect->set_texture(UiInk::texture(std::move(image)));
    rect->set_size(size);
}
