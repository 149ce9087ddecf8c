// Every scene the game's code opens is in the registry the game itself builds: the sources are
// read for the scene paths they name, and the registry is filled by GameScenes::register_all,
// the one list app/main.cpp registers. A screen that is named but never registered (the road
// after a win once fell back to the title that way) fails here, not in play.
#include "src/game_scenes.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/build_paths.hpp"
#include "engine/core/scene_tree.hpp"
#include "support/source_scan.hpp"

namespace {

// What the code says outside its comments: the string literals of a C++ source, each with its
// line. Character literals are stepped over; raw strings do not name scenes here.
struct Literal {
    std::string text;
    std::string line;  // the whole source line it stands on
};

std::vector<Literal> string_literals(const std::string& source) {
    std::vector<Literal> out;
    const auto line_of = [&](size_t at) {
        const size_t begin = source.rfind('\n', at);
        const size_t from = begin == std::string::npos ? 0 : begin + 1;
        const size_t end = source.find('\n', at);
        return source.substr(from, end == std::string::npos ? std::string::npos : end - from);
    };
    for (size_t i = 0; i < source.size(); ++i) {
        const char c = source[i];
        if (c == '/' && i + 1 < source.size() && source[i + 1] == '/') {
            i = source.find('\n', i);
            if (i == std::string::npos) break;
        } else if (c == '/' && i + 1 < source.size() && source[i + 1] == '*') {
            i = source.find("*/", i + 2);
            if (i == std::string::npos) break;
            ++i;
        } else if (c == '\'') {
            for (++i; i < source.size() && source[i] != '\''; ++i)
                if (source[i] == '\\') ++i;
        } else if (c == '"') {
            const size_t from = i + 1;
            for (++i; i < source.size() && source[i] != '"'; ++i)
                if (source[i] == '\\') ++i;
            out.push_back({source.substr(from, i - from), line_of(from)});
        }
    }
    return out;
}

bool is_path_word(std::string_view text) {
    for (char c : text)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '/')) return false;
    return true;
}

// Names under "src/" that are not scenes: shader programs and the scripts effects are named by.
bool names_no_scene(const std::string& file, const Literal& literal) {
    return file.ends_with("src/fx/fx_shaders.hpp") || literal.line.find("SCRIPT_PATH") != std::string::npos;
}

// Scene paths the sources name, each with the first file that names it. A path ending in "/"
// is a prefix the code joins an id to (the missions: "src/levels/" + level id).
std::map<std::string, std::string> scene_paths_in_sources() {
    std::map<std::string, std::string> found;
    const std::filesystem::path root(engine::build_paths::source_dir());
    for (const char* folder : {"app", "services", "src"})
        for (const std::filesystem::path& file : source_scan::source_files(folder)) {
            const std::string relative = std::filesystem::relative(file, root).string();
            for (const Literal& literal : string_literals(source_scan::read_file(file))) {
                if (!literal.text.starts_with("src/") || !is_path_word(literal.text)) continue;
                if (literal.line.find("#include") != std::string::npos || names_no_scene(relative, literal)) continue;
                found.emplace(literal.text, relative);
            }
        }
    return found;
}

class GameScenesTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::SceneRegistry::clear();
        GameScenes::register_all();
    }
    void TearDown() override { engine::SceneRegistry::clear(); }
};

}  // namespace

TEST_F(GameScenesTest, EveryScenePathTheSourcesNameIsRegistered) {
    const std::map<std::string, std::string> paths = scene_paths_in_sources();
    // The scan finds what it must: the screens of the road after a win among them.
    for (const char* known : {"src/ui/warning/warning", "src/ui/map/campaign_map", "src/ui/interlude/muster",
                              "src/ui/interlude/freed_reveal", "src/ui/meta/khalat_reveal", "src/ui/meta/freed_screen",
                              "src/levels/", "src/actors/player/player"})
        EXPECT_TRUE(paths.count(known)) << known << " was not found in the sources";
    for (const auto& [path, file] : paths) {
        const std::string asked = path.ends_with("/") ? path + "some_level" : path;
        EXPECT_TRUE(engine::SceneRegistry::has(asked))
            << "'" << path << "' (named in " << file << ") is not registered";
    }
}

TEST(GameScenesScan, LiteralsAreReadOutsideCommentsOnly) {
    const std::string source =
        "// \"src/ui/in_a_comment\"\n"
        "/* \"src/ui/in_a_block\" */\n"
        "const char* A = \"src/ui/a_screen\";  // \"src/ui/after_code\"\n"
        "char q = '\"'; const char* B = \"src/ui/b\\\"c\";\n"
        "const char* U = \"https://example.org/x\";\n";
    std::set<std::string> texts;
    for (const Literal& l : string_literals(source)) texts.insert(l.text);
    EXPECT_EQ(texts, (std::set<std::string>{"src/ui/a_screen", "src/ui/b\\\"c", "https://example.org/x"}));
}
