#pragma once
// UiQa: the command-line switches that bring a screen up for inspection without playing up to
// it (a requested QA screen, element dumps, a wide window). Screens ask it and run their own
// demonstration; UiQa only names the request. Static; the arguments are read once per process.
//
// While a QA screen is requested neither the settings file nor the save file is written: the
// demonstrations change progress and options in memory only. That hold would silently throw
// away a player's progress if a release build honoured the switches, so a QA screen is
// honoured in debug builds only; a release build ignores it with one warning line.
#include <string>
#include <string_view>
#include <vector>

#include "src/lib/qa_screen.hpp"

namespace engine {
class InputMap;
class Node;
}  // namespace engine

class UiQa : public QaScreen {
public:
    static constexpr std::string_view BOXES_ARG = "--qa-boxes";
    static constexpr std::string_view WIDE_ARG = "--qa-wide";
    static constexpr std::string_view FALLEN_ARG = "--qa-fallen=";  // heroes fallen before the results QA win
    static constexpr int MAX_QA_FALLEN = 64;

    static constexpr double DELAY = 2.0;                 // s after its scene opens that a timed QA screen acts
    static constexpr double BOXES_PERIOD = 2.0 * DELAY;  // s between element dumps for a bare "--qa-boxes"
    static constexpr double MIN_BOXES_PERIOD = 0.05;     // s
    static constexpr int WIDE_WIDTH = 1200;              // px, the window of "--qa-wide"
    static constexpr int WIDE_HEIGHT = 540;              // px
    static constexpr double WIDE_AFTER = 1.0;            // s after the screen opens

    // The requested QA screen, "" for none (QaScreen::name: debug builds only, read once).
    static const std::string& screen() { return QaScreen::name(); }
    static bool wants(std::string_view name) { return screen() == name; }

    // "--qa-boxes" is given, alone or as "--qa-boxes=<seconds>".
    static bool boxes();
    // Seconds between element dumps: BOXES_PERIOD for a bare "--qa-boxes", else its number,
    // at least MIN_BOXES_PERIOD (text that is not a number counts as 0).
    static double boxes_period();
    // "--qa-wide" is given.
    static bool wide();
    // The whole number N of "--qa-fallen=N", within 0 .. MAX_QA_FALLEN; 0 without it.
    static int fallen();
    static int fallen_of(const std::vector<std::string>& args);

    // While a QA screen is requested, removes every gamepad button and axis binding from every
    // action of the running tree's input map (for the rest of the process); else nothing.
    static void mute_joypad();
    static void mute_joypad(engine::InputMap& map);

    // When wide(), resizes the window to WIDE_WIDTH by WIDE_HEIGHT WIDE_AFTER seconds of game
    // time after the call (a timer bound to `screen` that runs while the game is paused too).
    static void apply_wide(engine::Node* screen);

    // When boxes(), prints the element dump of `screen` every boxes_period() seconds of game
    // time while the screen lives (the timer stops while the game is paused).
    static void dump_repeatedly(const std::string& label, engine::Node* screen);
    // The dump's lines: a header "--- boxes: <label> (locale <code>, t=<seconds>) ---", then one
    // line per screen element of a depth-first walk in child order, two spaces of indent per
    // level: "<name>  <x>,<y>  <w>x<h>", " (hidden)" when not visible, and a label's text in
    // double quotes after two spaces. Other nodes are walked through without a line.
    static std::vector<std::string> dump_lines(const std::string& label, const engine::Node* screen);

    // The rule on a given argument list, whatever the build: the name the switches request.
    static std::string requested_screen(const std::vector<std::string>& args) { return QaScreen::requested(args); }
    static double boxes_period_of(const std::vector<std::string>& args);

    // Forgets what was read, so the next screen() reads the arguments again (tests).
    static void reset_for_tests();
};
