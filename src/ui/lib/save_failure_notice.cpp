/*
 * Keeps a map of the files whose last reported write failed and shows one line about them on a
 * plate that fades by itself. Events from the bus enter through on_failed() and on_written(),
 * which update the map first and then call show() or hide(). The map outlives the plate: after a
 * fade the fault is still remembered, and _shown_on decides whether a further failure brings the
 * line back.
 */
#include "src/ui/lib/save_failure_notice.hpp"

#include <cerrno>
#include <cmath>

#include "engine/core/scene_tree.hpp"
#include "engine/core/tween.hpp"
#include "engine/text/label.hpp"
#include "engine/text/translation_server.hpp"
#include "engine/ui/control.hpp"
#include "engine/ui/panel.hpp"
#include "services/events.hpp"
#include "services/save_service.hpp"
#include "src/ui/lib/ui_ink.hpp"
#include "src/ui/lib/ui_kit.hpp"
#include "src/ui/lib/ui_layout.hpp"
#include "src/ui/lib/ui_text.hpp"

SaveFailureNotice* SaveFailureNotice::install(engine::SceneTree& tree) {
    // Searches the root's direct children by type, so a second call returns the notice already
    // there.
    for (engine::Node* child : tree.root()->children())
        if (auto* notice = dynamic_cast<SaveFailureNotice*>(child)) return notice;
    return tree.root()->make_child<SaveFailureNotice>();
}

std::string_view SaveFailureNotice::key_for(std::string_view file, int error) {
    // For a file other than the save, the error number makes no difference to the line.
    if (file != SaveService::SAVE_FILE) return "UI_OPTIONS_NOT_KEPT";
    switch (error) {
        case ENOSPC:
        // A used-up disk quota reads as a full disk.
        case EDQUOT:
            return "UI_SAVE_NOT_KEPT_FULL";
        case EROFS:
        case EACCES:
        case EPERM:
            return "UI_SAVE_NOT_KEPT_READ_ONLY";
        // A folder, or a file where a folder should be, stands in the way of the save.
        case EISDIR:
        case ENOTDIR:
        case ENOTEMPTY:
        case EEXIST:
        case EBUSY:
            return "UI_SAVE_NOT_KEPT_IN_THE_WAY";
        default:
            break;
    }
    // Any other error, such as EIO, gets the general line.
    return "UI_SAVE_NOT_KEPT";
}

SaveFailureNotice::SaveFailureNotice() : engine::CanvasLayer("SaveFailureNotice") {
    set_layer(LAYER);
    // Keeps the notice running while the tree is paused.
    set_process_mode(engine::ProcessMode::ALWAYS);
    _plate = UiKit::panel(this, "FailurePlate", UiInk::plate(UiInk::CRIMSON, UiInk::INK));
    _plate->set_mouse_filter(engine::MouseFilter::IGNORE);
    _plate->set_visible(false);
    UiLayout::pin(_plate);
    _label = UiText::label(_plate, UiI18n::SIZE_BODY, UiInk::PARCHMENT, true);
    _label->set_name("FailureLabel");
}

// The label keeps its last key after the plate is hidden, so _showing decides.
std::string_view SaveFailureNotice::key() const {
    return _showing ? std::string_view(_label->key()) : std::string_view();
}

void SaveFailureNotice::_ready() {
    if (Events* bus = Events::instance()) {
        bus->save_failed.connect(this, [this](const std::string& file, int error) { on_failed(file, error); });
        bus->save_written.connect(this, [this](const std::string& file) { on_written(file); });
    }
    UiLayout::follow(_plate, [this] { relayout(); });
    // Another language changes the text's size, so the plate is measured again.
    engine::TranslationServer::instance().locale_changed.connect(this, [this] { relayout(); });
    // A write may have failed before the first screen (a recovered save is written back as
    // it loads).
    if (SaveService* save = SaveService::instance(); save && save->write_error() != 0)
        on_failed(SaveService::SAVE_FILE, save->write_error());
}

// An id can still be compared after its scene is gone. 0 stands for no tree or no scene.
engine::ObjectId SaveFailureNotice::current_scene() const {
    const engine::Node* scene = tree() ? tree()->current_scene() : nullptr;
    return scene ? scene->object_id() : 0;
}

void SaveFailureNotice::on_failed(const std::string& file, int error) {
    // Taken before the insertion, after which the map is never empty. Once the line has faded,
    // another failure on the same scene stays quiet, while one on a different scene shows it
    // again.
    const bool first = _failing.empty();
    _failing[file] = error;
    // Standing already, it only takes the line of what fails now.
    if (first || _showing || current_scene() != _shown_on) show();
}

void SaveFailureNotice::on_written(const std::string& file) {
    // Nothing erased means the file was not failing, so ordinary successful writes end here.
    if (_failing.erase(file) == 0) return;
    if (_failing.empty()) {
        hide();
    } else if (_showing) {
        // The line may have named the file just written. If save and options both failed and the
        // save is now kept, it changes to the options' line.
        show();
    }
}

void SaveFailureNotice::show() {
    // The save's line before the options': progress matters more.
    auto failing = _failing.find(SaveService::SAVE_FILE);
    // Needs a non-empty map, which both callers ensure before they call show().
    if (failing == _failing.end()) failing = _failing.begin();
    UiText::key(_label, key_for(failing->first, failing->second));
    // Worked out before the next two lines overwrite what it compares. _showing must also be true
    // before relayout(), which otherwise returns at once.
    const bool fresh = !_showing || current_scene() != _shown_on;
    _shown_on = current_scene();
    _showing = true;
    _plate->set_visible(true);
    relayout();
    // On the same scene only the text changes and the countdown runs on: a second failure 3 s in
    // does not put off the fade at 8 s.
    if (!fresh && _fade.get()) return;
    if (engine::Tween* old = _fade.get()) old->kill();
    // An earlier fade may have left the plate partly or wholly transparent, and hide() does not
    // restore it.
    UiKit::set_alpha(_plate, 1.0f);
    engine::Tween* fade = create_tween();
    fade->set_pause_mode(engine::TweenPauseMode::PROCESS);
    // The line stands for real seconds, even when the game runs slowed or sped up.
    fade->set_ignore_time_scale(true);
    fade->tween_interval(NOTICE_SECONDS);
    fade->tween_method<float>([this](float a) { UiKit::set_alpha(_plate, a); }, 1.0f, 0.0f, FADE_OUT);
    fade->tween_callback([this] {
        // Cleared first, so that hide() does not kill the tween whose callback is running.
        _fade.reset();
        hide();
    });
    _fade = engine::Ref<engine::Tween>(fade);
}

// Leaves _failing and _shown_on alone, as on_failed() still needs them after a fade.
void SaveFailureNotice::hide() {
    if (engine::Tween* old = _fade.get()) old->kill();
    _fade = engine::Ref<engine::Tween>();
    _showing = false;
    _plate->set_visible(false);
}

void SaveFailureNotice::relayout() {
    if (!_showing) return;
    const engine::Vector2 screen = UiLayout::size(_plate);
    const float pad = UiInk::PLATE_MARGIN + 1.0f;
    // The line is fitted before it is measured, since the plate takes its size from the result.
    // The room left out covers SIDE_ROOM and the plate's own padding on both sides.
    UiText::fit_width(_label, screen.x - 2.0f * (SIDE_ROOM + pad));
    const float w = std::ceil(UiText::width(_label));
    const float h = std::ceil(UiText::text_height(_label));
    _label->set_position({pad, UiInk::PLATE_MARGIN});
    _label->set_size({w, h});
    const engine::Vector2 plate{w + 2.0f * pad, h + 2.0f * UiInk::PLATE_MARGIN};
    _plate->set_size(plate);
    // Rounded to whole pixels: a plate 201 px wide on a 480 px screen starts at 140, not 139.5.
    _plate->set_position({std::round((screen.x - plate.x) * 0.5f), top()});
}

float SaveFailureNotice::top() const {
    // Under the load's notice when the screen shows one, so that both can be read.
    const engine::Node* scene = tree() ? tree()->current_scene() : nullptr;
    // Both names must match those SaveNotice gives itself and its plate. With that plate at y 4
    // and 13 px high, this one starts at 4 + 13 + 2 = 19.
    const engine::Node* told = scene ? scene->find_child("SaveNotice", true) : nullptr;
    const auto* plate = told ? dynamic_cast<const engine::Control*>(told->find_child("NoticePlate", false)) : nullptr;
    return plate ? std::round(plate->position().y + plate->size().y + GAP) : TOP;
}
