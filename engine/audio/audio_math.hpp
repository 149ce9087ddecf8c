#pragma once
// Level arithmetic shared by the mixer, its effects and the game's sound code.
// Amplitudes are linear factors (1.0 = full scale); levels are dB relative to full scale.
#include <cmath>

namespace engine::audio_math {

// The quietest level the mixer tells apart from silence: linear_to_db answers this for 0.
inline constexpr float SILENCE_DB = -200.0f;

inline float db_to_linear(float db) { return std::exp2(db * (3.32192809489f / 20.0f)); }  // 10^(db/20)

inline float linear_to_db(float linear) { return linear > 1e-10f ? 20.0f * std::log10(linear) : SILENCE_DB; }

}  // namespace engine::audio_math
