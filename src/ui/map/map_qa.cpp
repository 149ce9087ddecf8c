/*
 * Brings the campaign into known states for checking and prints its state to standard output. The
 * queries read the program's arguments and test for a debug build; the actions do not test it
 * themselves, so a caller asks the query first. seed_save and run_clear_test load the graph before
 * they touch a node, then work on the one SaveService.
 */
#include "src/ui/map/map_qa.hpp"

#include <cstdio>

#include "engine/core/log.hpp"
#include "engine/core/os.hpp"
#include "engine/io/json.hpp"
#include "services/save_service.hpp"
#include "src/campaign/campaign_data.hpp"
#include "src/campaign/campaign_flow.hpp"
#include "src/ui/lib/ui_qa.hpp"

namespace {

// One made-up result for seed_save to record; score and rank are set by hand and not worked out
// from each other.
struct DemoClear {
    const char* node;
    const char* rank;
    int64_t score;
    bool deathless;
};
constexpr DemoClear DEMO[] = {
    {"n01", "S", 21000, true},
    {"n02", "A", 16500, false},
    {"n03", "B", 11500, true},
    {"n04", "A", 15800, true},
};

void print_line(const std::string& line) {
    std::fputs((line + "\n").c_str(), stdout);
    // Flushed line by line, so a reader on a pipe sees the output at once and nothing is lost if
    // the process is ended soon after.
    std::fflush(stdout);
}

// Gives ["n01", "n02"] for two ids and [] for none. The ids are not escaped.
std::string printed_list(const std::vector<std::string>& ids) {
    std::string out = "[";
    for (size_t i = 0; i < ids.size(); ++i) out += (i ? ", \"" : "\"") + ids[i] + "\"";
    return out + "]";
}

}  // namespace

bool MapQa::wants_map() { return engine::Os::is_debug_build() && UiQa::wants(UiQa::MAP); }

void MapQa::seed_save() {
    SaveService* save = SaveService::instance();
    if (!save) return;
    CampaignData::load_graph();
    for (const DemoClear& demo : DEMO) {
        const std::string id = demo.node;
        SaveService::NodeClear clear;
        clear.rank = demo.rank;
        clear.score = demo.score;
        clear.deathless = demo.deathless;
        // For n01 these are n01:dancer:0 and n01:musician:1. All demo nodes get the same two
        // rescues and one stone, whatever reward the graph names for them.
        clear.rescues = {id + ":dancer:0", id + ":musician:1"};
        clear.stones = {id + ":stone:0"};
        save->record_node_clear(id, clear);
        CampaignData::on_node_cleared(id);
    }
    save->set_current_node("n04");
    save->earn_darics(DEMO_DARICS);
    save->earn_pages(DEMO_PAGES);
}

std::string MapQa::clear_test_node() {
    if (!engine::Os::is_debug_build()) return {};
    // The prefix ends in the equals sign, so cutting it off leaves the id alone. An argument with
    // nothing after the sign gives the same empty answer as no argument.
    for (const std::string& arg : engine::Os::user_args())
        if (arg.starts_with(CLEAR_NODE_ARG)) return arg.substr(CLEAR_NODE_ARG.size());
    return {};
}

void MapQa::run_clear_test(const std::string& node_id) {
    SaveService* save = SaveService::instance();
    if (!save) return;
    CampaignData::load_graph();
    // Neither the tally nor the other arguments below name the node, so it has to be set here
    // before the settlement runs.
    save->set_current_node(node_id);
    const engine::JsonValue tally = {{"score", 12000},        {"deaths", 0},       {"secrets", 1},
                                     {"ledgers_restored", 2}, {"flags_raised", 3}, {"souls_multiplier", 1.0}};
    const std::string next = CampaignFlow::enter_from_tally(tally, "A", {"dancer", "musician"});
    print_line(engine::strfmt("[qa-clear-node] node=%s next_scene=%s", node_id.c_str(), next.c_str()));
    // Comes before the write, so it shows the state held in memory.
    dump_campaign();
    save->save_game(SaveService::WriteWhen::NOW);
    print_line("[qa-clear-node] forced write done");
}

bool MapQa::wants_dump() {
    if (!engine::Os::is_debug_build()) return false;
    for (const std::string& arg : engine::Os::user_args())
        if (arg == DUMP_ARG) return true;
    return false;
}

void MapQa::dump_campaign() {
    // May be null: the dump then still lists the nodes, with empty ranks, an empty current node
    // and balances of 0.
    SaveService* save = SaveService::instance();
    for (const std::string& id : CampaignData::node_ids()) {
        std::string rank;
        if (save) {
            const engine::JsonValue record = save->node_state(id);
            // A node with no record, or whose best_rank is not a string, prints an empty rank.
            if (record.is_object() && record.contains("best_rank") && record["best_rank"].is_string())
                rank = record["best_rank"].get<std::string>();
        }
        print_line(engine::strfmt("[qa-dump] %s state=%s visual=%s rank=%s", id.c_str(),
                                  CampaignData::save_state(id).c_str(), CampaignData::visual_state(id).c_str(),
                                  rank.c_str()));
    }
    // The balances as the whole numbers they are, however large.
    print_line(
        engine::strfmt("[qa-dump] current_node=%s darics=%s pages=%s", save ? save->current_node() : std::string(),
                       std::to_string(save ? save->daric_balance() : 0), std::to_string(save ? save->pages() : 0)));
    print_line(engine::strfmt("[qa-dump] selectable=%s", printed_list(CampaignData::selectable_ids()).c_str()));
}
