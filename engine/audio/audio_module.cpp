#include "engine/audio/audio_module.hpp"

#include "engine/audio/tree_audio.hpp"
#include "engine/core/scene_tree.hpp"

namespace engine {

void AudioModule::start(App& app) {
    if (!app.tree()) return;
    // The dummy device now, so that a headless run's voices keep the same time from the first
    // frame on. SDL's device after the first frame is shown: opening it can take a tenth of a
    // second, and no screen sounds before it is up (voices started meanwhile wait for it).
    if (app.is_headless())
        app.tree()->ext<TreeAudio>().mixer().open_device(AudioDeviceKind::DUMMY);
    else
        _device_pending = true;
}

void AudioModule::frame_end(App& app) {
    if (!app.tree()) return;
    Mixer& mixer = app.tree()->ext<TreeAudio>().mixer();
    if (_device_pending) {
        _device_pending = false;
        mixer.open_device(AudioDeviceKind::SDL);
    }
    mixer.poll(app.frame_delta());
}

void AudioModule::stop(App& app) {
    _device_pending = false;
    if (app.tree()) app.tree()->ext<TreeAudio>().mixer().open_device(AudioDeviceKind::NONE);
}

}  // namespace engine
