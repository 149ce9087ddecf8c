#pragma once
// A hard limiter for a stereo bus: no sample leaves above the ceiling. A sample that would
// pass it lowers the gain at once to exactly the ceiling; the gain then recovers toward unity
// with the release time. Runs on the audio thread; no allocation, no delay.
namespace engine {

struct LimiterSettings {
    float ceiling_db = -0.5f;
    float release_seconds = 0.08f;
};

class Limiter {
public:
    Limiter(const LimiterSettings& settings, int sample_rate);

    void set_settings(const LimiterSettings& settings);
    const LimiterSettings& settings() const { return _settings; }

    // Processes interleaved stereo in place.
    void process(float* stereo, int frames);
    float gain() const { return _gain; }  // linear, after the last sample

private:
    LimiterSettings _settings;
    int _sample_rate;
    float _ceiling_linear = 1.0f;
    float _release_coeff = 0.0f;
    float _gain = 1.0f;
};

}  // namespace engine
