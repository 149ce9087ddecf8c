#include "engine/core/app.hpp"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <thread>

#include "engine/core/clock.hpp"
#include "engine/core/frame_limiter.hpp"
#include "engine/core/log.hpp"
#include "engine/core/os.hpp"
#include "engine/core/scene_tree.hpp"

namespace engine {

App::App(CommandLine command_line) : _cl(std::move(command_line)) {}

App::~App() {
    for (auto it = _modules.rbegin(); it != _modules.rend(); ++it) (*it)->stop(*this);
    _modules.clear();
    if (_window) SDL_DestroyWindow(static_cast<SDL_Window*>(_window));
    if (_sdl_started) SDL_Quit();
}

bool App::init() {
    if (_cl.headless) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    // Touch stays touch: screens accept mouse and touch both and would count a tap twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER | SDL_INIT_TIMER) != 0) {
        if (!_cl.headless) {
            std::fprintf(stderr, "immortals: no display to open a window on (%s); use --headless to run without one.\n",
                         SDL_GetError());
            return false;
        }
        // Headless without even the offscreen driver: the loop still runs, nothing is drawn.
        if (SDL_Init(SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
            std::fprintf(stderr, "immortals: SDL could not start (%s).\n", SDL_GetError());
            return false;
        }
        _sdl_started = true;
        return true;
    }
    _sdl_started = true;
    const char* driver = SDL_GetCurrentVideoDriver();
    std::string name = driver ? driver : "";
    if (!_cl.headless && (name == "offscreen" || name == "dummy" || name == "evdev")) {
        std::fprintf(stderr, "immortals: no display to open a window on; use --headless to run without one.\n");
        return false;
    }
    // The game draws in painter's order and never tests depth or stencil: a window without
    // those buffers saves their memory, and lets a software rasteriser fill plain rectangles
    // on its fast path.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (_cl.headless) flags |= SDL_WINDOW_HIDDEN;
    SDL_Window* w =
        SDL_CreateWindow("Immortals", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, _cl.width, _cl.height, flags);
    if (!w) {
        if (!_cl.headless) {
            std::fprintf(stderr, "immortals: the window could not be opened (%s).\n", SDL_GetError());
            return false;
        }
        Log::warn(strfmt("App: no offscreen window (%s); running without drawing.", SDL_GetError()));
    }
    _window = w;
    return true;
}

AppModule* App::add_module(std::unique_ptr<AppModule> module) {
    _modules.push_back(std::move(module));
    return _modules.back().get();
}

int App::window_width() const {
    int w = _cl.width, h = _cl.height;
    if (_window) SDL_GetWindowSize(static_cast<SDL_Window*>(_window), &w, &h);
    return w;
}

int App::window_height() const {
    int w = _cl.width, h = _cl.height;
    if (_window) SDL_GetWindowSize(static_cast<SDL_Window*>(_window), &w, &h);
    return h;
}

double App::display_rate() const {
    SDL_DisplayMode mode;
    int display = _window ? SDL_GetWindowDisplayIndex(static_cast<SDL_Window*>(_window)) : 0;
    if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0) return 60.0;
    return mode.refresh_rate > 0 ? double(mode.refresh_rate) : 60.0;
}

int App::run(SceneTree& tree) {
    _tree = &tree;
    for (auto& m : _modules) m->start(*this);
    // The loop's pacing reads the machine's time; a run at a fixed rate gives the game a clock
    // of its own that moves a frame's length per frame (unless a test installed one).
    Clock& clock = Clock::get();
    std::optional<PacedClock> paced_clock;
    if (_cl.fixed_fps > 0 && !Clock::installed()) {
        paced_clock.emplace();
        Clock::install(&*paced_clock);
    }
    uint64_t last = clock.ticks_usec();
    FrameLimiter limiter(display_rate());
    while (!tree.is_quitting()) {
        SDL_Event ev;
        while (SDL_PollEvent(&ev)) {
            for (auto& m : _modules) m->handle_event(*this, &ev);
            switch (ev.type) {
                case SDL_QUIT:
                    tree.notify(Notification::CLOSE_REQUEST);
                    break;
                case SDL_APP_WILLENTERBACKGROUND:
                    tree.notify(Notification::APP_PAUSED);
                    break;
                case SDL_APP_DIDENTERFOREGROUND:
                    tree.notify(Notification::APP_RESUMED);
                    break;
                case SDL_KEYDOWN:
                    if (ev.key.keysym.sym == SDLK_AC_BACK) tree.notify(Notification::GO_BACK_REQUEST);
                    break;
                case SDL_WINDOWEVENT:
                    if (ev.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) tree.notify(Notification::FOCUS_IN);
                    if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST) tree.notify(Notification::FOCUS_OUT);
                    break;
                default:
                    break;
            }
        }
        // A size asked for by the game: the window's resize event reaches the modules next frame.
        if (auto size = Os::take_window_size_request(); size && _window)
            SDL_SetWindowSize(static_cast<SDL_Window*>(_window), size->first, size->second);
        uint64_t now = clock.ticks_usec();
        double real = static_cast<double>(now - last) / 1e6;
        last = now;
        if (_cl.fixed_fps > 0) real = 1.0 / _cl.fixed_fps;
        if (real > 0.25) real = 0.25;  // a stall (a debugger, a dragged window) is not a leap
        _frame_delta = real;
        for (auto& m : _modules) m->frame_begin(*this);
        tree.step(real);
        if (paced_clock) paced_clock->advance_sec(real);
        for (auto& m : _modules) m->frame_end(*this);
        ++_frame;
        if (_cl.quit_after > 0 && _frame >= static_cast<uint64_t>(_cl.quit_after)) tree.quit(tree.exit_code());
        if (!_cl.headless) {
            // A headless run goes as fast as it can; a window gets frames at the display's rate.
            uint64_t wait = limiter.wait_after_frame(clock.ticks_usec(), _paced);
            if (wait > 0) std::this_thread::sleep_for(std::chrono::microseconds(wait));
        }
    }
    for (auto it = _modules.rbegin(); it != _modules.rend(); ++it) (*it)->stop(*this);
    if (paced_clock) Clock::install(nullptr);
    _modules.clear();
    _tree = nullptr;
    return tree.exit_code();
}

}  // namespace engine
