#pragma once
// RenderDevice: the OpenGL 3.3 core device behind SDL's GL context, and the only place in the
// game that makes GL calls. It draws a DrawList straight into the window (into a frame target
// of its own when asked for another size, copied to the window on present()), and reads the
// frame back for screenshots. Shaders are written in the common ground of GLSL 3.30 and
// GLSL ES 3.0: a GLES port changes the version header (and stores its targets as RGBA).
//
// One device per GL context, used from the thread that made it.
#include <cstdint>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/math.hpp"
#include "engine/render/image.hpp"

namespace engine {

class DrawList;

struct RenderStats {
    int draw_calls = 0;  // of the last frame drawn
    int primitives = 0;  // triangles of the last frame drawn
    int screen_copies = 0;
};

class RenderDevice {
public:
    ~RenderDevice();
    RenderDevice(const RenderDevice&) = delete;
    RenderDevice& operator=(const RenderDevice&) = delete;

    // Makes a GL 3.3 core context on an SDL window (an SDL_Window*, made with
    // SDL_WINDOW_OPENGL). Null on failure, with the reason in `error`.
    static std::unique_ptr<RenderDevice> create(void* sdl_window, std::string* error = nullptr);
    // Makes its own hidden window and context, `size` pixels: for tests, tools and benchmarks.
    // Without a display it uses SDL's offscreen driver (Mesa's software GL).
    static std::unique_ptr<RenderDevice> create_hidden(Vector2i size, std::string* error = nullptr);

    // "3.3 (Core Profile) Mesa ..." and the renderer's name, for the start-up log line.
    std::string describe() const;
    // The window's drawable size in pixels, and its size in window points (the units of mouse
    // and finger positions; fewer than pixels on a high-density screen).
    Vector2i drawable_size() const;
    Vector2i window_size_points() const;
    void set_vsync(bool on);

    // Draws `list` into the frame, `target_size` pixels, after clearing it to `clear`.
    // `canvas_scale` turns canvas pixels into target pixels. The frame is the window itself
    // when it has the window's size, else a frame target of its own. The list's leading
    // views at design size (the world) are drawn into a target of one texel per canvas pixel,
    // which is then scaled up once over the frame (whole window pixels per texel at a whole
    // scale, sharp at any other); the rest is drawn over it at the frame's resolution.
    void draw(const DrawList& list, Vector2i target_size, float canvas_scale, Color clear, float time_seconds = 0.0f);
    // Shows the frame (copying it into the window first when it was drawn elsewhere).
    void present();
    // The frame as last drawn (before it is shown), top row first.
    Image read_pixels() const;
    // Waits until the GPU has done everything asked of it (benchmarks).
    void finish();

    const RenderStats& stats() const { return _stats; }

private:
    // When the list begins with one opaque colour over the whole target, drawn plainly: that
    // colour in `clear`, and true (the quad's six indices need not be drawn).
    static bool backdrop_clear(const DrawList& list, Vector2i target_size, float canvas_scale, Color& clear);
    // Commands [first, end) of a list drawn into one target, `size` pixels, `scale` of them a canvas pixel.
    struct Pass {
        unsigned fbo;
        Vector2i size;
        float scale;
        size_t first, end;
    };
    // Clears first when `clear` is given.
    void run_pass(const DrawList& list, const Pass& pass, std::optional<Color> clear, float time_seconds);

    struct Impl;
    explicit RenderDevice(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> _impl;
    RenderStats _stats;
};

}  // namespace engine
