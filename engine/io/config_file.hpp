#pragma once
// ConfigFile: the game's small options file ("settings.cfg"): sections of typed key/value
// pairs in an INI-like text of our own.
//
//     ; a comment (also "#")
//     [options]
//     music=8             whole numbers in decimal
//     volume=0.75         reals always carry a "." or an exponent (1.0, not 1); never nan or inf
//     shake=true          booleans as true or false
//     locale="en"         text in double quotes; \" \\ \n \r \t and \xHH escapes
//
// Sections and keys keep the order in which they were first set or read, and what save()
// writes, load() reads back to the same values and types (a leading UTF-8 byte-order mark and
// CR LF line ends are accepted when reading). Text that does not follow the
// format is refused whole with "<file>:<line>: <what>"; nothing is half-loaded.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/result.hpp"

namespace engine {

using ConfigValue = std::variant<bool, int64_t, double, std::string>;

class ConfigFile {
public:
    static constexpr uint64_t MAX_FILE_BYTES = 1024 * 1024;

    // `source_name` names the text in error messages (usually the file's path).
    static Result<ConfigFile> parse(std::string_view text, std::string_view source_name);
    // Replaces this file's contents on success; on failure they stay as they were.
    Result<void> load(const std::string& path);
    // Written through Files::write_atomic.
    Result<void> save(const std::string& path) const;
    std::string to_text() const;

    bool has_section(std::string_view section) const;
    bool has_section_key(std::string_view section, std::string_view key) const;
    std::vector<std::string> sections() const;
    std::vector<std::string> section_keys(std::string_view section) const;

    // The stored value, or `fallback` when the key is missing.
    ConfigValue get_value(std::string_view section, std::string_view key, ConfigValue fallback) const;
    // Typed reads: `fallback` when the key is missing or holds another type (get_float
    // also takes a whole number).
    bool get_bool(std::string_view section, std::string_view key, bool fallback) const;
    int64_t get_int(std::string_view section, std::string_view key, int64_t fallback) const;
    double get_float(std::string_view section, std::string_view key, double fallback) const;
    std::string get_string(std::string_view section, std::string_view key, std::string fallback) const;

    // Section and key names: 1 or more of A-Z, a-z, 0-9, "_", "-" and "." (asserted).
    // A NaN or an infinite real is not stored (it has no written form): the key stays as it was.
    void set_value(std::string_view section, std::string_view key, ConfigValue value);
    void set_value(std::string_view section, std::string_view key, const char* text) {
        set_value(section, key, ConfigValue(std::string(text)));
    }
    void set_value(std::string_view section, std::string_view key, bool value) {
        set_value(section, key, ConfigValue(value));
    }
    void set_value(std::string_view section, std::string_view key, int value) {
        set_value(section, key, ConfigValue(static_cast<int64_t>(value)));
    }
    void set_value(std::string_view section, std::string_view key, int64_t value) {
        set_value(section, key, ConfigValue(value));
    }
    void set_value(std::string_view section, std::string_view key, double value) {
        set_value(section, key, ConfigValue(value));
    }
    void set_value(std::string_view section, std::string_view key, std::string value) {
        set_value(section, key, ConfigValue(std::move(value)));
    }
    void erase_section_key(std::string_view section, std::string_view key);
    void erase_section(std::string_view section);
    void clear() { _sections.clear(); }

    static bool is_valid_name(std::string_view name);

private:
    struct Section {
        std::string name;
        std::vector<std::pair<std::string, ConfigValue>> entries;
    };
    const ConfigValue* find(std::string_view section, std::string_view key) const;
    const Section* find_section(std::string_view section) const;

    std::vector<Section> _sections;
};

}  // namespace engine
