#include "engine/audio/audio_stream.hpp"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <fstream>

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

#include "engine/audio/vorbis_decoder.hpp"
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
            for (size_t i = 0; i < out.size(); ++i)
                out[i] = float(read_le<int32_t>(data + 4 * i)) * (1.0f / 2147483648.0f);
            return true;
        case AUDIO_F32LSB:
            out.resize(bytes / 4);
            for (size_t i = 0; i < out.size(); ++i) out[i] = read_le<float>(data + 4 * i);
            return true;
        default:
            return false;
    }
}

// The RIFF chunks of a WAV file, walked before the file reaches SDL's loader (which trusts the
// sizes it reads and would reserve what a damaged header claims): a chunk that reaches past the
// end of the file, a missing "fmt " or "data" chunk, or "data" before "fmt " is refused. Empty
// when the chunks are sound, else the reason.
std::string wav_chunk_fault(const std::vector<uint8_t>& bytes) {
    if (bytes.size() < 12 || !starts_with(bytes, "RIFF") || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        return "not a RIFF WAVE file";
    bool fmt = false;
    size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const char* id = reinterpret_cast<const char*>(bytes.data() + at);
        const uint64_t length = read_le<uint32_t>(bytes.data() + at + 4);
        if (at + 8 + length > bytes.size())
            return strfmt("a WAV chunk '%s' of %llu bytes in a file of %zu bytes", std::string(id, 4),
                          static_cast<unsigned long long>(length), bytes.size());
        if (std::memcmp(id, "fmt ", 4) == 0) fmt = true;
        if (std::memcmp(id, "data", 4) == 0)
            return fmt ? std::string() : "a WAV file whose data comes before its format";
        at += 8 + length + (length & 1);  // chunks are padded to an even length
    }
    return fmt ? "a WAV file without its data chunk" : "a WAV file without its format chunk";
}

// The first `count` packets of an Ogg stream, joined from its pages' segments (every page is
// taken as part of the one stream: the game's sounds have one). Stops at a malformed page; a
// packet the file ends inside is the last one, marked `cut`.
struct OggPackets {
    std::vector<std::vector<uint8_t>> packets;
    bool cut = false;
};

OggPackets ogg_packets(const std::vector<uint8_t>& bytes, size_t count) {
    OggPackets out;
    std::vector<std::vector<uint8_t>>& packets = out.packets;
    std::vector<uint8_t> packet;
    size_t at = 0;
    while (packets.size() < count && at + 27 <= bytes.size() && std::memcmp(bytes.data() + at, "OggS", 4) == 0) {
        const size_t segments = bytes[at + 26];
        size_t data = at + 27 + segments;
        if (data > bytes.size()) break;
        for (size_t s = 0; s < segments && packets.size() < count; ++s) {
            const size_t length = bytes[at + 27 + s];
            if (data + length > bytes.size()) {
                packet.insert(packet.end(), bytes.begin() + long(data), bytes.end());
                break;
            }
            packet.insert(packet.end(), bytes.begin() + long(data), bytes.begin() + long(data + length));
            data += length;
            if (length < 255) packets.push_back(std::move(packet)), packet.clear();
        }
        at = data;
    }
    if (packets.size() < count && !packet.empty()) {
        packets.push_back(std::move(packet));
        out.cut = true;
    }
    return out;
}

// The comment header of a Vorbis file, checked before the decoder trusts it: the vendor text, the
// number of comments and each comment's length must fit in the header that holds them (a forged
// count sends the decoder through memory it never had). Empty when sound, else the reason.
std::string vorbis_header_fault(const std::vector<uint8_t>& bytes) {
    const OggPackets ogg = ogg_packets(bytes, 2);
    if (ogg.packets.size() < 2) return {};  // the decoder refuses what has no comment header itself
    const std::vector<uint8_t>& p = ogg.packets[1];
    if (p.size() < 7 || p[0] != 3 || std::memcmp(p.data() + 1, "vorbis", 6) != 0) return {};
    if (ogg.cut) return "a Vorbis file that ends inside its comment header";
    size_t at = 7;
    auto fits = [&](uint64_t length) { return at + length <= p.size(); };
    if (!fits(4)) return "a Vorbis comment header cut short";
    const uint64_t vendor = read_le<uint32_t>(p.data() + at);
    at += 4;
    if (!fits(vendor + 4))
        return strfmt("a Vorbis vendor text of %llu bytes in a header of %zu bytes",
                      static_cast<unsigned long long>(vendor), p.size());
    at += vendor;
    const uint64_t comments = read_le<uint32_t>(p.data() + at);
    at += 4;
    if (comments * 4 > p.size() - at)
        return strfmt("%llu Vorbis comments in a header of %zu bytes", static_cast<unsigned long long>(comments),
                      p.size());
    for (uint64_t i = 0; i < comments; ++i) {
        const uint64_t length = read_le<uint32_t>(p.data() + at);
        at += 4;
        if (!fits(length) || (i + 1 < comments && !fits(length + 4)))
            return strfmt("a Vorbis comment of %llu bytes in a header of %zu bytes",
                          static_cast<unsigned long long>(length), p.size());
        at += length;
    }
    return {};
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
    if (std::string fault = wav_chunk_fault(bytes); !fault.empty()) return failure(std::move(fault));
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
    if (std::string fault = vorbis_header_fault(bytes); !fault.empty()) return failure(std::move(fault));
    int error = 0;
    std::unique_ptr<VorbisDecoder> probe = VorbisDecoder::open(bytes.data(), bytes.size(), &error);
    if (!probe) return failure(strfmt("broken Ogg Vorbis (decoder error %d)", error));
    const stb_vorbis_info info = stb_vorbis_get_info(probe->get());
    const unsigned int frames = stb_vorbis_stream_length_in_samples(probe->get());
    probe.reset();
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
