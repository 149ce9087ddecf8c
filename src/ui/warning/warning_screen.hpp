#pragma once
// WarningScreen: the first screen of every start. It shows a fixed notice in Persian and then
// in English, both at once whatever language is chosen, read straight from the two catalogue
// files; holds it for LOCK_TIME; then any press continues along the start-up road (the
// language choice on the first start, else the intro while unseen, else the title).
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/control.hpp"

namespace engine {
class InputEvent;
class Label;
}  // namespace engine

class WarningScreen : public engine::Control {
public:
    static constexpr double LOCK_TIME = 2.5;  // s before a press may continue
    static constexpr std::string_view QA_SKIP_ARG = "--qa-skip-warning";
    static constexpr double QA_SKIP_DELAY = 0.5;  // s
    static constexpr double BLINK_PERIOD = 0.9;   // s
    static constexpr float FA_TOP = 10.0f;        // px, the top of the first row
    static constexpr float LINE_HEAD = 20.0f;     // px taken by a row at SIZE_HEAD or more
    static constexpr float LINE_BODY = 16.0f;     // px taken by any other text row
    static constexpr float DOMAIN_GAP = 4.0f;     // px above and below the image row
    static constexpr float DIVIDER_GAP = 6.0f;    // px above the divider, and its own row
    static constexpr float PROMPT_Y = 248.0f;     // px
    static constexpr int DIVIDER_W = 160;         // px
    static constexpr const char* PUB_DOMAIN_IMAGE = "assets/ui/pub_domain.png";
    // The notice's two languages, read from their files whatever the current locale.
    static constexpr std::array<const char*, 2> CATALOGUES = {"assets/i18n/ui.fa.translation",
                                                              "assets/i18n/ui.en.translation"};
    enum Language { PERSIAN = 0, ENGLISH = 1 };

    WarningScreen();

    // A row's text: the message of `key` in the language's catalogue file, or the key itself
    // when the file does not load or the message is empty.
    static std::string notice_text(Language language, std::string_view key);

    bool is_locked() const { return _time < LOCK_TIME; }
    bool has_continued() const { return _continued; }
    const engine::Label* prompt() const { return _prompt; }
    // The notice's text rows, top to bottom.
    const std::vector<engine::Label*>& rows() const { return _rows; }

protected:
    void _ready() override;
    void _process(double delta) override;
    void _input(engine::InputEvent& event) override;

private:
    void build();
    void relayout();
    void continue_on();

    double _time = 0.0;
    bool _continued = false;
    bool _qa_skip = false;
    std::vector<engine::Label*> _rows;
    // Every row in order: a label, the image or the divider, with the space it takes.
    struct Row {
        engine::Control* item = nullptr;
        enum Kind { TEXT_HEAD, TEXT_BODY, IMAGE, DIVIDER } kind = TEXT_BODY;
    };
    std::vector<Row> _layout;
    engine::Label* _prompt = nullptr;
};
