#pragma once
// UiHaptics: short vibrations of a handheld in three strengths, felt only on a handheld whose
// player left vibration on (the options' "haptics"). Static.
class UiHaptics {
public:
    static constexpr int LIGHT_MS = 30;
    static constexpr int MEDIUM_MS = 60;
    static constexpr int HEAVY_MS = 90;

    // The game runs on a handheld: an Android device, or wherever the platform's port has
    // installed a handheld vibrator.
    static bool available();
    // available() and the player's vibration option.
    static bool enabled();
    // Vibrates for `milliseconds` when enabled(); otherwise nothing.
    static void buzz(int milliseconds);
    static void light() { buzz(LIGHT_MS); }
    static void medium() { buzz(MEDIUM_MS); }
    static void heavy() { buzz(HEAVY_MS); }
};
