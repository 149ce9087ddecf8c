#pragma once
// Which code draws which image: each module of the tool registers a painter per path of
// ART_STRIPS; the tool calls it once per frame.
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "engine/render/image.hpp"
#include "tools/art/art_paths.hpp"

namespace art {

// Paints frame `index` into `frame` (a transparent image of the strip's frame size).
using Painter = std::function<void(engine::Image& frame, int index)>;

class Registry {
public:
    void add(std::string_view path, Painter painter) { _painters[std::string(path)] = std::move(painter); }
    const Painter* find(std::string_view path) const {
        auto it = _painters.find(std::string(path));
        return it == _painters.end() ? nullptr : &it->second;
    }

private:
    std::map<std::string, Painter> _painters;
};

void register_heroes(Registry& r);
void register_clergy(Registry& r);
void register_creatures(Registry& r);  // allies, civilians, the chariot
void register_fx(Registry& r);
void register_props(Registry& r);
void register_world(Registry& r);      // tile atlases and background plates
void register_intro(Registry& r);      // the intro's plates and strips, the title's wall
void register_interface(Registry& r);  // wordmarks, marks, the warden's card, the map's plate
void register_all(Registry& r);

// The strip drawn frame by frame, side by side.
engine::Image draw(const ArtStrip& strip, const Painter& painter);

}  // namespace art
