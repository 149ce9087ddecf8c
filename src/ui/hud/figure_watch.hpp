#pragma once
// FigureWatch: where the hero and the warden stand, for the HUD: the hero found by its group
// (the reticle follows it), the warden while it lives (where its figure is drawn, which trails
// the body after a blink), and the boxes over both that a banner or the boss card keeps
// clear of. Held by the HUD; every call is given the HUD's tree (null outside one).
#include <optional>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/core/object.hpp"

namespace engine {
class Node2D;
class SceneTree;
}  // namespace engine

class FigureWatch {
public:
    // World px kept clear of around the hero's and the warden's feet alike.
    static constexpr engine::Vector2 HERO_BOX{32.0f, 56.0f};
    static constexpr engine::Vector2 WARDEN_BOX{64.0f, 84.0f};

    // The hero (first of the "player" group, kept while it lives); null without one.
    engine::Node2D* hero(engine::SceneTree* tree);
    // The warden came at `at` (world px): it is looked up among the enemies.
    void warden_came(engine::SceneTree* tree, engine::Vector2 at);
    // The warden stands at `at` (a phase change).
    void warden_moved(engine::Vector2 at) { _warden_at = at; }
    void warden_died();
    // Adds the boxes over the hero and the warden as they stand now, canvas px.
    void add_boxes(engine::SceneTree* tree, std::vector<engine::Rect2>& taken);

private:
    engine::Ref<engine::Node2D> _player;
    engine::Ref<engine::Node2D> _warden;
    std::optional<engine::Vector2> _warden_at;  // world position of the warden while it lives
};
