#pragma once
// Shared by the fuzz targets: a process set up once as the game would be (the packaged data of
// this checkout, a scratch user folder, log lines kept instead of printed), and bytes written
// where a reader expects its file. Each target includes this and defines LLVMFuzzerTestOneInput.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/build_paths.hpp"
#include "engine/core/log.hpp"
#include "engine/io/paths.hpp"
#include "support/temp_dir.hpp"

namespace fuzz_kit {

// The scratch user folder of this process: made at the first call, removed at exit.
inline const std::string& user_dir() {
    static const test_support::TempDir dir;
    return dir.path();
}

// Once per process: the packaged data of the checkout, the scratch user folder, and the log
// kept in memory (cleared on every input, so a long run does not grow).
inline void setup() {
    static bool done = [] {
        engine::Paths::setup(engine::build_paths::source_dir(), user_dir());
        return true;
    }();
    (void)done;
    static std::vector<engine::LogLine> lines;
    lines.clear();
    engine::Log::set_sink(&lines, false);
}

inline std::string_view text_of(const uint8_t* data, size_t size) {
    return std::string_view(reinterpret_cast<const char*>(data), size);
}

// Writes `bytes` to `relative` in the user folder (folders made as needed); its full path.
inline std::string write_user_file(const std::string& relative, std::string_view bytes) {
    const std::filesystem::path path = std::filesystem::path(user_dir()) / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    return path.string();
}

inline void remove_user_file(const std::string& relative) {
    std::error_code ec;
    std::filesystem::remove(std::filesystem::path(user_dir()) / relative, ec);
}

// A failed oracle: the fuzzer stops and keeps the input.
[[noreturn]] inline void fail(const char* what) {
    std::fprintf(stderr, "fuzz oracle failed: %s\n", what);
    std::abort();
}

}  // namespace fuzz_kit
