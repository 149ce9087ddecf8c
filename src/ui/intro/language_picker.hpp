#pragma once
// LanguagePicker: shown once, on the first start (no settings file yet). The player picks
// English or Persian; the choice becomes the interface language and is written to the
// settings file, which ends the first start, and the intro follows.
#include "engine/ui/control.hpp"

namespace engine {
class InputEvent;
class Label;
class Panel;
}  // namespace engine

class LanguagePicker : public engine::Control {
public:
    static constexpr float PLATE_W = 150.0f;   // px
    static constexpr float PLATE_H = 64.0f;    // px
    static constexpr float GAP = 16.0f;        // px between the plates
    static constexpr float PROMPT_Y = 210.0f;  // px
    static constexpr const char* ENGLISH_TEXT = "ENGLISH";
    static constexpr const char* PERSIAN_TEXT = "\u0641\u0627\u0631\u0633\u06CC";
    static constexpr const char* PROMPT_TEXT = "\u2039 \u203A    \u00B7    ENTER / TAP";
    enum Choice { ENGLISH = 0, PERSIAN = 1 };

    LanguagePicker();

    int highlight() const { return _highlight; }
    bool has_picked() const { return _picked; }
    const engine::Panel* plate(Choice choice) const { return _plates[choice]; }

    void pick(Choice choice);

protected:
    void _ready() override;
    void _process(double delta) override;
    void _input(engine::InputEvent& event) override;

private:
    void build();
    void relayout();
    void set_highlight(int choice);

    int _highlight = ENGLISH;
    bool _picked = false;
    double _time = 0.0;
    engine::Panel* _plates[2] = {nullptr, nullptr};
    engine::Label* _labels[2] = {nullptr, nullptr};
    engine::Label* _prompt = nullptr;
};
