#include "src/fx/zone_light.hpp"

#include "engine/core/scene_tree.hpp"
#include "engine/render/viewport.hpp"

void ZoneLight::set_color(engine::Color color) {
    _color = color;
    if (tree()) tree()->ext<engine::Viewport>().set_world_tint(color);
}

void ZoneLight::_enter_tree() { tree()->ext<engine::Viewport>().set_world_tint(_color); }

void ZoneLight::_exit_tree() { tree()->ext<engine::Viewport>().set_world_tint(engine::Color()); }
