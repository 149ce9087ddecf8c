#pragma once
// Catalogue: the messages of one translation file for one locale, read from gettext PO syntax
// (msgid "KEY" / msgstr "text", UTF-8) so translators can use their usual tools.
//
// A file is named "<name>.<locale>" with an optional ".translation" or ".po" extension
// ("assets/i18n/ui.en.translation", "assets/i18n/gameplay.fa"); a name without a locale part
// takes the "Language:" field of the PO header.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/result.hpp"

namespace engine {

class Catalogue {
public:
    static constexpr uint64_t MAX_BYTES = 4u << 20;

    // Reads and parses a catalogue file. A missing or unreadable file, a malformed one (the
    // error names the file and the line) and one without a locale are refused.
    static Result<Catalogue> load(const std::string& path);
    // The catalogue's locale from its file name ("ui.fa.translation" -> "fa"), "" when the
    // name has no locale part.
    static std::string locale_from_path(std::string_view path);

    const std::string& locale() const { return _locale; }
    void set_locale(std::string locale) { _locale = std::move(locale); }
    // The "Language:" field of the PO header, "" when absent.
    const std::string& header_language() const { return _header_language; }
    void set_header_language(std::string language) { _header_language = std::move(language); }

    // The text for `key`, or null when the catalogue has none (untranslated and fuzzy entries
    // hold none). A message with a context is stored under context + "\x04" + key.
    const std::string* find(std::string_view key) const;
    void add(std::string key, std::string text) { _messages[std::move(key)] = std::move(text); }
    bool contains(std::string_view key) const { return find(key) != nullptr; }
    size_t size() const { return _messages.size(); }
    // Every key that has a text, sorted: for tools and tests that compare catalogues.
    std::vector<std::string> keys() const;

private:
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::string _locale;
    std::string _header_language;
    std::unordered_map<std::string, std::string, Hash, std::equal_to<>> _messages;
};

}  // namespace engine
