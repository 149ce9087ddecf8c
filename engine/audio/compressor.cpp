/*
 * Computes a gain reduction in dB for each stereo frame, smooths it and applies it to both
 * channels together with the make-up gain. set_settings() works out everything that depends only
 * on the settings, so process() needs just the level and the running reduction, which carries over
 * from block to block.
 */
#include "engine/audio/compressor.hpp"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_math.hpp"

namespace engine {

namespace {
// One-pole smoothing with time constant `seconds`: after that time 63 % of a step is done.
float smoothing_coeff(float seconds, int sample_rate) {
    // A time of zero gives 0, so the reduction reaches the wanted value within one sample.
    return seconds > 0.0f ? std::exp(-1.0f / (seconds * float(sample_rate))) : 0.0f;
}
}  // namespace

Compressor::Compressor(const CompressorSettings& settings, int sample_rate) : _sample_rate(sample_rate) {
    set_settings(settings);
}

void Compressor::set_settings(const CompressorSettings& settings) {
    _settings = settings;
    // A ratio below 1 would make the slope negative and turn reduction into boost.
    _settings.ratio = std::max(1.0f, settings.ratio);
    _threshold_linear = audio_math::db_to_linear(_settings.threshold_db);
    _slope = 1.0f - 1.0f / _settings.ratio;
    _attack_coeff = smoothing_coeff(_settings.attack_seconds, _sample_rate);
    _release_coeff = smoothing_coeff(_settings.release_seconds, _sample_rate);
    _makeup_linear = audio_math::db_to_linear(_settings.makeup_db);
}

float Compressor::wanted_reduction_db(const CompressorSettings& settings, float input_db) {
    const float ratio = std::max(1.0f, settings.ratio);
    // With a threshold of -16 dB and ratio 4, an input at -8 dB is 8 dB over and wants 8 * 0.75 =
    // 6 dB.
    return std::max(0.0f, (input_db - settings.threshold_db) * (1.0f - 1.0f / ratio));
}

void Compressor::process(float* stereo, int frames) {
    float reduction = _reduction_db;
    for (int i = 0; i < frames; ++i) {
        float* s = stereo + 2 * i;
        const float level = std::max(std::fabs(s[0]), std::fabs(s[1]));
        // Below the threshold with the reduction let go, the gain is the make-up alone: the
        // common case skips the logarithms.
        if (level <= _threshold_linear && reduction < 1e-4f) {
            reduction = 0.0f;
            s[0] *= _makeup_linear;
            s[1] *= _makeup_linear;
            continue;
        }
        const float wanted =
            level > _threshold_linear ? (20.0f * std::log10(level) - _settings.threshold_db) * _slope : 0.0f;
        const float coeff = wanted > reduction ? _attack_coeff : _release_coeff;
        // The coefficient is the share of the old distance that remains: from 0 toward 6 dB with
        // 0.9, one sample gives 0.6 dB.
        reduction = wanted + coeff * (reduction - wanted);
        const float gain = _makeup_linear * audio_math::db_to_linear(-reduction);
        s[0] *= gain;
        s[1] *= gain;
    }
    _reduction_db = reduction;
}

}  // namespace engine
