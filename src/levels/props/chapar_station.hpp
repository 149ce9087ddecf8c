#pragma once
// ChaparStation: the mission's checkpoint post at a "C" marker. The first time the hero reaches
// it, it banks its column in the run state (checkpoint_col), lights its post and announces
// checkpoint_reached. A station that enters the mission at the banked column is lit from the
// start, without the announcement. Never freed.
//
// The station is the trigger area itself (its shape, then the post "Post": the two-frame strip,
// frame 0 unlit, frame 1 lit, chosen rather than played).
#include "engine/physics/area_2d.hpp"
#include "src/actors/capabilities.hpp"

namespace engine {
class AnimatedSprite2D;
class PhysicsBody2D;
}  // namespace engine

class ChaparStation : public engine::Area2D, public Sleeper {
public:
    static constexpr int TILE = 16;
    static constexpr float HEIGHT = 40.0f;  // px
    static constexpr float WIDTH = 24.0f;   // px: 1.5 tiles
    static constexpr const char* STRIP = "assets/sprites/props/chapar_station_2.png";
    static constexpr engine::Vector2 POST_AT{0.0f, -27.0f};
    static constexpr engine::Color LIT_FLASH{1.4f, 1.3f, 1.1f};
    static constexpr double FLASH_UP = 0.12;    // s
    static constexpr double FLASH_DOWN = 0.4;   // s
    static constexpr float BREATH_RATE = 6.0f;  // rad/s
    static constexpr float BREATH = 0.02f;      // of the post's height

    ChaparStation();

    int col = 0;  // the grid column of its marker

    bool is_banked() const { return _banked; }
    engine::AnimatedSprite2D* post() const { return _post; }

    // Sleeper: while it waits to be banked; it wakes with its clock run on.
    bool may_sleep() const override;
    void wake_up(const SleptTime& slept) override;

protected:
    void _ready() override;
    void _process(double delta) override;

private:
    void entered(engine::PhysicsBody2D* body);
    void light();

    engine::AnimatedSprite2D* _post = nullptr;
    bool _banked = false;
    double _clock = 0.0;
};
