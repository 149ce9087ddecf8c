#include "engine/render/render_module.hpp"

#include <SDL.h>

#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/render/canvas_renderer.hpp"
#include "engine/render/render_device.hpp"
#include "engine/render/render_monitor.hpp"
#include "engine/render/viewport.hpp"

namespace engine {

RenderModule::RenderModule(RenderOptions options) : _options(std::move(options)) {}
RenderModule::~RenderModule() = default;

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
    if (_size_dirty) {
        vp.set_window_size(_device->drawable_size());
        _size_dirty = false;
    }
    ++_frames;
    _time += real_delta;
    tree.ext<CanvasRenderer>().build(_list);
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
