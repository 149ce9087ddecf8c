/*
 * Keeps the packaged data folder and the per-user folder in two file-level optionals that the
 * setters, the getters and ScopedPaths share without a lock. setup() fills both at once; a getter
 * asked earlier works out its default and stores it. The setters strip trailing slashes, and
 * join() is plain text joining, with join_untrusted() putting its checks in front of it.
 */
#include "engine/io/paths.hpp"

#include <SDL.h>

#include <filesystem>
#include <optional>
#include <system_error>

#include "engine/core/build_paths.hpp"
#include "engine/core/log.hpp"

namespace engine {

namespace {

// Unset means "not resolved yet", which differs from an empty string: the getters resolve only an
// unset folder.
std::optional<std::string> g_data_dir;
std::optional<std::string> g_user_dir;

// The last character is kept, so "/" stays "/", while "/a//" gives "/a".
std::string without_trailing_slash(std::string dir) {
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    return dir;
}

// SDL hands over a string the caller must free, so it is copied first. On failure the empty result
// makes find_data_dir() skip its assets/ test.
std::string executable_dir() {
    char* base = SDL_GetBasePath();
    if (!base) return {};
    std::string dir = without_trailing_slash(base);
    SDL_free(base);
    return dir;
}

std::string default_user_dir() {
    if (char* pref = SDL_GetPrefPath("", "immortals")) {
        std::string dir = without_trailing_slash(pref);
        SDL_free(pref);
        return dir;
    }
    std::error_code ec;
    std::string fallback = (std::filesystem::temp_directory_path(ec) / "immortals").string();
    Log::warn(strfmt("Paths: no per-user folder from the system (%s); using '%s' instead.", SDL_GetError(), fallback));
    return fallback;
}

// With an error_code nothing is thrown: a path that is missing or cannot be examined counts as no
// folder.
bool is_dir(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_directory(path, ec);
}

}  // namespace

void Paths::setup(std::string_view data_dir_arg, std::string_view user_dir_arg) {
    set_data_dir(find_data_dir(executable_dir(), data_dir_arg));
    set_user_dir(user_dir_arg.empty() ? default_user_dir() : std::string(user_dir_arg));
    std::error_code ec;
    // A folder that already exists is no error. A failure is only logged, and the run goes on with
    // the path set.
    std::filesystem::create_directories(*g_user_dir, ec);
    if (ec) Log::warn(strfmt("Paths: cannot create the per-user folder '%s' (%s).", *g_user_dir, ec.message()));
}

std::string Paths::find_data_dir(std::string_view exe_dir, std::string_view data_dir_arg) {
    // An explicit --data-dir beats any guess.
    if (!data_dir_arg.empty()) return without_trailing_slash(std::string(data_dir_arg));
    if (!exe_dir.empty() && is_dir(join(exe_dir, "assets"))) return without_trailing_slash(std::string(exe_dir));
    return build_paths::source_dir();
}

const std::string& Paths::data_dir() {
    // The reference points into the global, so a later set_data_dir() changes the text its holder
    // sees.
    if (!g_data_dir) g_data_dir = find_data_dir(executable_dir(), "");
    return *g_data_dir;
}

const std::string& Paths::user_dir() {
    if (!g_user_dir) g_user_dir = default_user_dir();
    return *g_user_dir;
}

void Paths::set_data_dir(std::string dir) { g_data_dir = without_trailing_slash(std::move(dir)); }
void Paths::set_user_dir(std::string dir) { g_user_dir = without_trailing_slash(std::move(dir)); }

// The initialisers copy the old optionals, unset state included, before the body overwrites them.
ScopedPaths::ScopedPaths(std::string data_dir, std::string user_dir) : _data_dir(g_data_dir), _user_dir(g_user_dir) {
    Paths::set_data_dir(std::move(data_dir));
    Paths::set_user_dir(std::move(user_dir));
}

ScopedPaths::~ScopedPaths() {
    g_data_dir = std::move(_data_dir);
    g_user_dir = std::move(_user_dir);
}

// An empty dir adds no slash: ("", "b") gives "b", ("/a", "b") gives "/a/b".
std::string Paths::join(std::string_view dir, std::string_view relative) {
    std::string out(dir);
    if (relative.empty()) return out;
    if (!out.empty() && out.back() != '/') out += '/';
    out += relative;
    return out;
}

Result<std::string> Paths::join_untrusted(std::string_view dir, std::string_view relative) {
    if (relative.empty()) return Error("empty name");
    if (relative.front() == '/') return Error::fmt("absolute name '%s' refused", std::string(relative));
    if (relative.find('\0') != std::string_view::npos) return Error("name holding a NUL byte refused");
    if (relative.find('\\') != std::string_view::npos)
        return Error::fmt("name with a backslash '%s' refused", std::string(relative));
    size_t start = 0;
    // The "<=" matters for a trailing slash: in "a/" the first part ends at 1, start becomes 2,
    // equal to the size, and one more round finds the empty part and refuses it. After a normal
    // last part start is size + 1, which ends the loop.
    while (start <= relative.size()) {
        size_t end = relative.find('/', start);
        if (end == std::string_view::npos) end = relative.size();
        std::string_view part = relative.substr(start, end - start);
        if (part.empty() || part == "." || part == "..")
            return Error::fmt("name '%s' leaves its folder or has an empty part", std::string(relative));
        start = end + 1;
    }
    return join(dir, relative);
}

bool Paths::is_safe_id(std::string_view name) {
    if (name.empty() || name.size() > MAX_SAFE_ID_LENGTH) return false;
    for (char c : name) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}

}  // namespace engine
