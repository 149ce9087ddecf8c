#pragma once
// FxBeats: the mission's big beats (the warden's arrival, phases, hurt flashes and death, the
// hand-over of the time scale to the warden's death slow motion, the goal stone's unsealing, a
// beat stone's restoration, the muster's start and end, the win's restoration wave), owning
// the muster overlay ("MusterDrain") and the lit warden's sprite, staff orb and orb pulse.
//
// The walls of light stand where the dressing found the ground, the seam and the goal.
#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "src/lib/palette.hpp"

namespace engine {
class AnimatedSprite2D;
class Node2D;
class Tween;
}  // namespace engine
class FxDressing;
class FxStage;
class GlowLight;
class MusterDrain;

class FxBeats {
public:
    static constexpr int WARDEN_BLINK = 0;
    static constexpr int WARDEN_FAN = 1;
    static constexpr int WARDEN_SUMMON = 2;
    static constexpr int WARDEN_DASH = 3;
    static constexpr float ORB_RADIUS = 22.0f;
    static constexpr engine::Vector2 WARDEN_ORB_OFFSET{16.0f, -33.0f};
    static constexpr float ORB_REST_STRENGTH = 0.78f;
    static constexpr float RESTORE_SPEED = 520.0f;  // px/s
    static constexpr double RESTORE_TIME = 1.2;     // s
    static constexpr int RESTORE_STEPS = 9;
    // On the first mission (ground at y 224) the sparks' arc starts at y 150.
    static constexpr float SPARKS_ABOVE_GROUND = 74.0f;  // px, the foot of the sparks' arc
    static constexpr double MUSTER_FREEZE = 0.3;         // s
    static constexpr double MUSTER_BEAT = 0.3;           // s of real time before the overlay begins
    static constexpr engine::Color MUSTER_FLASH{0.78f, 0.58f, 0.92f, 1.0f};
    static constexpr float MUSTER_FLASH_STRENGTH = 0.85f;
    static constexpr double MUSTER_FLASH_TIME = 0.05;
    static constexpr float MUSTER_SHAKE = 0.7f;
    static constexpr engine::Color MUSTER_EXHALE = Palette::GOLD;
    static constexpr float MUSTER_EXHALE_STRENGTH = 0.3f;
    static constexpr double MUSTER_EXHALE_TIME = 1.1;
    static constexpr double QA_MUSTER_START = 1.0;  // s of game time
    static constexpr double QA_MUSTER_END = 5.5;
    static constexpr const char* QA_MUSTER_FX = "--qa-muster-fx";

    FxBeats(FxStage& stage, const FxDressing& dressing);

    // "MusterDrain" under the director.
    void put_up_muster();
    void connect();
    // The muster's two reactions on their own, QA_MUSTER_START and QA_MUSTER_END s of game
    // time (also while paused) from now.
    void start_qa_muster();

    // Hangs the staff orb and the halo on a warden entering the shrine (under its `Visual`,
    // turning with it) and remembers its `Sprite` for hurt flashes and afterimages. Nothing
    // without a `Visual`. The watch of objects entering the scene calls it for the warden.
    void light_warden(engine::Node2D* warden);

    MusterDrain* muster_drain() const;
    engine::AnimatedSprite2D* warden_sprite() const;
    GlowLight* warden_orb() const;

private:
    void on_warden_spawned(engine::Vector2 pos);
    void on_warden_phase(int phase, engine::Vector2 pos);
    void on_warden_damaged(int hp, int max_hp);
    void on_warden_died(engine::Vector2 pos);
    void on_beat_restored(int from_col, int to_col, engine::Vector2 pos);
    void on_mission_won();
    void on_muster_started();
    void on_muster_ended();
    void pulse_orb(engine::Color tint, float gain, double hold);
    void spawn_afterimages(int count, double step, engine::Color tint, double fade);
    void stamp_ghost(engine::Color tint, double fade);
    // A wave of gold light moving from x0 to x1 with its sparks.
    void restoration_sparks(float x0, float x1, double time, float arc);
    GlowLight* wave_glow(engine::Vector2 at, float strength, float radius, float stretch_y);
    void restoration_wave();

    FxStage& _stage;
    const FxDressing& _dressing;
    engine::Ref<MusterDrain> _muster;
    engine::Ref<engine::AnimatedSprite2D> _warden_sprite;
    engine::Ref<GlowLight> _warden_orb;
    engine::Ref<engine::Tween> _orb_pulse;
};
