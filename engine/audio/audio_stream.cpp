#include "engine/audio/audio_stream.hpp"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <fstream>

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

#include "engine/core/log.hpp"

namespace engine {

namespace {

StreamLoad failure(std::string reason) { return StreamLoad{nullptr, std::move(reason)}; }

bool starts_with(const std::vector<uint8_t>& bytes, const char* magic) {
    const size_t n = std::strlen(magic);
    return bytes.size() >= n && std::memcmp(bytes.data(), magic, n) == 0;
}

template <typename T>
T read_le(const uint8_t* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;  // SDL hands WAV samples over in little-endian order; our targets are little-endian
}

// SDL's WAV loader returns the file's samples as one of these formats.
bool convert_to_float(SDL_AudioFormat format, const uint8_t* data, size_t bytes, std::vector<float>& out) {
    switch (format) {
    case AUDIO_U8:
        out.resize(bytes);
        for (size_t i = 0; i < bytes; ++i) out[i] = (float(data[i]) - 128.0f) * (1.0f / 128.0f);
        return true;
    case AUDIO_S16LSB:
        out.resize(bytes / 2);
        for (size_t i = 0; i < out.size(); ++i) out[i] = float(read_le<int16_t>(data + 2 * i)) * (1.0f / 32768.0f);
        return true;
    case AUDIO_S32LSB:
        out.resize(bytes / 4);
        for (size_t i = 0; i < out.size(); ++i) out[i] = float(read_le<int32_t>(data + 4 * i)) * (1.0f / 2147483648.0f);
        return true;
    case AUDIO_F32LSB:
        out.resize(bytes / 4);
        for (size_t i = 0; i < out.size(); ++i) out[i] = read_le<float>(data + 4 * i);
        return true;
    default:
        return false;
    }
}

}  // namespace

StreamLoad AudioStream::load_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return failure("cannot open the file");
    const std::streamoff size = in.tellg();
    if (size <= 0) return failure("the file is empty");
    if (size_t(size) > MAX_FILE_BYTES) return failure(strfmt("the file is larger than %zu bytes", MAX_FILE_BYTES));
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) return failure("cannot read the file");
    if (starts_with(bytes, "RIFF")) return from_wav_bytes(bytes);
    if (starts_with(bytes, "OggS")) return from_vorbis_bytes(std::move(bytes));
    return failure("neither a WAV nor an Ogg Vorbis file");
}

StreamLoad AudioStream::from_wav_bytes(const std::vector<uint8_t>& bytes) {
    if (bytes.empty() || bytes.size() > MAX_FILE_BYTES) return failure("not a WAV file of a usable size");
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    if (!rw) return failure(SDL_GetError());
    SDL_AudioSpec spec{};
    Uint8* data = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV_RW(rw, 1, &spec, &data, &length)) return failure(strfmt("broken WAV: %s", SDL_GetError()));

    StreamLoad result;
    std::vector<float> samples;
    if (spec.channels < 1 || spec.channels > 2) {
        result.error = strfmt("%d channels (only mono and stereo play)", int(spec.channels));
    } else if (spec.freq < MIN_SAMPLE_RATE || spec.freq > MAX_SAMPLE_RATE) {
        result.error = strfmt("a sample rate of %d Hz", spec.freq);
    } else if (!convert_to_float(spec.format, data, length, samples)) {
        result.error = "an unsupported sample format";
    } else if (samples.size() < size_t(spec.channels)) {
        result.error = "no samples";
    } else {
        result.stream = from_samples(std::move(samples), spec.channels, spec.freq);
    }
    SDL_FreeWAV(data);
    return result;
}

StreamLoad AudioStream::from_vorbis_bytes(std::vector<uint8_t> bytes) {
    if (bytes.empty() || bytes.size() > MAX_FILE_BYTES) return failure("not an Ogg Vorbis file of a usable size");
    int error = 0;
    stb_vorbis* probe = stb_vorbis_open_memory(bytes.data(), int(bytes.size()), &error, nullptr);
    if (!probe) return failure(strfmt("broken Ogg Vorbis (decoder error %d)", error));
    const stb_vorbis_info info = stb_vorbis_get_info(probe);
    const unsigned int frames = stb_vorbis_stream_length_in_samples(probe);
    stb_vorbis_close(probe);
    if (info.channels < 1) return failure("no channels");
    if (int(info.sample_rate) < MIN_SAMPLE_RATE || int(info.sample_rate) > MAX_SAMPLE_RATE)
        return failure(strfmt("a sample rate of %u Hz", info.sample_rate));
    if (frames == 0) return failure("broken Ogg Vorbis (no length)");

    auto stream = std::shared_ptr<AudioStream>(new AudioStream());
    stream->_encoding = Encoding::VORBIS;
    stream->_channels = std::min(info.channels, 2);  // a third channel and beyond are not played
    stream->_sample_rate = int(info.sample_rate);
    stream->_frame_count = frames;
    stream->_encoded = std::move(bytes);
    return StreamLoad{std::move(stream), {}};
}

std::shared_ptr<AudioStream> AudioStream::from_samples(std::vector<float> interleaved, int channels, int sample_rate) {
    auto stream = std::shared_ptr<AudioStream>(new AudioStream());
    stream->_channels = std::clamp(channels, 1, 2);
    stream->_sample_rate = std::clamp(sample_rate, MIN_SAMPLE_RATE, MAX_SAMPLE_RATE);
    stream->_frame_count = interleaved.size() / size_t(stream->_channels);
    interleaved.resize(stream->_frame_count * size_t(stream->_channels));
    stream->_samples = std::move(interleaved);
    return stream;
}

void AudioStream::set_loop(LoopMode mode, uint64_t begin, uint64_t end) {
    end = std::min(end, _frame_count);
    begin = std::min(begin, end);
    if (mode == LoopMode::NONE || begin == end) {
        _loop_mode = LoopMode::NONE;
        _loop_begin = 0;
        _loop_end = 0;
        return;
    }
    _loop_mode = mode;
    _loop_begin = begin;
    _loop_end = end;
}

}  // namespace engine
