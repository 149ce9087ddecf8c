/*
 * Builds sounds for the audio tests in two forms: WAV files as bytes, put together by
 * little-endian writers and saved through TempDir, and ready streams made from computed float
 * samples. A typical path runs from s16_bytes to wav_bytes to TempDir::write, whose result is a
 * path to load.
 */
#pragma once
// Small sounds made in the test itself: WAV bytes written by hand and streams of samples.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/audio/audio_stream.hpp"
#include "engine/core/build_paths.hpp"

namespace audio_fixtures {

// A committed sound under tests/fixtures/audio/ (made with sox; see its README).
inline std::string fixture(const char* name) {
    // Gives the path alone; the file is not opened or checked here.
    return std::string(engine::build_paths::test_fixtures_dir()) + "/audio/" + name;
}

inline void put_u16(std::vector<uint8_t>& b, uint16_t v) {
    // Low byte first, as WAV wants it: 0x1234 becomes 34 12.
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
inline void put_u32(std::vector<uint8_t>& b, uint32_t v) {
    put_u16(b, uint16_t(v));
    put_u16(b, uint16_t(v >> 16));
}
// Copies exactly four characters without the terminator, so the tag must have at least four.
inline void put_tag(std::vector<uint8_t>& b, const char* tag) { b.insert(b.end(), tag, tag + 4); }

// A canonical PCM WAV file: "fmt " then "data" with the given sample bytes.
inline std::vector<uint8_t> wav_bytes(int channels, int rate, int bits, const std::vector<uint8_t>& data) {
    std::vector<uint8_t> b;
    put_tag(b, "RIFF");
    // The size leaves out the first 8 bytes: 4 for "WAVE", 24 for the "fmt " chunk and 8 for the
    // data header make 36.
    put_u32(b, uint32_t(36 + data.size()));
    put_tag(b, "WAVE");
    put_tag(b, "fmt ");
    put_u32(b, 16);
    put_u16(b, 1);
    put_u16(b, uint16_t(channels));
    put_u32(b, uint32_t(rate));
    // Bytes per second: 48000 Hz, 2 channels and 16 bits give 192000, and 4 bytes per frame below.
    put_u32(b, uint32_t(rate * channels * bits / 8));
    put_u16(b, uint16_t(channels * bits / 8));
    put_u16(b, uint16_t(bits));
    put_tag(b, "data");
    put_u32(b, uint32_t(data.size()));
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

inline std::vector<uint8_t> s16_bytes(const std::vector<int16_t>& samples) {
    std::vector<uint8_t> b;
    // The cast keeps the bit pattern, so -1 is written as FF FF.
    for (int16_t s : samples) put_u16(b, uint16_t(s));
    return b;
}

// A temporary folder removed with the object.
class TempDir {
public:
    TempDir() {
        // Process id and counter together keep folders apart between parallel test processes and
        // within one.
        static int counter = 0;
        _path = std::filesystem::temp_directory_path() /
            ("immortals_audio_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        std::filesystem::create_directories(_path);
    }
    ~TempDir() {
        std::error_code ec;
        // The error_code form reports a failure without throwing, which a destructor must not do.
        std::filesystem::remove_all(_path, ec);
    }
    std::string write(const std::string& name, const std::vector<uint8_t>& bytes) const {
        const std::string p = (_path / name).string();
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete before its path is returned.
        std::ofstream(p, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return p;
    }
    std::string path(const std::string& name) const { return (_path / name).string(); }

private:
    std::filesystem::path _path;
};

// `frames` of the same value on every channel.
inline std::shared_ptr<engine::AudioStream> constant(float value, int frames, int channels = 1, int rate = 48000) {
    return engine::AudioStream::from_samples(std::vector<float>(size_t(frames * channels), value), channels, rate);
}

inline std::shared_ptr<engine::AudioStream> sine(float amplitude, float hz, int frames, int rate = 48000) {
    std::vector<float> s(static_cast<size_t>(frames));
    // At 1000 Hz and a rate of 48000 one wave takes 48 frames, with its peak at frame 12.
    for (int i = 0; i < frames; ++i) s[size_t(i)] = amplitude * std::sin(6.28318530718f * hz * float(i) / float(rate));
    return engine::AudioStream::from_samples(std::move(s), 1, rate);
}

}  // namespace audio_fixtures
