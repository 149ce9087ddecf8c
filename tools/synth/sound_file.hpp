#pragma once
// Writing the game's sound files: cues as 16-bit PCM WAV, music as Ogg Vorbis, and
// reading an OGG back with the decoder the game uses, to report what the game will hear.
#include <string>

#include "dsp.hpp"

namespace synth {

// Mono 16-bit PCM at SAMPLE_RATE. Returns false when the file cannot be written.
bool write_wav(const std::string& path, const Mono& samples);
// Reads back what write_wav wrote (as the game's loader will).
Mono read_wav(const std::string& path);

// Stereo Vorbis at SAMPLE_RATE; `quality` is libvorbis's VBR setting (-0.1 .. 1.0).
// The stream serial is derived from the path, so a re-run writes identical bytes.
bool write_ogg(const std::string& path, const Stereo& samples, float quality);
// Decodes an OGG file fully; empty on failure.
Stereo read_ogg(const std::string& path);

}  // namespace synth
