#pragma once
// ZoneLight: the mission's world tint, a colour that multiplies everything drawn in the world
// (not the overlay layers, not the parallax bands). It writes its colour to the tree's view
// whenever it changes and while it is in the tree, and gives the view white back when it
// leaves, so no tint outlives its mission. Starts white.
#include "engine/core/math.hpp"
#include "engine/core/node.hpp"

class ZoneLight : public engine::Node {
public:
    ZoneLight() : engine::Node("ZoneLight") {}

    engine::Color color() const { return _color; }
    void set_color(engine::Color color);

protected:
    void _enter_tree() override;
    void _exit_tree() override;

private:
    engine::Color _color;
};
