#pragma once
// TranslationServer: the catalogues of every locale and the current locale. Labels that show a
// key ask it for their text and listen to `locale_changed` to show it again. Game thread only.
//
// Look-up: the catalogues of the current locale in the order they were added (the first text
// wins), then those of its language alone ("fa_IR" -> "fa"); a key without text is its own
// text. Several catalogues per locale ("ui" and "gameplay") are usual.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/signal.hpp"
#include "engine/text/catalogue.hpp"

namespace engine {

class TranslationServer {
public:
    static constexpr const char* DEFAULT_LOCALE = "en";

    TranslationServer() = default;
    TranslationServer(const TranslationServer&) = delete;
    TranslationServer& operator=(const TranslationServer&) = delete;

    // The process's server; a test installs its own for its scope (install(nullptr) restores
    // the process's one).
    static TranslationServer& instance();
    static void install(TranslationServer* server);

    // Loads a catalogue file and adds it. A missing file is skipped quietly; a malformed one is
    // refused with one error line naming the file and line. Adding a file that was added before
    // changes nothing and answers true.
    bool add_catalogue_file(const std::string& path);
    void add_catalogue(Catalogue catalogue);
    size_t catalogue_count() const { return _catalogues.size(); }

    // Any code is stored as given; `locale_changed` is emitted when it differs from the old one.
    void set_locale(const std::string& code);
    const std::string& locale() const { return _locale; }

    // The current locale's text for `key`, or `key` itself.
    std::string translate(std::string_view key) const;
    // Whether the current locale has a text for `key`.
    bool has_translation(std::string_view key) const { return lookup(key) != nullptr; }

    // One message of the named catalogue file, apart from the current locale: null when the
    // file does not load or holds no text for the key. Each file is read once and kept.
    std::optional<std::string> message_in_file(const std::string& path, std::string_view key);

    // Forgets every catalogue and returns to DEFAULT_LOCALE (listeners stay connected).
    void clear();

    // After a change of locale, and after a catalogue of the current locale was added: every
    // text shown by key may read differently now.
    Signal<> locale_changed;

private:
    const std::string* lookup(std::string_view key) const;
    static bool matches(const std::string& catalogue_locale, const std::string& locale);

    std::vector<Catalogue> _catalogues;
    std::vector<std::string> _added_paths;
    std::map<std::string, std::optional<Catalogue>, std::less<>> _files;  // read by message_in_file
    std::string _locale = DEFAULT_LOCALE;
};

}  // namespace engine
