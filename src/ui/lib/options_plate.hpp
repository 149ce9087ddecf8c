#pragma once
// OptionsPlate: the player's options as a menu plate: music and sound levels, screen shake,
// vibration (a greyed line where there is none), the language, any further actions its owner
// adds, and Back. It applies and stores every change itself (UiSettings, UiI18n) and reports
// the other actions through `chosen`. The pause menu and the campaign map's gear open it.
#include <string>

#include "src/ui/lib/menu_plate.hpp"

class OptionsPlate : public MenuPlate {
public:
    static constexpr int WIDTH = 172;          // px
    static constexpr float LABEL_ZOOM = 1.0f;  // body size rows
    static constexpr const char* LOCALE_EN = "EN";
    static constexpr const char* LOCALE_FA = "\u0641\u0627";  // "fa" in Persian letters
    static constexpr const char* BACK = "back";

    // The rows up to the language; the owner adds its own actions, then calls finish().
    OptionsPlate();
    // Adds Back and builds the plate.
    void finish();

    static const char* locale_value();
};
