#pragma once
// A sound the mixer can play: either PCM fully decoded to floats (WAV files, sounds made in
// code) or an Ogg Vorbis file kept compressed in memory and decoded while it plays. Shared by
// every voice that plays it; loop settings belong to the stream, so every later start of it
// loops the same way. Created and changed on the game thread only; a voice copies what it
// needs when it starts.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AudioStream;

enum class LoopMode { NONE, FORWARD };

// The outcome of loading a sound: the stream, or null with the reason (no prefix, no path).
struct StreamLoad {
    std::shared_ptr<AudioStream> stream;
    std::string error;
    explicit operator bool() const { return stream != nullptr; }
};

class AudioStream {
public:
    enum class Encoding { PCM, VORBIS };

    static constexpr size_t MAX_FILE_BYTES = 256u << 20;  // larger sound files are refused
    static constexpr int MIN_SAMPLE_RATE = 1000;          // Hz
    static constexpr int MAX_SAMPLE_RATE = 384000;        // Hz

    // Reads a file and decides by its first bytes: "RIFF" is WAV (8/16/24/32-bit PCM or float,
    // mono or stereo, any rate), "OggS" is Ogg Vorbis. Never throws.
    static StreamLoad load_file(const std::string& path);
    static StreamLoad from_wav_bytes(const std::vector<uint8_t>& bytes);
    static StreamLoad from_vorbis_bytes(std::vector<uint8_t> bytes);
    // Interleaved samples (1 or 2 channels) made in code: the tools' synthesiser, tests.
    static std::shared_ptr<AudioStream> from_samples(std::vector<float> interleaved, int channels, int sample_rate);

    Encoding encoding() const { return _encoding; }
    int channels() const { return _channels; }
    int sample_rate() const { return _sample_rate; }       // Hz, the file's own rate
    uint64_t frame_count() const { return _frame_count; }  // samples per channel
    double length_seconds() const { return double(_frame_count) / _sample_rate; }

    // Forward looping between two sample positions (begin inclusive, end exclusive, in the
    // stream's own samples). Positions are clamped to the stream; an empty range turns
    // looping off.
    void set_loop(LoopMode mode, uint64_t begin, uint64_t end);
    void set_loop_whole() { set_loop(LoopMode::FORWARD, 0, _frame_count); }
    LoopMode loop_mode() const { return _loop_mode; }
    uint64_t loop_begin() const { return _loop_begin; }
    uint64_t loop_end() const { return _loop_end; }

    // The decoded samples of a PCM stream (interleaved, channels() per frame).
    const std::vector<float>& samples() const { return _samples; }
    // The whole file of a Vorbis stream.
    const std::vector<uint8_t>& encoded() const { return _encoded; }

private:
    AudioStream() = default;

    Encoding _encoding = Encoding::PCM;
    int _channels = 1;
    int _sample_rate = 48000;
    uint64_t _frame_count = 0;
    LoopMode _loop_mode = LoopMode::NONE;
    uint64_t _loop_begin = 0;
    uint64_t _loop_end = 0;
    std::vector<float> _samples;
    std::vector<uint8_t> _encoded;
};

}  // namespace engine
