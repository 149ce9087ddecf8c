/*
 * Finds the hero and the warden through the tree's groups, keeps references to both, and turns
 * their positions into canvas boxes for layout. The hero is looked up on demand, the warden only
 * in warden_came(). add_boxes() refreshes _warden_at while the warden's reference holds; after
 * that the last known position serves until warden_died() clears it.
 */
#include "src/ui/hud/figure_watch.hpp"

#include "engine/core/canvas_item.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/render/viewport.hpp"
#include "src/actors/enemies/warden.hpp"
#include "src/actors/hit_protocol.hpp"

engine::Node2D* FigureWatch::hero(engine::SceneTree* tree) {
    if (engine::Node2D* p = _player.get()) return p;
    if (!tree) return nullptr;
    // A failed search leaves _player null, so the next call searches again.
    _player = dynamic_cast<engine::Node2D*>(tree->first_in_group("player"));
    return _player.get();
}

void FigureWatch::warden_came(engine::SceneTree* tree, engine::Vector2 at) {
    _warden_at = at;
    _warden.reset();
    if (!tree) return;
    for (engine::Node* node : tree->nodes_in_group(Groups::ENEMIES))
        if (auto* warden = dynamic_cast<Warden*>(node)) _warden = engine::Ref<engine::Node2D>(warden);
}

void FigureWatch::warden_died() {
    _warden_at.reset();
    _warden.reset();
}

void FigureWatch::add_boxes(engine::SceneTree* tree, std::vector<engine::Rect2>& taken) {
    if (!tree) return;
    const engine::Transform2D view = tree->ext<engine::Viewport>().canvas_transform();
    // A box over a figure standing at `feet` in the world, in canvas px.
    auto figure = [&](engine::Vector2 feet, engine::Vector2 size) {
        // Feet at (100, 200) with HERO_BOX span (84, 144) to (116, 204) in the world: the full
        // height above the feet and 4 px below.
        const engine::Vector2 a = view.xform(feet - engine::Vector2{size.x / 2.0f, size.y}),
                              b = view.xform(feet + engine::Vector2{size.x / 2.0f, 4.0f});
        taken.push_back({a, b - a});
    };
    if (engine::Node2D* h = hero(tree)) figure(h->global_position(), HERO_BOX);
    // Where the warden is drawn: its figure trails the body after a blink.
    if (engine::Node2D* warden = _warden.get()) {
        auto* figure_node = dynamic_cast<engine::Node2D*>(warden->find_child("Visual", false));
        _warden_at = (figure_node ? figure_node : warden)->global_position();
    }
    if (_warden_at) figure(*_warden_at, WARDEN_BOX);
}
