/*
 * Keeps one process-wide record of the boot flag and the two fonts, and from it feeds the engine's
 * label defaults and translation server. boot adds the catalogues, sets the label defaults,
 * chooses the locale and refaces the display labels last, since their face depends on the locale.
 * Later switches go through set_locale, which also stores the choice. The fonts load inside their
 * getters, so either may be asked for before boot.
 */
#include "src/ui/lib/ui_i18n.hpp"

#include <algorithm>

#include "engine/core/log.hpp"
#include "engine/core/os.hpp"
#include "engine/io/files.hpp"
#include "engine/io/paths.hpp"
#include "engine/text/catalogue.hpp"
#include "engine/text/font.hpp"
#include "engine/text/label.hpp"
#include "engine/text/translation_server.hpp"
#include "src/lib/game_locale.hpp"
#include "src/ui/lib/ui_settings.hpp"
#include "src/ui/lib/ui_text.hpp"

namespace {

// The tried flags stand apart from the pointers because a failed load also leaves a null pointer.
// Without them a missing font would be loaded, and warned about, at each request.
struct State {
    bool booted = false;
    bool body_tried = false;
    bool display_tried = false;
    std::shared_ptr<engine::Font> body;
    std::shared_ptr<engine::Font> display;
};

State& state() {
    static State s;
    return s;
}

std::shared_ptr<engine::Font> load_font(const char* relative, engine::FontOptions options) {
    auto font = engine::Font::load(engine::Paths::data_path(relative), options);
    if (!font) {
        engine::Log::warn(engine::strfmt("UiI18n: %s; its texts use the fallback face.", font.error()));
        return nullptr;
    }
    return *font;
}

void add_catalogues() {
    const std::string dir = engine::Paths::data_path(UiI18n::CATALOGUE_DIR);
    auto entries = engine::Files::list_dir(dir);
    // A folder that cannot be listed does not stop boot: the fonts and the locale are still set
    // up.
    if (!entries) return;
    engine::TranslationServer& server = engine::TranslationServer::instance();
    for (const engine::DirEntry& entry : *entries) {
        if (entry.is_dir) continue;
        const std::string path = engine::Paths::join(dir, entry.name);
        // Only files that load as catalogues; anything else in the folder is passed over
        // without a word (the server itself would report a malformed one).
        if (!engine::Catalogue::load(path)) continue;
        server.add_catalogue_file(path);
    }
}

}  // namespace

void UiI18n::boot(engine::Node* /*screen*/) {
    State& s = state();
    if (s.booted) return;
    s.booted = true;
    add_catalogues();
    // The theme: the body font at the body size for every text without a font of its own.
    // Without the body font the labels keep the platform default, still at the body size.
    engine::Label::set_default_font(font());
    engine::Label::set_default_font_size(static_cast<float>(SIZE_BODY));
    std::string saved;
    bool from_args = false;
    // The same test as in startup_locale, so the settings go unread only when an argument is sure
    // to win there.
    for (const std::string& a : engine::Os::user_args())
        if (a.starts_with(LOCALE_ARG) && is_locale(std::string_view(a).substr(LOCALE_ARG.size()))) from_args = true;
    // The settings file is read only when no argument decides the locale.
    if (!from_args) saved = UiSettings::locale();
    // Goes straight to the server, not through set_locale, so a locale given by argument does not
    // overwrite the stored one.
    engine::TranslationServer::instance().set_locale(startup_locale(engine::Os::user_args(), saved));
    refresh_theme();
}

bool UiI18n::has_booted() { return state().booted; }

std::shared_ptr<engine::Font> UiI18n::font() {
    State& s = state();
    if (!s.body_tried) {
        s.body_tried = true;
        s.body = load_font(BODY_FONT, {false, engine::Hinting::NORMAL});
    }
    return s.body;
}

std::shared_ptr<engine::Font> UiI18n::display_font() {
    State& s = state();
    if (!s.display_tried) {
        s.display_tried = true;
        s.display = load_font(DISPLAY_FONT, {false, engine::Hinting::NONE});
        // Calling font() here loads the body font if need be, so the fallback is in place before a
        // label gets this face.
        if (s.display && font()) s.display->add_fallback(font());
    }
    return s.display;
}

std::shared_ptr<engine::Font> UiI18n::display_face() {
    // The fallback alone would still draw Latin letters inside a Persian text in the display font;
    // returning the body font keeps the text in one face.
    if (is_rtl()) return font();
    std::shared_ptr<engine::Font> display = display_font();
    return display ? display : font();
}

void UiI18n::refresh_theme() { UiText::reface_display(); }

std::string UiI18n::locale() { return GameLocale::code(); }

bool UiI18n::is_locale(std::string_view code) {
    return std::find(LOCALES.begin(), LOCALES.end(), code) != LOCALES.end();
}

void UiI18n::set_locale(std::string_view code) {
    if (!is_locale(code) || code == locale()) return;
    // The locale changes before the reface, because display_face chooses by the current locale.
    engine::TranslationServer::instance().set_locale(std::string(code));
    refresh_theme();
    UiSettings::set_locale(code);
}

std::string UiI18n::next_locale() {
    const std::string now = locale();
    auto it = std::find(LOCALES.begin(), LOCALES.end(), now);
    // A current locale outside LOCALES counts as index 0. With two entries, index 1 gives (1 + 1)
    // % 2 = 0, back to "en".
    size_t i = it == LOCALES.end() ? 0 : static_cast<size_t>(it - LOCALES.begin());
    return std::string(LOCALES[(i + 1) % LOCALES.size()]);
}

std::string UiI18n::startup_locale(const std::vector<std::string>& user_args, std::string_view saved) {
    for (const std::string& a : user_args) {
        // An unknown code does not end the search: "--locale=xx" followed by "--locale=fa" gives
        // "fa".
        if (!a.starts_with(LOCALE_ARG)) continue;
        std::string_view code = std::string_view(a).substr(LOCALE_ARG.size());
        if (is_locale(code)) return std::string(code);
    }
    return is_locale(saved) ? std::string(saved) : std::string(LOCALES[0]);
}

void UiI18n::reset_for_tests() {
    // Fresh flags let boot and both font getters run again. The translation server is not touched
    // here.
    state() = State{};
    engine::Label::set_default_font(nullptr);
    engine::Label::set_default_font_size(engine::Label::DEFAULT_FONT_SIZE);
}
