/*
 * Keeps two separate stores: a list of catalogues searched by the current locale, and a map by
 * file path for questions about one file. A file added by path joins the list the same way as a
 * catalogue handed in directly. A change of locale, or a new catalogue that matches it, ends in
 * the signal that tells listeners to ask again; the map takes no part in that.
 */
#include "engine/text/translation_server.hpp"

#include <algorithm>
#include <filesystem>

#include "engine/core/log.hpp"
#include "engine/io/files.hpp"

namespace engine {

namespace {

TranslationServer* g_installed = nullptr;

// The path is normalised by its text alone, so "ui/../a" and "a" give one key. If the absolute
// path can't be formed, the given spelling is the key.
std::string normal_path(const std::string& path) {
    std::error_code ec;
    auto abs = std::filesystem::absolute(path, ec);
    return ec ? path : abs.lexically_normal().string();
}

std::string language_of(const std::string& code) {
    size_t cut = code.find_first_of("_-");
    return cut == std::string::npos ? code : code.substr(0, cut);
}

}  // namespace

TranslationServer& TranslationServer::instance() {
    static TranslationServer process_server;
    return g_installed ? *g_installed : process_server;
}

// Only the pointer is kept, so the installed server must outlive its installation.
void TranslationServer::install(TranslationServer* server) { g_installed = server; }

bool TranslationServer::add_catalogue_file(const std::string& path) {
    std::string key = normal_path(path);
    if (std::find(_added_paths.begin(), _added_paths.end(), key) != _added_paths.end()) return true;
    if (!Files::is_file(path)) return false;
    auto loaded = Catalogue::load(path);
    if (!loaded) {
        Log::error(loaded.error());
        return false;
    }
    // Recorded only after a successful load, so a file that was missing or malformed is tried
    // again on the next call.
    _added_paths.push_back(std::move(key));
    add_catalogue(std::move(*loaded));
    return true;
}

void TranslationServer::add_catalogue(Catalogue catalogue) {
    // Worked out before the move below, which may leave the parameter without its locale.
    bool current = matches(catalogue.locale(), _locale);
    _catalogues.push_back(std::move(catalogue));
    if (current) locale_changed.emit();
}

void TranslationServer::set_locale(const std::string& code) {
    if (code == _locale) return;
    _locale = code;
    locale_changed.emit();
}

// With locale "fa_IR", catalogues "fa_IR" and "fa" match, but "fa_AF" doesn't.
bool TranslationServer::matches(const std::string& catalogue_locale, const std::string& locale) {
    return catalogue_locale == locale || catalogue_locale == language_of(locale);
}

// The result points into a stored catalogue, so don't hold it across add_catalogue() or clear().
const std::string* TranslationServer::lookup(std::string_view key) const {
    for (const Catalogue& c : _catalogues)
        if (c.locale() == _locale)
            if (const std::string* text = c.find(key)) return text;
    const std::string language = language_of(_locale);
    // For a plain code such as "fa" the first pass has already searched these catalogues.
    if (language != _locale)
        for (const Catalogue& c : _catalogues)
            if (c.locale() == language)
                if (const std::string* text = c.find(key)) return text;
    return nullptr;
}

std::string TranslationServer::translate(std::string_view key) const {
    const std::string* text = lookup(key);
    return text ? *text : std::string(key);
}

std::optional<std::string> TranslationServer::message_in_file(const std::string& path, std::string_view key) {
    std::string file = normal_path(path);
    auto it = _files.find(file);
    if (it == _files.end()) {
        std::optional<Catalogue> catalogue;
        if (Files::is_file(path)) {
            auto loaded = Catalogue::load(path);
            if (loaded)
                catalogue = std::move(*loaded);
            else
                Log::error(loaded.error());
        }
        // A failed load is kept as an empty entry, so it is neither read nor logged again until
        // clear().
        it = _files.emplace(file, std::move(catalogue)).first;
    }
    if (!it->second) return std::nullopt;
    const std::string* text = it->second->find(key);
    if (!text) return std::nullopt;
    return *text;
}

void TranslationServer::clear() {
    _catalogues.clear();
    _added_paths.clear();
    _files.clear();
    _locale = DEFAULT_LOCALE;
}

}  // namespace engine
