#pragma once
// ScorePlate: the HUD's score: the caption over six or more digits that roll up toward the
// running total (GOLD_LIGHT while rolling) and drop to a lower one at once. It sizes itself to
// its digits; the HUD places it at the top right.
#include "engine/ui/panel.hpp"

namespace engine {
class Label;
}  // namespace engine

class ScorePlate : public engine::Panel {
public:
    static constexpr double SCORE_ROLL_RATE = 5.0;  // of the gap per second
    // s between rewrites of the digits while they roll (twenty a second, as a counter's wheels
    // turn): a new number is a new text to shape. The first and the last are written at once.
    static constexpr double DIGITS_EVERY = 0.05;

    ScorePlate();

    void set_target(int total) { _target_score = total; }
    // One frame of the roll: true when the digits outgrew the plate and it is to be laid out
    // and placed again.
    bool roll(double delta);
    // Sizes the plate to its caption and digits.
    void layout();

    int shown_score() const { return _shown_score; }
    int target_score() const { return _target_score; }
    engine::Label* digits() const { return _score_digits; }

    // The shown score after one frame of the roll.
    static int roll_step(int shown, int target, double delta);

protected:
    void _ready() override;

private:
    engine::Label* _score_caption = nullptr;
    engine::Label* _score_digits = nullptr;
    int _shown_score = 0;
    int _target_score = 0;
    double _since_digits = DIGITS_EVERY;  // s since the digits were last written
};
