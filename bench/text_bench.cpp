// Shaping and laying out a 200-character Persian paragraph (with digits and a Latin word),
// wrapped at 240 px in the body face at 12 px on a window of scale 4 (48 px glyphs), as a
// label does. Targets: under 50 us when the layout is cached, under 1 ms uncached.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "engine/core/build_paths.hpp"
#include "engine/text/font.hpp"
#include "engine/text/text_shaper.hpp"

using namespace engine;

namespace {

constexpr int PIXEL_SIZE = 48;
constexpr int WRAP_WIDTH = 240 * 4;

std::shared_ptr<Font> body() {
    static std::shared_ptr<Font> font = [] {
        auto f = Font::load(std::string(build_paths::source_dir()) + "/assets/fonts/Vazirmatn-Medium.ttf");
        if (!f) std::fprintf(stderr, "%s\n", f.error().c_str());
        return f ? *f : nullptr;
    }();
    return font;
}

// 200 characters: Persian words, Persian digits and the Latin word "Immortals".
std::string paragraph() {
    const std::string sentence = "سپاه جاویدان از گذرگاه ۱۴۰۲ گذشت و Immortals پرچم را برافراشت. ";
    std::string text;
    size_t chars = 0;
    while (chars < 200) {
        for (size_t i = 0; i < sentence.size() && chars < 200; ++i) {
            text.push_back(sentence[i]);
            if (i + 1 == sentence.size() || (static_cast<unsigned char>(sentence[i + 1]) & 0xC0) != 0x80) ++chars;
        }
    }
    return text;
}

void BM_LayoutCached(benchmark::State& state) {
    if (!body()) return state.SkipWithError("fonts missing: run tools/setup/deps.sh");
    const std::string text = paragraph();
    TextShaper::layout(text, *body(), PIXEL_SIZE, WRAP_WIDTH);
    for (auto _ : state) benchmark::DoNotOptimize(TextShaper::layout(text, *body(), PIXEL_SIZE, WRAP_WIDTH));
}

void BM_LayoutUncached(benchmark::State& state) {
    if (!body()) return state.SkipWithError("fonts missing: run tools/setup/deps.sh");
    const std::string text = paragraph();
    for (auto _ : state) benchmark::DoNotOptimize(TextShaper::layout_uncached(text, *body(), PIXEL_SIZE, WRAP_WIDTH));
}

}  // namespace

BENCHMARK(BM_LayoutCached)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LayoutUncached)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
