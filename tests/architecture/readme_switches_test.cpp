// The README's command line: every switch the game's code names is listed there, so a new
// switch cannot go unmentioned. A switch is a string literal of the code that begins with "--"
// and a lower-case letter; a switch that takes a value counts with its "=".
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/build_paths.hpp"
#include "support/source_scan.hpp"

namespace {

bool is_word(char c) {
    return std::islower(static_cast<unsigned char>(c)) || std::isdigit(static_cast<unsigned char>(c)) || c == '-';
}

// "--name" or "--name=" at the start of a literal's text, else "".
std::string switch_of(std::string_view text) {
    if (text.size() < 3 || !text.starts_with("--") || !std::islower(static_cast<unsigned char>(text[2]))) return {};
    size_t end = 2;
    while (end < text.size() && is_word(text[end])) ++end;
    if (end < text.size() && text[end] == '=') ++end;
    return std::string(text.substr(0, end));
}

// The switches named by the string literals of one source file; comments and character
// literals are passed over, raw strings read as written.
std::set<std::string> switches_named(std::string_view code) {
    std::set<std::string> out;
    size_t i = 0;
    while (i < code.size()) {
        const std::string_view rest = code.substr(i);
        if (rest.starts_with("//")) {
            i = code.find('\n', i);
            if (i == std::string_view::npos) break;
        } else if (rest.starts_with("/*")) {
            i = code.find("*/", i + 2);
            if (i == std::string_view::npos) break;
            i += 2;
        } else if (rest.starts_with("R\"")) {
            const size_t open = code.find('(', i);
            if (open == std::string_view::npos) break;
            const std::string close = ")" + std::string(code.substr(i + 2, open - i - 2)) + "\"";
            const size_t end = code.find(close, open);
            if (end == std::string_view::npos) break;
            if (std::string s = switch_of(code.substr(open + 1, end - open - 1)); !s.empty()) out.insert(s);
            i = end + close.size();
        } else if (code[i] == '"' || code[i] == '\'') {
            const char quote = code[i];
            size_t j = i + 1;
            while (j < code.size() && code[j] != quote) j += code[j] == '\\' ? 2 : 1;
            if (quote == '"')
                if (std::string s = switch_of(code.substr(i + 1, j - i - 1)); !s.empty()) out.insert(s);
            i = j + 1;
        } else {
            ++i;
        }
    }
    return out;
}

// The page names the switch in code quotes: "`--level=" for a switch with a value, "`--qa-warden"
// followed by something that cannot continue the name for one without.
bool listed(std::string_view page, const std::string& name) {
    const std::string start = "`" + name;
    for (size_t at = page.find(start); at != std::string_view::npos; at = page.find(start, at + 1)) {
        const size_t after = at + start.size();
        if (name.ends_with('=') || after == page.size() || !is_word(page[after])) return true;
    }
    return false;
}

}  // namespace

TEST(ReadmeSwitches, TheScanFindsSwitchesInLiteralsOnly) {
    struct Row {
        const char* name;
        const char* code;
        std::set<std::string> found;
    };
    const Row rows[] = {
        {"a flag", "has_flag(\"--qa-warden\");", {"--qa-warden"}},
        {"a switch with a value counts with its =",
         "value_of(\"--level=\"); f(\"--qa-fallen=N\");",
         {"--level=", "--qa-fallen="}},
        {"comments are not read", "// \"--qa-one\"\n/* \"--qa-two\" */ int x;", {}},
        {"text that starts no switch", "f(\"a --qa-x\", \"--\", \"--X\", '\"');", {}},
        {"an escaped quote stays inside its literal", "f(\"\\\"--qa-no\\\"\", \"--qa-yes\");", {"--qa-yes"}},
        {"a raw string", "f(R\"x(--qa-raw)x\");", {"--qa-raw"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(switches_named(r.code), r.found);
    }
    EXPECT_TRUE(listed("| `--qa-warden` | starts at the shrine |", "--qa-warden"));
    EXPECT_FALSE(listed("| `--qa-warden-x` |", "--qa-warden")) << "another switch that begins the same";
    EXPECT_TRUE(listed("`--level=ID` plays another level", "--level="));
    EXPECT_FALSE(listed("--level=ID without code quotes", "--level="));
}

TEST(ReadmeSwitches, TheReadmeListsEverySwitchTheGameReads) {
    const std::filesystem::path root = engine::build_paths::source_dir();
    const std::string page = source_scan::read_file(root / "README.md");
    std::set<std::string> named;
    for (const char* folder : {"engine", "services", "src", "app"})
        for (const std::filesystem::path& file : source_scan::source_files(folder))
            for (const std::string& s : switches_named(source_scan::read_file(file))) named.insert(s);
    // The scan must see the code, or this proves nothing.
    ASSERT_TRUE(named.count("--headless"));
    ASSERT_TRUE(named.count("--qa-screen="));
    for (const std::string& name : named) EXPECT_TRUE(listed(page, name)) << "README.md does not list " << name;
}
