/*
 * Saves rendered sound as mono 16-bit WAV or stereo Ogg Vorbis and loads both back as float
 * samples. Both writers build the complete file in memory and pass it to write_bytes, whose result
 * they return. The readers give an empty buffer when the file cannot be opened, and read_wav
 * relies on the exact header that write_wav lays down.
 */
#include "sound_file.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include <vorbis/vorbisenc.h>
#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

namespace synth {

namespace {
// Shifting puts the low byte first on any host, as WAV requires: 36 becomes 24 00 00 00 in hex.
void put_u32(std::vector<unsigned char>& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<unsigned char>(v >> (8 * i)));
}
void put_u16(std::vector<unsigned char>& b, uint16_t v) {
    b.push_back(static_cast<unsigned char>(v));
    b.push_back(static_cast<unsigned char>(v >> 8));
}
void put_tag(std::vector<unsigned char>& b, const char* tag) { b.insert(b.end(), tag, tag + 4); }

bool write_bytes(const std::string& path, const unsigned char* data, size_t size) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(data, 1, size, f) == size;
    // fclose runs even after a short write, and its result counts because buffered data may fail
    // only then.
    return std::fclose(f) == 0 && ok;
}

int16_t to_pcm16(float x) {
    // Clamping first stops loud samples from wrapping round. 1.0 gives 32767 and -1.0 gives
    // -32767.
    return static_cast<int16_t>(std::lround(std::clamp(static_cast<double>(x), -1.0, 1.0) * 32767.0));
}
}  // namespace

bool write_wav(const std::string& path, const Mono& samples) {
    std::vector<unsigned char> b;
    const uint32_t data_bytes = static_cast<uint32_t>(samples.size() * 2);
    put_tag(b, "RIFF");
    // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36, plus the samples.
    put_u32(b, 36 + data_bytes);
    put_tag(b, "WAVE");
    put_tag(b, "fmt ");
    put_u32(b, 16);
    put_u16(b, 1);
    put_u16(b, 1);
    put_u32(b, SAMPLE_RATE);
    put_u32(b, SAMPLE_RATE * 2);
    put_u16(b, 2);
    put_u16(b, 16);
    put_tag(b, "data");
    put_u32(b, data_bytes);
    for (float x : samples) put_u16(b, static_cast<uint16_t>(to_pcm16(x)));
    return write_bytes(path, b.data(), b.size());
}

Mono read_wav(const std::string& path) {
    // Only our own layout: a 44-byte header, then mono 16-bit samples.
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return {};
    std::vector<unsigned char> b;
    unsigned char chunk[65536];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, f)) > 0) b.insert(b.end(), chunk, chunk + got);
    std::fclose(f);
    // This also keeps the subtraction below from wrapping, as sizes are unsigned.
    if (b.size() < 44) return {};
    Mono out((b.size() - 44) / 2);
    for (size_t i = 0; i < out.size(); ++i) {
        // The cast restores the sign: FF FF is 65535 as an int and becomes -1.
        const int16_t v = static_cast<int16_t>(b[44 + 2 * i] | (b[45 + 2 * i] << 8));
        out[i] = static_cast<float>(v / 32768.0);
    }
    return out;
}

bool write_ogg(const std::string& path, const Stereo& samples, float quality) {
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, 2, SAMPLE_RATE, quality) != 0) {
        // Only vi is set up so far, so only it is cleared.
        vorbis_info_clear(&vi);
        return false;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_comment_add_tag(&vc, "ENCODER", "immortals synth");
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);

    // The stream serial is hashed from the file name, so it stays the same from run to run.
    // Without a slash, npos + 1 is 0 and the whole path is used.
    uint32_t serial = 2166136261u;
    for (char c : path.substr(path.find_last_of('/') + 1))
        serial = (serial ^ static_cast<unsigned char>(c)) * 16777619u;
    ogg_stream_state os;
    ogg_stream_init(&os, static_cast<int>(serial & 0x7fffffff));

    std::vector<unsigned char> bytes;
    ogg_page og;
    auto take_page = [&] {
        // The page points into the stream's own memory, so it is copied before the next call
        // reuses it.
        bytes.insert(bytes.end(), og.header, og.header + og.header_len);
        bytes.insert(bytes.end(), og.body, og.body + og.body_len);
    };
    {
        // The three headers are flushed out even if their page is not full, so audio starts on a
        // new page.
        ogg_packet header, comm, code;
        vorbis_analysis_headerout(&vd, &vc, &header, &comm, &code);
        ogg_stream_packetin(&os, &header);
        ogg_stream_packetin(&os, &comm);
        ogg_stream_packetin(&os, &code);
        while (ogg_stream_flush(&os, &og) != 0) take_page();
    }

    const size_t CHUNK = 4096;
    size_t pos = 0;
    bool eos = false;
    while (!eos) {
        const size_t n = std::min(CHUNK, samples.size() - pos);
        if (n == 0) {
            // Writing zero samples marks the end; the last page then carries the flag that stops
            // the loop. Empty input comes straight here.
            vorbis_analysis_wrote(&vd, 0);
        } else {
            float** buf = vorbis_analysis_buffer(&vd, static_cast<int>(n));
            std::memcpy(buf[0], samples.left.data() + pos, n * sizeof(float));
            std::memcpy(buf[1], samples.right.data() + pos, n * sizeof(float));
            vorbis_analysis_wrote(&vd, static_cast<int>(n));
            pos += n;
        }
        // The encoder buffers input, so one chunk may yield no block or several.
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                ogg_stream_packetin(&os, &op);
                while (!eos && ogg_stream_pageout(&os, &og) != 0) {
                    take_page();
                    if (ogg_page_eos(&og)) eos = true;
                }
            }
        }
    }
    // vi is cleared last because the encoder state refers to it.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return write_bytes(path, bytes.data(), bytes.size());
}

Stereo read_ogg(const std::string& path) {
    int error = 0;
    stb_vorbis* v = stb_vorbis_open_filename(path.c_str(), &error, nullptr);
    if (!v) return {};
    const stb_vorbis_info info = stb_vorbis_get_info(v);
    Stereo out;
    std::vector<float> frame(4096 * 2);
    while (true) {
        // The size passed is in floats, but n counts frames: at most 4096.
        const int n = stb_vorbis_get_samples_float_interleaved(v, 2, frame.data(), static_cast<int>(frame.size()));
        if (n <= 0) break;
        for (int i = 0; i < n; ++i) {
            out.left.push_back(frame[2 * i]);
            // A mono file is copied to both sides.
            out.right.push_back(info.channels > 1 ? frame[2 * i + 1] : frame[2 * i]);
        }
    }
    stb_vorbis_close(v);
    return out;
}

}  // namespace synth
