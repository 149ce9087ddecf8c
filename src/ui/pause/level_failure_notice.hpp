#pragma once
// LevelFailureNotice: a mission whose level could not be loaded has nothing to play and no end.
// This plate, in the middle of the screen, says so: how to leave (pause, then quit to the
// title) and the loader's own line.
// It stays for as long as the scene; it takes no input, so the pause menu above it answers.
// Inert (hidden) in a mission whose level loaded.
#include <string>

#include "engine/render/canvas_layer.hpp"

namespace engine {
class Label;
class Panel;
}  // namespace engine

class LevelFailureNotice : public engine::CanvasLayer {
public:
    static constexpr int LAYER = 45;           // above the HUD and the results, under the pause menu
    static constexpr float SIDE_ROOM = 12.0f;  // px kept clear at each side
    static constexpr const char* HINT_KEY = "UI_LEVEL_FAILED";

    LevelFailureNotice();

    bool is_showing() const { return _plate != nullptr; }
    const std::string& line() const { return _line; }

protected:
    void _ready() override;

private:
    void show(const std::string& line);
    void relayout();

    std::string _line;
    engine::Panel* _plate = nullptr;
    engine::Label* _hint = nullptr;
    engine::Label* _text = nullptr;
};
