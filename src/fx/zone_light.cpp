/*
 * Keeps the two parts of the world tint and writes their mix to the viewport.
 */
#include "src/fx/zone_light.hpp"

#include "engine/core/scene_tree.hpp"
#include "engine/render/viewport.hpp"

void ZoneLight::set_grade(engine::Color grade) {
    _grade = grade;
    write();
}

void ZoneLight::set_tunnel(engine::Color light, float mix) {
    _tunnel_light = light;
    _tunnel_mix = mix;
    write();
}

// Outside the tree a setter only stores its part; _enter_tree writes the mix later.
void ZoneLight::write() {
    if (tree()) tree()->ext<engine::Viewport>().set_world_tint(color());
}

void ZoneLight::_enter_tree() { write(); }

void ZoneLight::_exit_tree() { tree()->ext<engine::Viewport>().set_world_tint(engine::Color()); }
