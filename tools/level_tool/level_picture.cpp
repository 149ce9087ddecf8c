#include "tools/level_tool/level_picture.hpp"

#include <cctype>
#include <string>
#include <string_view>
#include <vector>

#include "src/ui/lib/pixel_font.hpp"

using engine::Color;
using engine::Image;

namespace {

struct Paint {
    std::string_view chars;
    Color colour;
    bool lettered;  // a marker: its letter is drawn on it
};

// clang-format off
const Paint PAINTS[] = {
    {"#", Color::rgba8(122, 84, 48), false},       {"m", Color::rgba8(176, 140, 90), false},
    {"=", Color::rgba8(150, 150, 150), false},     {"-", Color::rgba8(140, 180, 210), false},
    {"w", Color::rgba8(70, 50, 84), false},        {"~", Color::rgba8(50, 100, 200), false},
    {"roknIKfetTVUD", Color::rgba8(60, 66, 58), false},
    {"P", Color::rgba8(80, 200, 90), true},        {"L", Color::rgba8(240, 210, 60), true},
    {"WYZG", Color::rgba8(240, 140, 40), true},    {"abgcjsHvh", Color::rgba8(210, 60, 60), true},
    {"F", Color::rgba8(240, 120, 200), true},      {"x", Color::rgba8(230, 230, 230), true},
    {"1234567", Color::rgba8(120, 230, 230), true}, {"QJSN8lC", Color::rgba8(250, 190, 120), true},
    {"AB", Color::rgba8(200, 170, 130), true},
};
// clang-format on

const Color SKY = Color::rgba8(24, 28, 40);
const Color INK = Color::rgba8(16, 14, 20);
const Color RULE = Color::rgba8(220, 220, 220);
const Color SEAM = Color::rgba8(60, 220, 230);
const Color LIFT = Color::rgba8(250, 150, 30);

void block(Image& image, int x, int y, int w, int h, Color c) {
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) image.set_pixel(x + i, y + j, c);
}

void frame(Image& image, int x, int y, int w, int h, Color c) {
    for (int i = 0; i < w; ++i) image.set_pixel(x + i, y, c), image.set_pixel(x + i, y + h - 1, c);
    for (int j = 0; j < h; ++j) image.set_pixel(x, y + j, c), image.set_pixel(x + w - 1, y + j, c);
}

}  // namespace

Image LevelPicture::draw(const nlohmann::json& level) {
    std::vector<std::string> rows;
    for (const nlohmann::json& r : level.value("rows", nlohmann::json::array())) rows.push_back(r.get<std::string>());
    const int width = level.value("width", 0), height = static_cast<int>(rows.size());
    Image image(width * CELL, height * CELL + RULER);
    image.fill(SKY);
    for (int c = 0; c < width; c += NUMBER_EVERY) {
        block(image, c * CELL, RULER - 2, 1, 2, RULE);
        PixelFont::paint(image, std::to_string(c), c * CELL + 1, 1, RULE);
    }
    // The lifts under the cells, so that a marker in a lift's path stays in sight.
    for (const nlohmann::json& p : level.value("moving_platforms", nlohmann::json::array())) {
        const int x = p.value("col", 0) * CELL, y = RULER + p.value("row", 0) * CELL, w = p.value("tiles", 0) * CELL;
        const nlohmann::json travel = p.value("travel", nlohmann::json::array({0.0, 0.0}));
        const int dx = static_cast<int>(travel[0].get<double>() / 16.0 * CELL);
        const int dy = static_cast<int>(travel[1].get<double>() / 16.0 * CELL);
        block(image, x, y, w, CELL / 2, LIFT);
        frame(image, x + dx, y + dy, w, CELL / 2, LIFT);
    }
    for (int r = 0; r < height; ++r)
        for (int c = 0; c < width && c < static_cast<int>(rows[static_cast<size_t>(r)].size()); ++c) {
            const char ch = rows[static_cast<size_t>(r)][static_cast<size_t>(c)];
            for (const Paint& p : PAINTS) {
                if (p.chars.find(ch) == std::string_view::npos) continue;
                const int x = c * CELL, y = RULER + r * CELL;
                block(image, x, y, CELL, CELL, p.colour);
                if (p.lettered) {
                    const std::string letter(1, static_cast<char>(std::toupper(static_cast<unsigned char>(ch))));
                    const int w = PixelFont::measure(letter).x;
                    PixelFont::paint(image, letter, x + (CELL - w) / 2, y + (CELL - PixelFont::HEIGHT) / 2, INK);
                }
                break;
            }
        }
    const int seam = level.value("seam_col", 0);
    if (seam > 0 && seam < width) block(image, seam * CELL, RULER, 1, height * CELL, SEAM);
    return image;
}
