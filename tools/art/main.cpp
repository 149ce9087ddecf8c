// The art tool: draws every sprite strip, atlas and plate of the game from code and writes them
// under assets/, then a contact sheet of everything at 2x under docs/art/.
//   art [checkout root]   (default: the current folder)
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "src/ui/lib/ui_ink.hpp"
#include "tools/art/art_paths.hpp"
#include "tools/art/registry.hpp"

namespace fs = std::filesystem;
using engine::Image;

namespace {

bool ends_with(std::string_view s, std::string_view end) {
    return s.size() >= end.size() && s.substr(s.size() - end.size()) == end;
}

// A zone's three plates laid over each other as the game shows them, at half size.
Image plate_preview(const Image& sky, const Image* far, const Image* mid) {
    Image full = sky;
    if (far) full.blend(*far, 0, 0);
    if (mid) full.blend(*mid, 0, 0);
    Image half(full.width() / 2, full.height() / 2);
    for (int y = 0; y < half.height(); ++y)
        for (int x = 0; x < half.width(); ++x) half.set_rgba8(x, y, full.get_rgba8(x * 2, y * 2));
    return half;
}

// The sheet: every strip at 2x in table order, rows wrapped at the sheet's width; the plates of
// each zone as one half-size picture at the end.
Image contact_sheet(const std::vector<std::pair<art::ArtStrip, Image>>& made) {
    constexpr int SCALE = 2, PAD = 6, SHEET_W = 2048, LARGE = 200;
    std::vector<std::pair<Image, int>> items;  // image, scale
    std::vector<Image> previews;
    auto find = [&](const std::string& path) -> const Image* {
        for (const auto& [strip, img] : made)
            if (strip.path == path) return &img;
        return nullptr;
    };
    for (const auto& [strip, img] : made) {
        std::string path(strip.path);
        if (path.rfind("assets/backgrounds/", 0) == 0) {
            if (ends_with(path, "_sky.png")) {
                std::string stem = path.substr(0, path.size() - 8);
                previews.push_back(plate_preview(img, find(stem + "_far.png"), find(stem + "_mid.png")));
            }
            continue;
        }
        // Plates and other large pictures at their own size, the rest doubled.
        const bool large = img.width() >= LARGE || img.height() >= LARGE;
        items.emplace_back(img, large || img.width() * SCALE + 2 * PAD > SHEET_W ? 1 : SCALE);
    }
    for (Image& p : previews) items.emplace_back(std::move(p), 1);

    struct Place {
        int x, y;
        size_t item;
    };
    std::vector<Place> places;
    int x = PAD, y = PAD, row_h = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        int w = items[i].first.width() * items[i].second, h = items[i].first.height() * items[i].second;
        if (x + w + PAD > SHEET_W) {
            x = PAD;
            y += row_h + PAD;
            row_h = 0;
        }
        places.push_back({x, y, i});
        x += w + PAD * 2;
        row_h = std::max(row_h, h);
    }
    Image sheet(SHEET_W, y + row_h + PAD);
    sheet.fill(UiInk::ENV_PREDAWN);
    for (const Place& p : places) {
        const Image& img = items[p.item].first;
        int scale = items[p.item].second;
        UiInk::rect(sheet, p.x - 1, p.y - 1, img.width() * scale + 2, img.height() * scale + 2, UiInk::ASH_DEEP);
        Image scaled(img.width() * scale, img.height() * scale);
        for (int j = 0; j < scaled.height(); ++j)
            for (int i = 0; i < scaled.width(); ++i) scaled.set_rgba8(i, j, img.get_rgba8(i / scale, j / scale));
        sheet.blend(scaled, p.x, p.y);
    }
    return sheet;
}

}  // namespace

int main(int argc, char** argv) {
    fs::path root = argc > 1 ? fs::path(argv[1]) : fs::current_path();
    art::Registry registry;
    art::register_all(registry);

    int missing = 0;
    std::vector<std::pair<art::ArtStrip, Image>> made;
    for (const art::ArtStrip& strip : art::ART_STRIPS) {
        const art::Painter* painter = registry.find(strip.path);
        if (!painter) {
            std::fprintf(stderr, "art: no painter for '%.*s'\n", int(strip.path.size()), strip.path.data());
            ++missing;
            continue;
        }
        Image out = art::draw(strip, *painter);
        fs::path path = root / std::string(strip.path);
        fs::create_directories(path.parent_path());
        if (!out.save_png(path.string())) {
            std::fprintf(stderr, "art: cannot write '%s'\n", path.c_str());
            return 1;
        }
        made.emplace_back(strip, std::move(out));
    }
    fs::path sheet_path = root / "docs/art/contact_sheet.png";
    fs::create_directories(sheet_path.parent_path());
    if (!contact_sheet(made).save_png(sheet_path.string())) {
        std::fprintf(stderr, "art: cannot write '%s'\n", sheet_path.c_str());
        return 1;
    }
    std::printf("art: %zu images written, %d without a painter\n", made.size(), missing);
    return missing == 0 ? 0 : 1;
}
