#pragma once
// SDL's audio output, fed by a render function on SDL's audio thread. It asks for 48 kHz
// stereo floats and takes the device's own sample format and channel count, converting the
// rendered floats at the end (SDL resamples when the hardware runs at another rate).
#include <memory>
#include <string>

namespace engine {

class AudioDevice {
public:
    // Renders `frames` interleaved stereo frames at 48 kHz into `out`.
    using RenderFn = void (*)(void* user, float* out, int frames);

    // Starts the device; null with the reason in `error` when SDL has none to give.
    static std::unique_ptr<AudioDevice> open(RenderFn render, void* user, int sample_rate, std::string* error);
    ~AudioDevice();  // stops the device; the render function is not called after it returns
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    const std::string& description() const { return _description; }

    struct State;

private:
    explicit AudioDevice(std::unique_ptr<State> state);
    std::unique_ptr<State> _state;
    std::string _description;
};

}  // namespace engine
