#pragma once
// FallingColumn: a stone hazard that, once triggered, shakes for 0.4 s, drops under its own
// gravity, crushes whatever is beneath it and comes to rest on the ground line as a 48 by 16 px
// slab of rubble that is solid terrain. Upright columns (four tiles high) hang over the hero's
// path and fall when the hero walks under them (a ceiling-hung one also when hit); slabs (three
// tiles wide) are solid from the start and fall when the hero stands on them or when a scripted
// sweep fires them.
//
// Children, in this order: "Visual" (the shaking part), "Rubble" (the static body), "CrushArea",
// then the mode triggers: "WalkUnderTrigger" (and "ShotHitbox" when ceiling-hung) for an upright
// column, "StandTrigger" for a slab. Built when the column enters the mission.
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/core/canvas_item.hpp"
#include "engine/core/object.hpp"
#include "engine/core/random.hpp"
#include "src/actors/capabilities.hpp"

namespace engine {
class Area2D;
class PhysicsBody2D;
class SceneTree;
class StaticBody2D;
class Texture;
}  // namespace engine

class FallingColumn : public engine::Node2D, public HitTaker {
public:
    enum class State { ARMED, SHAKING, FALLING, LANDED };
    enum class Trigger { WALK_UNDER, STOOD_ON, SCRIPTED };

    static constexpr double TELEGRAPH = 0.4;        // s of shaking
    static constexpr float SHAKE_RATE = 46.0f;      // rad/s
    static constexpr float SHAKE_AMPLITUDE = 1.5f;  // px
    static constexpr float FALL_GRAVITY = 1150.0f;  // px/s²
    static constexpr int SEGMENTS = 3;
    static constexpr int TILE = 16;  // px
    static constexpr int CRUSH_DAMAGE = 8;
    static constexpr engine::Color DUST = engine::Color::rgba8(126, 106, 108);
    static constexpr float UPRIGHT_HEIGHT = 64.0f;  // px
    static constexpr float SLAB_HEIGHT = 16.0f;     // px
    static constexpr engine::Vector2 RUBBLE_SIZE{48.0f, 16.0f};
    static constexpr engine::Vector2 CRUSH_SIZE{14.0f, 48.0f};
    static constexpr int DUST_CHIPS = 6;
    static constexpr const char* EXPLOSION = "assets/sprites/fx/explosion_6.png";
    static constexpr float EXPLOSION_FPS = 18.0f;
    static constexpr const char* GROUP = "falling_columns";
    static constexpr const char* SWEEP_GROUP = "falling_column_group_%s";

    // "walk_under", "stood_on", "scripted"; anything else is WALK_UNDER.
    static Trigger trigger_from_text(std::string_view mode);
    // "WALK_UNDER", "STOOD_ON", "SCRIPTED".
    static const char* trigger_name(Trigger trigger);

    FallingColumn();

    // Set before the column enters the mission.
    std::shared_ptr<engine::Texture> atlas;  // the terrain atlas of its side; none draws INK
    float ground_y = 0.0f;                   // px: the ground line it lands on
    Trigger trigger_mode = Trigger::WALK_UNDER;
    bool ceiling_hung = false;  // upright, capital at the bottom, can be shot down
    std::string group_id;       // a sweep group, or empty

    // Arms an ARMED column with the source "scripted"; otherwise nothing.
    void trigger_sweep();
    // HitTaker: arms an ARMED column with the source "shot"; otherwise nothing.
    void take_hit(int damage) override;

    // Fires the live columns of the list in order: the first at once, the k-th live one after
    // k × stagger s of game time (every one at once when stagger <= 0). Entries that are not
    // live columns are skipped and not counted; a column gone before its turn is skipped.
    static void sweep(const std::vector<engine::Ref<engine::Node>>& columns, double stagger = 0.0);
    // Sweeps the group's members west to east; logs and returns how many it found.
    static int sweep_group(engine::SceneTree& tree, const std::string& group_id, double stagger = 0.0);

    bool is_upright() const { return trigger_mode == Trigger::WALK_UNDER; }
    float height() const { return is_upright() ? UPRIGHT_HEIGHT : SLAB_HEIGHT; }
    State state() const { return _state; }
    int grid_col() const { return _col; }
    float fall_speed() const { return _speed; }  // px/s
    int targets_hit() const;                     // distinct hitbox owners, +1 for the player

    engine::Node2D* visual() const { return _visual; }
    engine::StaticBody2D* rubble() const { return _rubble; }
    engine::Area2D* crush_area() const { return _crush; }
    engine::Area2D* walk_under_trigger() const { return _walk_under; }
    engine::Area2D* shot_hitbox() const { return _shot; }
    engine::Area2D* stand_trigger() const { return _stand; }

protected:
    void _ready() override;
    void _physics_process(double delta) override;

private:
    void build();
    engine::Node2D* build_visual(bool slab);
    void arm(const char* source);
    bool player_on_stand() const;
    void carry(float dy);
    void crush();
    void land();

    engine::Node2D* _visual = nullptr;
    engine::StaticBody2D* _rubble = nullptr;
    engine::Area2D* _crush = nullptr;
    engine::Area2D* _walk_under = nullptr;
    engine::Area2D* _shot = nullptr;
    engine::Area2D* _stand = nullptr;

    State _state = State::ARMED;
    double _timer = 0.0;
    float _speed = 0.0f;
    int _col = 0;
    bool _player_crushed = false;
    std::unordered_set<engine::ObjectId> _crushed;
    std::vector<engine::Ref<engine::Node2D>> _riders;
    engine::Random _random;
};
