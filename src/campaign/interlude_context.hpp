#pragma once
// InterludeContext: the hand-over record between a won mission's tally, the freed-civilian
// reveal, the robe screen, the campaign map and the muster screen. Class-level fields that
// live for the process and are never saved: a pending reveal is lost when the game quits.
// Game thread only.
#include <cstdint>
#include <string>
#include <vector>

#include "src/meta/khalat.hpp"

class InterludeContext {
public:
    // The node the muster screen shows and embarks on: the settled node, the map's embark
    // choice, or the muster's own fallback when it opens and finds it empty.
    static inline std::string embark_node_id;
    // The node whose pennant the map hoists once when it next opens (it then empties this).
    static inline std::string pending_pennant_id;
    // Every rescue id of the last settled mission, new to the save or not: one reveal card each.
    static inline std::vector<std::string> freed_this_run;
    static inline int64_t payout_darics = 0;  // the mission payout only: no milestone or robe darics
    static inline int64_t payout_pages = 0;
    static inline bool payout_first_clear = false;
    // The robe roll's results, revealed by the robe screen, which empties the list as it leaves.
    static inline std::vector<Khalat::DropRecord> pending_khalat;

    // The map, each time it opens, after reading the payout: zero payout, no freed, no robes.
    static void clear_payout();
    // Back to the start values of the process (tests).
    static void reset_for_tests();
};
