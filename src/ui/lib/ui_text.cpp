/*
 * Makes labels, gives them translated or raw text and sizes them to it. Each label is built as a
 * UiLabel that carries the size it was made with, and fit_width starts again from that number on
 * each call, so repeated fitting does not drift smaller. Labels made with `display` also go into
 * one static list, which sheds its dead entries before it is extended, counted or refaced.
 */
#include "src/ui/lib/ui_text.hpp"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/object.hpp"
#include "engine/core/os.hpp"
#include "engine/text/font.hpp"
#include "engine/text/label.hpp"
#include "engine/text/translation_server.hpp"

namespace {

// A factory label: the size it was made with rides along, so fitting always starts from it.
class UiLabel : public engine::Label {
public:
    explicit UiLabel(int preferred) : engine::Label("UiLabel"), _preferred(preferred) {}
    int preferred() const { return _preferred; }

private:
    int _preferred;
};

// Built on the first call, so it does not depend on the order in which statics of different files
// are set up. The parent node owns each label; a ref here gives null once its label is gone.
std::vector<engine::Ref<engine::Label>>& display_labels() {
    static std::vector<engine::Ref<engine::Label>> labels;
    return labels;
}

void drop_freed() {
    auto& labels = display_labels();
    labels.erase(std::remove_if(labels.begin(), labels.end(), [](const auto& r) { return r.get() == nullptr; }),
                 labels.end());
}

}  // namespace

engine::Label* UiText::label(engine::Node* parent, int size, engine::Color color, bool outlined, bool display) {
    auto made = std::make_unique<UiLabel>(size);
    engine::Label* l = made.get();
    if (display) {
        drop_freed();
        display_labels().emplace_back(l);
        l->set_font(UiI18n::display_face());
    }
    l->set_mouse_filter(engine::MouseFilter::IGNORE);
    l->set_vertical_alignment(engine::VAlign::CENTER);
    l->set_clip_text(false);
    l->set_font_size(static_cast<float>(size));
    l->set_color(color);
    if (outlined)
        l->set_outline(OUTLINE, UiInk::INK);
    else
        l->set_shadow({1.0f, 1.0f}, UiInk::INK);
    assert(parent && "a label needs a parent to own it");
    // The raw pointer was taken before this move, which leaves `made` empty. From here on the
    // parent owns the label and callers must not delete it.
    parent->add_child(std::move(made));
    return l;
}

void UiText::key(engine::Label* label, std::string_view translation_key) {
    label->set_key(std::string(translation_key));
    // Measured after the new text is in, since the width follows from it; the height stays as the
    // layout code left it.
    label->set_size({label->natural_size().x, label->size().y});
    warn_if_missing(translation_key);
}

void UiText::raw(engine::Label* label, std::string_view text) {
    label->set_text(localize_digits(text));
    label->set_size({label->natural_size().x, label->size().y});
}

std::string UiText::localize_digits(std::string_view text) {
    if (!UiI18n::is_rtl()) return std::string(text);
    std::string out;
    // A Persian digit takes two bytes in UTF-8, so "2024" grows from 4 to 8 bytes: twice the
    // length is enough even for text made of digits alone.
    out.reserve(text.size() * 2);
    // Going byte by byte is correct for UTF-8, because the bytes of a multi-byte character are all
    // 0x80 or above and cannot match '0' to '9'.
    for (char c : text) {
        if (c >= '0' && c <= '9')
            out += PERSIAN_DIGITS[static_cast<size_t>(c - '0')];
        else
            out += c;
    }
    return out;
}

void UiText::warn_if_missing(std::string_view translation_key) {
    if (!engine::Os::is_debug_build() || translation_key.empty()) return;
    if (translation_key.find('_') == std::string_view::npos) return;
    for (char c : translation_key)
        if (c >= 'a' && c <= 'z') return;
    engine::TranslationServer& server = engine::TranslationServer::instance();
    // Getting the key itself back counts as missing. "UI_ROUTE_OPEN" reaches this test; "OK" has
    // no underscore and "Wave_1" has lower case, so both are taken for plain text.
    if (server.translate(translation_key) != translation_key) return;
    engine::Log::error(
        engine::strfmt("i18n: no translation for '%s' in locale '%s'", std::string(translation_key), server.locale()));
}

void UiText::fit(engine::Label* label, engine::Vector2 position, float height) {
    label->set_position(position);
    label->set_size({label->natural_size().x, height});
}

int UiText::preferred_size(const engine::Label* label) {
    if (const auto* ui = dynamic_cast<const UiLabel*>(label)) return ui->preferred();
    return static_cast<int>(std::lround(label->font_size()));
}

int UiText::fit_width(engine::Label* label, float max_width, int min_size) {
    const int preferred = preferred_size(label);
    // Never above the preferred size: preferred 12 with min_size 8 gives 8, but preferred 6 gives
    // 6, and then the loop below does not run.
    const int floor = std::min(preferred, std::max(1, min_size));
    int size = preferred;
    // Undo what an earlier fit left behind before measuring, so the result depends only on the
    // present text and room.
    label->set_clip_text(false);
    label->set_font_size(static_cast<float>(size));
    while (size > floor && label->natural_size().x > max_width) label->set_font_size(static_cast<float>(--size));
    const float natural = label->natural_size().x;
    label->set_clip_text(natural > max_width);
    label->set_size({std::min(natural, max_width), label->size().y});
    return size;
}

int UiText::fit_centered(engine::Label* label, engine::Vector2 box, int min_size) {
    const int size = fit_width(label, box.x, min_size);
    // fit_width keeps the old height, so the box's height is set after it and before the position
    // is worked out. A 9 px label in a 20 px box lands at x = 6, from 5.5 rounded.
    label->set_size({label->size().x, box.y});
    label->set_position({std::round((box.x - label->size().x) / 2.0f), std::round((box.y - label->size().y) / 2.0f)});
    return size;
}

void UiText::tint(engine::Label* label, engine::Color colour) { label->set_color(colour); }

float UiText::width(const engine::Label* label) { return label->natural_size().x; }

float UiText::line_height(float size) {
    std::shared_ptr<engine::Font> body = UiI18n::font();
    if (!body) return 1.35f * size;
    return static_cast<float>(body->metrics(engine::Font::raster_size(size, 1.0f)).line_height);
}

float UiText::text_height(const engine::Label* label) {
    return std::max(line_height(label->font_size()), label->natural_size().y);
}

void UiText::reface_display() {
    drop_freed();
    std::shared_ptr<engine::Font> face = UiI18n::display_face();
    for (const auto& ref : display_labels())
        if (engine::Label* l = ref.get()) l->set_font(face);
}

size_t UiText::display_label_count() {
    drop_freed();
    return display_labels().size();
}
