#pragma once
// ReachProbe: the tester's reachability check of a debug build ("--qa-probe=COL",
// "--qa-probe=COL:ROW", or several such targets separated by commas). It answers whether the
// hero can reach each column, or stand on each cell, from where the mission put it: it holds the
// mission still, searches chains of moves in a copy of the level of its own where every try
// starts from a fresh world (ReachProbeSearch over ReachProbeWorld), logs one line per target,
// the moves that got there or the place it stood on nearest to it, and a summary, and then quits
// the program.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/node.hpp"
#include "engine/core/object.hpp"
#include "src/levels/reach_probe_search.hpp"

class Player;
class ReachProbeWorld;
struct LevelData;

class ReachProbe : public engine::Node {
public:
    static constexpr std::string_view FLAG = "--qa-probe=";
    static constexpr int TILE = 16;
    static constexpr int FRAMES_PER_STEP = 1200;  // steps of the probe's world per step of the game

    // In a debug build, the text after "--qa-probe=" of the first user argument that begins
    // with it; else "".
    static std::string requested();
    // The targets of `spec`: comma-separated "COL" or "COL:ROW". A column that is not a whole
    // number counts as 0; COL aims at the column's centre, 16 × COL + 8, and ROW at the bottom of
    // that row, 16 × (ROW + 1), where the hero's feet stand.
    static std::vector<ReachProbeSearch::Target> targets_of(std::string_view spec);
    // Makes the probe of `level` for `spec` and adds it under `parent` as "ReachProbe".
    static ReachProbe* attach(engine::Node* parent, Player* player, std::shared_ptr<const LevelData> level,
                              std::string_view spec);

    ReachProbe(Player* player, std::shared_ptr<const LevelData> level, std::string_view spec);
    ~ReachProbe() override;

    bool is_finished() const { return _finished; }
    // Null until the probe's first step.
    const ReachProbeSearch* search() const { return _search.get(); }

protected:
    void _enter_tree() override;
    void _physics_process(double delta) override;

private:
    void finish();

    engine::Ref<Player> _hero;
    std::shared_ptr<const LevelData> _level;
    std::vector<ReachProbeSearch::Target> _targets;
    std::unique_ptr<ReachProbeWorld> _world;
    std::unique_ptr<ReachProbeSearch> _search;
    bool _finished = false;
};
