#pragma once
// ScoreKeeper: the mission's score. Every kill pays its points times the combo multiplier,
// melee kills and kills made in the air pay style bonuses, a combo closes when no kill follows
// within the window, and the runner's flat awards go straight to the total. Every change is
// announced on the bus (score_changed, combo_changed, style_bonus).
#include <string>

#include "engine/core/math.hpp"
#include "engine/core/node.hpp"

class ScoreKeeper : public engine::Node {
public:
    static constexpr double COMBO_WINDOW = 2.5;  // s of game time a kill keeps the combo open
    static constexpr int MAX_MULT = 4;
    static constexpr double MELEE_BONUS = 0.5;  // share of the kill's multiplied points
    static constexpr double AIRBORNE_BONUS = 0.35;

    ScoreKeeper();

    int total() const { return _total; }
    int combo() const { return _combo; }
    int multiplier() const { return _mult; }
    // A flat award: no multiplier, no combo.
    void award(int points);
    // The kill handler (connected to enemy_killed_by when the keeper enters the tree).
    void on_enemy_killed_by(int points, const std::string& kind, engine::Vector2 where);

protected:
    void _enter_tree() override;
    void _process(double delta) override;

private:
    bool hero_airborne() const;

    int _total = 0;
    int _combo = 0;
    int _mult = 1;
    double _window = 0.0;
    bool _connected = false;
};
