#pragma once
// ZoneLight: the mission's world tint, a colour that multiplies everything drawn in the world
// (not the overlay layers, not the parallax bands). Two things make it: the zone's grade (the
// light of the side of the seam the mission stands on, animated on a change of ambience) and
// the darkness of a qanat tunnel, mixed in by how far the player is inside one. Each sets its
// own part, so a grade made inside a tunnel keeps the tunnel dark and a tunnel entered during a
// grade darkens the grade in progress. It writes the tint to the tree's view whenever it changes
// and while it is in the tree, and gives the view white back when it leaves, so no tint outlives
// its mission. Starts white, with no tunnel.
#include "engine/core/math.hpp"
#include "engine/core/node.hpp"

class ZoneLight : public engine::Node {
public:
    ZoneLight() : engine::Node("ZoneLight") {}

    // The tint written: the grade mixed toward the tunnel's light by the tunnel mix.
    engine::Color color() const { return _grade.lerp(_tunnel_light, _tunnel_mix); }
    engine::Color grade() const { return _grade; }
    void set_grade(engine::Color grade);
    float tunnel_mix() const { return _tunnel_mix; }
    // `light` is the tunnel's own light, `mix` 0 (outside) to 1 (inside).
    void set_tunnel(engine::Color light, float mix);

protected:
    void _enter_tree() override;
    void _exit_tree() override;

private:
    void write();

    engine::Color _grade;
    engine::Color _tunnel_light;
    float _tunnel_mix = 0.0f;
};
