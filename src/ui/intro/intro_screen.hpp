#pragma once
// IntroScreen: the story intro, played once before the first title: seven timed beats, each a
// staged picture with a caption, over the muster chant and then silence. Holding a press
// skips it at any time; two taps skip it once the first FIRST_VIEW_GATE seconds have passed
// (at once on a replay). Its end or skip records that it was seen, and the title follows.
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/object.hpp"
#include "engine/ui/control.hpp"
#include "src/ui/intro/intro_plate.hpp"

namespace engine {
class ColorRect;
class InputEvent;
class Label;
class Node2D;
class Panel;
class SpriteFrames;
class Tween;
}  // namespace engine

// One beat of the intro: its name, length, staging routine, caption keys (one line each),
// plate pictures in layer order, each layer's drift (px/s) and the music command on entry.
struct IntroBeat {
    std::string id;
    double duration = 0.0;  // s
    std::string kind;
    std::vector<std::string> text_keys;
    std::vector<std::string> plates = {};
    std::vector<float> drift = {};
    std::string music = {};
};

class IntroScreen : public engine::Control {
public:
    static constexpr float CANVAS_W = 480.0f;
    static constexpr float CANVAS_H = 270.0f;
    static constexpr double HOLD_SKIP_TIME = 1.2;    // s a press is held to skip
    static constexpr double CHIP_WINDOW = 3.0;       // s the skip chip stays
    static constexpr double FIRST_VIEW_GATE = 15.0;  // s before a tap may show the chip on a first viewing
    static constexpr double FADE_IN = 0.4;           // s
    static constexpr double FADE_OUT = 0.4;          // s, at the end of the seventh beat
    static constexpr double SKIP_FADE = 0.3;         // s
    static constexpr int CANDLE_COUNT = 96;
    static constexpr uint64_t CANDLE_SEED = 2584;
    static constexpr uint64_t EYE_SEED = 5000;
    static constexpr int TALLY_TOTAL = 50000;
    static constexpr double TALLY_STROKES_END = 1.2;  // s
    static constexpr double TALLY_COUNT_END = 4.0;    // s
    static constexpr double TALLY_STRIKE_AT = 4.15;   // s
    static constexpr int TALLY_STROKES = 40;
    static constexpr float CAPTION_Y = 210.0f;
    static constexpr float CAPTION_Y_HIGH = 70.0f;  // the first beat's
    static constexpr engine::Vector2 WORDMARK_AT{84.0f, 10.0f};
    static constexpr const char* REPLAY_ARG = "--intro-replay";
    static constexpr const char* PLATE_DIR = "assets/ui/intro/plates/";
    static constexpr const char* STRIP_DIR = "assets/ui/intro/strips/";
    static constexpr const char* TITLE_BACKGROUND = "title_bg.png";  // lies in assets/ui/

    static const std::array<IntroBeat, 7>& beats();

    IntroScreen();

    // The tally's text at `t` seconds into its beat: strokes, then the count with its digit
    // groups ("," or, in Persian, "٬") in the current locale's digits.
    static std::string tally_text(double t);
    // 50000 x u^3 rounded (u the count phase, 0..1), at most TALLY_TOTAL.
    static int tally_value(double t);
    // The value with a separator between groups of three digits from the right.
    static std::string group_digits(int value, const std::string& separator);

    int beat_index() const { return _beat; }
    bool is_finished() const { return _finished; }
    bool was_skipped() const { return _skipped; }
    bool is_replay() const { return _replay; }
    bool chip_showing() const;
    const engine::Panel* chip() const { return _chip; }
    const engine::Label* tally() const { return _tally; }
    const std::vector<engine::Label*>& caption_lines() const { return _lines; }
    const IntroPlate* plate_layer(int index) const { return _layers[size_t(index)]; }
    // The animated strips of the current beat.
    const engine::Node2D* strips() const { return _strips; }

    void skip();

protected:
    void _ready() override;
    void _process(double delta) override;
    void _input(engine::InputEvent& event) override;
    void _notification(engine::Notification what) override;

private:
    void build();
    void relayout();
    void enter_beat(int index);
    void stage(const IntroBeat& beat);
    void show_captions(const IntroBeat& beat);
    void layout_captions();
    void layout_chip();
    void update_tally(double t);
    void tap();
    void finish(double fade);
    IntroPlate* show_plate(int layer, const std::string& file);
    engine::Node2D* add_strip(const std::string& file, int frames, float fps, bool loop, engine::Vector2 centre);

    int _beat = -1;
    double _beat_time = 0.0;
    double _total = 0.0;
    bool _finished = false;
    bool _skipped = false;
    bool _replay = false;
    bool _held = false;
    double _held_since = 0.0;
    bool _chip_on = false;
    double _chip_until = 0.0;
    int _tally_shown = -1;

    engine::Node2D* _stage = nullptr;
    std::array<IntroPlate*, 3> _layers = {nullptr, nullptr, nullptr};
    engine::Node2D* _strips = nullptr;
    engine::Control* _tally_layer = nullptr;
    engine::Label* _tally = nullptr;
    engine::ColorRect* _strike = nullptr;
    engine::TextureRect* _wordmark = nullptr;
    engine::Panel* _caption_plate = nullptr;
    std::vector<engine::Label*> _lines;
    engine::Panel* _chip = nullptr;
    engine::Label* _chip_label = nullptr;
    engine::ColorRect* _fade = nullptr;
    engine::Ref<engine::Tween> _stage_tween;
    engine::Ref<engine::Tween> _fade_in;
    struct Candle {
        engine::Ref<engine::Node2D> node;
        float dark = 0.0f;  // s into the tally beat
    };
    std::vector<Candle> _candles;
    std::vector<std::shared_ptr<engine::SpriteFrames>> _frame_sets;
};
