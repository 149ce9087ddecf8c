#pragma once
// ZhiyanRelief: a carved stone relief of a lion's head, standing with its foot on a level's
// relief marker (the scene "src/actors/allies/zhiyan_relief"). Struck in melee it calls the
// lion for the first hero, every time; the first such strike also announces zhiyan_freed.
// Every other kind of blow is turned aside with a spark, and plain damage does nothing: it
// cannot be broken. Not an enemy.
//
// Children, made when it enters the mission: `Slab`, `Head` (the carving, which glows when
// struck), `Eye` and `Hitbox` (on the hitbox layer, masking player shots, the slab's size).
#include <memory>

#include "engine/core/canvas_item.hpp"
#include "src/actors/capabilities.hpp"

namespace engine {
class Area2D;
class Polygon2D;
}  // namespace engine

class ZhiyanRelief : public engine::Node2D, public HitTaker, public HitTakerEx {
public:
    static constexpr const char* SCENE_PATH = "src/actors/allies/zhiyan_relief";
    static constexpr float WIDTH = 22.0f;   // px
    static constexpr float HEIGHT = 36.0f;  // px
    static constexpr engine::Color STONE{0.2588f, 0.2431f, 0.3216f};
    static constexpr engine::Color GLOW{1.8f, 1.6f, 1.3f};
    static constexpr double GLOW_TIME = 0.35;  // s back to white
    static constexpr float SPARK_RISE = 0.7f;  // of the height: 25.2 px above the foot
    static constexpr float SPARK_FPS = 16.0f;
    static constexpr float STRIKE_CENTS = 90.0f;
    static constexpr float STRIKE_DB = 1.5f;
    static constexpr const char* SPARK_STRIP = "assets/sprites/fx/hit_spark_2.png";

    ZhiyanRelief();

    // HitTakerEx: melee wakes the lion and is not blocked; anything else sparks and is.
    bool take_hit_ex(int damage, engine::Vector2 from, HitKind kind) override;
    // Does nothing: pools and falling columns cannot touch the carving.
    void take_hit(int) override {}

    bool was_struck() const { return _struck; }
    engine::Polygon2D* head() const { return _head; }
    engine::Area2D* hitbox() const { return _hitbox; }

    static std::unique_ptr<ZhiyanRelief> create() { return std::make_unique<ZhiyanRelief>(); }
    static void register_scene();

protected:
    void _ready() override;

private:
    void build();
    void wake();

    engine::Polygon2D* _head = nullptr;
    engine::Area2D* _hitbox = nullptr;
    bool _struck = false;
};
