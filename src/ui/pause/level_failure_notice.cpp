/*
 * Puts a centred plate with a hint and the loader's message on screen when the parent
 * MissionRunner reports a load failure, and otherwise shows nothing. _ready finds out whether
 * there is a failure, at once or on the runner's ready signal, show builds the widgets, and
 * relayout sizes them to the screen.
 */
#include "src/ui/pause/level_failure_notice.hpp"

#include <algorithm>
#include <cmath>

#include "engine/text/label.hpp"
#include "engine/ui/control.hpp"
#include "engine/ui/panel.hpp"
#include "src/levels/mission_runner.hpp"
#include "src/ui/lib/ui_ink.hpp"
#include "src/ui/lib/ui_layout.hpp"
#include "src/ui/lib/ui_text.hpp"

LevelFailureNotice::LevelFailureNotice() : engine::CanvasLayer("LevelFailureNotice") {
    set_layer(LAYER);
    set_process_mode(engine::ProcessMode::ALWAYS);
}

void LevelFailureNotice::_ready() {
    // The runner loads its level after its children are ready.
    auto* runner = dynamic_cast<MissionRunner*>(parent());
    // Under any other kind of parent the notice stays empty.
    if (!runner) return;
    // A runner that is already ready has its result, so it is read now instead of waiting for the
    // signal.
    if (runner->is_ready()) {
        if (!runner->load_failure().empty()) show(runner->load_failure());
        return;
    }
    runner->ready.connect(this, [this, runner] {
        if (!runner->load_failure().empty()) show(runner->load_failure());
    });
}

void LevelFailureNotice::show(const std::string& line) {
    _line = line;
    auto* root = make_child<engine::Control>("Notice");
    root->set_mouse_filter(engine::MouseFilter::IGNORE);
    UiLayout::pin(root);
    _plate = root->make_child<engine::Panel>("FailurePlate");
    _plate->set_style(UiInk::plate(UiInk::CRIMSON, UiInk::INK));
    _plate->set_mouse_filter(engine::MouseFilter::IGNORE);
    UiLayout::pin(_plate);
    _hint = UiText::label(_plate, UiI18n::SIZE_BODY, UiInk::GOLD_LIGHT, true);
    _hint->set_name("Hint");
    UiText::key(_hint, HINT_KEY);
    // The loader's line is the developer's own English, shown as it was logged.
    _text = UiText::label(_plate, UiI18n::SIZE_BODY, UiInk::PARCHMENT, false);
    _text->set_name("LoaderLine");
    UiText::raw(_text, line);
    _text->set_autowrap(true);
    // Registered last, because relayout uses the plate and both labels.
    UiLayout::follow(root, [this] { relayout(); });
}

void LevelFailureNotice::relayout() {
    const engine::Vector2 screen = UiLayout::size(_plate);
    const float pad = UiInk::PLATE_MARGIN + 1.0f;
    const float room = screen.x - 2.0f * (SIDE_ROOM + pad);
    UiText::fit_width(_hint, room);
    const float hint_w = std::ceil(UiText::width(_hint));
    const float hint_h = std::ceil(UiText::text_height(_hint));
    // Measured twice: first at the full room to find the width the wrapped text takes, then at
    // that width, since the height depends on where the lines break.
    _text->set_size({room, 0.0f});
    const float text_w = std::min(room, std::ceil(_text->natural_size().x));
    _text->set_size({text_w, 0.0f});
    // At least one line high, even if the text measures less.
    const float text_h = std::ceil(std::max(_text->natural_size().y, UiText::line_height()));
    // The wider label sets the inner width and the other is centred in it: a hint of 80 px over a
    // text of 120 px starts 20 px further in.
    const float inner = std::max(hint_w, text_w);
    _hint->set_position({pad + std::round((inner - hint_w) * 0.5f), UiInk::PLATE_MARGIN});
    _hint->set_size({hint_w, hint_h});
    _text->set_position({pad + std::round((inner - text_w) * 0.5f), UiInk::PLATE_MARGIN + hint_h + 2.0f});
    _text->set_size({text_w, text_h});
    const engine::Vector2 plate{inner + 2.0f * pad, hint_h + 2.0f + text_h + 2.0f * UiInk::PLATE_MARGIN};
    _plate->set_size(plate);
    _plate->set_position({std::round((screen.x - plate.x) * 0.5f), std::round((screen.y - plate.y) * 0.5f)});
}
