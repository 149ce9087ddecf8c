#pragma once
// Shepherd: the shepherd's dog, an animal ally that fights for the hero for about twenty
// seconds. Called by the whistle pickup ("whistle") or by opening the shepherd's kennel
// ("rescue"), it bursts in 260 px behind the hero, charges 300 px past it, runs back, keeps at
// the hero's heel for 20 s biting every enemy it touches (4 a bite, 3 for the warden, the same
// enemy once per 0.9 s), and runs off. One dog at a time: a call while it is here sends the
// same dog on a fresh charge. The hero's perks may keep it longer at heel, and bring a
// whistle's dog back for more charges before it goes for good. It has no hit points, cannot be hurt and never blocks the hero;
// nothing it does is random.
//
// A plain positioned node built at run time, in group "shepherd", drawn one level above the
// default. Children, made when it enters the mission: `Visual` (the strip "run", or the painted
// dog) and `Maw`. Kills reported with the kind "shepherd" become shepherd_kill while it is here.
#include <string>
#include <vector>

#include "engine/core/canvas_item.hpp"
#include "src/actors/allies/ally_kit.hpp"
#include "src/actors/hit_protocol.hpp"

namespace engine {
class Area2D;
class Polygon2D;
}  // namespace engine

class Shepherd : public engine::Node2D {
public:
    enum class Phase { CHARGE, RETURN, ESCORT, DEPART };

    static constexpr const char* RIG = "shepherd";
    static constexpr const char* GROUP = Groups::SHEPHERD;
    static constexpr float CHARGE_SPEED = 430.0f;       // px/s
    static constexpr float RETURN_SPEED = 400.0f;       // px/s
    static constexpr float ESCORT_SPEED = 260.0f;       // px/s, the most it moves at heel
    static constexpr float DEPART_SPEED = 380.0f;       // px/s
    static constexpr float CHARGE_START_BACK = 260.0f;  // px behind the hero
    static constexpr float CHARGE_OVERRUN = 300.0f;     // px ahead of the hero
    static constexpr float ESCORT_TIME = 20.0f;         // s at heel
    static constexpr float DEPART_TIME = 1.4f;          // s running off
    static constexpr float DEPART_FADE = 0.7f;          // s: the last of it fades
    static constexpr int MAUL_DAMAGE = 4;
    static constexpr int ELITE_DAMAGE = 3;           // against the warden
    static constexpr float BITE_COOLDOWN = 0.9f;     // s before the same enemy again
    static constexpr float HEEL_FACTOR = 0.83f;      // of the rig's body width: 37.35 px
    static constexpr float RETURN_CATCH_UP = 8.0f;   // of the height gap per s
    static constexpr float ESCORT_CATCH_UP = 10.0f;  // of the height gap per s
    static constexpr float HEEL_DEAD_ZONE = 2.0f;    // px: closer, it faces the hero's way
    static constexpr float TROT_RATE = 21.0f;        // rad/s
    static constexpr float TROT_SWING = 2.6f;        // px
    static constexpr float TROT_LIFT = 1.6f;         // px
    static constexpr float CALL_DB = 4.0f;           // "captive_freed", louder
    static constexpr float DEPART_PITCH = 1.25f;
    static constexpr float BITE_CENTS = 120.0f;
    static constexpr float BITE_DB = -2.0f;
    static constexpr const char* RUN_STRIP = "assets/sprites/allies/shepherd_run_4.png";
    static constexpr int RUN_FRAMES = 4;
    static constexpr float RUN_FPS = 12.0f;

    Shepherd();
    ~Shepherd() override;

    std::string source = "rescue";  // the latest call: "rescue" or "whistle"

    // The one way to call the dog: nothing without a parent in the mission or a hero; the dog
    // that is here (or on its way in) is recharged; else a new dog joins `parent` at the end
    // of the frame. Returns the dog called, or null.
    static Shepherd* summon(engine::Node* parent, engine::Node2D* hero, std::string_view source);
    // A fresh charge from the hero: entry point, full opacity, 20 s of escort (or what the
    // hero's perks make of it), no bites remembered; the call's cue and shepherd_summoned.
    void recharge(engine::Node2D* hero, std::string_view source);
    // The painted dog, facing +x with its feet on y = 0, added to `into`; its four legs in
    // order of x. The kennel draws its caged dog with it.
    static std::vector<engine::Polygon2D*> paint(engine::Node* into);

    Phase phase() const { return _phase; }
    int direction() const { return _run.direction; }
    float turn_x() const { return _run.turn_x; }
    float escort_left() const { return _escort_left; }
    float escort_time() const { return _escort_time; }  // s at heel for each charge of this call
    int calls_left() const { return _calls_left; }      // charges more before it runs off for good
    float heel_distance() const;
    engine::Area2D* maw() const { return _maw; }
    const AllyKit::Look& look() const { return _look; }

protected:
    void _ready() override;
    void _exit_tree() override;
    void _physics_process(double delta) override;

private:
    friend class AllyKit;
    // Takes the source and aims the charge, with the hero's perks for the dog; announces nothing.
    void take_call(engine::Node2D* hero, std::string_view source);
    // Back on a charge from the entry point with a fresh escort; the call's cue.
    void charge_again();
    void announce();
    void step_escort(float delta);
    void start_departure();
    void bite();

    Phase _phase = Phase::CHARGE;
    float _escort_left = ESCORT_TIME;
    float _escort_time = ESCORT_TIME;
    int _calls_left = 0;
    float _depart_left = DEPART_TIME;
    AllyKit::Run _run;
    AllyKit::Look _look;
    AllyKit::Bites _bitten;
    engine::Area2D* _maw = nullptr;
};
