/*
 * Tests the static campaign map: how a graph file is chosen and cached, how node fields are read
 * with defaults, and how a node's state comes from the save and its parents. Each test writes
 * graph files through the fixture, then calls the accessors, which load on first use and answer
 * from a shared cache. A changed file is therefore seen only after invalidate_cache. Progress
 * lives in the save, apart from the graph, so the state tests change one while the other stays
 * put.
 */
#include "src/campaign/campaign_data.hpp"

#include <gtest/gtest.h>

#include <string>

#include "campaign/campaign_fixture.hpp"
#include "engine/core/log.hpp"
#include "engine/io/files.hpp"
#include "engine/text/translation_server.hpp"

using engine::JsonValue;
using engine::LogCapture;
using test_support::graph_node;
using test_support::graph_of;

namespace {

// Compared with the complete list of error lines, so the wording must match the logged message
// exactly.
constexpr const char* NO_GRAPH = "CampaignData: no valid campaign graph; map remains unavailable";

// Both copies name their first node after themselves, so a test can tell which one is in use.
JsonValue graph_named(const char* first) { return graph_of({graph_node(first, {"b"}), graph_node("b")}); }

// The map of a small campaign:
//   root -> mid -> join <- side <- root2     (join has two parents)
//   root -> leaf (a cleared node without a level)
JsonValue campaign() {
    // No node lists root or root2 as a child, which makes them the two roots. The order here
    // matters too, since the selectable ids are expected in file order.
    return graph_of({
        graph_node("root", {"mid", "leaf"}, {{"level_id", "m1"}}),
        graph_node("mid", {"join"}, {{"level_id", "m2"}}),
        graph_node("root2", {"side"}),
        graph_node("side", {"join"}),
        graph_node("join", {}, {{"level_id", "m3"}}),
        graph_node("leaf"),
    });
}

// Installs a translation server with the given locale for the length of a scope. The server is a
// member, so it lives as long as the installed pointer to it.
class LocaleScope {
public:
    explicit LocaleScope(const char* code) {
        engine::TranslationServer::install(&_server);
        _server.set_locale(code);
    }
    // Runs before _server is destroyed, so the global pointer never dangles. It installs null, not
    // the server that was there before, so scopes must not be nested.
    ~LocaleScope() { engine::TranslationServer::install(nullptr); }

private:
    engine::TranslationServer _server;
};

}  // namespace

using CampaignDataLoad = CampaignFixture;

TEST_F(CampaignDataLoad, PrefersTheDownloadedCopyOnlyWhenItValidates) {
    struct Row {
        const char* name;
        const char* downloaded;  // null: no file
        const char* first_id;
    };
    // A node that is its own child is the smallest cycle: well-formed JSON, but refused as a
    // graph.
    const std::string cycle = engine::Json::write_compact(graph_of({graph_node("x", {"x"})}));
    const std::string good = engine::Json::write_compact(graph_named("fresh"));
    // Trailing spaces are legal JSON, so the text would still parse to a valid graph. Its length
    // is that of good plus MAX_FILE_BYTES, so only the size limit can refuse it.
    const std::string oversized = good + std::string(CampaignData::MAX_FILE_BYTES, ' ');
    // The rows keep pointers into the strings above, which must stay alive and unchanged while the
    // rows are used.
    const Row rows[] = {
        {"no download", nullptr, "shipped"},
        {"valid download", good.c_str(), "fresh"},
        {"download with a cycle", cycle.c_str(), "shipped"},
        {"download that is no json", "{\"nodes\":", "shipped"},
        {"download past the size limit", oversized.c_str(), "shipped"},
    };
    put_packaged_graph(graph_named("shipped"));
    for (const Row& r : rows) {
        // Clears the previous row's download, so that a row with a null text really runs without a
        // file.
        SCOPED_TRACE(r.name);
        (void)engine::Files::remove(dir.file("levels/campaign.json"));
        if (r.downloaded) put_downloaded_text(r.downloaded);
        CampaignData::invalidate_cache();
        // Loading happens at the first node_ids call below, so the capture has to be open before
        // it.
        LogCapture log;
        // Asserted, not just expected, because front() on an empty list is undefined.
        ASSERT_FALSE(CampaignData::node_ids().empty());
        EXPECT_EQ(CampaignData::node_ids().front(), r.first_id);
        EXPECT_TRUE(log.lines().empty()) << "a refused download is passed over silently";
        EXPECT_TRUE(engine::Files::exists(dir.file("levels/campaign.json")) == (r.downloaded != nullptr))
            << "the download stays where it is";
    }
}

// Each file change is followed by a read, with or without an invalidation between them, to show
// which of the two makes the new copy visible.
TEST_F(CampaignDataLoad, ReadsOnceUntilInvalidated) {
    put_packaged_graph(graph_named("shipped"));
    EXPECT_EQ(CampaignData::node_ids().front(), "shipped");
    put_downloaded_graph(graph_named("fresh"));
    EXPECT_EQ(CampaignData::node_ids().front(), "shipped") << "the cache answers until invalidated";
    CampaignData::invalidate_cache();
    // Invalidating only drops the graph; the next accessor call is what reads the files again.
    EXPECT_FALSE(CampaignData::is_loaded());
    EXPECT_EQ(CampaignData::node_ids().front(), "fresh");
    put_downloaded_graph(graph_of({graph_node("fresh", {"fresh"})}));
    CampaignData::invalidate_cache();
    EXPECT_EQ(CampaignData::node_ids().front(), "shipped") << "an invalid new copy gives the packaged one back";
}

// The failed load is cached like a successful one: later accessors give their defaults without
// reading or logging again.
TEST_F(CampaignDataLoad, NoValidCopyIsRememberedAndSaidOnceUntilTheFilesChange) {
    put_packaged_graph(graph_of({graph_node("a", {"b"})}));  // a dangling link
    LogCapture log;
    EXPECT_TRUE(CampaignData::node_ids().empty());
    EXPECT_EQ(log.texts(engine::LogLevel::ERROR), std::vector<std::string>{NO_GRAPH});
    EXPECT_EQ(CampaignData::city_name("n01"), "n01");
    EXPECT_EQ(CampaignData::visual_state("n01"), "available") << "with no graph every id is a root";
    // Any id reads as available here, but the list is drawn from the graph's nodes, and there are
    // none.
    EXPECT_TRUE(CampaignData::selectable_ids().empty());
    EXPECT_EQ(log.count_containing(NO_GRAPH), 1u) << "the failure is said once, not at every access";
    // A remembered failure does not count as loaded, so this cannot be used to tell whether a load
    // was tried.
    EXPECT_FALSE(CampaignData::is_loaded());

    put_packaged_graph(graph_named("shipped"));
    EXPECT_TRUE(CampaignData::node_ids().empty()) << "nothing is read again until the files are said to change";
    EXPECT_EQ(log.count_containing(NO_GRAPH), 1u);
    CampaignData::invalidate_cache();  // what a mount of new files does
    EXPECT_EQ(CampaignData::node_ids().front(), "shipped") << "then the valid copy is picked up";
    EXPECT_EQ(log.count_containing(NO_GRAPH), 1u);
}

using CampaignDataNodes = CampaignFixture;

// The node "full" sets the optional fields, while "bare" sets only its type. A field left out and
// an id the graph lacks must give the same defaults, apart from the type.
TEST_F(CampaignDataNodes, AccessorsReadTheNodeOrTheirDefaults) {
    put_packaged_graph(graph_of({
        graph_node("full", {"bare"},
                   {{"level_id", "mission1"},
                    {"type", "boss"},
                    {"act", 3},
                    {"pos", {0.25, 1}},
                    {"fork_id", "f1"},
                    {"fork_leg", "north"},
                    {"reward", {{"captives", 2}}},
                    {"beats", {"anvil", "sweep"}},
                    {"city", {{"en", "Zaranj"}, {"fa", "زرنج"}}},
                    {"province", {{"en", "Drangiana"}}}}),
        graph_node("bare", {}, {{"type", "elite"}}),
    }));
    EXPECT_EQ(CampaignData::level_id("full"), "mission1");
    EXPECT_TRUE(CampaignData::has_level("full"));
    EXPECT_EQ(CampaignData::node_type("full"), "boss");
    EXPECT_EQ(CampaignData::act_of("full"), 3);
    // The position mixes a fraction and a whole number in the JSON, and both must be read as
    // floats.
    EXPECT_EQ(CampaignData::node_pos("full"), engine::Vector2(0.25f, 1.0f));
    EXPECT_EQ(CampaignData::fork_id("full"), "f1");
    EXPECT_EQ(CampaignData::fork_leg("full"), "north");
    EXPECT_EQ(CampaignData::reward("full"), (JsonValue{{"captives", 2}}));
    EXPECT_EQ(CampaignData::beats("full"), (CampaignData::Ids{"anvil", "sweep"}));
    EXPECT_EQ(CampaignData::children_of("full"), (CampaignData::Ids{"bare"}));
    EXPECT_EQ(CampaignData::node("full")["fork_leg"], "north");

    for (const char* id : {"bare", "not-in-graph"}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(CampaignData::level_id(id), "");
        EXPECT_FALSE(CampaignData::has_level(id));
        EXPECT_EQ(CampaignData::act_of(id), 1);
        EXPECT_EQ(CampaignData::node_pos("not-in-graph"), engine::Vector2(0.5f, 0.5f));
        EXPECT_EQ(CampaignData::fork_leg(id), "");
        EXPECT_EQ(CampaignData::reward(id), JsonValue::object());
        EXPECT_TRUE(CampaignData::beats(id).empty());
        EXPECT_TRUE(CampaignData::children_of(id).empty());
        EXPECT_EQ(CampaignData::city_name(id), id);
        EXPECT_EQ(CampaignData::province_name(id), "");
        EXPECT_EQ(CampaignData::landmark_text(id), "");
    }
    // Checked outside the loop because "bare" has a type of its own; only the unknown id shows the
    // default, "story".
    EXPECT_EQ(CampaignData::node_type("bare"), "elite");
    EXPECT_EQ(CampaignData::node_type("not-in-graph"), "story");
    EXPECT_EQ(CampaignData::node("not-in-graph"), JsonValue::object());
}

TEST_F(CampaignDataNodes, NamesFollowTheLocaleAndFallBackToEnglish) {
    put_packaged_graph(graph_of({graph_node("n01", {},
                                            {{"city", {{"en", "Zaranj"}, {"fa", "زرنج"}}},
                                             {"province", {{"en", "Drangiana"}}},
                                             {"landmark", {{"fa", "هامون"}}}})}));
    struct Row {
        const char* locale;
        const char* city;
        const char* province;
        const char* landmark;
    };
    // "fa_IR" has no entry of its own and uses "fa"; "de" has neither and uses "en". The landmark
    // has only a Persian text, so "en" and "de" give an empty string, never the Persian one.
    const Row rows[] = {
        {"en", "Zaranj", "Drangiana", ""},
        {"fa", "زرنج", "Drangiana", "هامون"},
        {"fa_IR", "زرنج", "Drangiana", "هامون"},
        {"de", "Zaranj", "Drangiana", ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.locale);
        // The cache is not invalidated between rows, so a name fixed at load time would fail from
        // the second row on.
        LocaleScope scope(r.locale);
        EXPECT_EQ(CampaignData::city_name("n01"), r.city);
        EXPECT_EQ(CampaignData::province_name("n01"), r.province);
        EXPECT_EQ(CampaignData::landmark_text("n01"), r.landmark);
    }
}

// "z" stands before "a" in the file, so a sorted result would fail.
TEST_F(CampaignDataNodes, ParentsAreListedInFileOrder) {
    put_packaged_graph(graph_of({graph_node("z", {"c"}), graph_node("a", {"c"}), graph_node("c")}));
    EXPECT_EQ(CampaignData::parents_of("c"), (CampaignData::Ids{"z", "a"}));
    EXPECT_TRUE(CampaignData::parents_of("z").empty());
}

TEST_F(CampaignDataNodes, TheNodeOfALevelIsTheFirstThatPlaysIt) {
    put_packaged_graph(
        graph_of({graph_node("n01", {}, {{"level_id", "mission1"}}), graph_node("bare"),
                  graph_node("n02", {}, {{"level_id", "n02"}}), graph_node("replay", {}, {{"level_id", "mission1"}})}));
    // "mission1" is played by both "n01" and "replay", and the earlier one wins. The empty level
    // must give no node, although "bare" has an empty level id.
    const std::pair<const char*, const char*> rows[] = {{"mission1", "n01"}, {"n02", "n02"}, {"n03", ""}, {"", ""}};
    for (const auto& [level, node] : rows) EXPECT_EQ(CampaignData::node_of_level(level), node) << level;
}

class CampaignDataStates : public CampaignFixture {
protected:
    void SetUp() override {
        CampaignFixture::SetUp();
        put_packaged_graph(campaign());
    }
};

// A saved "available" or "cleared" is shown as it is. A locked node reads available if it is a
// root or if at least one parent is saved as cleared; an available parent is not enough.
TEST_F(CampaignDataStates, VisualStateFromSavedStatesAndParents) {
    struct Row {
        const char* name;
        std::vector<std::pair<const char*, const char*>> saved;
        const char* node;
        const char* visual;
    };
    const Row rows[] = {
        {"a locked root reads available", {}, "root", "available"},
        {"a child of an uncleared parent", {}, "mid", "locked"},
        {"a child of a merely available parent", {{"root", "available"}}, "mid", "locked"},
        {"a child of a cleared parent", {{"root", "cleared"}}, "mid", "available"},
        {"two parents, neither cleared", {{"mid", "available"}, {"side", "available"}}, "join", "locked"},
        {"two parents, one cleared", {{"side", "cleared"}}, "join", "available"},
        {"saved available without a cleared parent", {{"join", "available"}}, "join", "available"},
        {"saved cleared", {{"join", "cleared"}}, "join", "cleared"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // States saved by the previous row would otherwise count as cleared parents in this one.
        save().wipe();
        for (const auto& [id, state] : r.saved) save().set_node_state(id, state);
        EXPECT_EQ(CampaignData::visual_state(r.node), r.visual);
    }
}

// Only locked roots are written: "root" moves to available, "root2" keeps its higher state, and
// nodes with parents are left alone.
TEST_F(CampaignDataStates, LockedRootsOpenAndStatesOnlyMoveForward) {
    save().set_node_state("root2", "cleared");
    CampaignData::ensure_roots_open();
    EXPECT_EQ(CampaignData::save_state("root"), "available");
    EXPECT_EQ(CampaignData::save_state("root2"), "cleared") << "a cleared root stays cleared";
    EXPECT_EQ(CampaignData::save_state("mid"), "locked");
    EXPECT_EQ(CampaignData::save_state("leaf"), "locked");
}

TEST_F(CampaignDataStates, ClearingOpensTheReachableLockedChildren) {
    save().set_node_state("leaf", "cleared");
    // The call checks the saved states, not just the id it is given, so a caller must save the
    // node as cleared first or nothing opens.
    CampaignData::on_node_cleared("root");
    EXPECT_EQ(CampaignData::save_state("mid"), "locked") << "root is not saved cleared yet";

    save().set_node_state("root", "cleared");
    EXPECT_EQ(CampaignData::visual_state("mid"), "available") << "readable before it is stored";
    CampaignData::on_node_cleared("root");
    EXPECT_EQ(CampaignData::save_state("mid"), "available");
    EXPECT_EQ(CampaignData::save_state("leaf"), "cleared") << "never written back to available";
    EXPECT_EQ(CampaignData::save_state("join"), "locked") << "only the node's own children";
}

// In the new graph the only parent of "mid" is "other", which is not cleared, so "mid" would
// compute as locked. The state stored by on_node_cleared keeps it open.
TEST_F(CampaignDataStates, OpenedChildStaysAvailableWhenAGraphDropsTheLink) {
    save().set_node_state("root", "cleared");
    CampaignData::on_node_cleared("root");
    put_downloaded_graph(graph_of({graph_node("root"), graph_node("other", {"mid"}), graph_node("mid")}));
    CampaignData::invalidate_cache();
    EXPECT_EQ(CampaignData::visual_state("mid"), "available");
}

TEST_F(CampaignDataStates, SelectableNodes) {
    save().set_node_state("root", "cleared");  // has a level: can be played again
    save().set_node_state("leaf", "cleared");  // no level
    save().set_current_node("join");           // locked, yet current
    // "mid" is in through its cleared parent and "root2" as a root, though neither is saved.
    // "side" is out because "root2" is not cleared, and "leaf" because it is cleared and has no
    // level to replay.
    EXPECT_EQ(CampaignData::selectable_ids(), (CampaignData::Ids{"root", "mid", "root2", "join"}));
    EXPECT_TRUE(CampaignData::is_current("join"));
    EXPECT_FALSE(CampaignData::is_current("root"));
}
