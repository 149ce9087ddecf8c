#pragma once
// Json: every JSON document the game reads from disk or the network goes through parse(),
// which bounds the size and the nesting depth (checked before the parser runs, so a hostile
// "[[[[..." never recurses) and reports a syntax error with its line, column and byte offset.
// Integers and reals stay apart (5 reads as an integer, 5.0 as a real); writers sort keys
// and do not depend on the C locale. The get_* accessors read untrusted values and never throw.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/core/result.hpp"

namespace engine {

using JsonValue = nlohmann::json;

struct JsonLimits {
    size_t max_bytes = 8 * 1024 * 1024;
    int max_depth = 64;  // arrays and objects inside each other; the root counts as 1
};

class Json {
public:
    // A parse error's message reads "line L, column C (byte B): what"; its position() is set.
    static Result<JsonValue> parse(std::string_view text, JsonLimits limits = {});
    // Reads the file (refused past limits.max_bytes) and parses it.
    static Result<JsonValue> parse_file(const std::string& path, JsonLimits limits = {});

    // Sorted keys; strings with invalid UTF-8 get U+FFFD instead of failing; NaN and
    // infinities are written as null.
    static std::string write_compact(const JsonValue& value);
    static std::string write_pretty(const JsonValue& value);  // two-space indent, trailing newline

    // Accessors for values from outside. Each answers empty when `object` is not an object,
    // the key is missing or the value has another form.
    // An integer within [min, max]; a real (even 3.0) is refused.
    static std::optional<int64_t> get_int(const JsonValue& object, std::string_view key, int64_t min, int64_t max);
    // Any finite number with its whole part taken (towards zero): 3.9 gives 3, -2.5 gives -2.
    // Empty when the whole part does not fit in 64 bits.
    static std::optional<int64_t> get_whole(const JsonValue& object, std::string_view key);
    // get_whole held inside [min, max] instead of refused: a number beyond either end, however
    // far (past 64 bits too), reads as that end. For figures from files that feed arithmetic
    // (pixel maths, sums) where a damaged value must stay usable. Needs min <= max.
    static std::optional<int64_t> get_whole_clamped(const JsonValue& object, std::string_view key, int64_t min,
                                                    int64_t max);
    // Any finite number as a double.
    static std::optional<double> get_number(const JsonValue& object, std::string_view key);
    static std::optional<std::string> get_string(const JsonValue& object, std::string_view key);
    static std::optional<bool> get_bool(const JsonValue& object, std::string_view key);
    // The member when it is an object / an array, else null. Borrowed from `object`.
    static const JsonValue* get_object(const JsonValue& object, std::string_view key);
    static const JsonValue* get_array(const JsonValue& object, std::string_view key);

    // The same rules on a value itself (an array element).
    static std::optional<int64_t> as_int(const JsonValue& value, int64_t min, int64_t max);
    static std::optional<int64_t> as_whole(const JsonValue& value);
    static std::optional<int64_t> as_whole_clamped(const JsonValue& value, int64_t min, int64_t max);
    static std::optional<double> as_number(const JsonValue& value);
    static std::optional<std::string> as_string(const JsonValue& value);
};

}  // namespace engine
