#pragma once
// The game's two faces for text tests, loaded once from the checkout's assets/fonts (fetched
// by tools/setup/deps.sh), with the options the interface uses: the body face hinted, the pixel
// display face unhinted and falling back to the body face. Null when the fonts are missing.
#include <memory>
#include <string>

#include "engine/core/build_paths.hpp"
#include "engine/text/font.hpp"

namespace text_test {

inline std::shared_ptr<engine::Font> body_font() {
    static std::shared_ptr<engine::Font> font = [] {
        auto f =
            engine::Font::load(std::string(engine::build_paths::source_dir()) + "/assets/fonts/Vazirmatn-Medium.ttf");
        return f ? *f : nullptr;
    }();
    return font;
}

inline std::shared_ptr<engine::Font> display_font() {
    static std::shared_ptr<engine::Font> font = [] {
        auto f =
            engine::Font::load(std::string(engine::build_paths::source_dir()) + "/assets/fonts/Silkscreen-Regular.ttf",
                               {false, engine::Hinting::NONE});
        if (!f) return std::shared_ptr<engine::Font>();
        (*f)->add_fallback(body_font());
        return *f;
    }();
    return font;
}

}  // namespace text_test

#define REQUIRE_FONTS()                                               \
    do {                                                              \
        if (!text_test::body_font() || !text_test::display_font())    \
            GTEST_SKIP() << "fonts missing: run tools/setup/deps.sh"; \
    } while (false)
