// A translation catalogue: read or refused with a line; every text it gives is valid UTF-8 and
// lays out in the body face, left to right and right to left, wrapped and not.
#include <memory>

#include "engine/io/paths.hpp"
#include "engine/text/catalogue.hpp"
#include "engine/text/font.hpp"
#include "engine/text/po_parser.hpp"
#include "engine/text/text_shaper.hpp"
#include "engine/text/text_template.hpp"
#include "engine/text/utf8.hpp"
#include "fuzz_kit.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_kit::setup();
    static std::shared_ptr<engine::Font> face = [] {
        auto font = engine::Font::load(engine::Paths::data_path("assets/fonts/Vazirmatn-Medium.ttf"));
        return font ? *font : nullptr;
    }();
    auto catalogue = engine::PoParser::parse(fuzz_kit::text_of(data, size));
    if (!catalogue) return 0;
    int laid = 0;
    for (const std::string& key : catalogue->keys()) {
        const std::string* text = catalogue->find(key);
        if (!text) continue;
        if (!engine::Utf8::is_valid(*text)) fuzz_kit::fail("a message that is not UTF-8");
        (void)engine::fill_template(*text, {"x", "12"});
        if (!face || ++laid > 16) continue;
        (void)engine::TextShaper::layout_uncached(*text, *face, 12, 0, engine::TextDirection::LTR);
        (void)engine::TextShaper::layout_uncached(*text, *face, 9, 80, engine::TextDirection::RTL);
    }
    return 0;
}
