/*
 * Keeps a countdown that aim, wake and held aim keys refill and that update drains each frame. The
 * picture turns only in sector steps, while the place follows the exact aim direction. update does
 * the showing, hiding and fading, so it has to run every frame.
 */
#include "src/ui/hud/reticle.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/canvas_item.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/input/input.hpp"
#include "engine/input/input_map.hpp"
#include "engine/render/viewport.hpp"
#include "src/ui/hud/hud_kit.hpp"
#include "src/ui/lib/ui_icons.hpp"
#include "src/ui/lib/ui_kit.hpp"

Reticle::Reticle() : engine::TextureRect("Reticle") {}

void Reticle::_ready() {
    set_mouse_filter(engine::MouseFilter::IGNORE);
    set_stretch_mode(engine::StretchMode::KEEP);
    UiKit::set_picture(this, UiIcons::reticle({1, 0}));
    hide();
}

// Each sector's texture is made on first use and kept, so sweeping the aim round does not build
// pictures again.
std::shared_ptr<engine::Texture> Reticle::reticle_texture(int sector) {
    auto it = _reticle_cache.find(sector);
    if (it != _reticle_cache.end()) return it->second;
    auto tex = UiIcons::texture(UiIcons::reticle(UiIcons::sector_dir(sector)));
    _reticle_cache.emplace(sector, tex);
    return tex;
}

void Reticle::aim(engine::Vector2 direction) {
    _aim_dir = direction;
    int sector = UiIcons::sector_of(direction);
    if (sector != _aim_sector) {
        _aim_sector = sector;
        set_texture(reticle_texture(sector));
    }
    _reticle_live = RETICLE_HOLD;
}

void Reticle::update(double delta, engine::Node2D* hero) {
    bool held = false;
    if (tree()) {
        engine::Input& input = engine::Input::of(*tree());
        for (const char* action : AIM_ACTIONS)
            if (input.map().has_action(action) && input.is_action_pressed(action)) held = true;
    }
    // The countdown stops at 0, where the next line hides the reticle.
    _reticle_live = held ? RETICLE_HOLD : std::max(0.0, _reticle_live - delta);
    if (_reticle_live <= 0.0 || !hero) {
        hide();
        return;
    }
    // The offset is added in world space, before the canvas transform, so a zoomed view scales the
    // radius too.
    engine::Vector2 world = hero->global_position() + _aim_dir * RETICLE_RADIUS;
    engine::Vector2 centre = tree()->ext<engine::Viewport>().canvas_transform().xform(world);
    float half = float(RETICLE_SIZE) / 2.0f;
    set_position({std::round(centre.x - half), std::round(centre.y - half)});
    // Opaque until RETICLE_FADE is left, then linear: 0.1 s left of 0.4 gives alpha 0.25.
    UiKit::set_alpha(this, float(std::min(_reticle_live / RETICLE_FADE, 1.0)));
    show();
}
