// The art tool's output is stable: the interface's pictures drawn again by its painters come out
// the same twice and byte for byte as the committed files (a stale or hand-edited picture, or a
// painter that draws from an unseeded random source, fails here).
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "engine/core/build_paths.hpp"
#include "support/temp_dir.hpp"
#include "tools/art/art_paths.hpp"
#include "tools/art/registry.hpp"

namespace {

std::string bytes_of(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

TEST(ArtTool, InterfacePicturesAreTheToolsOutputByteForByte) {
    art::Registry registry;
    art::register_all(registry);
    test_support::TempDir scratch;
    int checked = 0;
    for (const art::ArtStrip& strip : art::ART_STRIPS) {
        if (!strip.path.starts_with("assets/ui/")) continue;
        SCOPED_TRACE(std::string(strip.path));
        const art::Painter* painter = registry.find(strip.path);
        ASSERT_NE(painter, nullptr);
        const engine::Image first = art::draw(strip, *painter);
        const engine::Image second = art::draw(strip, *painter);
        EXPECT_TRUE(first.data() == second.data()) << "drawn twice, the pixels differ";
        const std::string out = scratch.file("drawn.png");
        ASSERT_TRUE(first.save_png(out));
        const std::string committed = std::string(engine::build_paths::source_dir()) + "/" + std::string(strip.path);
        EXPECT_TRUE(bytes_of(out) == bytes_of(committed)) << "the committed file is not what the art tool writes";
        ++checked;
    }
    EXPECT_GE(checked, 20) << "the interface's pictures are listed";
}
