#pragma once
// GameLocale: which of the game's two languages is showing, as the code data files key their
// texts by ("en" or "fa"). The UI kit (UiI18n) sets and changes the locale; code below the UI
// that picks a text out of a data file asks here.
#include <string>

class GameLocale {
public:
    // "fa" when the translation server's locale begins with "fa", else "en".
    static std::string code();
};
