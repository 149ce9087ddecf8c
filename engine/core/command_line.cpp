/*
 * Turns argument strings into a CommandLine in one pass from left to right. Each engine argument
 * is matched by its exact text or its prefix, and its value is checked before it is stored, so a
 * refused one leaves the field as it was: the default, or what an earlier argument set. Unknown
 * and malformed arguments are kept verbatim in `errors` and the pass goes on. After a bare `--`
 * the remaining strings are collected unread.
 */
#include "engine/core/command_line.hpp"

#include <charconv>

#include "engine/core/log.hpp"

namespace engine {

namespace {
// The whole text must be one decimal integer within [lo, hi]: "+5", " 5", "5x", an empty string
// and a number too big for int all fail. `out` is written only on success, which lets parse() pass
// a field of the result directly.
bool parse_int(const std::string& text, int lo, int hi, int& out) {
    int v = 0;
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || p != text.data() + text.size() || v < lo || v > hi) return false;
    out = v;
    return true;
}

// `rest` is set only on a match: "--quit-after=30" with the prefix "--quit-after=" gives "30", and
// nothing after the equals sign gives an empty string.
bool starts_with(const std::string& s, const char* prefix, std::string& rest) {
    size_t n = std::char_traits<char>::length(prefix);
    if (s.compare(0, n, prefix) != 0) return false;
    rest = s.substr(n);
    return true;
}
}  // namespace

CommandLine CommandLine::parse(int argc, const char* const* argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return parse(args);
}

CommandLine CommandLine::parse(const std::vector<std::string>& args) {
    CommandLine cl;
    bool user = false;
    for (const std::string& a : args) {
        // Tested before anything else, so a second "--" is handed to the user part like any other
        // string.
        if (user) {
            cl.user_args.push_back(a);
            continue;
        }
        std::string v;
        if (a == "--") {
            user = true;
        } else if (a == "--headless") {
            cl.headless = true;
        } else if (starts_with(a, "--quit-after=", v)) {
            if (!parse_int(v, 0, 1 << 30, cl.quit_after)) cl.errors.push_back(a);
        } else if (starts_with(a, "--fixed-fps=", v)) {
            if (!parse_int(v, 1, 10000, cl.fixed_fps)) cl.errors.push_back(a);
        } else if (starts_with(a, "--resolution=", v)) {
            size_t x = v.find('x');
            // Locals, so that width and height change together or not at all. The split is at the
            // first 'x'; in "640x480x2" the height part is "480x2", which fails to parse.
            int w = 0, h = 0;
            if (x == std::string::npos || !parse_int(v.substr(0, x), 16, 16384, w) ||
                !parse_int(v.substr(x + 1), 16, 16384, h)) {
                cl.errors.push_back(a);
            } else if (static_cast<long long>(w) * h > MAX_PIXELS) {
                // Each frame of such a picture takes gigabytes and seconds to draw.
                cl.refusals.push_back(strfmt("%s asks for %lld pixels, more than 8192x8192 in all; %dx%d is used.", a,
                                             static_cast<long long>(w) * h, cl.width, cl.height));
            } else {
                // Both sides being in range is not enough to get here: 16384x4096 is exactly the
                // limit of 67108864 pixels and passes, 16384x4097 does not.
                cl.width = w;
                cl.height = h;
            }
        } else if (starts_with(a, "--screenshot=", v)) {
            if (v.empty())
                cl.errors.push_back(a);
            else
                cl.screenshot_path = v;
        } else if (starts_with(a, "--screenshot-frame=", v)) {
            if (!parse_int(v, 1, 1 << 30, cl.screenshot_frame)) cl.errors.push_back(a);
        } else if (starts_with(a, "--user-dir=", v)) {
            if (v.empty())
                cl.errors.push_back(a);
            else
                cl.user_dir = v;
        } else if (starts_with(a, "--data-dir=", v)) {
            if (v.empty())
                cl.errors.push_back(a);
            else
                cl.data_dir = v;
        } else {
            cl.errors.push_back(a);
        }
    }
    return cl;
}

}  // namespace engine
