#pragma once
// The smallest world a SaveService test needs: a per-user folder of its own, a fake clock for
// Unix times, no QA switches, and helpers that lay save files down as a game would have.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/clock.hpp"
#include "engine/core/log.hpp"
#include "engine/core/os.hpp"
#include "engine/io/files.hpp"
#include "engine/io/json.hpp"
#include "engine/io/paths.hpp"
#include "services/save_service.hpp"
#include "src/ui/lib/ui_qa.hpp"
#include "support/temp_dir.hpp"

class SaveFixture : public ::testing::Test {
protected:
    using JsonValue = engine::JsonValue;

    void SetUp() override {
        _old_user_dir = engine::Paths::user_dir();
        _old_args = engine::Os::user_args();
        engine::Paths::set_user_dir(dir.path());
        engine::Os::set_user_args({});
        UiQa::reset_for_tests();
        engine::Clock::install(&clock);
    }
    void TearDown() override {
        engine::Clock::install(nullptr);
        engine::Files::set_read_fault_hook_for_tests(nullptr);
        engine::Files::set_atomic_fault_hook_for_tests(nullptr);
        engine::Files::set_atomic_error_hook_for_tests(nullptr);
        engine::Os::set_user_args(_old_args);
        engine::Os::set_debug_build_override(std::nullopt);
        UiQa::reset_for_tests();
        engine::Paths::set_user_dir(_old_user_dir);
    }

    std::string path(const char* name) const { return dir.file(name); }

    // An envelope around `data` with a matching checksum, as the game writes it.
    static JsonValue envelope_of(const JsonValue& data, int64_t schema = SaveService::LATEST_SCHEMA) {
        return JsonValue{
            {"app_version", "0.1.0"},   {"checksum", SaveService::checksum_of(data)},
            {"created_at", 1700000000}, {"data", data},
            {"device_id", "0badf00d"},  {"schema_version", schema},
            {"updated_at", 1700000100},
        };
    }
    // A good save whose progress is told apart by its daric total.
    static JsonValue save_with_darics(int64_t darics) {
        JsonValue data = SaveService::default_data();
        data["meta"]["currency"]["darics_earned_total"] = darics;
        return envelope_of(data);
    }
    void put(const char* name, const std::string& text) const { ASSERT_TRUE(engine::Files::write(path(name), text)); }
    void put_save(const char* name, const JsonValue& envelope) const { put(name, SaveService::pretty_text(envelope)); }
    std::string read(const char* name) const {
        return engine::Files::read_all(path(name), 1 << 24).value_or("<missing>");
    }
    JsonValue read_json(const char* name) const {
        auto parsed = engine::Json::parse(read(name));
        return parsed ? *parsed : JsonValue();
    }
    bool exists(const char* name) const { return engine::Files::exists(path(name)); }

    // Something that is no file under `name`: a folder holding a file, a named pipe or a
    // character device. False when this run may not make it (a device takes privileges).
    enum class NoFile { FOLDER, PIPE, DEVICE };
    bool put_no_file(const char* name, NoFile kind) const {
        const std::string at = path(name);
        std::error_code ec;
        std::filesystem::remove_all(at, ec);
        if (kind == NoFile::FOLDER)
            return engine::Files::make_dirs(at + "/inside") && bool(engine::Files::write(at + "/inside/progress", ""));
        if (kind == NoFile::PIPE) return ::mkfifo(at.c_str(), 0600) == 0;
        return ::mknod(at.c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0;
    }

    test_support::TempDir dir;
    engine::FakeClock clock;

private:
    std::string _old_user_dir;
    std::vector<std::string> _old_args;
};
