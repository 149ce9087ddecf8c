// One class, one room: no class spreads its member definitions over more than one .cpp file.
// A class that needs a second .cpp needs a second class.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "architecture/member_scan.hpp"
#include "support/source_scan.hpp"

using member_scan::classes_defined_in;
using member_scan::spread_classes;

// Two table-driven tests pin the scan down on small in-memory sources: first the step that names
// the classes one file defines, then the step that joins files by class name. The last test runs
// both steps over the repository's own sources, where a pass only counts once the scan has been
// shown to see real code.
TEST(OneClassOneFile, TheScanFindsEveryKindOfMemberDefinition) {
    struct Row {
        const char* name;
        const char* text;
        // Names carry their namespaces. Being a set, it holds a class once however many members
        // the text defines: `Foo::Foo` and `Foo::size` give one "Foo".
        std::set<std::string> classes;
    };
    // clang-format off
    const Row rows[] = {
        {"a constructor with braced initialisers and a const member",
         "Foo::Foo() : _a(Bar{1}), _b{2} {}\nint Foo::size() const { return 1; }\n", {"Foo"}},
        {"the namespaces around a definition name its class",
         "namespace engine {\nvoid Node::free() {}\n}  // namespace engine\nnamespace art::paint {\nint Rng::next() { return 4; }\n}\n",
         {"engine::Node", "art::paint::Rng"}},
        {"templates, operators, conversions and defaulted members",
         "template <typename T>\nT Tween<T>::step(double) { return {}; }\nFoo& Foo::operator=(const Foo&) = default;\n"
         "Foo::~Foo() = default;\nbool Bar::operator()(int) const { return true; }\nBaz::operator bool() const { return true; }\n",
         {"Tween", "Foo", "Bar", "Baz"}},
        {"a nested class", "void Mixer::Command::apply() {}\n", {"Mixer::Command"}},
        {"the classes of an anonymous namespace are the file's own", "namespace {\nvoid Helper::run() {}\n}\n",
         {"(anonymous in f.cpp)::Helper"}},
        {"calls, lambdas, initialisers, tests, declarations and the library's specialisations",
         "int total() { return Foo::count(); }\nauto f = [](int) { return Foo::make(1); };\nconst Foo X = Foo::make(2);\n"
         "auto y = Foo::make(1) + Bar{2};\nstatic_assert(Foo::size(3) == 3);\nTEST_F(Fixture, Name) { Foo::run(); }\n"
         "struct Local { void go(); };\nint Foo::count = 0;\nsize_t std::hash<Foo>::operator()(const Foo&) const { return 0; }\n",
         {}},
        {"a member's body with local classes and lambdas",
         "void Foo::go() {\n    struct L { void x() {} };\n    auto f = [] { Bar::y(); };\n}\n", {"Foo"}},
        {"comments, literals and preprocessor lines hide what they hold",
         "// void A::a() {}\n/* void B::b() {} */\nconst char* s = \"void C::c() {}\";\n"
         "const char* r = R\"x(void D::d() {} )\" )x\";\n#define M \\\n    void E::e() {}\nchar q = '{';\nint n = 1'000;\n"
         "void Bar::f() {}\n",
         {"Bar"}},
    };
    // clang-format on
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // The file name passed here becomes part of anonymous-namespace names, so it must match
        // the "(anonymous in f.cpp)" in the table. Whole sets are compared: a class found in
        // excess fails like a missed one.
        EXPECT_EQ(classes_defined_in(r.text, "f.cpp"), r.classes);
    }
}

TEST(OneClassOneFile, OnlyAClassOverTwoCppFilesIsSpread) {
    struct Row {
        const char* name;
        // Path to text; the path's ending matters, since only `.cpp` entries are counted.
        std::map<std::string, std::string> files;
        // The exact report lines, with classes and paths in sorted order because the scan gathers
        // them in a map of sets.
        std::vector<std::string> spread;
    };
    // clang-format off
    const Row rows[] = {
        {"one class over two .cpp files",
         {{"src/fx/a.cpp", "void Fx::a() {}\n"}, {"src/fx/b.cpp", "void Fx::b() {}\n"}, {"src/fx/c.cpp", "void Other::c() {}\n"}},
         {"Fx: members defined in src/fx/a.cpp, src/fx/b.cpp"}},
        {"a header's inline definitions beside the .cpp",
         {{"src/fx/a.hpp", "inline void Fx::a() {}\n"}, {"src/fx/a.cpp", "void Fx::b() {}\n"}}, {}},
        {"the same name in two programs' namespaces",
         {{"tools/art/paint.cpp", "namespace art {\nint Rng::next() { return 1; }\n}\n"},
          {"tools/synth/dsp.cpp", "namespace synth {\nint Rng::next() { return 2; }\n}\n"}}, {}},
        {"two files' own helpers in their anonymous namespaces",
         {{"a.cpp", "namespace {\nvoid Row::x() {}\n}\n"}, {"b.cpp", "namespace {\nvoid Row::x() {}\n}\n"}}, {}},
    };
    // clang-format on
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // In the first row Fx gathers two paths and Other one, so only Fx is reported. The two
        // anonymous `Row`s get different keys, one per file, and stay at one path each.
        EXPECT_EQ(spread_classes(r.files), r.spread);
    }
}

TEST(OneClassOneFile, NoClassIsSpreadOverTwoCppFiles) {
    // The tests are scanned too; the definitions quoted in the tables above don't count, as string
    // literals are blanked first.
    const std::map<std::string, std::string> files =
        source_scan::read_sources({"engine", "services", "src", "app", "tools", "bench", "tests"});
    // The scan must see the code, or this proves nothing.
    ASSERT_GT(files.size(), 500u);
    // Must come before `files.at` below, which throws on a missing path.
    ASSERT_TRUE(files.count("src/levels/sleep_watch.cpp"));
    // Shows that real code yields class names, not just that files were read. The key is the full
    // name, so putting SleepWatch in a namespace would fail here.
    ASSERT_TRUE(
        classes_defined_in(files.at("src/levels/sleep_watch.cpp"), "src/levels/sleep_watch.cpp").count("SleepWatch"));
    // A non-fatal failure per line, so one run names every spread class.
    for (const std::string& line : spread_classes(files)) ADD_FAILURE() << line;
}
