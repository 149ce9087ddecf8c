#pragma once
// Moves a whole-mission test makes in the real mission scene on the player's behalf, where the
// road there is not what the test is about: the win, and the scene's objects of one kind.
#include <gtest/gtest.h>

#include <vector>

#include "src/levels/ledger_stone.hpp"
#include "support/mission_play.hpp"

namespace test_support {

// Every node of type T under `node`, in tree order.
template <typename T>
void collect(engine::Node* node, std::vector<T*>& out) {
    for (engine::Node* child : node->children()) {
        if (auto* found = dynamic_cast<T*>(child)) out.push_back(found);
        collect(child, out);
    }
}

template <typename T>
std::vector<T*> all_in_scene(MissionPlay& play) {
    std::vector<T*> out;
    collect(play.tree().current_scene(), out);
    return out;
}

// The ledger stone breaks under the hero's blows once its seal is spent: the runner's own win,
// with its tally, the results screen's settlement and the tally plate.
inline void win(MissionPlay& play) {
    LedgerStone* stone = play.runner()->world().ledger_stone();
    ASSERT_NE(stone, nullptr);
    stone->unseal();
    for (int blow = 0; blow < LedgerStone::MAX_HP; ++blow) stone->take_hit(1);
    play.steps(2);
    ASSERT_TRUE(play.runner()->is_won());
}

}  // namespace test_support
