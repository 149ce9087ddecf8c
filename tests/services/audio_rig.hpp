#pragma once
// A sound director in a test tree, over a packaged-data folder of tiny sounds made here (every
// cue, track, stem and ambience; music files are WAV bytes under their .ogg names, which the
// loader tells by their first bytes). The mixer has no device unless a test opens the dummy
// one, so voices sound until stopped; frame() steps the tree and polls the mixer.
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_fixtures.hpp"
#include "engine/audio/tree_audio.hpp"
#include "engine/core/os.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/io/paths.hpp"
#include "services/audio_director.hpp"
#include "services/events.hpp"
#include "support/temp_dir.hpp"

namespace audio_rig {

inline std::vector<uint8_t> tone_wav(double seconds) {
    const int rate = 8000;
    std::vector<int16_t> samples(size_t(seconds * rate));
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = int16_t(8000.0 * std::sin(double(i) * 0.3));
    return audio_fixtures::wav_bytes(1, rate, 16, audio_fixtures::s16_bytes(samples));
}

// The packaged data folder for one test; the previous one comes back with it.
class SoundData {
public:
    static constexpr double CUE_SECONDS = 0.25;
    static constexpr double TRACK_SECONDS = 2.0;
    static constexpr double STING_SECONDS = 0.5;
    static constexpr double CHANT_SECONDS = 1.0;

    SoundData() : _previous(engine::Paths::data_dir()) {
        for (const AudioDirector::Cue& c : AudioDirector::SFX)
            write(std::string(AudioDirector::SFX_DIR) + std::string(c.id) + ".wav", tone_wav(CUE_SECONDS));
        auto music = [this](std::string_view file, double seconds) {
            write(std::string(AudioDirector::MUSIC_DIR) + std::string(file), tone_wav(seconds));
        };
        for (const AudioDirector::Track& t : AudioDirector::MUSIC) {
            const bool sting = t.key == "sting_danger" || t.key == "sting_muster";
            music(t.file, t.key == "muster_call" ? CHANT_SECONDS : sting ? STING_SECONDS : TRACK_SECONDS);
        }
        for (const AudioDirector::Track& t : AudioDirector::BED) music(t.file, TRACK_SECONDS);
        for (const AudioDirector::Track& t : AudioDirector::AMBIENCE) music(t.file, TRACK_SECONDS);
        engine::Paths::set_data_dir(_dir.path());
    }
    ~SoundData() { engine::Paths::set_data_dir(_previous); }

    void write(const std::string& relative, const std::vector<uint8_t>& bytes) {
        const std::string path = _dir.file(relative);
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    void remove(const std::string& relative) { std::filesystem::remove(_dir.file(relative)); }

private:
    test_support::TempDir _dir;
    std::string _previous;
};

// The user arguments for one scope ("--cue-log", "--cue-trace").
class UserArgs {
public:
    explicit UserArgs(std::vector<std::string> args) : _previous(engine::Os::user_args()) {
        engine::Os::set_user_args(std::move(args));
    }
    ~UserArgs() { engine::Os::set_user_args(_previous); }

private:
    std::vector<std::string> _previous;
};

struct Rig {
    SoundData data;
    ScopedService<Events> events;
    engine::SceneTree tree;
    AudioDirector* director = nullptr;

    Rig() { director = tree.root()->add_child(std::make_unique<AudioDirector>(mixer())); }

    engine::Mixer& mixer() { return tree.ext<engine::TreeAudio>().mixer(); }
    // One real frame; the director's time is that times the tree's time scale.
    void frame(double real = 1.0 / 60.0) {
        tree.step(real);
        mixer().poll(real);
    }
    void run(double seconds, double real = 1.0 / 60.0) {
        for (int i = 0, n = int(std::lround(seconds / real)); i < n; ++i) frame(real);
    }
    const engine::AudioPlayer& player(std::string_view name) const {
        const engine::AudioPlayer* p = director->find_player(name);
        EXPECT_NE(p, nullptr) << name;
        return *p;
    }
    // Ends the director now (its cue report), as the process's end does.
    void end() {
        if (director) tree.root()->remove_child(director).reset();
        director = nullptr;
    }
};

}  // namespace audio_rig
