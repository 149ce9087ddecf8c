#pragma once
// Zhiyan: the lion ally woken by striking a carved relief in melee. It stands 280 px behind
// the hero and roars (throwing the enemies within 150 px upward), charges 320 px past the hero
// biting and shoving every enemy it touches (6 a bite, 4 for the warden, the same enemy once
// per 1.0 s), runs back to the hero and leaves at once. After a lion has left, none can be
// woken for 60 s of the program's monotonic clock, across level reloads; a lion still here is
// sent on a fresh roar and charge instead, whatever the wait. It has no hit points.
//
// A plain positioned node built at run time, in group "zhiyan", drawn one level above the
// default. Children, made when it enters the mission: `Visual` (strips "run", "attack" and
// "bark", or the painted lion) and `Maw`. Kills reported with the kind "zhiyan" become
// zhiyan_kill while it is here.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/canvas_item.hpp"
#include "src/actors/allies/ally_kit.hpp"
#include "src/actors/hit_protocol.hpp"

namespace engine {
class Area2D;
class Polygon2D;
}  // namespace engine

class Zhiyan : public engine::Node2D {
public:
    enum class Phase { ROAR, CHARGE, RETURN, DEPART };

    static constexpr const char* RIG = "zhiyan";
    static constexpr const char* GROUP = Groups::ZHIYAN;
    static constexpr float CHARGE_SPEED = 260.0f;               // px/s
    static constexpr float RETURN_SPEED = 300.0f;               // px/s
    static constexpr float DEPART_SPEED = 340.0f;               // px/s
    static constexpr float CHARGE_START_BACK = 280.0f;          // px behind the hero
    static constexpr float CHARGE_OVERRUN = 320.0f;             // px ahead of the hero
    static constexpr float ROAR_TIME = 0.55f;                   // s standing at the entry point
    static constexpr float ROAR_RADIUS = 150.0f;                // px
    static constexpr engine::Vector2 ROAR_SHOVE{0.0f, -70.0f};  // px/s
    static constexpr float DEPART_TIME = 1.6f;                  // s running off
    static constexpr float DEPART_FADE = 0.8f;                  // s: the last of it fades
    static constexpr uint64_t COOLDOWN_MSEC = 60000;            // no new lion this long after one left
    static constexpr int MAUL_DAMAGE = 6;
    static constexpr int ELITE_DAMAGE = 4;             // against the warden
    static constexpr float BITE_COOLDOWN = 1.0f;       // s before the same enemy again
    static constexpr float ATTACK_FLASH_TIME = 0.22f;  // s of the attack strip after a bite
    static constexpr float BITE_SHOVE_X = 150.0f;      // px/s along the run
    static constexpr float BITE_SHOVE_Y = -90.0f;      // px/s
    static constexpr float ARRIVAL_FACTOR = 0.6f;      // of the rig's body width: 31.2 px
    static constexpr float RETURN_CATCH_UP = 8.0f;     // of the height gap per s
    static constexpr float TROT_RATE = 15.0f;          // rad/s
    static constexpr float TROT_SWING = 3.2f;          // px
    static constexpr float TROT_LIFT = 2.0f;           // px
    static constexpr float ROAR_DB = 2.0f;             // "captive_freed", louder and lower
    static constexpr float ROAR_PITCH = 0.68f;
    static constexpr float DEPART_PITCH = 0.9f;
    static constexpr float BITE_CENTS = 140.0f;
    static constexpr float BITE_DB = 1.0f;
    static constexpr const char* RUN_STRIP = "assets/sprites/allies/lion_run_4.png";
    static constexpr const char* ATTACK_STRIP = "assets/sprites/allies/lion_attack_2.png";
    static constexpr const char* BARK_STRIP = "assets/sprites/allies/lion_bark_2.png";

    Zhiyan();
    ~Zhiyan() override;

    std::string source = "relief";  // the latest call

    // The one way to call the lion: nothing without a parent in the mission or a hero; the
    // lion that is here (or on its way in) is recharged; else nothing, silently, while the
    // wait after the last lion lasts; else a new lion joins `parent` at the end of the frame.
    // Returns the lion called, or null.
    static Zhiyan* summon(engine::Node* parent, engine::Node2D* hero, std::string_view source);
    // A fresh roar and charge from the hero: entry point, full opacity, no bites remembered;
    // zhiyan_roared, then zhiyan_summoned.
    void recharge(engine::Node2D* hero, std::string_view source);
    // The painted lion, facing +x with its feet on y = 0, added to `into`; its legs in order of x.
    static std::vector<engine::Polygon2D*> paint(engine::Node* into);

    // The class's wait: the monotonic millisecond at which a new lion may come (0: none yet).
    // It lasts for the program's life; clear_cooldown gives a test a fresh program's.
    static uint64_t cooldown_deadline();
    static void clear_cooldown();

    Phase phase() const { return _phase; }
    int direction() const { return _run.direction; }
    float turn_x() const { return _run.turn_x; }
    float arrival_distance() const;
    float attack_flash() const { return _attack_flash; }
    engine::Area2D* maw() const { return _maw; }
    const AllyKit::Look& look() const { return _look; }

protected:
    void _ready() override;
    void _exit_tree() override;
    void _physics_process(double delta) override;

private:
    friend class AllyKit;
    // Takes the source and aims the charge; announces nothing.
    void take_call(engine::Node2D* hero, std::string_view source);
    void roar();
    void start_departure();
    void bite();

    Phase _phase = Phase::ROAR;
    float _roar_left = ROAR_TIME;
    float _depart_left = DEPART_TIME;
    float _attack_flash = 0.0f;
    AllyKit::Run _run;
    AllyKit::Look _look;
    AllyKit::Bites _bitten;
    engine::Area2D* _maw = nullptr;
};
