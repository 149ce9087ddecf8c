#pragma once
// The game's log: warnings and errors to stderr, info to stdout. Tests capture the lines
// (LogCapture) and compare them with the exact texts the game promises.
#include <cstdio>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

enum class LogLevel { INFO, WARN, ERROR };

struct LogLine {
    LogLevel level;
    std::string text;
};

class Log {
public:
    static void info(std::string_view text);
    static void warn(std::string_view text);
    static void error(std::string_view text);
    static void write(LogLevel level, std::string_view text);
    // Set by LogCapture; while one is active nothing reaches the terminal unless echo is on.
    static void set_sink(std::vector<LogLine>* sink, bool echo);
};

// Collects every log line written while it lives (nests: the innermost capture wins).
class LogCapture {
public:
    explicit LogCapture(bool echo = false);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& lines() const { return _lines; }
    std::vector<std::string> texts() const;
    std::vector<std::string> texts(LogLevel level) const;
    bool contains(std::string_view text) const;  // an exact line
    size_t count_containing(std::string_view part) const;
    void clear() { _lines.clear(); }

private:
    std::vector<LogLine> _lines;
    std::vector<LogLine>* _previous = nullptr;
    bool _previous_echo = false;
};

namespace detail {
template <typename T>
auto fmt_c(const T& v) {
    if constexpr (std::is_same_v<T, std::string>)
        return v.c_str();
    else
        return v;
}
}  // namespace detail

// printf-style formatting into a std::string for our own literal formats (never a translated
// template: those go through the text module's %s/%d substitution). std::string arguments are
// accepted as they are.
std::string vformat_c(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

template <typename... Args>
std::string strfmt(const char* fmt, const Args&... args) {
    if constexpr (sizeof...(Args) == 0) {
        return std::string(fmt);
    } else {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-security"
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
        return vformat_c(fmt, detail::fmt_c(args)...);
#pragma GCC diagnostic pop
    }
}

}  // namespace engine
