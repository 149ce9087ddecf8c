/*
 * Shows the result of loading the save once per process, on a plate that removes itself.
 * show_pending() turns the load's notice into a translation key and, if there is one, makes the
 * notice a child of the screen. The constructor fills in the text, and _ready() starts layout and
 * the timed fade, which ends by freeing the node.
 */
#include "src/ui/lib/save_notice.hpp"

#include <cmath>

#include "engine/core/tween.hpp"
#include "engine/text/label.hpp"
#include "engine/text/text_template.hpp"
#include "engine/ui/panel.hpp"
#include "src/ui/lib/ui_ink.hpp"
#include "src/ui/lib/ui_kit.hpp"
#include "src/ui/lib/ui_layout.hpp"
#include "src/ui/lib/ui_text.hpp"

namespace {

// Shared by all screens, so a later screen does not repeat the notice.
bool g_shown = false;

}  // namespace

std::string_view SaveNotice::key_for(SaveService::LoadNotice notice) {
    switch (notice) {
        case SaveService::LoadNotice::RESTORED:
            return "UI_SAVE_RESTORED";
        case SaveService::LoadNotice::STARTED_NEW:
            return "UI_SAVE_STARTED_NEW";
        case SaveService::LoadNotice::UNREADABLE:
            return "UI_SAVE_UNREADABLE";
        case SaveService::LoadNotice::BLOCKED:
            return "UI_SAVE_BLOCKED";
        case SaveService::LoadNotice::NONE:
            // NONE gives an empty key, which show_pending() takes as nothing to tell.
            break;
    }
    return {};
}

SaveNotice* SaveNotice::show_pending(engine::Node* screen) {
    if (g_shown || !screen) return nullptr;
    SaveService* save = SaveService::instance();
    if (!save) return nullptr;
    std::string_view key = key_for(save->load_notice());
    if (key.empty()) return nullptr;
    // Set only once a notice is certain: a call without a screen, a save service or a message does
    // not use up the one showing.
    g_shown = true;
    // Only the BLOCKED line has a place for the path; the others get an empty fill and take the
    // plain key branch in the constructor.
    const bool names_the_file = save->load_notice() == SaveService::LoadNotice::BLOCKED;
    return screen->make_child<SaveNotice>(key, names_the_file ? save->save_path : std::string());
}

void SaveNotice::reset_for_tests() { g_shown = false; }

SaveNotice::SaveNotice(std::string_view key, const std::string& fill) : engine::Control("SaveNotice") {
    // The control is sized to the whole screen in relayout(), so it must let the pointer through
    // to the screen beneath.
    set_mouse_filter(engine::MouseFilter::IGNORE);
    UiLayout::pin(this);
    _plate = make_child<engine::Panel>("NoticePlate");
    _plate->set_style(UiInk::plate(UiInk::CRIMSON, UiInk::INK));
    _plate->set_mouse_filter(engine::MouseFilter::IGNORE);
    UiLayout::pin(_plate);
    _label = UiText::label(_plate, UiI18n::SIZE_BODY, UiInk::PARCHMENT, true);
    _label->set_name("NoticeLabel");
    if (fill.empty()) {
        UiText::key(_label, key);
    } else {
        // A path is shown as it is: its digits stay ASCII, and marks keep it one
        // left-to-right run inside a Persian sentence.
        const std::string path = "\u200E" + fill + "\u200E";
        _label->set_text(engine::fill_template(UiKit::tr(key), {path}));
        _label->set_size({_label->natural_size().x, _label->size().y});
    }
}

void SaveNotice::_ready() {
    UiLayout::follow(this, [this] { relayout(); });
    engine::Tween* fade = create_tween();
    // The wait and the fade go on while the game is paused.
    fade->set_pause_mode(engine::TweenPauseMode::PROCESS);
    fade->tween_interval(NOTICE_SECONDS);
    fade->tween_method<float>([this](float a) { UiKit::set_alpha(this, a); }, 1.0f, 0.0f, FADE_OUT);
    // The steps run in turn, so the notice is freed about 8.5 s after it starts: 8 s standing and
    // 0.5 s fading.
    fade->tween_callback([this] { queue_free(); });
}

void SaveNotice::relayout() {
    const engine::Vector2 screen = UiLayout::size(this);
    const float room = screen.x - 2.0f * (SIDE_ROOM + UiInk::PLATE_MARGIN + 1.0f);
    // Fitting comes before measuring, because wrapping changes both width and height. Both are
    // rounded up so that a fraction of a pixel is not cut off.
    UiText::fit_width(_label, room);
    const float w = std::ceil(UiText::width(_label));
    const float h = std::ceil(UiText::text_height(_label));
    _label->set_position({UiInk::PLATE_MARGIN + 1.0f, UiInk::PLATE_MARGIN});
    _label->set_size({w, h});
    const engine::Vector2 plate{w + 2.0f * (UiInk::PLATE_MARGIN + 1.0f), h + 2.0f * UiInk::PLATE_MARGIN};
    _plate->set_size(plate);
    _plate->set_position({std::round((screen.x - plate.x) * 0.5f), TOP});
    // Spanning the screen from its own origin lets the plate's position be given in screen pixels.
    set_size(screen);
}
