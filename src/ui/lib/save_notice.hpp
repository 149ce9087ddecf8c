#pragma once
// SaveNotice: tells the player, on the first screen after start-up, what the save's load could
// not fix quietly: a damaged save restored from its backup, a damaged save that could not be
// restored (a new one started, the damaged file kept), a save file that cannot be read at
// all, or something that is no file standing under the save's name, which the player must
// remove (its full path is shown). A plate at the top of the screen for NOTICE_SECONDS, then
// it fades; it takes no input. Shown once per process, on whichever screen asks first.
#include <string_view>

#include "engine/ui/control.hpp"
#include "services/save_service.hpp"

namespace engine {
class Label;
class Panel;
}  // namespace engine

class SaveNotice : public engine::Control {
public:
    static constexpr double NOTICE_SECONDS = 8.0;  // s the plate stands before it fades
    static constexpr double FADE_OUT = 0.5;        // s
    static constexpr float TOP = 4.0f;             // px from the top of the screen
    static constexpr float SIDE_ROOM = 8.0f;       // px kept clear at each side

    // Adds the notice to `screen` when the save has something to tell and no screen has shown
    // it yet in this process; returns it, or null.
    static SaveNotice* show_pending(engine::Node* screen);
    // The translation key for a load's notice; "" for none.
    static std::string_view key_for(SaveService::LoadNotice notice);
    static void reset_for_tests();

    // `fill`, when given, takes the place of the key's "%s".
    explicit SaveNotice(std::string_view key, const std::string& fill = {});

protected:
    void _ready() override;

private:
    void relayout();

    engine::Panel* _plate = nullptr;
    engine::Label* _label = nullptr;
};
