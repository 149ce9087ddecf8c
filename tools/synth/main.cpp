// synth: writes every sound of the game from code.
//   synth [--out DIR] [--only NAME]
// DIR defaults to the checkout's assets/audio (cues into sfx/, music into music/).
// Prints one row per file: length, channels, peak and loudness as the game will decode it.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/build_paths.hpp"
#include "music.hpp"
#include "sfx.hpp"
#include "sound_file.hpp"

using namespace synth;

namespace {

// Every cue is levelled to the same loudest-moment loudness; the game's per-cue trims then
// set how they sit against each other. Peaks stay under the ceiling, leaving room below -1 dBFS.
constexpr double CUE_LOUDNESS = -16.0;      // LUFS, loudest 400 ms
constexpr double CUE_CEILING_DB = -1.5;     // dBFS, sample peak (WAV is exact)
constexpr double MUSIC_CEILING_DB = -2.0;   // dBFS before encoding: Vorbis overshoots a little
constexpr double DECODED_LIMIT_DB = -1.05;  // dBFS the decoded music must stay under

struct Row {
    std::string file;
    double seconds = 0.0;
    int channels = 0;
    double peak_db = 0.0;
    Loudness loud{};
    bool loops = false;
    bool ok = false;
};

uint64_t seed_of(const std::string& name) {
    uint64_t h = 1469598103934665603ull;
    for (char c : name) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    return h;
}

template <typename Buffer>
void level_to(Buffer& s, double target_lufs, bool integrated, double ceiling_db) {
    // Gain toward the target, then the limiter; limiting lowers loudness, so go round again.
    for (int pass = 0; pass < 6; ++pass) {
        const Loudness l = loudness(s);
        const double now = integrated ? l.integrated : l.max_momentary;
        if (std::fabs(now - target_lufs) < 0.1 && peak(s) <= db_to_gain(ceiling_db)) break;
        scale(s, db_to_gain(std::clamp(target_lufs - now, -40.0, 24.0)));
        limit(s, ceiling_db);
    }
}

Row make_cue(const CueRecipe& cue, const std::string& dir) {
    Rng rng(seed_of(cue.id));
    Mono s = cue.make(rng);
    filter(s, Biquad::Kind::HIGHPASS, 25.0, 0.7);  // no offset or sub-bass the speakers cannot play
    Row row{std::string(cue.id) + ".wav"};
    row.loops = cue.loop_seconds > 0.0;
    if (row.loops) {
        crossfade_loop(s, static_cast<size_t>(to_samples(cue.loop_seconds)));
    } else {
        fade_edges(s, 0.0005, 0.005);  // no click where the sound starts or stops
    }
    level_to(s, CUE_LOUDNESS, false, CUE_CEILING_DB);
    const std::string path = dir + "/" + row.file;
    if (!write_wav(path, s)) return row;
    const Mono back = read_wav(path);
    row.ok = back.size() == s.size();
    row.seconds = static_cast<double>(back.size()) / SAMPLE_RATE;
    row.channels = 1;
    row.peak_db = gain_to_db(peak(back));
    row.loud = loudness(back);
    return row;
}

Row make_track(const TrackRecipe& track, const std::string& dir) {
    Rng rng(seed_of(track.file));
    Stereo s = track.make(rng);
    Row row{track.file};
    row.loops = track.loops;
    if (!track.loops) {
        fade_edges(s.left, 0.002, 0.05);
        fade_edges(s.right, 0.002, 0.05);
    }
    level_to(s, track.loudness, true, MUSIC_CEILING_DB);
    const std::string path = dir + "/" + row.file;
    Stereo back;
    for (int attempt = 0; attempt < 4; ++attempt) {
        if (!write_ogg(path, s, track.quality)) return row;
        back = read_ogg(path);
        const double over = gain_to_db(peak(back)) - DECODED_LIMIT_DB;
        if (over < 0.0) break;
        scale(s, db_to_gain(-over - 0.2));
    }
    row.ok = back.size() == s.size() && gain_to_db(peak(back)) < DECODED_LIMIT_DB;
    row.seconds = static_cast<double>(back.size()) / SAMPLE_RATE;
    row.channels = 2;
    row.peak_db = gain_to_db(peak(back));
    row.loud = loudness(back);
    return row;
}

}  // namespace

int main(int argc, char** argv) {
    std::string out = std::string(engine::build_paths::source_dir()) + "/assets/audio";
    std::string only;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--out") && i + 1 < argc)
            out = argv[++i];
        else if (!std::strcmp(argv[i], "--only") && i + 1 < argc)
            only = argv[++i];
        else {
            std::fprintf(stderr, "usage: synth [--out DIR] [--only NAME]\n");
            return 2;
        }
    }
    const std::string sfx_dir = out + "/sfx", music_dir = out + "/music";
    std::filesystem::create_directories(sfx_dir);
    std::filesystem::create_directories(music_dir);

    std::vector<std::function<Row()>> jobs;
    for (const CueRecipe& c : cue_recipes())
        if (only.empty() || only == c.id) jobs.push_back([&c, &sfx_dir] { return make_cue(c, sfx_dir); });
    for (const TrackRecipe& t : track_recipes())
        if (only.empty() || only + ".ogg" == t.file)
            jobs.push_back([&t, &music_dir] { return make_track(t, music_dir); });
    if (jobs.empty()) {
        std::fprintf(stderr, "synth: no sound named '%s'\n", only.c_str());
        return 2;
    }

    // The longest pieces are the music tracks; start from the end so they begin first.
    std::vector<Row> rows(jobs.size());
    std::atomic<int> next{static_cast<int>(jobs.size()) - 1};
    std::vector<std::thread> pool;
    const unsigned workers = std::max(1u, std::thread::hardware_concurrency());
    for (unsigned w = 0; w < workers; ++w)
        pool.emplace_back([&] {
            for (int i; (i = next--) >= 0;) rows[i] = jobs[i]();
        });
    for (std::thread& t : pool) t.join();

    std::printf("%-26s %8s %3s %9s %9s %9s %5s\n", "file", "length s", "ch", "peak dBFS", "LUFS-I", "LUFS-Mmax",
                "loop");
    bool ok = true;
    for (const Row& r : rows) {
        std::printf("%-26s %8.3f %3d %9.2f %9.1f %9.1f %5s%s\n", r.file.c_str(), r.seconds, r.channels, r.peak_db,
                    r.loud.integrated, r.loud.max_momentary, r.loops ? "yes" : "", r.ok ? "" : "   <- FAILED");
        ok = ok && r.ok;
    }
    return ok ? 0 : 1;
}
