/*
 * Reads and writes settings as text made of [section] headers and key=value lines. parse goes line
 * by line, remembers the current section and gives what follows the '=' to parse_value, which
 * picks a bool, whole number, real or text from the spelling alone. to_text goes the other way
 * through format_value, which spells each value so that it reads back as the same kind; comments
 * are not kept. Sections and their entries sit in vectors in the order they were first added, and
 * every lookup is a linear search.
 */
#include "engine/io/config_file.hpp"

#include <algorithm>
#include <cmath>
#include <cassert>
#include <charconv>

#include "engine/io/files.hpp"

namespace engine {

namespace {

// Strips blanks and tabs only. The result is a view into the caller's text, and a text of blanks
// alone gives an empty one.
std::string_view trim(std::string_view s) {
    size_t b = 0;
    while (b < s.size() && (s[b] == ' ' || s[b] == '\t')) ++b;
    size_t e = s.size();
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
    return s.substr(b, e - b);
}

// A line quoted in an error, cut short so a binary blob does not flood the log.
std::string quote(std::string_view s) {
    constexpr size_t MAX_QUOTED = 40;
    std::string out(s.substr(0, MAX_QUOTED));
    if (s.size() > MAX_QUOTED) out += "...";
    return out;
}

bool is_comment_start(char c) { return c == ';' || c == '#'; }

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads a quoted text starting at s[0] == '"'; what may follow is blank or a comment.
Result<std::string> parse_text(std::string_view s) {
    std::string out;
    // Starts behind the opening quote. The loop is left without an error only at the closing
    // quote, so `i` then points at it and the rest begins at i + 1.
    size_t i = 1;
    for (;; ++i) {
        if (i >= s.size()) return Error("text without its closing quote");
        char c = s[i];
        if (c == '"') break;
        if (c != '\\') {
            out += c;
            continue;
        }
        // A backslash takes the next character with it, so an escaped quote does not end the text.
        if (++i >= s.size()) return Error("text without its closing quote");
        switch (s[i]) {
            case '"':
                out += '"';
                break;
            case '\\':
                out += '\\';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case 'x': {
                // The bounds are checked before each digit is read, so an escape cut off by the
                // end of the line is an error.
                int hi = i + 1 < s.size() ? hex_digit(s[i + 1]) : -1;
                int lo = i + 2 < s.size() ? hex_digit(s[i + 2]) : -1;
                if (hi < 0 || lo < 0) return Error("\\x needs two hexadecimal digits");
                // For \x41 the digits 4 and 1 give 4 * 16 + 1 = 65, the letter A. The step of 2
                // then lands on the last digit, and the loop moves past it.
                out += static_cast<char>(hi * 16 + lo);
                i += 2;
                break;
            }
            default:
                return Error(strfmt("unknown escape '\\%c'", s[i]));
        }
    }
    std::string_view rest = trim(s.substr(i + 1));
    if (!rest.empty() && !is_comment_start(rest.front()))
        return Error(strfmt("unexpected '%s' after the text", quote(rest)));
    return out;
}

Result<ConfigValue> parse_value(std::string_view raw) {
    std::string_view s = trim(raw);
    // Quoted text comes first, so that a ';' or '#' inside the quotes is kept and not cut off as a
    // comment.
    if (!s.empty() && s.front() == '"') {
        auto text = parse_text(s);
        if (!text) return Error(text.error());
        return ConfigValue(std::move(*text));
    }
    // Without quotes a comment may start anywhere: `5;old` is 5, and a value that is only a
    // comment ends up as missing.
    if (size_t c = s.find_first_of(";#"); c != std::string_view::npos) s = trim(s.substr(0, c));
    if (s == "true") return ConfigValue(true);
    if (s == "false") return ConfigValue(false);
    if (s.empty()) return Error("missing value");

    // from_chars takes no leading '+', so one is dropped below. Without this check `+-5` would
    // then pass as -5.
    if (s.size() > 1 && s[0] == '+' && (s[1] == '+' || s[1] == '-'))
        return Error(strfmt("cannot read the value '%s'", quote(s)));
    std::string_view digits = s.front() == '+' ? s.substr(1) : s;
    // Digits alone, after an optional '-', make a whole number. A lone '-' also passes, as all_of
    // is true for an empty range, so the next test excludes it.
    bool whole = !digits.empty() &&
        std::all_of(digits.begin() + (digits.front() == '-' ? 1 : 0), digits.end(),
                    [](char c) { return c >= '0' && c <= '9'; });
    if (whole && digits != "-") {
        int64_t v = 0;
        auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v);
        // A number too large for int64_t, such as 9223372036854775808, is an error; it does not
        // quietly become a real.
        if (ec != std::errc() || end != digits.data() + digits.size())
            return Error(strfmt("whole number '%s' out of range", quote(s)));
        return ConfigValue(v);
    }
    double d = 0.0;
    // All characters must be used up, so `1.5x` is refused, and so is `1e999`, which is out of
    // range for a double.
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), d);
    // A real is digits with a '.' or an exponent; the words nan and inf that from_chars also
    // reads are no numbers a settings file holds.
    if (ec == std::errc() && end == digits.data() + digits.size() && std::isfinite(d)) return ConfigValue(d);
    return Error(strfmt("cannot read the value '%s'", quote(s)));
}

// to_chars writes the shortest digits that read back as exactly the same double: 0.1 stays 0.1,
// and 2.0 comes out as 2 and gets its ".0" below.
std::string format_real(double d) {
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, d);
    std::string out(buf, end);
    // "1" would read back as a whole number.
    if (out.find_first_of(".eEn") == std::string::npos) out += ".0";
    return out;
}

// The reverse of parse_text. Line breaks must be escaped because a value has to fit on one line,
// and a NUL because parse refuses a raw one.
std::string format_text(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        // char may be signed, and bytes from 0x80 up would then be negative and pass for control
        // characters. As unsigned they are copied unchanged, which leaves UTF-8 text readable.
        unsigned char u = static_cast<unsigned char>(c);
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (u < 0x20 || u == 0x7F)
                    out += strfmt("\\x%02X", u);
                else
                    out += c;
        }
    }
    return out + "\"";
}

// The variant holds exactly one of the four kinds, so what is left at the end is a text.
std::string format_value(const ConfigValue& v) {
    if (const bool* b = std::get_if<bool>(&v)) return *b ? "true" : "false";
    if (const int64_t* i = std::get_if<int64_t>(&v)) return std::to_string(*i);
    if (const double* d = std::get_if<double>(&v)) return format_real(*d);
    return format_text(std::get<std::string>(v));
}

}  // namespace

// Names are written without quotes or escapes, so characters with a meaning in the format, such as
// '=', ']', '#' and blanks, are not allowed.
bool ConfigFile::is_valid_name(std::string_view name) {
    if (name.empty()) return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
            c == '.';
    });
}

// Stops at the first bad line and returns an error that names the source and the line; the
// sections read so far are dropped.
Result<ConfigFile> ConfigFile::parse(std::string_view text, std::string_view source_name) {
    ConfigFile out;
    const std::string source(source_name);
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);  // left by some text editors
    int line_no = 0;
    int section = -1;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view raw = text.substr(start, end - start);
        // Steps over the newline. For a last line without one, this is past the end of the text
        // and ends the loop.
        start = end + 1;
        ++line_no;
        auto fail = [&](const std::string& what) {
            return Error(strfmt("%s:%d: %s", source, line_no, what), TextPosition{line_no, 1, 0});
        };
        // Tested before comments are skipped, so a NUL inside a comment is refused as well.
        if (raw.find('\0') != std::string_view::npos) return fail("binary data (a NUL byte)");
        // Takes the '\r' off lines that end in CRLF; trim would leave it on.
        if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
        std::string_view line = trim(raw);
        if (line.empty() || is_comment_start(line.front())) continue;

        if (line.front() == '[') {
            size_t close = line.find(']');
            if (close == std::string_view::npos) return fail(strfmt("section header '%s' without ']'", quote(line)));
            std::string_view rest = trim(line.substr(close + 1));
            if (!rest.empty() && !is_comment_start(rest.front()))
                return fail(strfmt("unexpected '%s' after the section header", quote(rest)));
            std::string_view name = trim(line.substr(1, close - 1));
            if (!is_valid_name(name)) return fail(strfmt("bad section name '%s'", quote(name)));
            // A header seen before reopens its section, and the keys below join the earlier ones.
            auto it = std::find_if(out._sections.begin(), out._sections.end(),
                                   [&](const Section& s) { return s.name == name; });
            if (it == out._sections.end()) {
                out._sections.push_back(Section{std::string(name), {}});
                it = out._sections.end() - 1;
            }
            // Kept as an index, since adding a section may move the others in memory and leave a
            // pointer dangling.
            section = static_cast<int>(it - out._sections.begin());
            continue;
        }

        // The first '=' splits the line, so a quoted value may contain more of them.
        size_t eq = line.find('=');
        if (eq == std::string_view::npos) return fail(strfmt("expected key=value, found '%s'", quote(line)));
        std::string_view key = trim(line.substr(0, eq));
        if (!is_valid_name(key)) return fail(strfmt("bad key name '%s'", quote(key)));
        if (section < 0) return fail(strfmt("key '%s' before any [section]", quote(key)));
        auto value = parse_value(line.substr(eq + 1));
        if (!value) return fail(strfmt("key '%s': %s", std::string(key), value.error()));
        // A key given twice keeps its first place and takes the last value. The name passed here
        // is a view into _sections itself; that holds because the section already exists, so
        // set_value adds none.
        out.set_value(out._sections[static_cast<size_t>(section)].name, key, std::move(*value));
    }
    return out;
}

Result<void> ConfigFile::load(const std::string& path) {
    auto bytes = Files::read_all(path, MAX_FILE_BYTES);
    if (!bytes) return Error::fmt("%s: cannot read (%s)", path, bytes.error());
    // Parsed into a separate object, so a file that fails leaves the current settings as they
    // were.
    auto parsed = parse(*bytes, path);
    if (!parsed) return parsed.error_info();
    *this = std::move(*parsed);
    return {};
}

// The new error puts the path in front and carries over the OS error code of the failed write.
Result<void> ConfigFile::save(const std::string& path) const {
    auto written = Files::write_atomic(path, to_text());
    if (!written)
        return Error::fmt("%s: cannot write (%s)", path, written.error())
            .with_os_error(written.error_info().os_error());
    return {};
}

// Puts a blank line between sections but not before the first. A section without keys still gets
// its header, so it is there after reading back.
std::string ConfigFile::to_text() const {
    std::string out;
    for (const Section& s : _sections) {
        if (!out.empty()) out += '\n';
        out += '[' + s.name + "]\n";
        for (const auto& [key, value] : s.entries) out += key + '=' + format_value(value) + '\n';
    }
    return out;
}

const ConfigFile::Section* ConfigFile::find_section(std::string_view section) const {
    auto it = std::find_if(_sections.begin(), _sections.end(), [&](const Section& s) { return s.name == section; });
    return it == _sections.end() ? nullptr : &*it;
}

// Null if either the section or the key is missing. The pointer leads into the stored entries, so
// it must not be kept across a call that changes them.
const ConfigValue* ConfigFile::find(std::string_view section, std::string_view key) const {
    const Section* s = find_section(section);
    if (!s) return nullptr;
    for (const auto& [k, v] : s->entries)
        if (k == key) return &v;
    return nullptr;
}

bool ConfigFile::has_section(std::string_view section) const { return find_section(section) != nullptr; }
bool ConfigFile::has_section_key(std::string_view section, std::string_view key) const {
    return find(section, key) != nullptr;
}

std::vector<std::string> ConfigFile::sections() const {
    std::vector<std::string> out;
    for (const Section& s : _sections) out.push_back(s.name);
    return out;
}

std::vector<std::string> ConfigFile::section_keys(std::string_view section) const {
    std::vector<std::string> out;
    if (const Section* s = find_section(section))
        for (const auto& entry : s->entries) out.push_back(entry.first);
    return out;
}

// Returns the value whatever its kind; the typed getters below also check the kind.
ConfigValue ConfigFile::get_value(std::string_view section, std::string_view key, ConfigValue fallback) const {
    const ConfigValue* v = find(section, key);
    return v ? *v : fallback;
}

// Kinds are not converted: a key written as 1 is a whole number, so this returns the fallback and
// not true.
bool ConfigFile::get_bool(std::string_view section, std::string_view key, bool fallback) const {
    const ConfigValue* v = find(section, key);
    const bool* b = v ? std::get_if<bool>(v) : nullptr;
    return b ? *b : fallback;
}

int64_t ConfigFile::get_int(std::string_view section, std::string_view key, int64_t fallback) const {
    const ConfigValue* v = find(section, key);
    const int64_t* i = v ? std::get_if<int64_t>(v) : nullptr;
    return i ? *i : fallback;
}

// The one getter that converts: `speed=2` is stored as a whole number and still reads as 2.0.
// Whole numbers beyond 2^53 may be rounded.
double ConfigFile::get_float(std::string_view section, std::string_view key, double fallback) const {
    const ConfigValue* v = find(section, key);
    if (!v) return fallback;
    if (const double* d = std::get_if<double>(v)) return *d;
    if (const int64_t* i = std::get_if<int64_t>(v)) return static_cast<double>(*i);
    return fallback;
}

std::string ConfigFile::get_string(std::string_view section, std::string_view key, std::string fallback) const {
    const ConfigValue* v = find(section, key);
    const std::string* s = v ? std::get_if<std::string>(v) : nullptr;
    return s ? *s : fallback;
}

// Adds the section and the key if they are new, otherwise replaces the value in its place, so
// names stay unique. Callers must pass valid names, as the assert is absent when NDEBUG is
// defined. A NaN or infinity is ignored, and an earlier value stays.
void ConfigFile::set_value(std::string_view section, std::string_view key, ConfigValue value) {
    assert(is_valid_name(section) && is_valid_name(key));
    // A real is written as digits, so NaN and the infinities have no form the reader takes.
    if (const double* d = std::get_if<double>(&value); d && !std::isfinite(*d)) return;
    auto it = std::find_if(_sections.begin(), _sections.end(), [&](const Section& s) { return s.name == section; });
    if (it == _sections.end()) {
        _sections.push_back(Section{std::string(section), {}});
        it = _sections.end() - 1;
    }
    for (auto& [k, v] : it->entries) {
        if (k == key) {
            v = std::move(value);
            return;
        }
    }
    it->entries.emplace_back(std::string(key), std::move(value));
}

// A section whose last key is erased stays, and is still written as a bare header.
void ConfigFile::erase_section_key(std::string_view section, std::string_view key) {
    for (Section& s : _sections)
        if (s.name == section) std::erase_if(s.entries, [&](const auto& entry) { return entry.first == key; });
}

// A name that is not there changes nothing.
void ConfigFile::erase_section(std::string_view section) {
    std::erase_if(_sections, [&](const Section& s) { return s.name == section; });
}

}  // namespace engine
