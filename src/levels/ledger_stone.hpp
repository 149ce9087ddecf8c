#pragma once
// LedgerStone: the stone the hero breaks. The ledger stone proper, at the grid's "L" marker, is
// the mission's goal: its `broken` wins the mission. Beat stones ("l") are the same object with
// a beat span: breaking one announces beat_restored for its columns first. A sealed stone (the
// shrine's boss still lives) takes no damage and pulses violet.
//
// The scene "src/levels/ledger_stone" (create()): the stone is a static body (on no layer: the
// hero walks up to it and strikes it) with its `Shape`, the sprite "Sprite" (the cold atlas's
// altar cell at scale 2) and, as a direct child, the hitbox area "Hitbox" on the hitbox layer.
#include <memory>

#include "engine/core/math.hpp"
#include "engine/core/signal.hpp"
#include "engine/physics/static_body_2d.hpp"
#include "src/actors/capabilities.hpp"

namespace engine {
class Area2D;
class Sprite2D;
}  // namespace engine

class LedgerStone : public engine::StaticBody2D, public HitTaker, public Sleeper {
public:
    static constexpr const char* SCENE_PATH = "src/levels/ledger_stone";
    static constexpr const char* ATLAS = "assets/tiles/mission1_cold.png";
    static constexpr engine::Rect2 ALTAR_REGION{16, 32, 16, 16};  // the cold atlas's `altar` cell
    static constexpr int MAX_HP = 3;
    static constexpr engine::Color C_VIOLET{0.4784f, 0.2431f, 0.6196f};  // the sealed pulse
    static constexpr float SPRITE_SCALE = 2.0f;
    static constexpr float UNSEAL_POP_SCALE = 2.4f;
    static constexpr double UNSEAL_POP_UP = 0.18;    // s
    static constexpr double UNSEAL_POP_DOWN = 0.22;  // s
    static constexpr engine::Color HIT_FLASH{1.4f, 1.4f, 1.4f};
    static constexpr double HIT_FLASH_TIME = 0.15;  // s back to white
    static constexpr float PULSE_RATE = 3.4f;       // rad/s
    static constexpr engine::Vector2 SPARK_OFFSET{0.0f, -6.0f};
    static constexpr float SPARK_FPS = 16.0f;
    static constexpr engine::Vector2 BODY_SIZE{28.0f, 30.0f};    // px, centred on the stone
    static constexpr engine::Vector2 HITBOX_SIZE{30.0f, 32.0f};  // px, centred on the stone

    // Builds the stone's scene in code.
    static std::unique_ptr<LedgerStone> create();
    // Registers SCENE_PATH with the scene registry (start-up and tests).
    static void register_scenes();

    LedgerStone();

    // Set by the runner before the stone enters the mission; -1 for the ledger stone proper.
    int beat_from = -1;
    int beat_to = -1;
    int hp = MAX_HP;

    // Sealed: hits only spark. unseal() acts only on a sealed stone: it pops the sprite and
    // announces ledger_unlocked.
    void seal();
    void unseal();
    bool is_sealed() const { return _sealed; }
    bool is_broken() const { return _broken; }

    // HitTaker: every hit kind counts alike.
    void take_hit(int damage) override;

    // Once, when the stone breaks (after beat_restored for a beat stone); then it is freed.
    engine::Signal<> broken;

    engine::Sprite2D* sprite() const { return _sprite; }
    engine::Area2D* hitbox() const { return _hitbox; }

    // Sleeper: while it stands unbroken; it wakes with its pulse clock run on.
    bool may_sleep() const override;
    void wake_up(const SleptTime& slept) override;

protected:
    void _ready() override;
    void _process(double delta) override;

private:
    engine::Sprite2D* _sprite = nullptr;
    engine::Area2D* _hitbox = nullptr;
    bool _broken = false;
    bool _sealed = false;
    double _clock = 0.0;
};
