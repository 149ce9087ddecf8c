/*
 * Answers the game's questions about its host from compile-time macros, SDL and the environment,
 * with process-wide variables holding whatever was set over them. The debug flag, the locale and
 * the URL opener look at their override first and fall through to the real source when none is
 * set. The window size travels the other way: a request is parked here until it is taken.
 */
#include "engine/core/os.hpp"

#include <SDL.h>

#include <cctype>
#include <cstdlib>

namespace engine {

namespace {
std::optional<bool> g_debug_override;
std::optional<std::string> g_locale_override;
std::vector<std::string> g_user_args;
std::function<bool(const std::string&)> g_url_opener;
std::optional<std::pair<int, int>> g_window_size_request;
}  // namespace

std::string Os::platform_name() {
#if defined(__ANDROID__)
    return "Android";
#elif defined(_WIN32)
    return "Windows";
#elif defined(__APPLE__)
    return "macOS";
#else
    return "Linux";
#endif
}

bool Os::is_debug_build() {
    if (g_debug_override) return *g_debug_override;
#ifdef IMMORTALS_DEBUG_BUILD
    return true;
#else
    return false;
#endif
}

void Os::set_debug_build_override(std::optional<bool> value) { g_debug_override = value; }

std::optional<bool> Os::debug_build_override() { return g_debug_override; }

std::string Os::locale() {
    if (g_locale_override) return *g_locale_override;
    std::string out;
    if (SDL_Locale* list = SDL_GetPreferredLocales()) {
        if (list[0].language) {
            out = list[0].language;
            if (list[0].country) out += std::string("_") + list[0].country;
        }
        // SDL hands the list over as a single allocation, so one SDL_free releases its strings
        // too; they were copied into `out` above.
        SDL_free(list);
    }
    if (out.empty()) {
        const char* env = std::getenv("LANG");
        out = env ? env : "en";
        // Drops encoding and modifier: "en_US.UTF-8" becomes "en_US", and "C.UTF-8" becomes "C",
        // which the test below turns into "en".
        size_t cut = out.find_first_of(".@");
        if (cut != std::string::npos) out.resize(cut);
        if (out.empty() || out == "C" || out == "POSIX") out = "en";
    }
    return out;
}

std::string Os::locale_language() {
    std::string l = locale();
    size_t cut = l.find_first_of("_-");
    if (cut != std::string::npos) l.resize(cut);
    // std::tolower is undefined for negative values other than EOF, hence the cast through
    // unsigned char.
    for (char& c : l) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return l;
}

void Os::set_locale_override(std::optional<std::string> locale) { g_locale_override = std::move(locale); }

std::string Os::version() { return IMMORTALS_VERSION; }

const std::vector<std::string>& Os::user_args() { return g_user_args; }
void Os::set_user_args(std::vector<std::string> args) { g_user_args = std::move(args); }

bool Os::open_url(const std::string& url) {
    if (g_url_opener) return g_url_opener(url);
    return SDL_OpenURL(url.c_str()) == 0;
}

void Os::set_url_opener(std::function<bool(const std::string&)> opener) { g_url_opener = std::move(opener); }

void Os::request_window_size(int width, int height) { g_window_size_request = std::make_pair(width, height); }

std::optional<std::pair<int, int>> Os::take_window_size_request() {
    // Copied out before the reset, so a request is served once.
    std::optional<std::pair<int, int>> request = g_window_size_request;
    g_window_size_request.reset();
    return request;
}

}  // namespace engine
