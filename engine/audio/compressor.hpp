#pragma once
// A feed-forward compressor for a stereo bus: the louder channel of each sample drives one
// gain for both (the image does not shift). Above the threshold the level rises only by
// 1/ratio of the input's rise (hard knee); the gain reduction follows the wanted one with
// the attack time while it grows and the release time while it shrinks; the make-up gain is
// added after. Runs on the audio thread; no allocation.
namespace engine {

struct CompressorSettings {
    float threshold_db = -16.0f;
    float ratio = 4.0f;  // input dB above the threshold per output dB; at least 1
    float attack_seconds = 0.00004f;
    float release_seconds = 0.13f;
    float makeup_db = 4.0f;
};

class Compressor {
public:
    Compressor(const CompressorSettings& settings, int sample_rate);

    void set_settings(const CompressorSettings& settings);
    const CompressorSettings& settings() const { return _settings; }

    // Processes interleaved stereo in place.
    void process(float* stereo, int frames);
    // The gain reduction in force after the last sample (dB, 0 or more; make-up not included).
    float gain_reduction_db() const { return _reduction_db; }
    // The static curve: the gain reduction wanted for a steady input level (dB).
    static float wanted_reduction_db(const CompressorSettings& settings, float input_db);

private:
    CompressorSettings _settings;
    int _sample_rate;
    float _threshold_linear = 1.0f;
    float _slope = 0.0f;          // 1 - 1/ratio
    float _attack_coeff = 0.0f;   // per-sample share of the old reduction kept while it grows
    float _release_coeff = 0.0f;  // ... while it shrinks
    float _makeup_linear = 1.0f;
    float _reduction_db = 0.0f;
};

}  // namespace engine
