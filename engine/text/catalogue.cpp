/*
 * Loads one translation file into a map from key to text. The load step reads the bytes under a
 * size limit and has PoParser build the catalogue, then settles the locale: the file name comes
 * first, the PO header second, and a file with neither is refused.
 */
#include "engine/text/catalogue.hpp"

#include <algorithm>

#include "engine/io/files.hpp"
#include "engine/text/po_parser.hpp"

namespace engine {

std::string Catalogue::locale_from_path(std::string_view path) {
    size_t slash = path.find_last_of('/');
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    for (std::string_view ext : {".translation", ".po"})
        if (name.ends_with(ext)) name.remove_suffix(ext.size());
    // The extension has to be off by now: "ui.po" is down to "ui" and gives no locale, where the
    // full name would have given "po". A dot at the very start (".fa") counts as no locale either.
    size_t dot = name.find_last_of('.');
    if (dot == std::string_view::npos || dot == 0) return {};
    return std::string(name.substr(dot + 1));
}

const std::string* Catalogue::find(std::string_view key) const {
    auto it = _messages.find(key);
    return it == _messages.end() ? nullptr : &it->second;
}

std::vector<std::string> Catalogue::keys() const {
    std::vector<std::string> out;
    out.reserve(_messages.size());
    for (const auto& [key, text] : _messages) out.push_back(key);
    // The hash map yields its keys in no fixed order, so sorting makes the result repeatable.
    std::sort(out.begin(), out.end());
    return out;
}

Result<Catalogue> Catalogue::load(const std::string& path) {
    auto bytes = Files::read_all(path, MAX_BYTES);
    if (!bytes)
        return Error::fmt("TranslationServer: cannot read '%s' (%s); its keys show as themselves.", path,
                          bytes.error());
    auto parsed = PoParser::parse(*bytes);
    if (!parsed) {
        const Error& e = parsed.error_info();
        // Stays 0 when the parser's error carries no position.
        int line = e.position() ? e.position()->line : 0;
        return Error(strfmt("TranslationServer: refused '%s' line %d: %s; its keys show as themselves.", path, line,
                            e.message()),
                     e.position().value_or(TextPosition{}));
    }
    Catalogue catalogue = std::move(*parsed);
    std::string locale = locale_from_path(path);
    if (locale.empty()) locale = catalogue.header_language();
    if (locale.empty())
        return Error::fmt(
            "TranslationServer: refused '%s': no locale in its name or header; its keys show as themselves.", path);
    catalogue.set_locale(std::move(locale));
    return catalogue;
}

}  // namespace engine
