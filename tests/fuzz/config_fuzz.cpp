// The settings file: any bytes are read or refused with a line, never thrown; what is read
// writes out and reads back the same; the game's settings read the same bytes within their clamps.
#include "engine/io/config_file.hpp"
#include "fuzz_kit.hpp"
#include "src/ui/lib/ui_settings.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_kit::setup();
    const std::string_view text = fuzz_kit::text_of(data, size);
    if (auto config = engine::ConfigFile::parse(text, "fuzz.cfg")) {
        const std::string written = config->to_text();
        auto again = engine::ConfigFile::parse(written, "fuzz.cfg");
        if (!again) fuzz_kit::fail("the writer's own text does not read back");
        if (again->to_text() != written) fuzz_kit::fail("a round trip changed the settings");
    }
    fuzz_kit::write_user_file("settings.cfg", text);
    UiSettings::reset_for_tests();
    UiSettings::ensure_loaded();
    const int music = UiSettings::music_step(), sfx = UiSettings::sfx_step();
    if (music < 0 || music > UiSettings::STEPS || sfx < 0 || sfx > UiSettings::STEPS)
        fuzz_kit::fail("a volume step outside its clamp");
    UiSettings::reset_for_tests();
    return 0;
}
