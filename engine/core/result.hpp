#pragma once
// Result<T>: a value or an Error, for expected failures (a missing file, bad JSON, a network
// error, a refused download). Callers test it, then turn the error into their own log line
// and fallback; nothing here throws.
//
//     auto bytes = Files::read_all(path, MAX_BYTES);
//     if (!bytes) return Error::fmt("Thing: cannot read '%s' (%s).", path, bytes.error());
//     use(*bytes);
#include <cassert>
#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "engine/core/log.hpp"

namespace engine {

// Where in a text an error was found: 1-based line and column, 0-based byte offset.
struct TextPosition {
    int line = 0;
    int column = 0;
    size_t offset = 0;
    bool operator==(const TextPosition&) const = default;
};

class Error {
public:
    Error() = default;
    explicit Error(std::string message) : _message(std::move(message)) {}
    Error(std::string message, TextPosition position) : _message(std::move(message)), _position(position) {}

    // printf-style, for our own literal formats; std::string arguments are accepted as they are.
    template <typename... Args>
    static Error fmt(const char* format, const Args&... args) {
        return Error(strfmt(format, args...));
    }

    const std::string& message() const { return _message; }
    // Set by parsers of text files (JSON, the settings file).
    const std::optional<TextPosition>& position() const { return _position; }
    // The platform's error number (errno) of the failed system call; 0 when none applies.
    int os_error() const { return _os_error; }
    Error&& with_os_error(int err) && {
        _os_error = err;
        return std::move(*this);
    }

private:
    std::string _message;
    std::optional<TextPosition> _position;
    int _os_error = 0;
};

template <typename T>
class [[nodiscard]] Result {
public:
    Result(T value) : _v(std::in_place_index<0>, std::move(value)) {}      // NOLINT: implicit by design
    Result(Error error) : _v(std::in_place_index<1>, std::move(error)) {}  // NOLINT: implicit by design

    bool has_value() const { return _v.index() == 0; }
    explicit operator bool() const { return has_value(); }

    T& value() & {
        assert(has_value());
        return std::get<0>(_v);
    }
    const T& value() const& {
        assert(has_value());
        return std::get<0>(_v);
    }
    T&& value() && {
        assert(has_value());
        return std::get<0>(std::move(_v));
    }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T&& operator*() && { return std::move(*this).value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

    T value_or(T fallback) const& { return has_value() ? std::get<0>(_v) : std::move(fallback); }

    // The error's message; only valid on a failed result.
    const std::string& error() const {
        assert(!has_value());
        return std::get<1>(_v).message();
    }
    const Error& error_info() const {
        assert(!has_value());
        return std::get<1>(_v);
    }

private:
    std::variant<T, Error> _v;
};

// A success without a value, or an Error.
template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Error error) : _error(std::move(error)) {}  // NOLINT: implicit by design

    bool has_value() const { return !_error.has_value(); }
    explicit operator bool() const { return has_value(); }

    const std::string& error() const {
        assert(!has_value());
        return _error->message();
    }
    const Error& error_info() const {
        assert(!has_value());
        return *_error;
    }

private:
    std::optional<Error> _error;
};

}  // namespace engine
