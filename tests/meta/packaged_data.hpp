#pragma once
// A packaged data folder of a test's own, with empty "data" and "levels" folders, and the
// progression rules' caches forgotten on entry and on exit, so each test reads its own
// fixture catalogues.
#include <gtest/gtest.h>

#include <string>

#include "engine/io/files.hpp"
#include "engine/io/json.hpp"
#include "engine/io/paths.hpp"
#include "src/meta/economy.hpp"
#include "src/meta/khalat.hpp"
#include "src/meta/perks.hpp"
#include "support/temp_dir.hpp"

namespace test_support {

inline void forget_meta_catalogues() {
    Economy::reset_for_tests();
    Khalat::reset_for_tests();
    Perks::reset_for_tests();
}

class PackagedData {
public:
    PackagedData() : _old(engine::Paths::data_dir()) {
        engine::Paths::set_data_dir(_dir.path());
        (void)engine::Files::make_dirs(_dir.file("data"));
        (void)engine::Files::make_dirs(_dir.file("levels"));
        forget_meta_catalogues();
    }
    ~PackagedData() {
        engine::Paths::set_data_dir(_old);
        forget_meta_catalogues();
    }
    PackagedData(const PackagedData&) = delete;
    PackagedData& operator=(const PackagedData&) = delete;

    std::string path(const std::string& relative) const { return _dir.file(relative); }
    void put(const std::string& relative, const std::string& text) const {
        ASSERT_TRUE(engine::Files::write(path(relative), text));
    }
    void put(const std::string& relative, const engine::JsonValue& doc) const {
        put(relative, engine::Json::write_compact(doc));
    }

private:
    TempDir _dir;
    std::string _old;
};

}  // namespace test_support
