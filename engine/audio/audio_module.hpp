#pragma once
// AudioModule: the App's sound. It opens the device of the running tree's mixer (TreeAudio):
// SDL's audio device once the first frame is shown, or with --headless, on start, the dummy
// device that mixes each frame's time and discards it. After every frame it polls the mixer
// with the real frame time (natural-end notices, and the dummy device's mixing); on stop it
// closes the device.
//
//     app.add_module(std::make_unique<engine::AudioModule>());
#include "engine/core/app.hpp"

namespace engine {

class AudioModule : public AppModule {
public:
    void start(App& app) override;
    void frame_end(App& app) override;
    void stop(App& app) override;

private:
    bool _device_pending = false;  // SDL's device, opened after the first frame
};

}  // namespace engine
