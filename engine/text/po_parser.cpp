/*
 * Reads PO text line by line and turns it into a Catalogue of translations, stopping at the first
 * error. parse() holds one open Entry, and a field marker says which of its strings a continuation
 * line extends; read_string() unquotes the text into that string. An entry has no closing mark, so
 * the finish lambda checks and stores it when a later msgctxt or msgid begins the next one, and
 * once more after the last line. Entries marked fuzzy or left empty are checked like the rest but
 * not added.
 */
#include "engine/text/po_parser.hpp"

#include <map>
#include <optional>
#include <string>
#include <unordered_set>

#include "engine/text/utf8.hpp"

namespace engine {

namespace {

// The optionals tell an absent keyword from one whose string is empty: the header entry has an id
// that is present and "". strs is ordered by index, which finish relies on to take the lowest
// form.
struct Entry {
    std::optional<std::string> context;
    std::optional<std::string> id;
    std::optional<std::string> plural;
    std::map<int, std::string> strs;
    bool fuzzy = false;
    // The line that errors about the whole entry point to: where the entry began, then the msgid's
    // line once that is read.
    int id_line = 0;
    bool empty() const { return !context && !id && !plural && strs.empty(); }
};

// Which string a continuation line adds to.
enum class Field { NONE, CONTEXT, ID, PLURAL, STR };

Error fail(int line, std::string reason) { return Error(std::move(reason), TextPosition{line, 1, 0}); }

bool is_space(char c) { return c == ' ' || c == '\t'; }

// -1 marks a character that is no hex digit, which ends the digit loop of the \x escape.
int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Parses a quoted string that makes up the rest of `rest`; appends its text to `out`.
std::optional<std::string> read_string(std::string_view rest, std::string& out) {
    size_t i = 0;
    while (i < rest.size() && is_space(rest[i])) ++i;
    // The returned string is the reason for a failure; nullopt means success. On failure `out` may
    // already hold part of the text, and parse() then gives up.
    if (i >= rest.size() || rest[i] != '"') return "a quoted string was expected";
    ++i;
    for (;;) {
        if (i >= rest.size()) return "an unterminated string";
        char c = rest[i++];
        if (c == '"') break;
        if (c != '\\') {
            out.push_back(c);
            continue;
        }
        if (i >= rest.size()) return "an unterminated string";
        char e = rest[i++];
        switch (e) {
            case 'n':
                out.push_back('\n');
                break;
            case 't':
                out.push_back('\t');
                break;
            case 'r':
                out.push_back('\r');
                break;
            case 'a':
                out.push_back('\a');
                break;
            case 'b':
                out.push_back('\b');
                break;
            case 'f':
                out.push_back('\f');
                break;
            case 'v':
                out.push_back('\v');
                break;
            case '"':
            case '\\':
            case '\'':
            case '?':
                out.push_back(e);
                break;
            case 'x': {
                // Takes two digits at most: \x41 gives 4 * 16 + 1 = 65, and in \x414 the last 4 is
                // ordinary text.
                int v = 0, n = 0;
                while (i < rest.size() && n < 2 && hex_value(rest[i]) >= 0) v = v * 16 + hex_value(rest[i++]), ++n;
                if (n == 0) return "an escape \\x without hex digits";
                out.push_back(static_cast<char>(v));
                break;
            }
            default:
                if (e >= '0' && e <= '7') {
                    int v = e - '0', n = 1;
                    while (i < rest.size() && n < 3 && rest[i] >= '0' && rest[i] <= '7')
                        v = v * 8 + (rest[i++] - '0'), ++n;
                    // Three octal digits reach \777 = 511, more than a byte holds; \377 = 255 is
                    // the largest accepted.
                    if (v > 0xFF) return "an octal escape above \\377";
                    out.push_back(static_cast<char>(v));
                    break;
                }
                return std::string("an unknown escape \\") + e;
        }
    }
    while (i < rest.size() && is_space(rest[i])) ++i;
    if (i < rest.size()) return "text after the closing quote";
    return std::nullopt;
}

// Finds the first line of the header's msgstr that starts with "Language:" and returns its value
// without the blanks around it, or "" when there is no such line. "Language: fa " gives "fa".
std::string header_language(const std::string& header) {
    size_t pos = 0;
    while (pos < header.size()) {
        size_t end = header.find('\n', pos);
        if (end == std::string::npos) end = header.size();
        std::string_view line(header.data() + pos, end - pos);
        if (line.starts_with("Language:")) {
            line.remove_prefix(9);
            while (!line.empty() && is_space(line.front())) line.remove_prefix(1);
            while (!line.empty() && is_space(line.back())) line.remove_suffix(1);
            return std::string(line);
        }
        pos = end + 1;
    }
    return {};
}

}  // namespace

Result<Catalogue> PoParser::parse(std::string_view bytes) {
    // A byte order mark would otherwise stick to the first line, and its # or keyword would not be
    // recognised.
    if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
    Catalogue catalogue;
    std::unordered_set<std::string> seen;
    Entry entry;
    Field field = Field::NONE;
    int str_index = 0;
    // Set by a flag comment and held until the next entry opens, because flags stand before the
    // entry they describe.
    bool next_fuzzy = false;

    // Closes the entry being read; an error when it has a msgid but no msgstr.
    auto finish = [&]() -> std::optional<Error> {
        // Nothing is open before the first keyword or in a text of comments alone, so there is
        // nothing to close.
        if (entry.empty()) return std::nullopt;
        if (!entry.id) return fail(entry.id_line, "a msgctxt without msgid");
        if (entry.strs.empty()) return fail(entry.id_line, "a msgid without msgstr");
        // The context is joined to the id with the byte 4, as in gettext's compiled catalogues, so
        // one id may appear under several contexts: "menu" and "Open" give "menu\x04Open".
        std::string key = entry.context ? *entry.context + '\x04' + *entry.id : *entry.id;
        // The lines are UTF-8, but escapes (\xff, \376) can make bytes that are not; an entry's
        // strings are whole only once all their lines are read.
        bool utf8 = Utf8::is_valid(key) && (!entry.plural || Utf8::is_valid(*entry.plural));
        for (const auto& [index, str] : entry.strs) utf8 = utf8 && Utf8::is_valid(str);
        if (!utf8) return fail(entry.id_line, "escapes that make bytes that are not UTF-8");
        // The key is recorded before the fuzzy and empty tests, so a repeat is refused even when
        // neither entry would be added.
        if (!seen.insert(key).second) return fail(entry.id_line, "a repeated msgid \"" + *entry.id + "\"");
        // strs is not empty here, and its first element has the lowest index given, which need not
        // be 0.
        const std::string& text = entry.strs.begin()->second;
        // Only an empty msgid without msgctxt gives an empty key, since a context adds at least
        // the separator. Its msgstr is the header, read for its language even when the entry is
        // fuzzy.
        if (key.empty()) {
            catalogue.set_header_language(header_language(text));
        } else if (!entry.fuzzy && !text.empty()) {
            catalogue.add(std::move(key), text);
        }
        // The reset makes entry.empty() true, which is how the code below knows to take the
        // pending fuzzy flag for the new entry.
        entry = Entry{};
        field = Field::NONE;
        return std::nullopt;
    };

    int line_no = 0;
    size_t pos = 0;
    while (pos < bytes.size()) {
        size_t end = bytes.find('\n', pos);
        if (end == std::string_view::npos) end = bytes.size();
        std::string_view line = bytes.substr(pos, end - pos);
        pos = end + 1;
        ++line_no;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (!Utf8::is_valid(line)) return fail(line_no, "bytes that are not UTF-8");
        while (!line.empty() && is_space(line.front())) line.remove_prefix(1);
        if (line.empty()) continue;

        // A comment leaves the open entry and field as they are, so a string may go on after it.
        if (line.front() == '#') {
            if (line.starts_with("#,") && line.find("fuzzy") != std::string_view::npos) next_fuzzy = true;
            continue;
        }
        if (line.front() == '"') {
            if (field == Field::NONE) return fail(line_no, "a string outside an entry");
            std::string* target = nullptr;
            // A field is set only along with the string it names, so the optional dereferenced
            // here holds a value.
            switch (field) {
                case Field::CONTEXT:
                    target = &*entry.context;
                    break;
                case Field::ID:
                    target = &*entry.id;
                    break;
                case Field::PLURAL:
                    target = &*entry.plural;
                    break;
                case Field::STR:
                    target = &entry.strs[str_index];
                    break;
                case Field::NONE:
                    break;
            }
            if (auto err = read_string(line, *target)) return fail(line_no, *err);
            continue;
        }

        // The keyword ends at a blank or a quote, so msgid"x" without a space is read too.
        size_t kw_end = 0;
        while (kw_end < line.size() && !is_space(line[kw_end]) && line[kw_end] != '"') ++kw_end;
        std::string_view keyword = line.substr(0, kw_end);
        std::string_view rest = line.substr(kw_end);

        if (keyword == "msgctxt" || keyword == "msgid") {
            bool has_str = !entry.strs.empty();
            // A msgid after a msgctxt belongs to the same entry, while one after a msgstr opens
            // another. A msgctxt closes whatever is open, so finish reports an entry that is still
            // incomplete.
            bool starts_new = has_str || (keyword == "msgctxt" && !entry.empty());
            if (starts_new) {
                if (auto err = finish()) return *err;
            } else if (keyword == "msgid" && entry.id) {
                return fail(entry.id_line, "a msgid without msgstr");
            }
            if (entry.empty()) {
                entry.fuzzy = next_fuzzy;
                next_fuzzy = false;
                entry.id_line = line_no;
            }
            if (keyword == "msgctxt") {
                entry.context.emplace();
                field = Field::CONTEXT;
                if (auto err = read_string(rest, *entry.context)) return fail(line_no, *err);
            } else {
                entry.id.emplace();
                entry.id_line = line_no;
                field = Field::ID;
                if (auto err = read_string(rest, *entry.id)) return fail(line_no, *err);
            }
        } else if (keyword == "msgid_plural") {
            // The plural id has to stand between the msgid and its first msgstr. finish checks
            // that it is UTF-8 but does not store it in the catalogue.
            if (!entry.id || !entry.strs.empty()) return fail(line_no, "a msgid_plural without msgid");
            entry.plural.emplace();
            field = Field::PLURAL;
            if (auto err = read_string(rest, *entry.plural)) return fail(line_no, *err);
        } else if (keyword.starts_with("msgstr")) {
            if (!entry.id) return fail(line_no, "a msgstr without msgid");
            int index = 0;
            std::string_view suffix = keyword.substr(6);
            if (!suffix.empty()) {
                // The shortest valid suffix is like "[0]", so a size below 3 refuses "[]".
                if (suffix.size() < 3 || suffix.front() != '[' || suffix.back() != ']')
                    return fail(line_no, "an unknown keyword '" + std::string(keyword) + "'");
                index = 0;
                for (char c : suffix.substr(1, suffix.size() - 2)) {
                    // The bound is tested before each digit is added, so index cannot overflow:
                    // 100 followed by 9 gives 1009, the largest value that passes.
                    if (c < '0' || c > '9' || index > 100) return fail(line_no, "a bad msgstr index");
                    index = index * 10 + (c - '0');
                }
            }
            // Must come before strs[index] below, which creates the element. A bare msgstr counts
            // as index 0, so it clashes with msgstr[0].
            if (entry.strs.count(index)) return fail(line_no, "a repeated msgstr");
            str_index = index;
            field = Field::STR;
            if (auto err = read_string(rest, entry.strs[index])) return fail(line_no, *err);
        } else {
            return fail(line_no, "an unknown keyword '" + std::string(keyword) + "'");
        }
    }
    // The last entry has no successor to close it.
    if (auto err = finish()) return *err;
    return catalogue;
}

}  // namespace engine
