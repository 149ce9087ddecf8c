#include "engine/render/render_module.hpp"

#include <SDL.h>

#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/input/input.hpp"
#include "engine/render/canvas_renderer.hpp"
#include "engine/render/render_device.hpp"
#include "engine/render/render_monitor.hpp"
#include "engine/render/viewport.hpp"

namespace engine {

RenderOptions RenderModule::options_for(const CommandLine& command_line) {
    RenderOptions o;
    o.screenshot_path = command_line.screenshot_path;
    o.screenshot_frame = command_line.screenshot_frame;
    o.vsync = !command_line.headless && command_line.fixed_fps <= 0;
    return o;
}

RenderModule::RenderModule(RenderOptions options) : _options(std::move(options)) {}
RenderModule::~RenderModule() = default;

void RenderModule::start(App& app) {
    if (!start(app.sdl_window())) {
        if (app.tree()) app.tree()->quit(1);
        return;
    }
    // A vsynced swap paces the frames; otherwise the app sleeps between them.
    if (_device && _options.vsync) app.set_paced_by_module(true);
}

void RenderModule::frame_end(App& app) {
    if (app.tree()) frame_end(*app.tree(), app.frame_delta());
}

bool RenderModule::start(void* sdl_window) {
    if (!sdl_window) return true;
    std::string error;
    _device = RenderDevice::create(sdl_window, &error);
    if (!_device) {
        Log::error(strfmt("RenderDevice: cannot draw: %s.", error));
        return false;
    }
    _device->set_vsync(_options.vsync);
    Log::info(strfmt("[render] %s", _device->describe()));
    _size_dirty = true;
    return true;
}

void RenderModule::start_with_device(std::unique_ptr<RenderDevice> device) {
    _device = std::move(device);
    _size_dirty = true;
}

void RenderModule::handle_event(const void* sdl_event) {
    const auto* e = static_cast<const SDL_Event*>(sdl_event);
    if (e && e->type == SDL_WINDOWEVENT &&
        (e->window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e->window.event == SDL_WINDOWEVENT_RESIZED))
        _size_dirty = true;
}

void RenderModule::frame_end(SceneTree& tree, double real_delta) {
    if (!_device) return;
    Viewport& vp = tree.ext<Viewport>();
    Input& input = tree.ext<Input>();
    if (_size_dirty) {
        Vector2i pixels = _device->drawable_size();
        vp.set_window_size(pixels);
        Vector2i points = _device->window_size_points();
        float points_per_pixel = pixels.x > 0 && points.x > 0 ? float(points.x) / float(pixels.x) : 1.0f;
        input.set_canvas_placement(vp.canvas_scale() * points_per_pixel, {});
        _size_dirty = false;
    }
    ++_frames;
    _time += real_delta;
    tree.ext<CanvasRenderer>().build(_list);
    // Pointer positions reach the world through the view this frame was drawn with.
    input.set_canvas_to_world(vp.canvas_transform().affine_inverse());
    _device->draw(_list, vp.window_size(), vp.canvas_scale(), _options.clear_color, float(_time));
    RenderMonitor::record_frame(_device->stats(), real_delta);
    if (!_options.screenshot_path.empty() && _frames == _options.screenshot_frame) {
        if (_device->read_pixels().save_png(_options.screenshot_path))
            Log::info(strfmt("[render] screenshot of frame %d written to '%s'", _frames, _options.screenshot_path));
        else
            Log::error(strfmt("RenderModule: cannot write the screenshot '%s'; going on without it.",
                              _options.screenshot_path));
    }
    _device->present();
}

void RenderModule::stop() { _device.reset(); }

}  // namespace engine
