// How many seconds of the game's busiest mix one core renders per second of CPU: twelve
// one-shot cues, two looping cues, the three bed stems and two ambience beds (streamed Ogg
// Vorbis, 44.1 kHz stereo), through "SFX" (compressor) and "Music" into "Master" (limiter),
// with the game loop's poll() every 1/60 s. Target: at least 200x real time.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_stream_cache.hpp"
#include "engine/audio/mixer.hpp"
#include "engine/core/build_paths.hpp"

using namespace engine;

namespace {

constexpr int FRAME_FRAMES = Mixer::SAMPLE_RATE / 60;  // one game frame of audio
constexpr int SECONDS_PER_ITERATION = 2;

std::shared_ptr<AudioStream> noise_burst(int rate, int channels, double seconds, uint32_t seed) {
    const int frames = int(seconds * rate);
    std::vector<float> s(size_t(frames * channels));
    for (int i = 0; i < frames; ++i) {
        const float env = std::exp(-6.0f * float(i) / float(frames));
        for (int c = 0; c < channels; ++c) {
            seed = seed * 1664525u + 1013904223u;
            const float noise = float(seed >> 8) / float(1u << 24) * 2.0f - 1.0f;
            s[size_t(i * channels + c)] = 0.5f * env * (0.6f * noise + 0.4f * std::sin(0.07f * float(i)));
        }
    }
    return AudioStream::from_samples(std::move(s), channels, rate);
}

struct Scene {
    enum class Part { FULL, CUES_ONLY, STREAMS_ONLY };

    explicit Scene(Part part) {
        sfx = mixer.add_bus("SFX");
        music = mixer.add_bus("Music");
        mixer.set_bus_gain_db(sfx, -3.0f);
        mixer.set_bus_gain_db(music, -1.5f);
        mixer.add_bus_effect(sfx, CompressorSettings{-16.0f, 4.0f, 0.00004f, 0.13f, 4.0f});
        mixer.add_bus_effect(Mixer::MASTER, LimiterSettings{-0.5f, 0.08f});
        if (part != Part::STREAMS_ONLY) start_cues();
        if (part != Part::CUES_ONLY) start_streams();
        mixer.voice_finished.connect([this](VoiceId) { restart_cue(); });
    }

    void start_cues() {
        for (int i = 0; i < 12; ++i)
            cues.push_back(noise_burst(i % 2 ? 44100 : 48000, i % 3 ? 1 : 2, 0.25 + 0.05 * i, 17u + uint32_t(i)));
        for (int i = 0; i < 12; ++i) restart_cue();
        for (int i = 0; i < 2; ++i) {
            auto loop = noise_burst(44100, 1, 1.0, 99u + uint32_t(i));
            loop->set_loop_whole();
            mixer.play({loop, sfx, -11.0f});
        }
    }

    void restart_cue() {
        const size_t i = next_cue++ % cues.size();
        mixer.play({cues[i], sfx, -6.0f, 0.9f + 0.02f * float(i % 10)});
    }

    void start_streams() {
        const std::string dir = std::string(build_paths::test_fixtures_dir()) + "/audio/";
        auto stem = cache.get(dir + "bench_stem.ogg");
        auto ambience = cache.get(dir + "bench_ambience.ogg");
        if (!stem || !ambience) {
            std::fprintf(stderr, "audio_bench: the Ogg fixtures are missing\n");
            std::exit(1);
        }
        stem->set_loop_whole();
        ambience->set_loop_whole();
        const PlayRequest bed[] = {{stem, music}, {stem, music, -2.5f}, {stem, music, -60.0f}};
        mixer.play_together(bed);
        mixer.play({ambience, music, -9.0f});
        mixer.play({ambience, music, -60.0f, 1.0f, 1.7});
    }

    void run_seconds(int seconds) {
        for (int f = 0; f < seconds * 60; ++f) {
            mixer.render(out.data(), FRAME_FRAMES);
            mixer.poll(1.0 / 60.0);
        }
        benchmark::DoNotOptimize(out.data());
    }

    AudioStreamCache cache;
    Mixer mixer;
    BusId sfx = -1;
    BusId music = -1;
    std::vector<std::shared_ptr<AudioStream>> cues;
    size_t next_cue = 0;
    std::vector<float> out = std::vector<float>(size_t(FRAME_FRAMES) * 2);
};

void run(benchmark::State& state, Scene::Part part) {
    Scene scene(part);
    for (auto _ : state) scene.run_seconds(SECONDS_PER_ITERATION);
    // A rate counter divides by CPU time: seconds of audio per second of CPU.
    state.counters["x_real_time"] =
        benchmark::Counter(double(SECONDS_PER_ITERATION), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_GameMix(benchmark::State& state) { run(state, Scene::Part::FULL); }
void BM_CuesOnly(benchmark::State& state) { run(state, Scene::Part::CUES_ONLY); }
void BM_StreamsOnly(benchmark::State& state) { run(state, Scene::Part::STREAMS_ONLY); }

}  // namespace

BENCHMARK(BM_GameMix)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CuesOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StreamsOnly)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
