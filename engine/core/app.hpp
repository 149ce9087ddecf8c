#pragma once
// App: the program's outer loop. It starts SDL, opens the window (a hidden one on the
// "offscreen" video driver with --headless), and per real frame polls events, steps the scene
// tree and lets the modules draw. Engine modules (drawing, input, sound, network) plug in as
// AppModules; the app knows none of them.
#include <memory>
#include <vector>

#include "engine/core/command_line.hpp"

namespace engine {

class App;
class SceneTree;

class AppModule {
public:
    virtual ~AppModule() = default;
    virtual void start(App& app) {}                                // the window exists (may be null)
    virtual void handle_event(App& app, const void* sdl_event) {}  // every polled SDL_Event
    virtual void frame_begin(App& app) {}                          // after events, before the tree steps
    virtual void frame_end(App& app) {}                            // after the tree's frame: draw, present
    virtual void stop(App& app) {}                                 // before the window closes (reverse order)
};

class App {
public:
    explicit App(CommandLine command_line);
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // Starts SDL and the window. Returns false (after one clear line on stderr) when there is
    // no display and --headless was not given.
    bool init();
    // Modules start in the order added and stop in reverse.
    AppModule* add_module(std::unique_ptr<AppModule> module);
    template <typename T>
    T* find_module() const {
        for (const auto& m : _modules)
            if (auto* t = dynamic_cast<T*>(m.get())) return t;
        return nullptr;
    }
    // Runs frames until the tree quits or --quit-after frames have run; returns the exit code.
    int run(SceneTree& tree);

    const CommandLine& command_line() const { return _cl; }
    bool is_headless() const { return _cl.headless; }
    void* sdl_window() const { return _window; }
    SceneTree* tree() const { return _tree; }
    uint64_t frame() const { return _frame; }            // frames finished so far
    double frame_delta() const { return _frame_delta; }  // real seconds of the current frame
    // The window's size in pixels (drawable size where a module reports it).
    int window_width() const;
    int window_height() const;
    // Set by a module whose swap is asked to wait for the display (vsync). Either way a window's
    // frames are held to the display's rate: when the swap comes back early (vsync not honoured,
    // or nothing was drawn) the app sleeps the rest of the frame (FrameLimiter).
    void set_paced_by_module(bool paced) { _paced = paced; }

private:
    // The refresh rate of the window's display (60 when unknown).
    double display_rate() const;

    CommandLine _cl;
    std::vector<std::unique_ptr<AppModule>> _modules;
    void* _window = nullptr;
    SceneTree* _tree = nullptr;
    uint64_t _frame = 0;
    double _frame_delta = 0.0;
    bool _sdl_started = false;
    bool _paced = false;
};

}  // namespace engine
