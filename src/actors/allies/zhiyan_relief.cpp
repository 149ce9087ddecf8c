/*
 * Builds the carving from flat polygons and one hitbox when it enters the tree, then answers blows
 * by their kind. A melee blow goes through wake, which gives the strike its sound and glow, calls
 * the lion and announces the first strike. Another kind ends in a spark and counts as blocked.
 */
#include "src/actors/allies/zhiyan_relief.hpp"

#include "engine/core/scene_tree.hpp"
#include "engine/core/tween.hpp"
#include "engine/physics/area_2d.hpp"
#include "engine/render/polygon_2d.hpp"
#include "services/events.hpp"
#include "src/actors/allies/ally_kit.hpp"
#include "src/actors/allies/zhiyan.hpp"
#include "src/actors/hit_protocol.hpp"
#include "src/lib/palette.hpp"
#include "src/weapons/fight_outlets.hpp"

using engine::Vector2;

ZhiyanRelief::ZhiyanRelief() : engine::Node2D("ZhiyanRelief") {}

void ZhiyanRelief::register_scene() {
    engine::SceneRegistry::register_scene(SCENE_PATH,
                                          [](const std::string&) -> std::unique_ptr<engine::Node> { return create(); });
}

void ZhiyanRelief::_ready() {
    // The hitbox pointer doubles as the mark of a finished build, so a second _ready adds no
    // second set of children.
    if (!_hitbox) build();
}

void ZhiyanRelief::build() {
    const float w = WIDTH * 0.5f;
    AllyKit::part(this, {"Slab", STONE, AllyKit::box(-w, -HEIGHT, w, 0)});
    // The carved head: mane, brow and jaw of a lion in profile, looking east.
    _head = AllyKit::part(
        this,
        {"Head", Palette::ASH, {{-9, -22}, {-5, -28}, {3, -28}, {9, -23}, {9, -14}, {5, -6}, {-3, -6}, {-9, -12}}});
    AllyKit::part(this, {"Eye", Palette::GOLD, AllyKit::box(3, -24, 5, -22)});

    _hitbox = make_child<engine::Area2D>("Hitbox");
    _hitbox->set_collision_layer(CollisionLayers::HITBOX);
    _hitbox->set_collision_mask(CollisionLayers::PLAYER_SHOT);
    _hitbox->add_shape(engine::Shape2D::rectangle({WIDTH, HEIGHT}), {0.0f, -HEIGHT * 0.5f});
}

bool ZhiyanRelief::take_hit_ex(int, Vector2, HitKind kind) {
    if (kind == HitKind::MELEE) {
        wake();
        return false;
    }
    FightOutlets::one_shot(parent(), SPARK_STRIP, 2, SPARK_FPS, position() + Vector2{0.0f, -HEIGHT * SPARK_RISE});
    return true;
}

void ZhiyanRelief::wake() {
    engine::Node2D* hero = AllyKit::first_hero(this);
    // Without a hero there is no sound, glow or call, and _struck stays false, so the announcement
    // is kept for a later strike.
    if (!hero) return;
    FightOutlets::play_varied("melee_hit", STRIKE_CENTS, STRIKE_DB);
    if (_head) {
        _head->set_modulate(GLOW);
        engine::Polygon2D* h = _head;
        create_tween()->tween_property<engine::Color>(
            h, [h] { return h->modulate(); }, [h](engine::Color c) { h->set_modulate(c); }, engine::Color{}, GLOW_TIME);
    }
    Zhiyan::summon(parent(), hero, "relief");
    // The flag guards the event alone. What summon returned is not looked at, so a strike during
    // the lion's wait uses up the one announcement too.
    if (_struck) return;
    _struck = true;
    if (Events* bus = Events::instance()) bus->zhiyan_freed.emit(global_position());
}
