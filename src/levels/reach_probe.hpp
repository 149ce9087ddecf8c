#pragma once
// ReachProbe: the tester's reachability check of a debug build ("--qa-probe=COL" or
// "--qa-probe=COL:ROW"). It answers whether the hero can reach a column, or stand on a cell,
// from the mission's start: it clears the level of enemies, makes the hero unkillable and
// replays every scripted pattern of walking, jumping, steering and a second jump in the air
// from the same start point by injecting presses of the game's input actions. After the last
// pattern it logs one "[probe] ..." line and quits the program.
//
// It runs before the hero in each physics step (its presses are the hero's fresh presses).
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/core/node.hpp"
#include "engine/core/object.hpp"

namespace engine {
class Input;
}
class Player;

class ReachProbe : public engine::Node {
public:
    static constexpr std::string_view FLAG = "--qa-probe=";
    static constexpr std::array<int, 7> PREWALK = {0, 6, 12, 20, 30, 45, 70};  // frames walked before the jump
    static constexpr std::array<int, 6> STEER_DELAY = {0, 4, 8, 12, 18, 26};   // frames after the jump before steering
    static constexpr std::array<int, 7> AIR_JUMP = {-1, 6, 10, 14, 18, 24, 32};  // frames to the air jump; -1 none
    static constexpr int PATTERN_COUNT = static_cast<int>(PREWALK.size() * STEER_DELAY.size() * AIR_JUMP.size());
    static_assert(PATTERN_COUNT == 294);
    static constexpr int TRY_FRAMES = 150;             // frames a try may last after its jump
    static constexpr int SETTLE_FRAMES = 8;            // frames at the start of a try before any input
    static constexpr float HERO_IMMUNITY = 999.0f;     // s, set every step
    static constexpr float ROW_TOLERANCE_X = 8.0f;     // px from the cell's centre
    static constexpr float ROW_TOLERANCE_FEET = 1.0f;  // px the feet may sit below the cell's bottom
    static constexpr int TILE = 16;
    static constexpr int PRIORITY = -100;  // before the hero

    struct Pattern {
        int walk;   // frames
        int steer;  // frames
        int air;    // frames, -1 for no air jump
    };

    // In a debug build, the text after "--qa-probe=" of the first user argument that begins
    // with it; else "".
    static std::string requested();
    // Makes the probe for `spec` ("COL" or "COL:ROW") and adds it under `parent` as "ReachProbe".
    static ReachProbe* attach(engine::Node* parent, Player* player, std::string_view spec);

    ReachProbe(Player* player, std::string_view spec);

    float target_x() const { return _target_x; }
    std::optional<float> target_feet() const { return _target_feet; }
    bool is_finished() const { return _finished; }
    const std::vector<std::string>& successes() const { return _successes; }
    float best_x() const { return _best_x; }
    // The patterns in the order they are tried.
    static std::vector<Pattern> patterns();

protected:
    void _enter_tree() override;
    void _physics_process(double delta) override;

private:
    void begin_try(Player& hero);
    void next_try(Player& hero);
    void finish();
    bool reached(const Player& hero) const;
    float feet_line(const Player& hero) const;
    void press(std::string_view action);
    void release(std::string_view action);
    void release_all();
    std::string target_text() const;

    engine::Ref<Player> _hero;
    engine::Input* _input = nullptr;
    float _target_x = 0.0f;
    std::optional<float> _target_feet;
    std::string _direction = "move_right";
    engine::Vector2 _start;
    std::vector<Pattern> _patterns;
    size_t _index = 0;
    int _frame = -1;
    std::vector<std::string> _successes;
    float _best_x = 0.0f;
    bool _finished = false;
};
