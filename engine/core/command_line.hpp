#pragma once
// The command line: `immortals [engine args] [-- user args]`. Engine args steer the program
// (window, loop, folders, screenshots); the user part belongs to the game's switches.
#include <optional>
#include <string>
#include <vector>

namespace engine {

struct CommandLine {
    // The largest picture --resolution may ask for, in pixels in all (8192 x 8192).
    static constexpr long long MAX_PIXELS = 8192LL * 8192LL;

    bool headless = false;          // --headless: no window shown, no audio device
    int quit_after = 0;             // --quit-after=N frames (0: run until closed)
    int fixed_fps = 0;              // --fixed-fps=N: each frame advances 1/N s
    int width = 960, height = 540;  // --resolution=WxH
    std::string screenshot_path;    // --screenshot=PATH
    int screenshot_frame = 1;       // --screenshot-frame=N
    std::string user_dir;           // --user-dir=PATH
    std::string data_dir;           // --data-dir=PATH
    std::vector<std::string> user_args;
    std::vector<std::string> errors;  // one line per refused argument
    // Well-formed arguments refused for what they ask, each told as a whole line.
    std::vector<std::string> refusals;

    // Parses argv (argv[0] is the program). Refused arguments are listed in `errors`.
    static CommandLine parse(int argc, const char* const* argv);
    static CommandLine parse(const std::vector<std::string>& args);  // without the program name
};

}  // namespace engine
