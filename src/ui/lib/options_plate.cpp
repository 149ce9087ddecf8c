/*
 * Builds the option rows in its constructor, each starting from the current setting, and writes
 * changes back through two signal handlers connected in finish(). The owner may add its own
 * actions between the two calls; finish() closes the list with Back and must come last, since a
 * built plate takes no more rows.
 */
#include "src/ui/lib/options_plate.hpp"

#include "services/audio_director.hpp"
#include "src/ui/lib/ui_haptics.hpp"
#include "src/ui/lib/ui_i18n.hpp"
#include "src/ui/lib/ui_settings.hpp"

const char* OptionsPlate::locale_value() { return UiI18n::is_rtl() ? LOCALE_FA : LOCALE_EN; }

OptionsPlate::OptionsPlate() {
    set_name("OptionsPlate");
    set_heading("UI_SETTINGS");
    // Set before the first row, because label_zoom applies only to rows added after it.
    settings().plate_width = WIDTH;
    settings().label_zoom = LABEL_ZOOM;
    settings().columns = true;
    add_slider("music", "UI_MUSIC", UiSettings::music_step(), UiSettings::STEPS);
    add_slider("sfx", "UI_SOUND", UiSettings::sfx_step(), UiSettings::STEPS);
    add_toggle("shake", "UI_SCREEN_SHAKE", UiSettings::shake_enabled());
    if (UiHaptics::available())
        add_toggle("haptics", "UI_HAPTICS", UiSettings::haptics_enabled());
    else
        add_line("UI_HAPTICS", "UI_MOBILE_ONLY", UiInk::ASH_LIGHT, 1.0f, true);
    add_action("locale", "UI_LANGUAGE", locale_value());
}

void OptionsPlate::finish() {
    add_action(BACK, "UI_BACK");
    build();
    chosen.connect(this, [this](const std::string& id) {
        // Back and the owner's own actions arrive here too and are left to the owner's connection.
        if (id != "locale") return;
        UiI18n::set_locale(UiI18n::next_locale());
        // Read after the switch, since locale_value() answers for the locale in force.
        set_value_text("locale", locale_value());
    });
    changed.connect(this, [](const std::string& id, int value) {
        if (id == "music") {
            UiSettings::set_music_step(value);
        } else if (id == "sfx") {
            UiSettings::set_sfx_step(value);
            // A preview at the new level (silent at step 0: the bus is muted first).
            if (AudioDirector* audio = AudioDirector::instance()) audio->play("ui_start");
        } else if (id == "shake") {
            UiSettings::set_shake_enabled(value > 0);
        } else if (id == "haptics") {
            UiSettings::set_haptics_enabled(value > 0);
            UiHaptics::light();  // felt only when vibration is now on
        }
    });
}
