// The campaign graph as a download would place it: validated or refused; an accepted graph
// answers every question the map and the settlement ask, for every node.
#include "fuzz_kit.hpp"
#include "src/campaign/campaign_data.hpp"
#include "src/campaign/campaign_graph_validator.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_kit::setup();
    const std::string_view bytes = fuzz_kit::text_of(data, size);
    // The validator judges the raw bytes first; its verdict is then held against what the loader
    // makes of the same bytes in a user file.
    const bool valid = CampaignGraphValidator::validate_bytes(bytes).has_value();
    fuzz_kit::write_user_file(CampaignData::GRAPH_FILE, bytes);
    // The graph is cached between calls, so without this the previous input's nodes could answer.
    CampaignData::invalidate_cache();
    CampaignData::load_graph();
    // Checked one way only: a refused graph promises nothing about its nodes, but any ids present
    // are still queried below.
    if (valid && CampaignData::node_ids().empty()) fuzz_kit::fail("a valid graph read with no nodes");
    for (const std::string& id : CampaignData::node_ids()) {
        (void)CampaignData::node(id);
        (void)CampaignData::city_name(id);
        (void)CampaignData::province_name(id);
        (void)CampaignData::landmark_text(id);
        (void)CampaignData::node_type(id);
        (void)CampaignData::level_id(id);
        (void)CampaignData::node_pos(id);
        (void)CampaignData::children_of(id);
        (void)CampaignData::parents_of(id);
        (void)CampaignData::fork_id(id);
        (void)CampaignData::fork_leg(id);
        (void)CampaignData::reward(id);
        (void)CampaignData::beats(id);
        (void)CampaignData::act_of(id);
        (void)CampaignData::save_state(id);
        (void)CampaignData::is_reachable(id);
    }
    // Many inputs run in one process, so both the file and the cached graph must go before the
    // next.
    fuzz_kit::remove_user_file(CampaignData::GRAPH_FILE);
    CampaignData::invalidate_cache();
    return 0;
}
