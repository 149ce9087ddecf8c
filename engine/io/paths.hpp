#pragma once
// Where the game's files live: the packaged data folder (read-only: assets/, data/, levels/)
// and the per-user folder (save, settings, downloaded content). Game thread only.
//
// The app calls setup() once with the command line's --data-dir / --user-dir values; tests
// point the folders somewhere else with set_data_dir() / set_user_dir() (the user folder at a
// temporary folder, so no test touches the player's own files), or for a scope with ScopedPaths.
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/result.hpp"

namespace engine {

class Paths {
public:
    static constexpr size_t MAX_SAFE_ID_LENGTH = 64;

    // Resolves both folders for this run; an empty argument means "not given".
    // Packaged data: --data-dir when given, else the executable's folder when it holds
    // assets/, else the checkout this build came from. Per-user: --user-dir when given, else
    // SDL's pref path ($XDG_DATA_HOME/immortals/ on Linux). The user folder is created.
    static void setup(std::string_view data_dir_arg, std::string_view user_dir_arg);

    // Both answer without a trailing slash. Asked before setup(), each resolves its default.
    static const std::string& data_dir();
    static const std::string& user_dir();
    static void set_data_dir(std::string dir);
    static void set_user_dir(std::string dir);

    // The packaged-data rule on its own: the folder setup() would pick.
    static std::string find_data_dir(std::string_view exe_dir, std::string_view data_dir_arg);

    // dir + "/" + relative, for names written in the code ("assets/keys/release_pub.pem").
    static std::string join(std::string_view dir, std::string_view relative);
    static std::string data_path(std::string_view relative) { return join(data_dir(), relative); }
    static std::string user_path(std::string_view relative) { return join(user_dir(), relative); }

    // Joins a relative name that came from outside (a manifest, a level file): every part
    // between slashes must be non-empty and not "." or ".."; absolute names, backslashes and
    // NUL bytes are refused. The result stays inside dir.
    static Result<std::string> join_untrusted(std::string_view dir, std::string_view relative);

    // 1 to 64 characters from a-z, 0-9, "_" and "-": the form of level, node and file ids.
    static bool is_safe_id(std::string_view name);
};

// Both folders set for as long as it lives; at its end the folders before it come back (one
// not resolved yet stays unresolved). Scopes end in reverse order.
class ScopedPaths {
public:
    ScopedPaths(std::string data_dir, std::string user_dir);
    ~ScopedPaths();
    ScopedPaths(const ScopedPaths&) = delete;
    ScopedPaths& operator=(const ScopedPaths&) = delete;

private:
    std::optional<std::string> _data_dir, _user_dir;
};

}  // namespace engine
