/*
 * Sorts the nodes entering the scene tree by class and gives the watched ones new art, lights or
 * launch effects. The node_added signal leads to on_node_added, which either stores a stone in
 * _glandes for tick_glandes or defers the node to react_to_arrival, where a chain of casts picks
 * the handler. The reskinning handlers find the children they need by type or name and return
 * early when one is absent. Effects go through the stage, so its burst holder and camera juice
 * must be up before the first arrival is handled.
 */
#include "src/fx/fx_watch.hpp"

#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/physics/area_2d.hpp"
#include "engine/physics/collision_shape_2d.hpp"
#include "engine/render/animated_sprite_2d.hpp"
#include "engine/render/polygon_2d.hpp"
#include "engine/render/sprite_2d.hpp"
#include "engine/render/sprite_frames.hpp"
#include "engine/render/texture.hpp"
#include "services/game_state.hpp"
#include "src/actors/enemies/caster.hpp"
#include "src/actors/enemies/hollowed.hpp"
#include "src/actors/enemies/warden.hpp"
#include "src/actors/pickups/pickup.hpp"
#include "src/fx/fx_beats.hpp"
#include "src/fx/fx_stage.hpp"
#include "src/fx/fx_world.hpp"
#include "src/fx/glow_light.hpp"
#include "src/levels/props/captive_cage.hpp"
#include "src/levels/props/chapar_station.hpp"
#include "src/levels/props/false_wall.hpp"
#include "src/lib/palette.hpp"
#include "src/weapons/arrow.hpp"
#include "src/weapons/glandes.hpp"
#include "src/weapons/green_bolt.hpp"
#include "src/weapons/loadout.hpp"
#include "src/weapons/naphtha_pot.hpp"
#include "src/weapons/waterhammer_shot.hpp"

using engine::Vector2;
using P = JuicePreset;
using S = FxStage;

namespace {

constexpr const char* PICKUP_ICONS = "assets/sprites/ui/pickups_4.png";
constexpr const char* CAGE_IMAGE = "assets/sprites/props/captive_cage_2.png";
constexpr const char* CRACK_IMAGE = "assets/sprites/props/false_wall_crack_1.png";
constexpr const char* WAX_MASK_IMAGE = "assets/sprites/clergy/hollowed_mask_1.png";

constexpr float ICON_PX = 16.0f;
constexpr float RICOCHET_DOT = 0.97f;  // a turn of more than about 14°

// A loaded image, or null when it is missing (the loader reports it once).
std::shared_ptr<engine::Texture> image(const char* path) {
    auto texture = engine::Texture::load(path);
    // A texture without width counts as missing too, so callers have one null check to make.
    return texture && texture->width() > 0 ? texture : nullptr;
}

// Polygon children are hidden; other children are searched in turn.
void hide_polygons(engine::Node* holder) {
    // The search goes down through other nodes to any depth but does not look beneath a polygon.
    for (engine::Node* c : holder->children()) {
        if (auto* poly = dynamic_cast<engine::Polygon2D*>(c))
            poly->hide();
        else
            hide_polygons(c);
    }
}

// The first 2D child that is not a collision shape nor any of `Not`.
template <typename... Not>
engine::Node2D* first_plain_2d(engine::Node* node) {
    // Looks at direct children alone, in order. The fold tests the child against each type in Not,
    // so with Area2D given, a pickup's area is passed over and the next 2D child is taken.
    for (engine::Node* c : node->children()) {
        auto* n2 = dynamic_cast<engine::Node2D*>(c);
        if (!n2 || dynamic_cast<engine::CollisionShape2D*>(c) || (dynamic_cast<Not*>(c) || ...)) continue;
        return n2;
    }
    return nullptr;
}

// With centered false, `at` is the region's top left corner; with true it is its middle.
std::unique_ptr<engine::Sprite2D> region_sprite(const char* name, std::shared_ptr<engine::Texture> texture,
                                                engine::Rect2 region, bool centered, Vector2 at, int z) {
    auto sprite = std::make_unique<engine::Sprite2D>(name);
    sprite->set_texture(std::move(texture));
    sprite->set_region_enabled(true);
    sprite->set_region_rect(region);
    sprite->set_centered(centered);
    sprite->set_position(at);
    sprite->set_z_index(z);
    return sprite;
}

}  // namespace

FxWatch::FxWatch(FxStage& stage, FxWorld& world, FxBeats& beats) : _stage(stage), _world(world), _beats(beats) {}

void FxWatch::connect() {
    // The host must already be in the tree. The handler keeps a bare `this`, and its connection is
    // tied to the host.
    engine::Node2D& host = _stage.host();
    host.tree()->node_added.connect(&host, [this](engine::Node* node) { on_node_added(node); });
}

void FxWatch::on_node_added(engine::Node* node) {
    // Sling stones join the list at once; everything else waits for the end of the frame,
    // when the object has built its own children.
    const Arrival arrival = _arrivals.of(*node, [](engine::Node& n) {
        // The answer is remembered per class, so this test may depend on the type alone. State
        // that differs between objects, such as a caster's scribe flag, is checked later in
        // react_to_arrival.
        if (dynamic_cast<Glandes*>(&n)) return Arrival::SLING_STONE;
        const bool watched = dynamic_cast<FalseWall*>(&n) || dynamic_cast<Hollowed*>(&n) || dynamic_cast<Caster*>(&n) ||
            dynamic_cast<WaterhammerShot*>(&n) || dynamic_cast<Pickup*>(&n) || dynamic_cast<CaptiveCage*>(&n) ||
            dynamic_cast<Warden*>(&n) || dynamic_cast<ChaparStation*>(&n) || dynamic_cast<Arrow*>(&n) ||
            dynamic_cast<GreenBolt*>(&n) || dynamic_cast<NaphthaPot*>(&n);
        return watched ? Arrival::WATCHED : Arrival::NONE;
    });
    if (arrival == Arrival::SLING_STONE) {
        // The flight starts without a direction, so the first tick_glandes records one and has
        // nothing to compare it with.
        _glandes.push_back({static_cast<Glandes*>(node), false, {}});
        return;
    }
    if (arrival == Arrival::NONE) return;
    // The node may be freed or taken out of the tree before the deferred call runs. The Ref then
    // gives null or the tree check fails, and the arrival is dropped.
    engine::Ref<engine::Node> ref = node;
    _stage.host().call_deferred([this, ref] {
        engine::Node* n = ref.get();
        if (n && n->is_inside_tree()) react_to_arrival(n);
    });
}

void FxWatch::react_to_arrival(engine::Node* node) {
    if (auto* wall = dynamic_cast<FalseWall*>(node)) return mark_false_wall(wall);
    if (auto* hollowed = dynamic_cast<Hollowed*>(node)) return reskin_hollowed(hollowed);
    if (auto* caster = dynamic_cast<Caster*>(node)) {
        // A caster that is no scribe keeps its art.
        if (!caster->scribe) return;
        auto* sprite = dynamic_cast<engine::AnimatedSprite2D*>(caster->find_child("Sprite", true));
        if (!sprite) return;
        // When a sheet is missing the result is null and the scribe keeps the art it came with.
        if (auto frames = S::sheets("assets/sprites/clergy/scribe_", false)) S::take_sheets(sprite, std::move(frames));
        return;
    }
    if (auto* shot = dynamic_cast<WaterhammerShot*>(node)) {
        _stage.play(P::WATER_JET, shot->global_position(), S::toward(shot->direction));
        _stage.juice().add_trauma(S::SMALL * 0.5f);
        return;
    }
    if (auto* pickup = dynamic_cast<Pickup*>(node)) return reskin_pickup(pickup);
    if (auto* cage = dynamic_cast<CaptiveCage*>(node)) return reskin_cage(cage);
    if (auto* warden = dynamic_cast<Warden*>(node)) return _beats.light_warden(warden);
    if (auto* station = dynamic_cast<ChaparStation*>(node)) {
        // A station banked before a reload burns from the start.
        GameState* state = GameState::instance();
        // The station's column is compared with the saved checkpoint's; without a game state no
        // fire is lit here.
        if (state && station->col == state->checkpoint_col()) _world.light_chapar_fire(station);
        return;
    }
    // Arrows, green bolts and pots are what remains of the watched classes. A class added to the
    // list in on_node_added needs its own branch above, or it would be treated here as a
    // projectile.
    on_projectile(static_cast<engine::Node2D*>(node));
}

void FxWatch::on_projectile(engine::Node2D* shot) {
    if (dynamic_cast<GreenBolt*>(shot)) {
        _stage.play(P::GREEN_CAST_MOTES, shot->global_position());  // every bolt, no cool-down
        return;
    }
    // Arrows and pots share one cool-down.
    if (_stage.clock() - _last_muzzle_at < MUZZLE_COOLDOWN) return;
    // Only a shot that plays its effect restarts the cool-down. With shots at 1.00, 1.05 and 1.08
    // s, the first and third play: the silent one at 1.05 does not push the limit back. The
    // starting value of -10 lets a shot at clock 0 through.
    _last_muzzle_at = _stage.clock();
    if (auto* arrow = dynamic_cast<Arrow*>(shot)) {
        // The flash sits 3 px behind the arrow along its flight: an arrow at x 100 flying right
        // flashes at 97.
        _stage.play(P::MUZZLE_FLASH, arrow->global_position() - arrow->direction * 3.0f, S::toward(arrow->direction));
        return;
    }
    _stage.play(P::DUST_RUN, shot->global_position(), S::with_facing(1));
}

void FxWatch::tick_glandes() {
    if (_glandes.empty()) return;
    // Stones that were freed or left the tree go first, so the loop below can use each pointer
    // without a check.
    std::erase_if(_glandes, [](const Flight& f) { return !f.stone.get() || !f.stone.get()->is_inside_tree(); });
    for (Flight& f : _glandes) {
        Glandes* stone = f.stone.get();
        // For unit directions the dot product is the cosine of the turn. From (1, 0) to (0.8, 0.6)
        // it is 0.8, below 0.97, so the stone sparks.
        if (f.has_dir && f.dir.dot(stone->direction) < RICOCHET_DOT)
            _stage.play(P::IMPACT_SPARKS, stone->global_position());
        // Stored each frame, so the comparison is with the last frame and not the launch: a steady
        // curve of 5° a frame, cosine about 0.996, gives no sparks.
        f.dir = stone->direction;
        f.has_dir = true;
    }
}

void FxWatch::reskin_pickup(Pickup* pickup) {
    // The icon sheet holds the drop pool's kinds; any other kind (waterhammer, glandes, the
    // whistle) keeps the badge it draws of its own.
    const int index = Loadout::drop_index(pickup->kind);
    if (index < 0) return;
    engine::Node2D* holder = first_plain_2d<engine::Area2D>(pickup);
    if (!holder) return;
    hide_polygons(holder);
    auto icons = image(PICKUP_ICONS);
    if (!icons) return;
    // Icons lie side by side in drop-index order, so index 2 cuts the 16 px from x 32 to 48.
    // Reordering the drop pool means reordering the sheet.
    holder->add_child(region_sprite("Icon", icons, {{ICON_PX * float(index), 0.0f}, {ICON_PX, ICON_PX}}, true, {}, 4));
}

void FxWatch::reskin_cage(CaptiveCage* cage) {
    engine::Node2D* bars = first_plain_2d<engine::AnimatedSprite2D, engine::Area2D>(cage);
    if (!bars) return;
    hide_polygons(bars);
    auto art = image(CAGE_IMAGE);
    if (!art) return;
    // Placed at (-14, -44) by its top left corner, the 28 by 44 frame stands on the bars' origin,
    // centred across it.
    bars->add_child(region_sprite("CageArt", art, {{0.0f, 0.0f}, {float(CAGE_W), float(CAGE_H)}}, false,
                                  {-float(CAGE_W) / 2.0f, -float(CAGE_H)}, 2));
    GlowLight* gloom = _stage.glow({0.0f, -20.0f}, 26.0f, Palette::VIOLET, 0.22f, false, bars);
    // Flicker is set after the call because glow() resets it to 0. The light is a child of the
    // bars and so goes when they are freed.
    gloom->flicker = 0.1f;
    gloom->flicker_rate = 1.4f;
}

void FxWatch::mark_false_wall(FalseWall* wall) {
    auto crack = image(CRACK_IMAGE);
    if (!crack) return;
    // The strip is cut to the wall's height, 16 px a tile: a wall 3 tiles tall shows the top 48
    // px. The offset of -8 centres its width on the wall's origin.
    wall->add_child(region_sprite("CrackTell", crack, {{0.0f, 0.0f}, {16.0f, 16.0f * float(wall->tiles_tall)}}, false,
                                  {-8.0f, 0.0f}, 1));
}

void FxWatch::reskin_hollowed(Hollowed* hollowed) {
    auto* visual = dynamic_cast<engine::Node2D*>(hollowed->find_child("Visual", false));
    auto* sprite = dynamic_cast<engine::AnimatedSprite2D*>(hollowed->find_child("Sprite", true));
    if (!visual || !sprite) return;
    hide_polygons(visual);  // the placeholder mask
    auto frames = S::sheets(engine::strfmt("assets/sprites/clergy/hollowed_%s_", hollowed->rig), true);
    // Without a full sheet set the work ends here: no mask, no haze, and the hollowed hero is not
    // handed to the world.
    if (!frames) return;
    S::take_sheets(sprite, std::move(frames));
    // White leaves the new sheets' colours as drawn, clearing any tint the sprite had before.
    sprite->set_modulate(engine::Color(1, 1, 1, 1));
    if (auto mask = image(WAX_MASK_IMAGE)) {
        auto made = std::make_unique<engine::Sprite2D>("WaxMask");
        made->set_texture(std::move(mask));
        // The position comes from FxWorld, so moving the mask means changing that constant.
        made->set_position(FxWorld::HOLLOW_MASK_AT);
        made->set_z_index(3);
        visual->add_child(std::move(made));
    }
    GlowLight* haze = _stage.glow({0.0f, -14.0f}, 22.0f, Palette::GREEN, 0.16f, false, visual);
    haze->flicker = 0.18f;
    haze->flicker_rate = 2.2f;
    _world.add_hollowed(hollowed);
}
