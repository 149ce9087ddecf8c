/*
 * Turns the scene tree into a picture once per frame and skips the drawing when the picture would
 * not change. Window events only set flags, which the next frame_end() acts on: it settles sizes
 * first, builds the draw list, compares it with the last one drawn, then either keeps the screen
 * or draws and presents. One of the start calls must have set a device; without one, frame_end()
 * returns at once. After a draw, the list is swapped into _shown as the reference for the next
 * comparison.
 */
#include "engine/render/render_module.hpp"

#include <SDL.h>

#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/input/input.hpp"
#include "engine/render/canvas_renderer.hpp"
#include "engine/render/material.hpp"
#include "engine/render/render_device.hpp"
#include "engine/render/render_monitor.hpp"
#include "engine/render/texture.hpp"
#include "engine/render/viewport.hpp"

namespace engine {

RenderOptions RenderModule::options_for(const CommandLine& command_line) {
    RenderOptions o;
    o.screenshot_path = command_line.screenshot_path;
    o.screenshot_frame = command_line.screenshot_frame;
    // Vsync stays on only for a run with a window and a free rate: fixed_fps 0 keeps it, fixed_fps
    // 60 turns it off.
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
    // No window counts as success, so such a run goes on with _device null instead of quitting
    // with code 1.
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

// Setting _size_dirty also makes the next frame_end() clear _has_shown, so a picture drawn by an
// earlier device never counts as shown.
void RenderModule::start_with_device(std::unique_ptr<RenderDevice> device) {
    _device = std::move(device);
    _size_dirty = true;
}

void RenderModule::handle_event(const void* sdl_event) {
    const auto* e = static_cast<const SDL_Event*>(sdl_event);
    if (e && e->type == SDL_WINDOWEVENT &&
        (e->window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e->window.event == SDL_WINDOWEVENT_RESIZED))
        _size_dirty = true;
    // Uncovered or shown again: what the window shows may be lost, so the next frame is drawn.
    if (e && e->type == SDL_WINDOWEVENT &&
        (e->window.event == SDL_WINDOWEVENT_EXPOSED || e->window.event == SDL_WINDOWEVENT_SHOWN ||
         e->window.event == SDL_WINDOWEVENT_RESTORED))
        _has_shown = false;
}

void RenderModule::frame_end(SceneTree& tree, double real_delta) {
    if (!_device) return;
    Viewport& vp = tree.ext<Viewport>();
    Input& input = tree.ext<Input>();
    if (_size_dirty) {
        _has_shown = false;
        Vector2i pixels = _device->drawable_size();
        vp.set_window_size(pixels);
        Vector2i points = _device->window_size_points();
        // SDL gives pointer positions in window points, while drawing uses pixels: 2560 pixels
        // across a 1280 point window give 0.5, so a canvas scale of 4 becomes 2 points per canvas
        // unit. A zero width falls back to 1.
        float points_per_pixel = pixels.x > 0 && points.x > 0 ? float(points.x) / float(pixels.x) : 1.0f;
        input.set_canvas_placement(vp.canvas_scale() * points_per_pixel, {});
        _size_dirty = false;
    }
    vp.set_world_at_design_size(_options.world_at_design_size);
    ++_frames;
    _time += real_delta;
    tree.ext<CanvasRenderer>().build(_list);
    // Pointer positions reach the world through the view this frame was drawn with.
    input.set_canvas_to_world(vp.canvas_transform().affine_inverse());
    // _frames was raised above, so the first frame is number 1. The screenshot frame skips the
    // comparison and is drawn even when nothing changed.
    const bool screenshot = !_options.screenshot_path.empty() && _frames == _options.screenshot_frame;
    if (!screenshot && shows_the_same(_list)) {
        ++_kept;
        RenderMonitor::record_frame(_device->stats(), real_delta);
        return;
    }
    _device->draw(_list, vp.window_size(), vp.canvas_scale(), _options.clear_color, float(_time));
    std::swap(_list, _shown);
    std::swap(_resources, _shown_resources);
    _has_shown = true;
    RenderMonitor::record_frame(_device->stats(), real_delta);
    if (screenshot) {
        // Read before present(), because GL leaves the back buffer undefined after a swap.
        if (_device->read_pixels().save_png(_options.screenshot_path))
            Log::info(strfmt("[render] screenshot of frame %d written to '%s'", _frames, _options.screenshot_path));
        else
            Log::error(strfmt("RenderModule: cannot write the screenshot '%s'; going on without it.",
                              _options.screenshot_path));
    }
    _device->present();
}

// Walks the commands in order and skips only direct repeats: textures A, A, B, A give A, B, A.
// That is enough for comparing, since two equal lists produce the same sequence unless a version
// changed.
void RenderModule::note_resources(const DrawList& list, std::vector<std::pair<const void*, uint64_t>>& out) const {
    out.clear();
    const void* last_texture = nullptr;
    const void* last_material = nullptr;
    for (const DrawCommand& cmd : list.commands()) {
        const DrawState& s = cmd.state;
        if (s.texture && s.texture != last_texture) {
            out.emplace_back(s.texture, s.texture->version());
            last_texture = s.texture;
        }
        if (s.material && s.material != last_material) {
            out.emplace_back(s.material, s.material->version());
            for (const auto& [name, value] : s.material->uniforms())
                if (const auto* t = std::get_if<std::shared_ptr<Texture>>(&value); t && *t)
                    out.emplace_back(t->get(), (*t)->version());
            last_material = s.material;
        }
    }
}

bool RenderModule::shows_the_same(const DrawList& list) {
    // Filled even when nothing is on screen yet, because the draw that follows swaps it into
    // _shown_resources.
    note_resources(list, _resources);
    if (!_has_shown) return false;
    for (const DrawCommand& cmd : list.commands())
        if (cmd.state.material && cmd.state.material->shader() && cmd.state.material->shader()->reads_time())
            return false;
    return _resources == _shown_resources && list.same_as(_shown);
}

void RenderModule::stop() { _device.reset(); }

}  // namespace engine
