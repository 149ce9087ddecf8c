#pragma once
// RenderModule: drawing as a part of the app. start() makes the GL device on the app's window;
// every frame_end() turns the current scene tree into a DrawList, draws it at window resolution,
// shows it, updates the monitors and writes the screenshot when its frame comes
// (--screenshot=PATH --screenshot-frame=N; frames count from 1). A window resize reaches the
// tree's Viewport (visible area, size_changed).
//
// A frame that would look exactly like the one on screen (the same list, no texture or
// material changed, no shader that reads the time, the window neither resized nor uncovered)
// is not drawn again: a screen at rest costs its tree walk only.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/app.hpp"
#include "engine/core/math.hpp"
#include "engine/render/draw_list.hpp"

namespace engine {

class RenderDevice;
class SceneTree;

struct RenderOptions {
    std::string screenshot_path;  // empty: no screenshot
    int screenshot_frame = 1;
    bool vsync = true;                 // off for headless and fixed-fps runs
    bool world_at_design_size = true;  // the game's look (Viewport::world_at_design_size)
    Color clear_color{0.0f, 0.0f, 0.0f, 1.0f};
};

class RenderModule : public AppModule {
public:
    // Options from the command line: --screenshot, --screenshot-frame; no vsync when headless
    // or at a fixed frame rate.
    static RenderOptions options_for(const CommandLine& command_line);

    explicit RenderModule(RenderOptions options = {});
    ~RenderModule() override;

    // AppModule: start() makes the device on the app's window (none: nothing is drawn, logic
    // still runs); without GL 3.3 it logs one line and the tree quits with exit code 1.
    void start(App& app) override;
    void handle_event(App& app, const void* sdl_event) override { handle_event(sdl_event); }
    void frame_end(App& app) override;
    void stop(App& app) override { stop(); }

    // `sdl_window` is an SDL_Window*. False, with one error line, when no GL 3.3 core context
    // can be made.
    bool start(void* sdl_window);
    // Uses a device made elsewhere (tests, tools).
    void start_with_device(std::unique_ptr<RenderDevice> device);
    // Every polled SDL_Event (as const SDL_Event*): resizes are read here.
    void handle_event(const void* sdl_event);
    // After the tree's step: draw, show, monitors, screenshot.
    void frame_end(SceneTree& tree, double real_delta);
    void stop();

    RenderDevice* device() const { return _device.get(); }
    int frames_drawn() const { return _frames; }
    // Frames left as they were on screen, since the start.
    int frames_kept() const { return _kept; }

private:
    // What the picture depends on beyond the list: each texture's and material's version.
    void note_resources(const DrawList& list, std::vector<std::pair<const void*, uint64_t>>& out) const;
    bool shows_the_same(const DrawList& list);

    RenderOptions _options;
    std::unique_ptr<RenderDevice> _device;
    DrawList _list;
    DrawList _shown;  // the list on screen now
    std::vector<std::pair<const void*, uint64_t>> _shown_resources, _resources;
    bool _has_shown = false;
    int _kept = 0;
    int _frames = 0;
    double _time = 0.0;
    bool _size_dirty = true;
};

}  // namespace engine
