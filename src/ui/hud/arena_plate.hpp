#pragma once
// ArenaPlate: the HUD's arena counter, one line of how many foes an arena still holds, shown
// from its start until it is cleared or the warden comes. It sizes itself to the line; the
// HUD centres it in the top band.
#include "engine/ui/panel.hpp"

namespace engine {
class Label;
}  // namespace engine

class ArenaPlate : public engine::Panel {
public:
    ArenaPlate();

    // Shows the plate with `count` foes left, sized to the text.
    void set_count(int count);

    engine::Label* text() const { return _arena_text; }

protected:
    void _ready() override;

private:
    engine::Label* _arena_text = nullptr;
};
