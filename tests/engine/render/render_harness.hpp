#pragma once
// Drawing scenes for tests: a hidden window with its own GL context (SDL's offscreen driver in
// CI), scenes rendered to an Image, and golden images compared with a per-pixel tolerance.
// IMMORTALS_UPDATE_GOLDENS=1 rewrites the goldens under tests/fixtures/render/.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/scene_tree.hpp"
#include "engine/render/image.hpp"
#include "engine/render/render_device.hpp"
#include "engine/render/texture.hpp"

namespace render_test {

class RenderHarness : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Draws the tree's frame in a window of `window` pixels and reads it back.
    engine::Image render(engine::SceneTree& tree, engine::Vector2i window = {480, 270});

    std::unique_ptr<engine::RenderDevice> device;
};

// A w x h texture of one colour.
std::shared_ptr<engine::Texture> solid(int w, int h, engine::Color c);
// A texture whose left half is `left` and right half `right` (flips show).
std::shared_ptr<engine::Texture> halves(int w, int h, engine::Color left, engine::Color right);

// The pixel as 0xRRGGBBAA.
uint32_t rgba(const engine::Image& image, int x, int y);
// Whether each of r, g, b is within `tolerance` (of 255) of the expected colour.
::testing::AssertionResult near_rgb(const engine::Image& image, int x, int y, uint32_t expected_rgb, int tolerance = 6);

// Compares with tests/fixtures/render/<name>.png: a pixel differs when a channel is more than
// 16 off, and at most 0.2% of pixels may differ. A mismatch leaves <name>.actual.png in the
// build folder.
::testing::AssertionResult matches_golden(const engine::Image& image, const std::string& name);

}  // namespace render_test
