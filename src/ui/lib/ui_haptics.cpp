/*
 * Gates each vibration at the moment of the call: the platform check comes first, so the player's
 * option is read only on a handheld.
 */
#include "src/ui/lib/ui_haptics.hpp"

#include "engine/core/os.hpp"
#include "engine/input/platform_input.hpp"
#include "src/ui/lib/ui_settings.hpp"

bool UiHaptics::available() { return engine::Os::is_android() || engine::PlatformInput::can_vibrate_handheld(); }

bool UiHaptics::enabled() { return available() && UiSettings::haptics_enabled(); }

void UiHaptics::buzz(int milliseconds) {
    if (enabled()) engine::PlatformInput::vibrate_handheld(milliseconds);
}
