#include "engine/audio/limiter.hpp"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_math.hpp"

namespace engine {

Limiter::Limiter(const LimiterSettings& settings, int sample_rate) : _sample_rate(sample_rate) {
    set_settings(settings);
}

void Limiter::set_settings(const LimiterSettings& settings) {
    _settings = settings;
    _ceiling_linear = audio_math::db_to_linear(settings.ceiling_db);
    _release_coeff =
        settings.release_seconds > 0.0f ? std::exp(-1.0f / (settings.release_seconds * float(_sample_rate))) : 0.0f;
}

void Limiter::process(float* stereo, int frames) {
    const float ceiling = _ceiling_linear;
    // The state is the distance below unity: it decays exactly, where 1 - c * (1 - gain)
    // would stall a hair under 1 in float.
    float below = 1.0f - _gain;
    for (int i = 0; i < frames; ++i) {
        float* s = stereo + 2 * i;
        below *= _release_coeff;
        float gain = 1.0f - below;
        const float level = std::max(std::fabs(s[0]), std::fabs(s[1]));
        if (level * gain > ceiling) {
            gain = ceiling / level;
            below = 1.0f - gain;
        }
        // The clamp only catches the last bit of rounding in gain * sample.
        s[0] = std::clamp(s[0] * gain, -ceiling, ceiling);
        s[1] = std::clamp(s[1] * gain, -ceiling, ceiling);
    }
    if (below < 1e-7f) below = 0.0f;  // no denormals
    _gain = 1.0f - below;
}

}  // namespace engine
