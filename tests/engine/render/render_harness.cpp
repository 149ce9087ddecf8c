/*
 * Takes a scene from tree to checked pixels. SetUp makes the hidden device, render builds a draw
 * list from the tree's own CanvasRenderer, draws it and reads the frame back, and the comparison
 * helpers judge the resulting Image. They return an AssertionResult, so a failing test prints
 * which pixel or file was wrong.
 */
#include "render_harness.hpp"

#include <cstdlib>
#include <filesystem>

#include "engine/core/build_paths.hpp"
#include "engine/core/log.hpp"
#include "engine/render/canvas_renderer.hpp"
#include "engine/render/draw_list.hpp"
#include "engine/render/viewport.hpp"

namespace render_test {

using namespace engine;

void RenderHarness::SetUp() {
    std::string error;
    device = RenderDevice::create_hidden({480, 270}, &error);
    // A fatal failure here makes GoogleTest skip the test body, so render can use the device
    // without checking it.
    ASSERT_TRUE(device) << "no GL 3.3 context for drawing tests: " << error;
}

void RenderHarness::TearDown() {
    device.reset();
    // The cache is static and outlives the fixture; clearing it keeps one test's textures from
    // reaching the next test's device.
    Texture::clear_cache();
}

Image RenderHarness::render(SceneTree& tree, Vector2i window) {
    Viewport& vp = tree.ext<Viewport>();
    // Set before the list is built and the scale is read, so that both belong to this window.
    vp.set_window_size(window);
    DrawList list;
    tree.ext<CanvasRenderer>().build(list);
    device->draw(list, vp.window_size(), vp.canvas_scale(), Color(0, 0, 0, 1));
    return device->read_pixels();
}

std::shared_ptr<Texture> solid(int w, int h, Color c) {
    Image image(w, h);
    image.fill(c);
    return Texture::create(std::move(image));
}

std::shared_ptr<Texture> halves(int w, int h, Color left, Color right) {
    Image image(w, h);
    // An odd width gives the middle column to the right: for w = 5, columns 0 and 1 are left.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) image.set_pixel(x, y, x < w / 2 ? left : right);
    return Texture::create(std::move(image));
}

uint32_t rgba(const Image& image, int x, int y) { return image.get_rgba8(x, y); }

::testing::AssertionResult near_rgb(const Image& image, int x, int y, uint32_t expected, int tolerance) {
    // Drops alpha, leaving 0xRRGGBB to match the form of `expected`; alpha is not compared.
    uint32_t got = image.get_rgba8(x, y) >> 8;
    for (int shift : {16, 8, 0}) {
        int a = int((got >> shift) & 0xFF), b = int((expected >> shift) & 0xFF);
        if (std::abs(a - b) > tolerance)
            return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << strfmt("%06X", got)
                                                 << ", expected " << strfmt("%06X", expected);
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult matches_golden(const Image& image, const std::string& name) {
    std::string path = std::string(build_paths::test_fixtures_dir()) + "/render/" + name + ".png";
    const char* update = std::getenv("IMMORTALS_UPDATE_GOLDENS");
    // Only the exact value 1 rewrites. The test then passes without any comparison.
    if (update && std::string(update) == "1") {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        if (!image.save_png(path)) return ::testing::AssertionFailure() << "cannot write " << path;
        return ::testing::AssertionSuccess();
    }
    std::optional<Image> golden = Image::load(path);
    if (!golden)
        return ::testing::AssertionFailure() << "no golden " << path << " (IMMORTALS_UPDATE_GOLDENS=1 makes it)";
    if (golden->width() != image.width() || golden->height() != image.height())
        return ::testing::AssertionFailure() << "size " << image.width() << "x" << image.height() << " against golden "
                                             << golden->width() << "x" << golden->height();
    int differing = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            uint32_t a = image.get_rgba8(x, y), b = golden->get_rgba8(x, y);
            for (int shift : {24, 16, 8, 0})
                if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 16) {
                    ++differing;
                    // One channel too far off is enough, and leaving the loop counts the pixel
                    // once however many channels differ.
                    break;
                }
        }
    // Whole-number division: a 480 x 270 frame has 129600 pixels and may differ in 259, while an
    // image under 500 pixels may differ in none.
    int allowed = image.width() * image.height() / 500;
    if (differing <= allowed) return ::testing::AssertionSuccess();
    std::string actual = std::string(build_paths::binary_dir()) + "/" + name + ".actual.png";
    image.save_png(actual);
    return ::testing::AssertionFailure() << differing << " pixels differ from " << path << " (allowed " << allowed
                                         << "); this frame is in " << actual;
}

}  // namespace render_test
