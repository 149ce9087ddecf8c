// The packaged sounds: every cue and track the audio director asks for exists under its
// file name, decodes, has the channel count the mixer expects, stays under -1 dBFS, and
// loops without a click or a gap where the game loops it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "engine/core/build_paths.hpp"

// The decoder the game plays music with (its implementation is in the stb library).
#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

namespace {

namespace fs = std::filesystem;

// Decoded sound: one vector of samples (-1..1) per channel.
struct Decoded {
    bool ok = false;
    std::string error;
    int channels = 0;
    int rate = 0;
    std::vector<std::vector<float>> data;
    size_t frames() const { return data.empty() ? 0 : data[0].size(); }
};

uint32_t le32(const unsigned char* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }
uint16_t le16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

// A RIFF reader for 16-bit PCM: walks the chunks, so any chunk order or extra chunk is fine.
Decoded read_wav(const fs::path& path) {
    Decoded d;
    std::ifstream in(path, std::ios::binary);
    const std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) || std::memcmp(b.data() + 8, "WAVE", 4)) {
        d.error = "not a RIFF WAVE file";
        return d;
    }
    int bits = 0, format = 0;
    const unsigned char* samples = nullptr;
    size_t sample_bytes = 0;
    for (size_t at = 12; at + 8 <= b.size();) {
        const uint32_t size = le32(b.data() + at + 4);
        const unsigned char* body = b.data() + at + 8;
        if (size > b.size() - at - 8) {
            d.error = "chunk runs past the end of the file";
            return d;
        }
        if (!std::memcmp(b.data() + at, "fmt ", 4) && size >= 16) {
            format = le16(body);
            d.channels = le16(body + 2);
            d.rate = static_cast<int>(le32(body + 4));
            bits = le16(body + 14);
        } else if (!std::memcmp(b.data() + at, "data", 4)) {
            samples = body;
            sample_bytes = size;
        }
        at += 8 + size + (size & 1);
    }
    if (format != 1 || bits != 16 || d.channels < 1 || !samples) {
        d.error = "not 16-bit PCM with a data chunk";
        return d;
    }
    const size_t frames = sample_bytes / (2 * d.channels);
    d.data.assign(d.channels, std::vector<float>(frames));
    for (size_t i = 0; i < frames; ++i)
        for (int c = 0; c < d.channels; ++c)
            d.data[c][i] = static_cast<int16_t>(le16(samples + 2 * (i * d.channels + c))) / 32768.0f;
    d.ok = frames > 0;
    return d;
}

fs::path audio_dir() { return fs::path(engine::build_paths::source_dir()) / "assets" / "audio"; }

double peak_db(const Decoded& d) {
    double p = 0.0;
    for (const auto& ch : d.data)
        for (float x : ch) p = std::max(p, static_cast<double>(std::fabs(x)));
    return p > 0.0 ? 20.0 * std::log10(p) : -240.0;
}

// How far a loop jumps where its end meets its start, against the largest step the sound
// takes within 10 ms either side of the join: a click is a step far outside its neighbours.
struct Seam {
    double jump;
    double inner;
};
Seam seam_of(const std::vector<float>& x) {
    const size_t n = std::min<size_t>(441, x.size() / 2);
    double inner = 0.0;
    for (size_t i = 0; i + 1 < n; ++i)
        inner = std::max({inner, static_cast<double>(std::fabs(x[i + 1] - x[i])),
                          static_cast<double>(std::fabs(x[x.size() - 1 - i] - x[x.size() - 2 - i]))});
    return {std::fabs(x.front() - x.back()), inner};
}
bool seam_is_smooth(const Seam& s) { return s.jump <= 2.0 * s.inner + 0.002; }

// A gap: the loop's first or last 50 ms fall silent.
bool edges_sound(const std::vector<float>& x, int rate) {
    const size_t n = std::min(x.size(), static_cast<size_t>(rate / 20));
    auto rms = [&](size_t from) {
        double sum = 0.0;
        for (size_t i = from; i < from + n; ++i) sum += static_cast<double>(x[i]) * x[i];
        return std::sqrt(sum / n);
    };
    return rms(0) > 1e-3 && rms(x.size() - n) > 1e-3;
}

void expect_loops_cleanly(const Decoded& d) {
    for (int c = 0; c < d.channels; ++c) {
        SCOPED_TRACE("channel " + std::to_string(c));
        const Seam s = seam_of(d.data[c]);
        EXPECT_TRUE(seam_is_smooth(s)) << "the loop jumps by " << s.jump << " where its steps reach " << s.inner;
        EXPECT_TRUE(edges_sound(d.data[c], d.rate)) << "the loop falls silent at its start or end";
    }
}

struct SoundName {
    const char* name;
    bool loops;
};

// The cue table of the audio director: every id plays "assets/audio/sfx/<id>.wav".
// clang-format off
const SoundName CUES[] = {
    {"bow_fire", false}, {"arrow_hit", false}, {"melee_swing", false}, {"melee_hit", false},
    {"explosion", false}, {"enemy_cast", false}, {"enemy_die_acolyte", false}, {"enemy_die_caster", false},
    {"player_death", false}, {"pickup", false}, {"powerup_naphtha", false}, {"naphtha_loop", true},
    {"shield_absorb", false}, {"amphora_break", false}, {"column_fall", false}, {"water_splash", false},
    {"arena_gate", false}, {"ledger_break", false}, {"jump", false}, {"land", false},
    {"ui_start", false}, {"checkpoint_chime", false}, {"warden_roar", false}, {"warden_death", false},
    {"moving_platform_loop", true}, {"pot_throw", false}, {"pot_bounce", false}, {"objective_bell", false},
    {"warden_fan", false}, {"warden_summon", false}, {"warden_sweep", false}, {"warden_blink", false},
    {"captive_freed", false}, {"combo_tick", false}, {"combo_break", false},
};
// clang-format on
static_assert(std::size(CUES) == 35);

constexpr double CEILING_DB = -1.0;

}  // namespace

TEST(AudioFiles, SeamCheckTellsAClickFromAJoin) {
    struct Row {
        const char* name;
        double cycles;
        bool smooth;
    };
    const Row rows[] = {
        {"whole cycles join", 100.0, true},
        {"a cut at the crest jumps", 100.25, false},
        {"a cut at the trough jumps", 100.75, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const int n = 44100;
        std::vector<float> x(n);
        for (int i = 0; i < n; ++i)
            x[i] = static_cast<float>(0.5 * std::sin(2.0 * 3.14159265358979 * r.cycles * i / n));
        // The last sample is followed by the first: for whole cycles it is one step short of it.
        EXPECT_EQ(seam_is_smooth(seam_of(x)), r.smooth);
    }
}

TEST(AudioFiles, EveryCueIsAMonoWavUnderTheCeiling) {
    for (const SoundName& cue : CUES) {
        SCOPED_TRACE(cue.name);
        const Decoded d = read_wav(audio_dir() / "sfx" / (std::string(cue.name) + ".wav"));
        ASSERT_TRUE(d.ok) << d.error;
        EXPECT_EQ(d.channels, 1);
        EXPECT_EQ(d.rate, 44100);
        EXPECT_LT(peak_db(d), CEILING_DB);
        if (cue.loops) expect_loops_cleanly(d);
    }
}

TEST(AudioFiles, CueFolderHoldsOnlyCues) {
    std::set<std::string> known;
    for (const SoundName& cue : CUES) known.insert(std::string(cue.name) + ".wav");
    for (const auto& entry : fs::directory_iterator(audio_dir() / "sfx"))
        EXPECT_TRUE(known.count(entry.path().filename().string())) << "stray file " << entry.path().filename();
}

namespace {

Decoded read_ogg(const fs::path& path) {
    Decoded d;
    int error = 0;
    stb_vorbis* v = stb_vorbis_open_filename(path.string().c_str(), &error, nullptr);
    if (!v) {
        d.error = "stb_vorbis cannot open it (error " + std::to_string(error) + ")";
        return d;
    }
    const stb_vorbis_info info = stb_vorbis_get_info(v);
    d.channels = info.channels;
    d.rate = static_cast<int>(info.sample_rate);
    d.data.assign(d.channels, {});
    std::vector<float> frame(4096 * d.channels);
    int n;
    while ((n = stb_vorbis_get_samples_float_interleaved(v, d.channels, frame.data(), static_cast<int>(frame.size()))) >
           0)
        for (int i = 0; i < n; ++i)
            for (int c = 0; c < d.channels; ++c) d.data[c].push_back(frame[i * d.channels + c]);
    stb_vorbis_close(v);
    d.ok = d.frames() > 0;
    if (!d.ok) d.error = "no samples decoded";
    return d;
}

// The music folder: the tracks of the music table, the three bed stems and the two ambience beds.
const SoundName TRACKS[] = {
    {"title_theme", true},      {"m1_theme", true},      {"m1_boss", true},      {"sting_danger", false},
    {"fanfare_win", false},     {"lament_lose", false},  {"muster_call", false}, {"sting_muster", false},
    {"n01_theme", true},        {"n02_theme", true},     {"n03_theme", true},    {"n04_theme", true},
    {"n05_theme", true},        {"n06_theme", true},     {"n07_theme", true},    {"n08_theme", true},
    {"n09_theme", true},        {"n10_theme", true},     {"n11_theme", true},    {"n12_theme", true},
    {"m1_theme_intense", true}, {"m1_theme_cold", true}, {"wind_gold", true},    {"ash_cold", true},
};
static_assert(std::size(TRACKS) == 24);

fs::path track_path(const char* name) { return audio_dir() / "music" / (std::string(name) + ".ogg"); }

}  // namespace

TEST(AudioFiles, EveryTrackIsAStereoOggUnderTheCeiling) {
    for (const SoundName& track : TRACKS) {
        SCOPED_TRACE(track.name);
        const Decoded d = read_ogg(track_path(track.name));
        ASSERT_TRUE(d.ok) << d.error;
        EXPECT_EQ(d.channels, 2);
        EXPECT_EQ(d.rate, 44100);
        EXPECT_LT(peak_db(d), CEILING_DB);
        if (track.loops) expect_loops_cleanly(d);
    }
}

TEST(AudioFiles, BedStemsRunInStep) {
    // The three stems start together and loop on their own: equal lengths keep them in step.
    const Decoded base = read_ogg(track_path("m1_theme"));
    ASSERT_TRUE(base.ok) << base.error;
    for (const char* stem : {"m1_theme_intense", "m1_theme_cold"}) {
        SCOPED_TRACE(stem);
        const Decoded d = read_ogg(track_path(stem));
        ASSERT_TRUE(d.ok) << d.error;
        EXPECT_EQ(d.frames(), base.frames());
        EXPECT_EQ(d.rate, base.rate);
    }
}

TEST(AudioFiles, MusicFolderHoldsOnlyTracksAndAllAudioFitsInThirtyMegabytes) {
    std::set<std::string> known;
    for (const SoundName& track : TRACKS) known.insert(std::string(track.name) + ".ogg");
    for (const auto& entry : fs::directory_iterator(audio_dir() / "music"))
        EXPECT_TRUE(known.count(entry.path().filename().string())) << "stray file " << entry.path().filename();
    uintmax_t bytes = 0;
    for (const auto& entry : fs::recursive_directory_iterator(audio_dir()))
        if (entry.is_regular_file()) bytes += entry.file_size();
    EXPECT_LT(bytes, 30u * 1000u * 1000u);
}
