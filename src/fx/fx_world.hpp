#pragma once
// FxWorld: the effects director's answers to the world (props that break or fall, water,
// arenas, checkpoints, secrets and flags, caged heroes and jailed civilians set free, the
// shepherd's dog, hollowed heroes won back and the next hero of the column taking the front),
// owning the list of hollowed heroes the watch has drained, to find the one won back.
#include <string>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/core/object.hpp"

namespace engine {
class Node2D;
}  // namespace engine
class FxStage;
class Hollowed;

class FxWorld {
public:
    static constexpr double CIVILIAN_CELEBRATE = 1.15;  // s
    static constexpr double SHEPHERD_LAMP_TIME = 3.4;   // s
    static constexpr float STATION_REACH_SQ = 64.0f;    // px²
    static constexpr float HOLLOWED_REACH_SQ = 900.0f;  // px²
    static constexpr engine::Color ALLY_GHOST{1.0f, 0.94f, 0.86f, 0.72f};
    static constexpr engine::Vector2 HOLLOW_MASK_AT{0.0f, -15.0f};
    static constexpr const char* MASK_BREAK_STRIP = "assets/sprites/clergy/hollowed_mask_break_4.png";
    static constexpr double MASK_BREAK_LIFE = 0.4;  // s of real time

    explicit FxWorld(FxStage& stage);

    void connect();
    // The brazier of a chapar station: a glow and a fire, once per station (it joins "fx_lit").
    void light_chapar_fire(engine::Node2D* station);
    // A hollowed hero in its drained look, one the world may win back later.
    void add_hollowed(Hollowed* hollowed);

private:
    void on_checkpoint_reached(engine::Vector2 pos);
    void on_flag_raised(engine::Vector2 pos);
    void on_captive_freed(engine::Vector2 pos);
    void on_civilian_performed(const std::string& kind, engine::Vector2 pos);
    void on_all_civilians_freed();
    void on_shepherd_summoned(const std::string& source, engine::Vector2 pos);
    void on_hollowed_freed(engine::Vector2 pos);
    void on_promoted();
    void shepherd_lamp(engine::Vector2 at);
    // A tall glow above: strength `s0`, radius r0; after `hold` s it fades to 0 while growing
    // to r1 over `fade` s, then it is freed.
    void beam_glow(engine::Vector2 at, float r0, float r1, float s0, engine::Vector2 stretch, float flicker, float rate,
                   double hold, double fade);
    Hollowed* nearest_hollowed(engine::Vector2 pos);

    FxStage& _stage;
    std::vector<engine::Ref<Hollowed>> _hollowed;
};
