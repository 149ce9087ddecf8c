/*
 * Opens an SDL output device and, from SDL's audio thread, pulls stereo floats through the render
 * function and writes them in the layout the device reported. SDL keeps a raw pointer to the
 * heap-allocated State, so the address stays good when open() moves ownership into the
 * AudioDevice. Playback is unpaused last and the device is closed before State is freed, so the
 * callback sees neither half-built nor dead state.
 */
#include "engine/audio/audio_device.hpp"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "engine/core/log.hpp"

namespace engine {

namespace {
constexpr int CHUNK_FRAMES = 512;  // rendered per step inside one callback
constexpr int DEVICE_BUFFER_FRAMES = 1024;
}  // namespace

struct AudioDevice::State {
    RenderFn render = nullptr;
    void* user = nullptr;
    SDL_AudioDeviceID id = 0;
    SDL_AudioSpec have{};
    bool started_subsystem = false;
    float scratch[CHUNK_FRAMES * 2];

    static void callback(void* self, Uint8* stream, int bytes) { static_cast<State*>(self)->fill(stream, bytes); }

    void fill(Uint8* stream, int bytes) {
        const int channels = have.channels;
        const int sample_bytes = SDL_AUDIO_BITSIZE(have.format) / 8;
        // With stereo floats, 8192 bytes are 8192 / (2 * 4) = 1024 frames, rendered as two chunks
        // of 512 because scratch holds no more.
        int frames = bytes / (channels * sample_bytes);
        while (frames > 0) {
            const int n = std::min(frames, CHUNK_FRAMES);
            render(user, scratch, n);
            for (int i = 0; i < n; ++i) {
                const float l = scratch[2 * i];
                const float r = scratch[2 * i + 1];
                for (int c = 0; c < channels; ++c) {
                    // Mono gets the average of both sides, which cannot exceed full scale if
                    // neither side does; channels past the second stay silent.
                    const float v = channels == 1 ? 0.5f * (l + r) : c == 0 ? l : c == 1 ? r : 0.0f;
                    write_sample(stream, v);
                    stream += sample_bytes;
                }
            }
            frames -= n;
        }
    }

    void write_sample(Uint8* at, float v) const {
        v = std::clamp(v, -1.0f, 1.0f);
        switch (have.format) {
            case AUDIO_F32SYS:
                std::memcpy(at, &v, 4);
                break;
            case AUDIO_S32SYS: {
                // 2147483520 is the largest float below 2^31, so a sample of 1.0 still fits in
                // Sint32.
                const Sint32 s = Sint32(v * 2147483520.0f);
                std::memcpy(at, &s, 4);
                break;
            }
            case AUDIO_S16SYS: {
                const Sint16 s = Sint16(v * 32767.0f);
                std::memcpy(at, &s, 2);
                break;
            }
            // Unsigned bytes rest at 128: -1.0 becomes 1, 0.0 becomes 128 and 1.0 becomes 255.
            default:
                *at = Uint8(int(v * 127.0f) + 128);
                break;  // AUDIO_U8
        }
    }
};

AudioDevice::AudioDevice(std::unique_ptr<State> state) : _state(std::move(state)) {}

std::unique_ptr<AudioDevice> AudioDevice::open(RenderFn render, void* user, int sample_rate, std::string* error) {
    auto state = std::make_unique<State>();
    state->render = render;
    state->user = user;
    if (!SDL_WasInit(SDL_INIT_AUDIO)) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            if (error) *error = SDL_GetError();
            return nullptr;
        }
        // Remembered so that only a subsystem started here is shut down here.
        state->started_subsystem = true;
    }
    SDL_AudioSpec want{};
    want.freq = sample_rate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = DEVICE_BUFFER_FRAMES;
    want.callback = &State::callback;
    want.userdata = state.get();
    // Frequency changes are not allowed, so the callback runs at the requested rate whatever the
    // hardware uses.
    state->id = SDL_OpenAudioDevice(nullptr, 0, &want, &state->have,
                                    SDL_AUDIO_ALLOW_FORMAT_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
    const SDL_AudioFormat f = state->have.format;
    if (state->id != 0 && f != AUDIO_F32SYS && f != AUDIO_S32SYS && f != AUDIO_S16SYS && f != AUDIO_U8) {
        // A format we do not write ourselves: let SDL convert from floats.
        SDL_CloseAudioDevice(state->id);
        // Without the format flag, have.format comes back as AUDIO_F32SYS, which write_sample
        // handles.
        state->id = SDL_OpenAudioDevice(nullptr, 0, &want, &state->have, SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
    }
    if (state->id == 0) {
        if (error) *error = SDL_GetError();
        if (state->started_subsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    std::unique_ptr<AudioDevice> device(new AudioDevice(std::move(state)));
    const char* driver = SDL_GetCurrentAudioDriver();
    device->_description = strfmt("%s, %d Hz, %d channels", driver ? driver : "unknown", device->_state->have.freq,
                                  int(device->_state->have.channels));
    SDL_PauseAudioDevice(device->_state->id, 0);
    return device;
}

AudioDevice::~AudioDevice() {
    // Closing waits for a running callback to finish; State is destroyed only after this body.
    SDL_CloseAudioDevice(_state->id);
    if (_state->started_subsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace engine
