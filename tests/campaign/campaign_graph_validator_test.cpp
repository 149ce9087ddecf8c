/*
 * Feeds raw bytes to CampaignGraphValidator::validate_bytes and checks whether a parsed graph or
 * nothing comes back. Small builders make a valid graph and spoil one thing in it, so that a
 * refusal can be put down to that one thing. Separate tests cover the size limit, the return of
 * unknown keys, very deep nesting and the rule for ids.
 */
#include "src/campaign/campaign_graph_validator.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "campaign/campaign_fixture.hpp"
#include "engine/core/log.hpp"
#include "engine/io/json.hpp"

using engine::Json;
using engine::JsonValue;
using test_support::graph_node;
using test_support::graph_of;

namespace {

std::string text(const JsonValue& doc) { return Json::write_compact(doc); }

// Two nodes, a -> b: the smallest graph with a link.
JsonValue pair_graph() { return graph_of({graph_node("a", {"b"}), graph_node("b")}); }

// The pair with one key of node a replaced (or removed, for a null `value` with `erase`).
JsonValue with_a(const char* key, JsonValue value) {
    // The key is replaced, or added when node a lacks it. A null is stored as null and does not
    // remove the key, which is what the null level id row needs; removal is done by without_a.
    // Nothing links to a, so even its id can be changed without breaking a link.
    JsonValue g = pair_graph();
    g["nodes"][0][key] = std::move(value);
    return g;
}
JsonValue without_a(const char* key) {
    JsonValue g = pair_graph();
    g["nodes"][0].erase(key);
    return g;
}

// Nodes n0 to n(n-1), each linked to the next, which keeps ids, links and order valid at any
// length: with 257 nodes the count is the one thing wrong.
JsonValue chain_of(size_t n) {
    JsonValue nodes = JsonValue::array();
    for (size_t i = 0; i < n; ++i) {
        JsonValue node = graph_node("n" + std::to_string(i));
        // The last node gets no link, since the one after it does not exist. For n = 3 the links
        // are n0 to n1 and n1 to n2.
        if (i + 1 < n) node["connects_to"].push_back("n" + std::to_string(i + 1));
        nodes.push_back(node);
    }
    return {{"nodes", nodes}};
}

}  // namespace

// Limits are tested from both sides: 256 and 257 nodes, ids of 64 and 65 characters, pos at 0 and
// 1 and just outside. The cycle of three is reached through r, which is not part of it, so looking
// for a way back to the first node would miss it. The diamond reaches d twice without a cycle and
// has to pass. The last row shows that type, act and reward are not checked, whatever kind of
// value they hold.
TEST(CampaignGraphValidator, ChecksEveryKeyItTests) {
    struct Row {
        const char* name;
        std::string bytes;
        bool passes;
    };
    // clang-format off
    const Row rows[] = {
        {"two linked nodes", text(pair_graph()), true},
        {"empty bytes", "", false},
        {"not json", "{\"nodes\": [", false},
        {"bad utf-8 in a text", "{\"nodes\":[{\"id\":\"a\",\"pos\":[0,0],\"connects_to\":[],\"city\":{\"en\":\"\xC3\x28\"}}]}", false},
        {"root is a list", "[" + text(pair_graph()) + "]", false},
        {"no nodes key", text(JsonValue{{"graph", pair_graph()["nodes"]}}), false},
        {"nodes is an object", text(JsonValue{{"nodes", JsonValue::object()}}), false},
        {"no nodes", text(JsonValue{{"nodes", JsonValue::array()}}), false},
        {"a node is a text", text(JsonValue{{"nodes", {"a"}}}), false},
        {"256 nodes", text(chain_of(256)), true},
        {"257 nodes", text(chain_of(257)), false},
        {"id of 64", text(graph_of({graph_node(std::string(64, 'x'))})), true},
        {"id of 65", text(graph_of({graph_node(std::string(65, 'x'))})), false},
        {"empty id", text(graph_of({graph_node("")})), false},
        {"missing id", text(without_a("id")), false},
        {"upper-case id", text(graph_of({graph_node("N01")})), false},
        {"id with a space", text(graph_of({graph_node("n 1")})), false},
        {"id with a dot", text(graph_of({graph_node("n.1")})), false},
        {"number as id", text(with_a("id", 7)), false},
        {"repeated id", text(graph_of({graph_node("a"), graph_node("a")})), false},
        {"leaf without connects_to", text(graph_of({graph_node("a", {"b"}), []{ JsonValue n = graph_node("b"); n.erase("connects_to"); return n; }()})), false},
        {"connects_to is a text", text(with_a("connects_to", "b")), false},
        {"pos missing", text(without_a("pos")), false},
        {"pos 0 and 1", text(with_a("pos", {0, 1})), true},
        {"pos of reals", text(with_a("pos", {0.25, 0.75})), true},
        {"pos of one", text(with_a("pos", {0.5})), false},
        {"pos of three", text(with_a("pos", {0.5, 0.5, 0.5})), false},
        {"pos as text", text(with_a("pos", {"0.5", 0.5})), false},
        {"pos of a flag", text(with_a("pos", {true, 0.5})), false},
        {"pos above 1", text(with_a("pos", {1.01, 0})), false},
        {"pos below 0", text(with_a("pos", {0, -0.01})), false},
        {"pos is an object", text(with_a("pos", {{"x", 0.5}, {"y", 0.5}})), false},
        {"empty level id", text(with_a("level_id", "")), true},
        {"safe level id", text(with_a("level_id", "mission1")), true},
        {"upper-case level id", text(with_a("level_id", "Mission1")), false},
        {"level id with a slash", text(with_a("level_id", "../save")), false},
        {"null level id", text(with_a("level_id", nullptr)), false},
        {"number as level id", text(with_a("level_id", 1)), false},
        {"link further down", text(graph_of({graph_node("a", {"c"}), graph_node("b"), graph_node("c")})), true},
        {"link to no node", text(graph_of({graph_node("a", {"zz"})})), false},
        {"link as a number", text(with_a("connects_to", {1})), false},
        {"link to itself", text(graph_of({graph_node("a", {"a"})})), false},
        {"two nodes linking each other", text(graph_of({graph_node("a", {"b"}), graph_node("b", {"a"})})), false},
        {"cycle of three, entered late",
         text(graph_of({graph_node("r", {"a"}), graph_node("a", {"b"}), graph_node("b", {"c"}), graph_node("c", {"a"})})), false},
        {"diamond",
         text(graph_of({graph_node("a", {"b", "c"}), graph_node("b", {"d"}), graph_node("c", {"d"}), graph_node("d")})), true},
        {"elite type and unknown keys",
         text(JsonValue{{"version", 3}, {"nodes", {graph_node("a", {}, {{"type", "elite"}, {"act", "two"}, {"reward", 5}})}}}), true},
    };
    // clang-format on
    engine::LogCapture log;
    // The capture was started before the loop, so the check after it covers the log of all rows
    // together.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(CampaignGraphValidator::validate_bytes(r.bytes).has_value(), r.passes);
    }
    EXPECT_TRUE(log.lines().empty()) << "the check writes no line, whatever it refuses";
}

TEST(CampaignGraphValidator, SizeLimitIsCheckedBeforeParsing) {
    std::string body = text(pair_graph());
    // Spaces after the closing brace are valid JSON, so length is the one difference between the
    // two calls: 524288 bytes pass and 524289 do not.
    std::string exact = body + std::string(CampaignGraphValidator::MAX_FILE_BYTES - body.size(), ' ');
    ASSERT_EQ(exact.size(), 524288u);
    EXPECT_TRUE(CampaignGraphValidator::validate_bytes(exact));
    EXPECT_FALSE(CampaignGraphValidator::validate_bytes(exact + " "));
}

TEST(CampaignGraphValidator, AcceptedFileComesBackWhole) {
    JsonValue doc = pair_graph();
    // Neither key is one the validator tests. Comparing the whole document shows that they come
    // back and are not dropped, on the root as well as on a node.
    doc["title"] = "Road to Persepolis";
    doc["nodes"][1]["fork_leg"] = "north";
    auto root = CampaignGraphValidator::validate_bytes(text(doc));
    ASSERT_TRUE(root);
    EXPECT_EQ(*root, doc);
}

// A hostile download nested far deeper than any graph is refused without recursing into it.
TEST(CampaignGraphValidator, RefusesADeeplyNestedDownload) {
    // The brackets are balanced and the rest is a valid node, so depth is the one thing wrong. At
    // a little over 200000 bytes the text stays well below the size limit, which therefore cannot
    // be what refuses it.
    std::string deep = "{\"nodes\":[{\"id\":\"a\",\"pos\":[0,0],\"connects_to\":[],\"x\":";
    deep += std::string(100000, '[') + std::string(100000, ']') + "}]}";
    EXPECT_FALSE(CampaignGraphValidator::validate_bytes(deep));
}

TEST(CampaignGraphValidator, SafeIdRule) {
    struct Row {
        std::string id;
        bool safe;
    };
    // An id has 1 to 64 characters from lower-case letters, digits, underscore and hyphen. The
    // last row is a single accented letter in UTF-8, two bytes outside that set.
    const Row rows[] = {{"n01", true},
                        {"a_b-c9", true},
                        {std::string(64, 'z'), true},
                        {"", false},
                        {std::string(65, 'z'), false},
                        {"N01", false},
                        {"n 1", false},
                        {"n/1", false},
                        {"n.1", false},
                        {"\xC3\xA9", false}};
    for (const Row& r : rows) EXPECT_EQ(CampaignGraphValidator::safe_id(r.id), r.safe) << r.id;
}
