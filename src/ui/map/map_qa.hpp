#pragma once
// MapQa: the command-line switches that put the campaign map into states worth looking at, or
// print the campaign's state: a demo progress seeded in memory ("--qa-map"), a settlement run
// against a chosen node ("--qa-clear-node=<id>") and a dump of every node
// ("--qa-dump-campaign"). Debug builds only: elsewhere every query answers no. Static.
#include <string>
#include <string_view>

class MapQa {
public:
    static constexpr std::string_view CLEAR_NODE_ARG = "--qa-clear-node=";
    static constexpr std::string_view DUMP_ARG = "--qa-dump-campaign";
    static constexpr double CARD_DELAY = 1.0;        // s after opening that the QA map opens a card
    static constexpr const char* CARD_NODE = "n05";  // whose card it opens
    static constexpr int64_t DEMO_DARICS = 1240;
    static constexpr int64_t DEMO_PAGES = 3;

    static bool wants_map();
    // Clears n01 .. n04 with the demo ranks, sets the current node n04, earns the demo purse.
    static void seed_save();
    // The node id of the first "--qa-clear-node=" argument, "" for none (or a release build).
    static std::string clear_test_node();
    // Settles a test win against the node and prints where the game would go next.
    static void run_clear_test(const std::string& node_id);
    static bool wants_dump();
    static void dump_campaign();
};
