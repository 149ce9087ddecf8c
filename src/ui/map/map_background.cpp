/*
 * Supplies the picture under the map, from the package or painted on the spot. build tries the
 * packaged image first and keeps it if fits agrees; when none loads or its size is wrong, drawn
 * paints one in layers, where later calls cover earlier ones.
 */
#include "src/ui/map/map_background.hpp"

#include <algorithm>

#include "engine/io/paths.hpp"
#include "engine/render/texture.hpp"
#include "src/ui/lib/ui_ink.hpp"

bool MapBackground::fits(const engine::Image& image, engine::Vector2i size) {
    return image.width() == 2 * size.x && image.height() == 2 * size.y;
}

MapBackground::Plate MapBackground::build(engine::Vector2i size) {
    const engine::Vector2 shown{float(size.x), float(size.y)};
    if (std::optional<engine::Image> shipped = engine::Image::load(engine::Paths::data_path(PLATE_IMAGE));
        shipped && fits(*shipped, size))
        return {UiInk::texture(std::move(*shipped)), shown, true};
    return {UiInk::texture(drawn(size)), shown, false};
}

engine::Image MapBackground::drawn(engine::Vector2i size) {
    const int w = size.x, h = size.y;
    engine::Image image = UiInk::new_image(w, h);
    image.fill(UiInk::ENV_PREDAWN);
    const int lx = LAND_MARGIN.x, ly = LAND_MARGIN.y;
    const int lw = w - 2 * lx, lh = h - 2 * ly;
    UiInk::rect(image, lx, ly, lw, lh, UiInk::MUDBRICK);
    // The notches cut the land's corners clear through to the transparent canvas.
    const int cut = std::min(lw, lh) / 6;
    // Each corner loses a triangle: land of 392 by 190 gives a cut of 31, so the outermost row
    // loses 31 pixels, the next 30.
    for (int i = 0; i < cut; ++i) {
        for (int j = 0; i + j < cut; ++j) {
            UiInk::put(image, lx + i, ly + j, engine::Color(0, 0, 0, 0));
            UiInk::put(image, lx + lw - 1 - i, ly + j, engine::Color(0, 0, 0, 0));
            UiInk::put(image, lx + i, ly + lh - 1 - j, engine::Color(0, 0, 0, 0));
            UiInk::put(image, lx + lw - 1 - i, ly + lh - 1 - j, engine::Color(0, 0, 0, 0));
        }
    }
    // Comes after the notches, which would otherwise clear whatever it puts in the corners.
    UiInk::frame(image, lx, ly, lw, lh, UiInk::LEATHER);
    auto part = [](int length, double share) { return int(double(length) * share); };
    // The lighter strip must follow the dark one it lies on. On land 392 wide the dark one starts
    // 215 px in and is 70 long, the lighter 223 in and 54 long, which leaves 8 px of dark at both
    // ends.
    UiInk::rect(image, lx + part(lw, 0.55), ly, part(lw, 0.18), 5, UiInk::LAPIS_DEEP);
    UiInk::rect(image, lx + part(lw, 0.57), ly, part(lw, 0.14), 3, UiInk::LAPIS);
    UiInk::rect(image, lx + part(lw, 0.35), ly + lh - 6, part(lw, 0.5), 6, UiInk::LAPIS_DEEP);
    UiInk::rect(image, lx + part(lw, 0.37), ly + lh - 5, part(lw, 0.46), 3, UiInk::LAPIS);
    return image;
}
