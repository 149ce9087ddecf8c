#include "engine/audio/audio_module.hpp"

#include "engine/audio/tree_audio.hpp"
#include "engine/core/scene_tree.hpp"

namespace engine {

void AudioModule::start(App& app) {
    if (!app.tree()) return;
    app.tree()->ext<TreeAudio>().mixer().open_device(app.is_headless() ? AudioDeviceKind::DUMMY : AudioDeviceKind::SDL);
}

void AudioModule::frame_end(App& app) {
    if (app.tree()) app.tree()->ext<TreeAudio>().mixer().poll(app.frame_delta());
}

void AudioModule::stop(App& app) {
    if (app.tree()) app.tree()->ext<TreeAudio>().mixer().open_device(AudioDeviceKind::NONE);
}

}  // namespace engine
