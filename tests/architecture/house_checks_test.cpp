// The house's checks that .ci/run makes (the floors, one class one room, the format, clang-tidy)
// each fail on a deliberate break and pass without it: a check that cannot fail proves nothing.
// The format and tidy checks are the script CI runs (tools/check/style.sh), driven on one file.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "architecture/layering_check.hpp"
#include "architecture/member_scan.hpp"
#include "engine/core/build_paths.hpp"
#include "support/source_scan.hpp"
#include "support/temp_dir.hpp"

namespace {

struct Outcome {
    bool passed = false;
    std::string said;
    bool ran = true;  // false when the tools are missing
};

Outcome from_findings(const std::vector<std::string>& findings) {
    Outcome o;
    o.passed = findings.empty();
    for (const std::string& f : findings) o.said += f + "\n";
    return o;
}

// tools/check/style.sh <what> on one file holding `text`, compiled (for tidy) as this build's
// compile_commands.json says.
Outcome style_script(const char* what, const std::string& text) {
    test_support::TempDir dir;
    const std::string file = dir.file("probe.cpp"), log = dir.file("log");
    std::ofstream(file) << text;
    const std::string command = std::string(engine::build_paths::source_dir()) + "/tools/check/style.sh " + what +
        " -p " + engine::build_paths::binary_dir() + " " + file + " >" + log + " 2>&1";
    const int status = std::system(command.c_str());
    Outcome o;
    o.said = source_scan::read_file(log);
    o.ran = WIFEXITED(status) && WEXITSTATUS(status) != 2;
    o.passed = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return o;
}

Outcome floors(bool broken) {
    // The world (src/levels) stands below the screens (src/ui): it may not include the HUD.
    const std::map<std::string, std::string> files = {
        {broken ? "src/levels/probe.cpp" : "src/ui/probe.cpp", "#include \"src/ui/hud/hud.hpp\"\n"}};
    return from_findings(layering_check::violations(layering_check::documented_floors(), files));
}

Outcome one_class_one_file(bool broken) {
    // A second file with a member of the first file's class.
    const std::map<std::string, std::string> files = {
        {"src/fx/probe.cpp", "void Probe::a() {}\n"},
        {"src/fx/probe_more.cpp", broken ? "void Other::b() {}\nvoid Probe::b() {}\n" : "void Other::b() {}\n"}};
    return from_findings(member_scan::spread_classes(files));
}

Outcome format(bool broken) {
    return style_script("format",
                        broken ? "int add(int a,int b){return a+b;}\n" : "int add(int a, int b) { return a + b; }\n");
}

Outcome tidy(bool broken) {
    return style_script(
        "tidy",
        std::string("struct A {\n    virtual ~A() = default;\n    virtual void f();\n};\n") +
            (broken ? "struct B : A {\n    virtual void f();\n};\n" : "struct B : A {\n    void f() override;\n};\n"));
}

}  // namespace

TEST(HouseChecks, EachFailsOnADeliberateBreakAndPassesWithout) {
    struct Row {
        const char* name;
        std::function<Outcome(bool broken)> check;
        const char* finding;  // what the check says of the break
    };
    const Row rows[] = {
        {"the floors", floors, "src/levels/probe.cpp:1 (floor"},
        {"one class, one file", one_class_one_file,
         "Probe: members defined in src/fx/probe.cpp, src/fx/probe_more.cpp"},
        {"the format", format, "probe.cpp: 6 place(s) not as clang-format writes them"},
        {"clang-tidy", tidy, "[modernize-use-override"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const Outcome clean = r.check(false), broken = r.check(true);
        if (!clean.ran || !broken.ran)
            GTEST_SKIP() << "the style tools are missing: run tools/setup/deps.sh\n" << clean.said;
        EXPECT_TRUE(clean.passed) << clean.said;
        EXPECT_FALSE(broken.passed) << broken.said;
        EXPECT_NE(broken.said.find(r.finding), std::string::npos) << broken.said;
    }
}
