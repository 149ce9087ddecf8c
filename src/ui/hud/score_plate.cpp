/*
 * Moves a shown number toward a target and writes it to a label at a limited rate. set_target only
 * stores the total; roll, called once a frame, does the counting and the writing. When roll
 * returns true the owner has to call layout, which measures the current digits and sets the
 * plate's size.
 */
#include "src/ui/hud/score_plate.hpp"

#include <algorithm>

#include "engine/core/log.hpp"
#include "engine/text/label.hpp"
#include "src/ui/hud/hud_kit.hpp"
#include "src/ui/lib/ui_i18n.hpp"
#include "src/ui/lib/ui_ink.hpp"
#include "src/ui/lib/ui_text.hpp"

namespace {

constexpr float PAD = HudKit::PAD;
constexpr float LEAD = HudKit::LEAD;

}  // namespace

ScorePlate::ScorePlate() : engine::Panel("ScorePlate") {}

void ScorePlate::_ready() {
    HudKit::dress(this);
    _score_caption = UiText::label(this, UiI18n::SIZE_BODY, UiInk::GOLD);
    UiText::key(_score_caption, "UI_SCORE");
    _score_digits = UiText::label(this, UiI18n::SIZE_HEAD, UiInk::PARCHMENT);
    UiText::raw(_score_digits, "000000");
}

void ScorePlate::layout() {
    float body_row = float(UiInk::row_height(UiI18n::SIZE_BODY));
    float width = std::max(HudKit::text_w(_score_digits), HudKit::text_w(_score_caption)) + 2 * PAD;
    float height = 2 * LEAD + body_row + float(UiInk::row_height(UiI18n::SIZE_HEAD));
    set_size({width, height});
    HudKit::put_text(_score_caption, PAD, width - PAD, LEAD, body_row);
    HudKit::put_text(_score_digits, PAD, width - PAD, LEAD + body_row, float(UiInk::row_height(UiI18n::SIZE_HEAD)));
}

int ScorePlate::roll_step(int shown, int target, double delta) {
    if (shown == target) return shown;
    int gap = target - shown;
    if (gap < 0) return target;
    int add = std::max(1, int(double(gap) * SCORE_ROLL_RATE * delta));
    return std::min(target, shown + add);
}

bool ScorePlate::roll(double delta) {
    if (_shown_score == _target_score) {
        // A full timer at rest lets the first frame of the next roll write without waiting.
        _since_digits = DIGITS_EVERY;
        return false;
    }
    _shown_score = roll_step(_shown_score, _target_score, delta);
    _since_digits += delta;
    // The number goes on counting while the label waits; reaching the target skips the wait, so
    // the final value is not left unwritten.
    if (_shown_score != _target_score && _since_digits < DIGITS_EVERY) return false;
    _since_digits = 0.0;
    UiText::raw(_score_digits, engine::strfmt("%06d", _shown_score));
    UiText::tint(_score_digits, _shown_score < _target_score ? UiInk::GOLD_LIGHT : UiInk::PARCHMENT);
    // The new text is already in the label here but not yet placed: that is left to the layout the
    // caller must do.
    if (HudKit::text_w(_score_digits) + 2 * PAD > size().x) return true;
    HudKit::put_text(_score_digits, PAD, size().x - PAD, LEAD + float(UiInk::row_height(UiI18n::SIZE_BODY)),
                     float(UiInk::row_height(UiI18n::SIZE_HEAD)));
    return false;
}
