/*
 * Lays a fixed column of labels, a picture and a divider down the screen, then waits for a press.
 * build() creates the nodes once and records them top to bottom in _layout; relayout() walks that
 * list to place them, so creation order is screen order. _process() advances _time, which decides
 * through is_locked() whether _input() may act on a press. The timed skip and the press both end
 * in continue_on(), where _continued lets the scene change happen once.
 */
#include "src/ui/warning/warning_screen.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/input_event.hpp"
#include "engine/core/os.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/io/paths.hpp"
#include "engine/render/texture.hpp"
#include "engine/text/label.hpp"
#include "engine/text/text_template.hpp"
#include "engine/text/translation_server.hpp"
#include "engine/ui/color_rect.hpp"
#include "engine/ui/texture_rect.hpp"
#include "src/ui/front_road.hpp"
#include "src/ui/lib/pixel_font.hpp"
#include "src/ui/lib/ui_i18n.hpp"
#include "src/ui/lib/ui_ink.hpp"
#include "src/ui/lib/ui_layout.hpp"
#include "src/ui/lib/ui_settings.hpp"
#include "src/ui/lib/ui_text.hpp"

namespace {

using engine::Color;

// The order inside the tables is the order on screen, and `size` decides the height a row takes as
// well as its letters.
struct TextRow {
    WarningScreen::Language language;
    const char* key;
    int size;
    Color colour;
};
// Rows 1-2 and 4-7 in Persian, 9-13 in English; the image stands after the second row and
// the divider after the seventh.
constexpr TextRow PERSIAN_ROWS_BEFORE_IMAGE[] = {
    {WarningScreen::PERSIAN, "UI_WARN_FREE", UiI18n::SIZE_HEAD, UiInk::PARCHMENT},
    {WarningScreen::PERSIAN, "UI_WARN_SOURCE", UiI18n::SIZE_HEAD, UiInk::GOLD_LIGHT},
};
constexpr TextRow PERSIAN_ROWS_AFTER_IMAGE[] = {
    {WarningScreen::PERSIAN, "UI_WARN_ELSEWHERE", UiI18n::SIZE_HEAD, UiInk::CRIMSON},
    {WarningScreen::PERSIAN, "UI_WARN_VERIFY", UiI18n::SIZE_HEAD, UiInk::CRIMSON},
    {WarningScreen::PERSIAN, "UI_WARN_REGIME", UiI18n::SIZE_HEAD, UiInk::PARCHMENT},
    {WarningScreen::PERSIAN, "UI_WARN_CHECKSUM", UiI18n::SIZE_BODY, UiInk::ENV_DAWN},
};
// The same keys as the Persian rows except UI_WARN_SOURCE, so this block has five rows against
// six.
constexpr TextRow ENGLISH_ROWS[] = {
    {WarningScreen::ENGLISH, "UI_WARN_FREE", UiI18n::SIZE_BODY, UiInk::PARCHMENT},
    {WarningScreen::ENGLISH, "UI_WARN_ELSEWHERE", UiI18n::SIZE_BODY, UiInk::CRIMSON},
    {WarningScreen::ENGLISH, "UI_WARN_VERIFY", UiI18n::SIZE_BODY, UiInk::CRIMSON},
    {WarningScreen::ENGLISH, "UI_WARN_REGIME", UiI18n::SIZE_BODY, UiInk::PARCHMENT},
    {WarningScreen::ENGLISH, "UI_WARN_CHECKSUM", UiI18n::SIZE_BODY, UiInk::ENV_DAWN},
};
constexpr const char* CONTINUE_KEY = "UI_WARN_CONTINUE";
constexpr const char* PROMPT_TEMPLATE = "%s  \u00B7  %s";

constexpr int MARK_SIZE = 21;  // px, the code-drawn public-domain mark

// The public-domain mark drawn in code when the packaged picture is absent: a gold ring
// around "PD" in the kit's pixel letters.
std::shared_ptr<engine::Texture> drawn_domain_mark() {
    engine::Image image = UiInk::new_image(MARK_SIZE, MARK_SIZE);
    // Half of 21 is 10.5, used as both centre and radius, so the disc reaches the picture's edges.
    const float c = MARK_SIZE * 0.5f;
    UiInk::disc(image, c, c, c, UiInk::INK);
    UiInk::ring(image, c, c, c, 2.0f, UiInk::GOLD);
    const engine::Vector2i text = PixelFont::measure("PD");
    PixelFont::paint(image, "PD", (MARK_SIZE - text.x) / 2, (MARK_SIZE - text.y) / 2, UiInk::GOLD_LIGHT);
    return UiInk::texture(std::move(image));
}

}  // namespace

WarningScreen::WarningScreen() : engine::Control("warning") { set_mouse_filter(engine::MouseFilter::IGNORE); }

std::string WarningScreen::notice_text(Language language, std::string_view key) {
    // The enum value is the index into CATALOGUES, so the two must keep the same order.
    const std::string path = engine::Paths::data_path(CATALOGUES[size_t(language)]);
    std::optional<std::string> text = engine::TranslationServer::instance().message_in_file(path, key);
    if (!text || text->empty()) return std::string(key);
    return *text;
}

void WarningScreen::_ready() {
    UiSettings::ensure_loaded();
    UiI18n::boot(this);
    tree()->quit_on_go_back = true;
    const auto& args = engine::Os::user_args();
    _qa_skip = std::find(args.begin(), args.end(), QA_SKIP_ARG) != args.end();
    build();
    // Comes after build(), because relayout() uses _prompt, which is null until then.
    UiLayout::follow(
        this, [this] { relayout(); }, "warning");
}

void WarningScreen::build() {
    FrontRoad::backdrop(this);
    // Puts each label in both _rows and _layout. The prefix keeps the names of the two languages
    // apart, as in Fa_UI_WARN_FREE and En_UI_WARN_FREE.
    auto add_text = [this](const TextRow& row) {
        engine::Label* label = UiText::label(this, row.size, row.colour);
        label->set_name(std::string(row.language == PERSIAN ? "Fa_" : "En_") + row.key);
        UiText::raw(label, notice_text(row.language, row.key));
        _rows.push_back(label);
        _layout.push_back({label, row.size >= UiI18n::SIZE_HEAD ? Row::TEXT_HEAD : Row::TEXT_BODY});
    };
    for (const TextRow& row : PERSIAN_ROWS_BEFORE_IMAGE) add_text(row);
    auto* image = make_child<engine::TextureRect>("PubDomain");
    image->set_mouse_filter(engine::MouseFilter::IGNORE);
    image->set_stretch_mode(engine::StretchMode::KEEP);
    auto texture = FrontRoad::optional_texture(PUB_DOMAIN_IMAGE);
    image->set_texture(texture ? texture : drawn_domain_mark());
    // relayout() reads this size back to place the picture; without a texture it is zero and the
    // row takes just its two gaps.
    image->set_size(image->texture() ? image->texture()->size() : engine::Vector2{});
    _layout.push_back({image, Row::IMAGE});
    for (const TextRow& row : PERSIAN_ROWS_AFTER_IMAGE) add_text(row);
    auto* divider = make_child<engine::ColorRect>(UiInk::GOLD);
    divider->set_name("Divider");
    divider->set_mouse_filter(engine::MouseFilter::IGNORE);
    divider->set_size({float(DIVIDER_W), 1.0f});
    _layout.push_back({divider, Row::DIVIDER});
    for (const TextRow& row : ENGLISH_ROWS) add_text(row);

    // Kept out of _rows and _layout: relayout() puts it at the fixed PROMPT_Y, however tall the
    // notice grows.
    _prompt = UiText::label(this, UiI18n::SIZE_BODY, UiInk::LEATHER);
    _prompt->set_name("Prompt");
    UiText::raw(_prompt,
                engine::fill_template(PROMPT_TEMPLATE,
                                      {notice_text(PERSIAN, CONTINUE_KEY), notice_text(ENGLISH, CONTINUE_KEY)}));
}

// Runs y down the column, each row adding the height it takes. Two head rows at 10 and 30 leave y
// at 50, the picture goes at 54, and with the 21 px drawn mark the next row starts at 79.
void WarningScreen::relayout() {
    set_position({0, 0});
    set_size(UiLayout::size(this));
    auto centre = [this](engine::Control* item, float top, float width, float height) {
        item->set_size({width, height});
        item->set_position({UiLayout::centred_x(this, width), std::round(top)});
    };
    float y = FA_TOP;
    for (const Row& row : _layout) {
        switch (row.kind) {
            case Row::TEXT_HEAD:
            case Row::TEXT_BODY: {
                // The cast holds because build() gives the TEXT kinds to labels alone.
                auto* label = static_cast<engine::Label*>(row.item);
                const float take = row.kind == Row::TEXT_HEAD ? LINE_HEAD : LINE_BODY;
                centre(label, y, std::ceil(UiText::width(label)), take);
                y += take;
                break;
            }
            case Row::IMAGE: {
                y += DOMAIN_GAP;
                const engine::Vector2 size = row.item->size();
                centre(row.item, y, size.x, size.y);
                y += size.y + DOMAIN_GAP;
                break;
            }
            case Row::DIVIDER:
                // The line's own 1 px lies within the lower gap: from y = 100 it is placed at 106
                // and the next row starts at 112.
                y += DIVIDER_GAP;
                centre(row.item, y, float(DIVIDER_W), 1.0f);
                y += DIVIDER_GAP;
                break;
        }
    }
    centre(_prompt, PROMPT_Y, std::ceil(UiText::width(_prompt)), std::ceil(UiText::text_height(_prompt)));
}

void WarningScreen::_process(double delta) {
    if (_continued) return;
    _time += delta;
    // Tested before the lock, so a skipped run leaves at 0.5 s without waiting out the 2.5 s.
    if (_qa_skip && _time >= QA_SKIP_DELAY) {
        continue_on();
        return;
    }
    if (is_locked()) {
        UiText::tint(_prompt, UiInk::LEATHER);
        _prompt->show();
        return;
    }
    UiText::tint(_prompt, UiInk::GOLD_LIGHT);
    // The blink is timed from the end of the lock, so its first period starts there at zero.
    _prompt->set_visible(FrontRoad::blink_on(_time - LOCK_TIME, BLINK_PERIOD));
}

void WarningScreen::_input(engine::InputEvent& event) {
    if (_continued || event.is_handled() || !FrontRoad::is_press(event)) return;
    // Presses during the lock are swallowed, not kept for later.
    event.set_handled();
    if (is_locked()) return;
    continue_on();
}

void WarningScreen::continue_on() {
    if (_continued) return;
    // Set before the change is asked for, so a press or a frame that still arrives does nothing.
    _continued = true;
    tree()->change_scene(FrontRoad::after_warning());
}
