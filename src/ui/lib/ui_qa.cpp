/*
 * Reads the inspection switches from the user arguments and carries them out: repeated element
 * dumps, a wide window, a count of fallen heroes and a silenced gamepad. The *_of functions hold
 * the parsing rules on a plain list, and the versions without a list feed them the real arguments.
 * Dumps run as a chain of one-shot timers, where each firing prints the lines of dump_lines and
 * arms the next.
 */
#include "src/ui/lib/ui_qa.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

#include "engine/core/clock.hpp"
#include "engine/core/log.hpp"
#include "engine/core/os.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/input/input.hpp"
#include "engine/input/input_map.hpp"
#include "engine/text/label.hpp"
#include "engine/text/translation_server.hpp"
#include "engine/ui/control.hpp"

namespace {

// The first "--qa-boxes" argument: nullopt when none, else what follows it ("" when bare,
// "=..." otherwise).
std::optional<std::string_view> boxes_arg(const std::vector<std::string>& args) {
    for (const std::string& a : args) {
        std::string_view v = a;
        if (v == UiQa::BOXES_ARG) return std::string_view();
        // The length test comes first so that the index of the "=" is valid, and the "=" test
        // keeps a longer switch that merely begins with the same text from matching.
        if (v.size() > UiQa::BOXES_ARG.size() && v.substr(0, UiQa::BOXES_ARG.size()) == UiQa::BOXES_ARG &&
            v[UiQa::BOXES_ARG.size()] == '=')
            return v.substr(UiQa::BOXES_ARG.size());
    }
    return std::nullopt;
}

// A real with one decimal, whatever the C locale says.
std::string one_decimal(double v) {
    char buf[64];
    // Digits that do not fit the buffer make to_chars fail, and the text is then "0.0".
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 1);
    return ec == std::errc() ? std::string(buf, end) : std::string("0.0");
}

// Depth grows by one for every node passed, printed or not, so a control below a plain node is
// indented two levels deeper than the nearest printed ancestor. The node must not be null.
void dump_node(const engine::Node* node, int depth, std::vector<std::string>& out) {
    if (const auto* control = dynamic_cast<const engine::Control*>(node)) {
        std::string line(static_cast<size_t>(depth) * 2, ' ');
        // The casts cut fractions off towards zero, so 12.9 prints as 12 and -0.5 as 0.
        line += engine::strfmt("%s  %d,%d  %dx%d", control->name(), static_cast<int>(control->position().x),
                               static_cast<int>(control->position().y), static_cast<int>(control->size().x),
                               static_cast<int>(control->size().y));
        if (!control->is_visible()) line += " (hidden)";
        if (const auto* label = dynamic_cast<const engine::Label*>(control)) line += "  \"" + label->text() + "\"";
        out.push_back(std::move(line));
    }
    for (const engine::Node* child : node->children()) dump_node(child, depth + 1, out);
}

// Arms one timer, so the first dump comes a full period after the call. The screen travels as a
// Ref and is looked up again when the timer fires; once it is gone the chain ends, because nothing
// arms the next timer.
void dump_after(engine::SceneTree& tree, const std::string& label, engine::Ref<engine::Node> screen, double period) {
    engine::TimerFlags flags;
    flags.process_always = false;
    auto timer = tree.create_timer(period, flags, screen.get());
    if (engine::SceneTreeTimer* t = timer.get()) {
        t->timeout.connect(screen.get(), [&tree, label, screen, period] {
            engine::Node* node = screen.get();
            if (!node) return;
            for (const std::string& line : UiQa::dump_lines(label, node)) engine::Log::info(line);
            dump_after(tree, label, screen, period);
        });
    }
}

}  // namespace

bool UiQa::boxes() { return boxes_arg(engine::Os::user_args()).has_value(); }

double UiQa::boxes_period() { return boxes_period_of(engine::Os::user_args()); }

double UiQa::boxes_period_of(const std::vector<std::string>& args) {
    std::optional<std::string_view> arg = boxes_arg(args);
    // An empty text means the bare switch. "--qa-boxes=" yields "=", which is not empty, so it
    // goes on to be parsed as an empty number and ends at the minimum.
    if (!arg || arg->empty()) return BOXES_PERIOD;
    std::string_view number = arg->substr(1);  // after "="
    double seconds = 0.0;
    auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), seconds);
    // The whole text must be one finite number: "0.5" gives 0.5, while "2s" stops before its end,
    // counts as 0 and is raised to 0.05. The finite test is needed because from_chars accepts
    // "inf" and "nan".
    if (ec != std::errc() || end != number.data() + number.size() || !std::isfinite(seconds)) seconds = 0.0;
    return seconds < MIN_BOXES_PERIOD ? MIN_BOXES_PERIOD : seconds;
}

bool UiQa::wide() {
    for (const std::string& a : engine::Os::user_args())
        if (a == WIDE_ARG) return true;
    return false;
}

int UiQa::fallen() { return fallen_of(engine::Os::user_args()); }

int UiQa::fallen_of(const std::vector<std::string>& args) {
    int count = 0;
    for (const std::string& a : args) {
        if (!std::string_view(a).starts_with(FALLEN_ARG)) continue;
        const std::string_view number = std::string_view(a).substr(FALLEN_ARG.size());
        int n = 0;
        auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), n);
        // Each match overwrites the count, so the last switch wins, unlike the first-wins rule for
        // the boxes switch. 100 becomes 64 and -5 becomes 0, but "3x" or a number too large for an
        // int gives 0, not the maximum.
        count = ec == std::errc() && end == number.data() + number.size() ? std::clamp(n, 0, MAX_QA_FALLEN) : 0;
    }
    return count;
}

void UiQa::reset_for_tests() { QaScreen::reset_for_tests(); }

void UiQa::mute_joypad() {
    if (screen().empty()) return;
    if (engine::SceneTree* tree = engine::SceneTree::current()) mute_joypad(engine::Input::of(*tree).map());
}

void UiQa::mute_joypad(engine::InputMap& map) {
    // Checked again here because this overload can be called directly with a map.
    if (screen().empty()) return;
    for (const std::string& action : map.actions()) map.action_erase_pad_bindings(action);
}

std::vector<std::string> UiQa::dump_lines(const std::string& label, const engine::Node* screen) {
    std::vector<std::string> out;
    const double seconds = static_cast<double>(engine::Clock::get().ticks_msec()) / 1000.0;
    out.push_back(engine::strfmt("--- boxes: %s (locale %s, t=%s) ---", label,
                                 engine::TranslationServer::instance().locale(), one_decimal(seconds)));
    // A null screen yields the header line alone.
    if (screen) dump_node(screen, 0, out);
    return out;
}

void UiQa::apply_wide(engine::Node* screen) {
    if (!wide() || !screen || !screen->tree()) return;
    constexpr engine::TimerFlags ALSO_PAUSED{true, false};
    screen->tree()->create_timer(WIDE_AFTER, ALSO_PAUSED, screen)->timeout.connect(screen, [] {
        engine::Os::request_window_size(WIDE_WIDTH, WIDE_HEIGHT);
    });
}

void UiQa::dump_repeatedly(const std::string& label, engine::Node* screen) {
    if (!boxes() || !screen || !screen->tree()) return;
    dump_after(*screen->tree(), label, engine::Ref<engine::Node>(screen), boxes_period());
}
