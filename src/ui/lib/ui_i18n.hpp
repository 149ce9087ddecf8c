#pragma once
// UiI18n: the game's languages. Sets up the translation catalogues, the two fonts, the theme
// and the start-up locale once per process (boot), answers which locale is current and whether
// it is written right to left, and switches it. Static; game thread only.
//
// Every screen calls boot() when it opens; only the first call does anything. Every screen
// mirrors its layout from is_rtl() (see UiLayout).
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Font;
class Node;
}  // namespace engine

class UiI18n {
public:
    // The accepted locales, in the order the language toggles walk them. Persian is RTL.
    static constexpr std::array<std::string_view, 2> LOCALES = {"en", "fa"};

    // Font sizes, canvas px.
    static constexpr int SIZE_BODY = 12;     // body text; the theme's default size
    static constexpr int SIZE_HEAD = 15;     // large body lines
    static constexpr int SIZE_DISPLAY = 16;  // headings and buttons, in the display face

    static constexpr const char* BODY_FONT = "assets/fonts/Vazirmatn-Medium.ttf";       // Latin and Persian
    static constexpr const char* DISPLAY_FONT = "assets/fonts/Silkscreen-Regular.ttf";  // a Latin pixel face
    static constexpr const char* CATALOGUE_DIR = "assets/i18n";
    static constexpr std::string_view LOCALE_ARG = "--locale=";

    // Once per process (marked done first, so a failure is never retried): adds every
    // catalogue of the packaged "assets/i18n/" folder (files that do not load are skipped
    // quietly), installs the theme (the body font at SIZE_BODY as every label's default), sets
    // the start-up locale and refreshes the display labels. `screen` is the screen that asks;
    // boot does not depend on it.
    static void boot(engine::Node* screen = nullptr);
    static bool has_booted();

    // The body font, or null when it cannot be loaded. Loaded on first use.
    static std::shared_ptr<engine::Font> font();
    // The display font (falling back to the body font for what it lacks), or null.
    static std::shared_ptr<engine::Font> display_font();
    // What display labels wear: the display font in English (the body font when the display
    // font is missing), the body font in Persian.
    static std::shared_ptr<engine::Font> display_face();
    // Gives every live display label the current display face. After every change of locale.
    static void refresh_theme();

    // "fa" when the platform locale begins with "fa", else "en".
    static std::string locale();
    static bool is_rtl() { return locale() == "fa"; }
    // Switches to `code` and stores it in the settings file; nothing for a code outside
    // LOCALES or the current locale.
    static void set_locale(std::string_view code);
    // The entry of LOCALES after the current locale, wrapping.
    static std::string next_locale();
    static bool is_locale(std::string_view code);

    // The start-up locale: the first "--locale=" argument whose code is in LOCALES, else the
    // saved locale (only when it is in LOCALES: a hand-edited file may hold anything), else "en".
    static std::string startup_locale(const std::vector<std::string>& user_args, std::string_view saved);

    // Forgets boot, the fonts and the theme (tests).
    static void reset_for_tests();
};
