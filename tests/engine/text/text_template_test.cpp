/*
 * Runs one template and argument list per row through fill_template and compares the whole output,
 * so each row pins the copied text as well as the filled places.
 */
#include <gtest/gtest.h>

#include "engine/text/text_template.hpp"

TEST(TextTemplate, FillsOnlyPercentSAndD) {
    struct Row {
        const char* name;
        const char* tmpl;
        std::vector<std::string> args;
        const char* out;
    };
    // Arguments go to %s and %d in order; %x, %n and %08d take none, which is why "a" still
    // reaches the final %s.
    const Row rows[] = {
        {"text", "ERASED BY %s", {"A SCRIBE"}, "ERASED BY A SCRIBE"},
        {"number", "%d IMMORTALS", {"7"}, "7 IMMORTALS"},
        {"persian order kept", "\u0633\u062a\u0648\u0646 %d", {"\u06f7"}, "\u0633\u062a\u0648\u0646 \u06f7"},
        {"percent sign", "100%% %s", {"done"}, "100% done"},
        {"other formats are text", "%x %n %08d %s", {"a"}, "%x %n %08d a"},
        {"missing argument shows empty", "%s and %s", {"one"}, "one and "},
        {"surplus arguments dropped", "%s", {"a", "b"}, "a"},
        {"trailing percent", "50%", {}, "50%"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(engine::fill_template(r.tmpl, r.args), r.out);
    }
}
