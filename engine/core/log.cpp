/*
 * Sends log lines to a capturing vector, to the standard streams, or to both, and builds
 * printf-style strings. The destination is state shared by the whole program: LogCapture puts its
 * own vector in place when constructed and restores what it found when destroyed, so nested
 * captures must end in the reverse order of their creation.
 */
#include "engine/core/log.hpp"

#include <cstdarg>
#include <cstdio>

namespace engine {

namespace {
// Borrowed, not owned: the vector must outlive its time as the sink. Null means lines go straight
// to the terminal.
std::vector<LogLine>* g_sink = nullptr;
bool g_echo = false;
}  // namespace

void Log::set_sink(std::vector<LogLine>* sink, bool echo) {
    g_sink = sink;
    g_echo = echo;
}

void Log::write(LogLevel level, std::string_view text) {
    if (g_sink) {
        g_sink->push_back({level, std::string(text)});
        if (!g_echo) return;
    }
    FILE* out = level == LogLevel::INFO ? stdout : stderr;
    std::fwrite(text.data(), 1, text.size(), out);
    std::fputc('\n', out);
    // Flushed at once so that a warning or error is out even if the program dies right after it.
    if (level != LogLevel::INFO) std::fflush(out);
}

void Log::info(std::string_view text) { write(LogLevel::INFO, text); }
void Log::warn(std::string_view text) { write(LogLevel::WARN, text); }
void Log::error(std::string_view text) { write(LogLevel::ERROR, text); }

// The old sink and echo flag are read before set_sink replaces them.
LogCapture::LogCapture(bool echo) : _previous(g_sink), _previous_echo(g_echo) { Log::set_sink(&_lines, echo); }
LogCapture::~LogCapture() { Log::set_sink(_previous, _previous_echo); }

std::vector<std::string> LogCapture::texts() const {
    std::vector<std::string> out;
    for (const auto& l : _lines) out.push_back(l.text);
    return out;
}

std::vector<std::string> LogCapture::texts(LogLevel level) const {
    std::vector<std::string> out;
    for (const auto& l : _lines)
        if (l.level == level) out.push_back(l.text);
    return out;
}

bool LogCapture::contains(std::string_view text) const {
    for (const auto& l : _lines)
        if (l.text == text) return true;
    return false;
}

size_t LogCapture::count_containing(std::string_view part) const {
    size_t n = 0;
    for (const auto& l : _lines)
        if (l.text.find(part) != std::string::npos) ++n;
    return n;
}

// Formats twice: the first pass only measures, the second writes. A va_list is used up by a pass,
// hence the copy. "%d-%d" with 3 and 14 measures 4, so the string gets 4 characters and the second
// pass is given 5 to fit the terminator. An empty result or a formatting error returns an empty
// string.
std::string vformat_c(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    std::string out;
    if (n > 0) {
        out.resize(static_cast<size_t>(n));
        std::vsnprintf(out.data(), out.size() + 1, fmt, args);
    }
    va_end(args);
    return out;
}

}  // namespace engine
