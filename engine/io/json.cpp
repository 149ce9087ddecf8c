/*
 * Puts limits, error positions and checked conversions around nlohmann's JSON library. A document
 * passes a size check and a nesting scan before the parser builds any value, and the parser's
 * exceptions are turned into errors that carry a position where one is known. The typed readers
 * work in two layers: one set converts a single value, the other looks up a key and hands what it
 * finds to the first. A missing key, a parent that is not an object and a value of the wrong type
 * all give the same empty answer.
 */
#include "engine/io/json.hpp"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>

#include "engine/io/files.hpp"

namespace engine {

namespace {

TextPosition position_of(std::string_view text, size_t offset) {
    if (offset > text.size()) offset = text.size();
    TextPosition pos{1, 1, offset};
    for (size_t i = 0; i < offset; ++i) {
        if (text[i] == '\n') {
            ++pos.line;
            pos.column = 1;
        } else {
            ++pos.column;
        }
    }
    return pos;
}

Error error_at(std::string_view text, size_t offset, const std::string& what) {
    TextPosition pos = position_of(text, offset);
    return Error(strfmt("line %d, column %d (byte %zu): %s", pos.line, pos.column, pos.offset, what), pos);
}

// The first byte at which arrays and objects nest deeper than max_depth, or npos. Brackets
// inside strings do not count; a malformed document is left for the parser to report.
size_t too_deep_at(std::string_view text, int max_depth) {
    int depth = 0;
    bool in_string = false;
    bool escaped = false;
    // One pass with a counter and no recursion, so the scan itself cannot run out of stack on deep
    // input. With max_depth 1, "[[1]]" gives 1, the offset of the second bracket.
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (in_string) {
            // The byte after a backslash is skipped, so an escaped quote does not end the string
            // and brackets after it still do not count.
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                in_string = false;
            continue;
        }
        if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{') {
            if (++depth > max_depth) return i;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return std::string_view::npos;
}

// nlohmann's text without its "[json.exception...] parse error at line 1, column 2: " prefix.
std::string parse_reason(const char* what) {
    std::string w = what;
    if (size_t p = w.find("] "); p != std::string::npos) w = w.substr(p + 2);
    // Cut at the colon only when the position prefix is there. "[json.exception.out_of_range.406]
    // number overflow parsing '1e999'" loses just the bracketed part.
    if (w.rfind("parse error", 0) == 0) {
        if (size_t q = w.find(": "); q != std::string::npos) w = w.substr(q + 2);
    }
    return w;
}

// The pointer leads into object, so it holds only as long as object lives and is not changed. A
// key stored with a JSON null is found and gives a non-null pointer; the typed readers then refuse
// it by its type.
const JsonValue* member(const JsonValue& object, std::string_view key) {
    if (!object.is_object()) return nullptr;
    auto it = object.find(std::string(key));
    return it == object.end() ? nullptr : &*it;
}

// Exactly representable as a double, unlike the largest int64_t, which would round up to this same
// value. Hence the limit is compared as exclusive at the top.
constexpr double INT64_LIMIT = 9223372036854775808.0;  // 2^63

// Reads a document only to find where the parser gives up: the value-building parser reports a
// number too large for a double without its position, the event parser with it.
struct ErrorLocator : nlohmann::json_sax<JsonValue> {
    size_t offset = 0;  // where the refused token begins
    bool found = false;
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    bool parse_error(std::size_t position, const std::string& token, const nlohmann::detail::exception&) override {
        // position counts the bytes read up to the end of the token, so taking off the token's
        // length gives its start. For "[1e999]" that is 6 - 5 = 1, reported as column 2. The guard
        // keeps the unsigned subtraction from wrapping.
        offset = position >= token.size() ? position - token.size() : 0;
        found = true;
        // Returning false stops the parse at the first error; the callbacks above return true to
        // let it go on.
        return false;
    }
};

}  // namespace

Result<JsonValue> Json::parse(std::string_view text, JsonLimits limits) {
    // The cheapest check comes first, so an oversized text is not even scanned.
    if (text.size() > limits.max_bytes)
        return Error::fmt("document of %zu bytes is larger than %zu bytes", text.size(), limits.max_bytes);
    if (size_t at = too_deep_at(text, limits.max_depth); at != std::string_view::npos)
        return error_at(text, at, strfmt("nested deeper than %d levels", limits.max_depth));
    // Both specific exception types derive from std::exception, so the general handler has to come
    // last or it would swallow them and lose the position.
    try {
        return JsonValue::parse(text.begin(), text.end());
    } catch (const JsonValue::parse_error& e) {
        // e.byte counts the bytes read, the offending one included.
        size_t offset = e.byte > 0 ? e.byte - 1 : 0;
        return error_at(text, offset, parse_reason(e.what()));
    } catch (const JsonValue::out_of_range& e) {
        // A number too large for a double: the same position as any other refusal.
        ErrorLocator locator;
        // Reads the text a second time, which costs only on this error path. The result is not
        // needed, since the locator keeps what it found.
        JsonValue::sax_parse(text.begin(), text.end(), &locator);
        return error_at(text, locator.found ? locator.offset : 0, parse_reason(e.what()));
    } catch (const std::exception& e) {
        return Error(e.what());
    }
}

Result<JsonValue> Json::parse_file(const std::string& path, JsonLimits limits) {
    // The same byte limit is applied while reading, so a file that is too large is refused before
    // its text reaches the parser.
    auto bytes = Files::read_all(path, limits.max_bytes);
    if (!bytes) return Error(bytes.error());
    return parse(*bytes, limits);
}

std::string Json::write_compact(const JsonValue& value) {
    return value.dump(-1, ' ', false, JsonValue::error_handler_t::replace);
}

std::string Json::write_pretty(const JsonValue& value) {
    return value.dump(2, ' ', false, JsonValue::error_handler_t::replace) + "\n";
}

std::optional<int64_t> Json::as_int(const JsonValue& value, int64_t min, int64_t max) {
    // Also true for unsigned values, which is how the parser stores whole numbers without a minus
    // sign. A real such as 3.0 is refused here; as_whole takes it.
    if (!value.is_number_integer()) return std::nullopt;
    int64_t v;
    if (value.is_number_unsigned()) {
        uint64_t u = value.get<uint64_t>();
        // Checked before the cast, which would turn 2^63 into a negative number that might then
        // pass the range check.
        if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return std::nullopt;
        v = static_cast<int64_t>(u);
    } else {
        v = value.get<int64_t>();
    }
    if (v < min || v > max) return std::nullopt;
    return v;
}

std::optional<int64_t> Json::as_whole(const JsonValue& value) {
    if (value.is_number_integer())
        return as_int(value, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max());
    if (!value.is_number_float()) return std::nullopt;
    double d = std::trunc(value.get<double>());
    // -2^63 fits an int64_t and passes, 2^63 does not. Casting an out-of-range double would be
    // undefined, so the test has to come first. Truncation goes toward zero: 3.9 gives 3 and -3.9
    // gives -3.
    if (!std::isfinite(d) || d < -INT64_LIMIT || d >= INT64_LIMIT) return std::nullopt;
    return static_cast<int64_t>(d);
}

std::optional<int64_t> Json::as_whole_clamped(const JsonValue& value, int64_t min, int64_t max) {
    assert(min <= max);
    // Must come before the is_number_integer test, which is true for unsigned values as well and
    // would read a large one as negative.
    if (value.is_number_unsigned()) {
        const uint64_t u = value.get<uint64_t>();
        // A negative max lies below every unsigned value, and testing it first keeps it from being
        // cast to a huge uint64_t. With the range 0 to 255, 300 gives 255; with -10 to -1, 5 gives
        // -1.
        if (max < 0 || u > static_cast<uint64_t>(max)) return max;
        return std::max(static_cast<int64_t>(u), min);
    }
    if (value.is_number_integer()) return std::clamp(value.get<int64_t>(), min, max);
    if (!value.is_number_float()) return std::nullopt;
    const double d = std::trunc(value.get<double>());
    if (!std::isfinite(d)) return std::nullopt;
    // Compared as doubles before the cast: the ends of the 64-bit range round to +-2^63.
    if (d <= static_cast<double>(min)) return min;
    // With max at the top of the 64-bit range this compares against 2^63, so whatever reaches the
    // cast below is certain to fit.
    if (d >= static_cast<double>(max)) return max;
    return static_cast<int64_t>(d);
}

std::optional<double> Json::as_number(const JsonValue& value) {
    if (!value.is_number()) return std::nullopt;
    // Whole numbers are accepted too, but beyond 2^53 they may be rounded to the nearest double.
    double d = value.get<double>();
    if (!std::isfinite(d)) return std::nullopt;
    return d;
}

std::optional<std::string> Json::as_string(const JsonValue& value) {
    if (!value.is_string()) return std::nullopt;
    return value.get<std::string>();
}

std::optional<int64_t> Json::get_int(const JsonValue& object, std::string_view key, int64_t min, int64_t max) {
    const JsonValue* v = member(object, key);
    return v ? as_int(*v, min, max) : std::nullopt;
}

std::optional<int64_t> Json::get_whole(const JsonValue& object, std::string_view key) {
    const JsonValue* v = member(object, key);
    return v ? as_whole(*v) : std::nullopt;
}

std::optional<int64_t> Json::get_whole_clamped(const JsonValue& object, std::string_view key, int64_t min,
                                               int64_t max) {
    const JsonValue* v = member(object, key);
    return v ? as_whole_clamped(*v, min, max) : std::nullopt;
}

std::optional<double> Json::get_number(const JsonValue& object, std::string_view key) {
    const JsonValue* v = member(object, key);
    return v ? as_number(*v) : std::nullopt;
}

std::optional<std::string> Json::get_string(const JsonValue& object, std::string_view key) {
    const JsonValue* v = member(object, key);
    return v ? as_string(*v) : std::nullopt;
}

std::optional<bool> Json::get_bool(const JsonValue& object, std::string_view key) {
    const JsonValue* v = member(object, key);
    // Only true and false count; numbers such as 0 and 1 are not read as booleans.
    if (!v || !v->is_boolean()) return std::nullopt;
    return v->get<bool>();
}

const JsonValue* Json::get_object(const JsonValue& object, std::string_view key) {
    const JsonValue* v = member(object, key);
    // Returns a pointer into the parent, not a copy, so it must not outlive it. An empty object is
    // still a valid answer, distinct from null.
    return v && v->is_object() ? v : nullptr;
}

const JsonValue* Json::get_array(const JsonValue& object, std::string_view key) {
    const JsonValue* v = member(object, key);
    return v && v->is_array() ? v : nullptr;
}

}  // namespace engine
