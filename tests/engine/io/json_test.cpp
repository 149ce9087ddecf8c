/*
 * Checks how JSON text is parsed and written and how values from outside are read out of it.
 * Parsing yields a document or an error, and size and depth limits are applied before the parser
 * proper runs. The accessors then take a parsed value and answer nullopt or nullptr for a missing
 * key, a wrong type or an unusable number, so a caller tests the result instead of catching
 * exceptions. The clamped variants differ in one point: they pull a finite number into its range
 * where the others refuse it.
 */
#include "engine/io/json.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <optional>

using engine::Json;
using engine::JsonValue;

TEST(Json, KeepsIntegersAndRealsApart) {
    auto doc = Json::parse(R"({"b": 5, "a": 5.0, "c": [-1, 1e2, 18446744073709551615]})");
    ASSERT_TRUE(doc) << doc.error();
    EXPECT_TRUE((*doc)["b"].is_number_integer());
    EXPECT_TRUE((*doc)["a"].is_number_float());
    // Keys come out sorted, not in input order. A real keeps its fraction (5.0, and 1e2 as 100.0),
    // so it is read back as a real, and the largest unsigned 64-bit value survives without
    // rounding.
    EXPECT_EQ(Json::write_compact(*doc), R"({"a":5.0,"b":5,"c":[-1,100.0,18446744073709551615]})");
    // The pretty form indents by two spaces and ends in a newline.
    EXPECT_EQ(Json::write_pretty(JsonValue{{"z", 1}, {"y", true}}), "{\n  \"y\": true,\n  \"z\": 1\n}\n");
}

TEST(Json, ReportsWhereTheErrorIs) {
    struct Row {
        const char* name;
        std::string text;
        int line;
        int column;
        // Counts bytes from 0, while line and column count from 1.
        size_t offset;
    };
    const Row rows[] = {
        {"empty", "", 1, 1, 0},
        {"trailing comma", "[1,]", 1, 4, 3},
        {"missing colon on line 2", "{\n\"a\" 1}", 2, 5, 6},
        {"bad literal on line 3", "{\n  \"a\": 1,\n  \"b\": nul\n}", 3, 11, 22},
        {"garbage after the root", "{} x", 1, 4, 3},
        {"a number too large for a double", "[1e400]", 1, 2, 1},
        {"a large number on line 2", "{\n  \"a\": -2e999}", 2, 8, 9},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        auto doc = Json::parse(r.text);
        ASSERT_FALSE(doc);
        // Fatal, because the position is dereferenced on the next line.
        ASSERT_TRUE(doc.error_info().position());
        const engine::TextPosition pos = *doc.error_info().position();
        EXPECT_EQ(pos.line, r.line);
        EXPECT_EQ(pos.column, r.column);
        EXPECT_EQ(pos.offset, r.offset);
        const std::string prefix = engine::strfmt("line %d, column %d (byte %zu): ", r.line, r.column, r.offset);
        // rfind with position 0 can match only at the start, so this is a "starts with" test.
        EXPECT_EQ(doc.error().rfind(prefix, 0), 0u) << doc.error();
        // The parser library's own exception tag must not show through in the message.
        EXPECT_EQ(doc.error().find("json.exception"), std::string::npos) << doc.error();
    }
}

TEST(Json, RefusesDeepAndLargeDocumentsBeforeParsing) {
    engine::JsonLimits limits;
    limits.max_depth = 4;
    EXPECT_TRUE(Json::parse("[[[[1]]]]", limits));
    // Arrays and objects count towards the same depth: [ { [ { makes four, just within the limit.
    EXPECT_TRUE(Json::parse(R"([{"a":[{}]}])", limits));
    EXPECT_TRUE(Json::parse(R"(["[[[[[[[[", "{{{{{{\"]]"])", limits)) << "brackets inside strings do not nest";

    auto deep = Json::parse("[[[[[1]]]]]", limits);
    ASSERT_FALSE(deep);
    // The position is that of the bracket that goes too deep, the fifth one, at byte 4.
    EXPECT_EQ(deep.error(), "line 1, column 5 (byte 4): nested deeper than 4 levels");

    // A hostile document far deeper than any parser stack: refused by the pre-scan.
    std::string hostile(1'000'000, '[');
    EXPECT_FALSE(Json::parse(hostile));

    // The text is nine bytes and one level deep, so only the size limit can refuse it. That error
    // names the two sizes and no position.
    limits.max_bytes = 8;
    auto large = Json::parse("[1,2,3,4]", limits);
    ASSERT_FALSE(large);
    EXPECT_EQ(large.error(), "document of 9 bytes is larger than 8 bytes");
}

TEST(Json, InvalidUtf8IsRefusedWhenReadAndReplacedWhenWritten) {
    // C3 announces a two-byte character, but 28 is a plain "(" and cannot continue it.
    EXPECT_FALSE(Json::parse("[\"\xC3\x28\"]"));
    // The literal is split because b is a hex digit and would be read as part of the \xFF escape.
    // EF BF BD is the UTF-8 form of U+FFFD, the replacement character.
    EXPECT_EQ(Json::write_compact(JsonValue("a\xFF"
                                            "b")),
              "\"a\xEF\xBF\xBD"
              "b\"");
    // JSON has no way to write NaN, so it becomes null and does not come back as a number.
    EXPECT_EQ(Json::write_compact(JsonValue(std::numeric_limits<double>::quiet_NaN())), "null");
}

TEST(Json, AccessorsReadOutsideValuesWithoutThrowing) {
    auto doc = Json::parse(R"({"i": 5, "f": 5.9, "neg": -2.5, "s": "5", "t": true, "huge": 1e300,
                              "u": 18446744073709551615, "o": {}, "a": []})");
    ASSERT_TRUE(doc);
    const JsonValue& d = *doc;
    constexpr int64_t BIG = std::numeric_limits<int64_t>::max();

    // The bounds are inclusive: 5 is accepted as the top of 1 to 5.
    EXPECT_EQ(Json::get_int(d, "i", 1, 5), 5);
    EXPECT_EQ(Json::get_int(d, "i", 6, 9), std::nullopt) << "outside the range";
    EXPECT_EQ(Json::get_int(d, "f", 0, 9), std::nullopt) << "a real is not an integer";
    EXPECT_EQ(Json::get_int(d, "s", 0, 9), std::nullopt) << "text is not a number";
    EXPECT_EQ(Json::get_int(d, "u", 0, BIG), std::nullopt) << "too big for 64 signed bits";
    EXPECT_EQ(Json::get_int(d, "missing", 0, 9), std::nullopt);

    EXPECT_EQ(Json::get_whole(d, "f"), 5);
    // The fraction is cut toward zero; rounding down would give -3.
    EXPECT_EQ(Json::get_whole(d, "neg"), -2);
    // 1e300 does not fit 64 bits, and converting it anyway would be undefined behaviour in C++, so
    // the range has to be tested first.
    EXPECT_EQ(Json::get_whole(d, "huge"), std::nullopt);
    EXPECT_EQ(Json::get_whole(d, "t"), std::nullopt) << "true is not a number";

    EXPECT_EQ(Json::get_number(d, "i"), 5.0);
    EXPECT_EQ(Json::get_number(d, "s"), std::nullopt);
    EXPECT_EQ(Json::get_string(d, "s"), "5");
    EXPECT_EQ(Json::get_string(d, "i"), std::nullopt);
    EXPECT_EQ(Json::get_bool(d, "t"), true);
    EXPECT_EQ(Json::get_bool(d, "i"), std::nullopt);
    // An empty object still gives a pointer, so a caller can tell "empty" from "absent or of
    // another type".
    EXPECT_NE(Json::get_object(d, "o"), nullptr);
    EXPECT_EQ(Json::get_object(d, "a"), nullptr);
    EXPECT_NE(Json::get_array(d, "a"), nullptr);

    // Looking up a key in an array or in null answers nullopt, so callers need not check the
    // root's type first.
    const JsonValue not_an_object = JsonValue::array({1, 2});
    EXPECT_EQ(Json::get_int(not_an_object, "i", 0, 9), std::nullopt);
    EXPECT_EQ(Json::get_string(JsonValue(), "s"), std::nullopt);
    EXPECT_EQ(Json::as_whole(JsonValue(std::numeric_limits<double>::infinity())), std::nullopt);
}

// Figures that feed arithmetic are held inside their range instead of refused, however far
// outside it a damaged file puts them; what is not a finite number stays refused.
TEST(Json, ClampedWholeHoldsEveryNumberInsideItsRange) {
    constexpr int64_t MIN64 = std::numeric_limits<int64_t>::min();
    constexpr int64_t MAX64 = std::numeric_limits<int64_t>::max();
    struct Row {
        const char* name;
        JsonValue value;
        int64_t min, max;
        // nullopt means refused; a value outside the range is not refused but moved to the nearer
        // bound.
        std::optional<int64_t> whole;
    };
    // The unsigned rows guard against mixed-sign comparison: 3 against the range -9 to -5 must
    // give -5, yet -5 converted to unsigned would look larger than 3. The lowest 64-bit value is
    // exact as a double, but the highest rounds up to 2^63, so a real must be compared before it
    // is converted.
    const Row rows[] = {
        {"an integer inside", 5, 0, 9, 5},
        {"a real cut toward zero", -2.9, -9, 9, -2},
        {"an integer above", 70, 0, 9, 9},
        {"an integer below", -70, 0, 9, 0},
        {"unsigned past 64 signed bits", JsonValue(std::numeric_limits<uint64_t>::max()), -9, 9, 9},
        {"unsigned above a range below zero", JsonValue(uint64_t{3}), -9, -5, -5},
        {"unsigned below the range", JsonValue(uint64_t{3}), 5, 9, 5},
        {"a real past 64 bits", 1e300, -9, 9, 9},
        {"a real below 64 bits", -1e300, -9, 9, -9},
        {"past the top of the 64-bit range", 1e300, MIN64, MAX64, MAX64},
        {"past its bottom", -1e300, MIN64, MAX64, MIN64},
        {"its bottom exactly", -9223372036854775808.0, MIN64, MAX64, MIN64},
        {"text", "5", 0, 9, std::nullopt},
        {"a flag", true, 0, 9, std::nullopt},
        {"null", nullptr, 0, 9, std::nullopt},
        {"infinity", std::numeric_limits<double>::infinity(), 0, 9, std::nullopt},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(Json::as_whole_clamped(r.value, r.min, r.max), r.whole);
        // The lookup by key must agree with the direct form for every row, refusals included.
        EXPECT_EQ(Json::get_whole_clamped(JsonValue{{"v", r.value}}, "v", r.min, r.max), r.whole);
    }
    EXPECT_EQ(Json::get_whole_clamped(JsonValue{{"v", 1}}, "missing", 0, 9), std::nullopt);
    EXPECT_EQ(Json::get_whole_clamped(JsonValue::array({1}), "v", 0, 9), std::nullopt);
}
