/*
 * Checks which ids may serve as names, how an untrusted relative path is joined to a folder, and
 * how the data and user folders are chosen and replaced. Those two folders are shared static
 * state, so the tests that change them put the earlier values back, by hand or through a scope
 * object.
 */
#include "engine/io/paths.hpp"

#include <gtest/gtest.h>

#include "engine/core/build_paths.hpp"
#include "engine/io/files.hpp"
#include "support/temp_dir.hpp"

using engine::Paths;

TEST(Paths, SafeIdsAreShortLowerCaseWords) {
    struct Row {
        const char* name;
        std::string id;
        bool safe;
    };
    // 64 characters is the longest id allowed. The nul row passes an explicit length of 3, since a
    // string built from the bare literal would end at the nul and be just "a".
    const Row rows[] = {
        {"plain", "n05", true},
        {"underscore and dash", "level_1-b", true},
        {"64 characters", std::string(64, 'a'), true},
        {"65 characters", std::string(65, 'a'), false},
        {"empty", "", false},
        {"upper case", "Level1", false},
        {"dot", "a.json", false},
        {"parent folder", "..", false},
        {"slash", "a/b", false},
        {"space", "a b", false},
        {"non-ascii", "\xD8\xA7", false},
        {"nul byte", std::string("a\0b", 3), false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(Paths::is_safe_id(r.id), r.safe);
    }
}

TEST(Paths, JoinUntrustedStaysInsideItsFolder) {
    struct Row {
        const char* name;
        std::string relative;
        const char* joined;
    };  // null: refused
    // Doubtful paths are refused, not tidied up: "a//b" and "a/" would stay inside the folder and
    // still fail. A backslash is refused although it is an ordinary character in Linux file names.
    const Row rows[] = {
        {"file", "a.json", "/base/a.json"},
        {"sub folder", "levels/a.json", "/base/levels/a.json"},
        {"parent", "../a.json", nullptr},
        {"parent in the middle", "levels/../../a", nullptr},
        {"absolute", "/etc/passwd", nullptr},
        {"current folder", ".", nullptr},
        {"empty", "", nullptr},
        {"empty part", "a//b", nullptr},
        {"trailing slash", "a/", nullptr},
        {"backslash", "..\\a", nullptr},
        {"nul byte", std::string("a\0/../b", 7), nullptr},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        auto joined = Paths::join_untrusted("/base", r.relative);
        if (r.joined) {
            ASSERT_TRUE(joined) << joined.error();
            EXPECT_EQ(*joined, r.joined);
        } else {
            EXPECT_FALSE(joined);
        }
    }
}

TEST(Paths, DataFolderRule) {
    // The two folders differ only in having an `assets` folder, which is what marks a folder as
    // holding the data.
    test_support::TempDir with_assets;
    test_support::TempDir without_assets;
    ASSERT_TRUE(engine::Files::make_dirs(with_assets.file("assets")));

    // The given folder is taken although the other one has assets, and its trailing slash is cut.
    EXPECT_EQ(Paths::find_data_dir(with_assets.path(), "/given/"), "/given") << "an explicit folder wins";
    EXPECT_EQ(Paths::find_data_dir(with_assets.path(), ""), with_assets.path());
    // Without assets, or with no program folder at all, the choice falls back to the source folder
    // of the build.
    EXPECT_EQ(Paths::find_data_dir(without_assets.path(), ""), engine::build_paths::source_dir());
    EXPECT_EQ(Paths::find_data_dir("", ""), engine::build_paths::source_dir());
}

TEST(Paths, UserFolderIsSettable) {
    test_support::TempDir dir;
    const std::string before = Paths::user_dir();
    // The slash is cut when the folder is set, so that joining a name later gives one separator
    // and not two.
    Paths::set_user_dir(dir.path() + "/");
    EXPECT_EQ(Paths::user_dir(), dir.path());
    EXPECT_EQ(Paths::user_path("settings.cfg"), dir.path() + "/settings.cfg");
    // Put back by hand, since later tests in the same process would otherwise use a folder that is
    // deleted with `dir`.
    Paths::set_user_dir(before);
}

// A scope sets both folders and at its end gives back the ones before it, nested scopes too.
TEST(Paths, AScopeSetsBothFoldersAndGivesBackTheOnesBefore) {
    test_support::TempDir data, user, other_user;
    const std::string data_before = Paths::data_dir(), user_before = Paths::user_dir();
    {
        engine::ScopedPaths scope(data.path() + "/", user.path());
        EXPECT_EQ(Paths::data_dir(), data.path());
        EXPECT_EQ(Paths::user_dir(), user.path());
        {
            engine::ScopedPaths nested(data.path(), other_user.path());
            EXPECT_EQ(Paths::user_path("save.json"), other_user.file("save.json"));
        }
        // The inner scope gives back the outer scope's folder, not the one from before both.
        EXPECT_EQ(Paths::user_dir(), user.path());
    }
    EXPECT_EQ(Paths::data_dir(), data_before);
    EXPECT_EQ(Paths::user_dir(), user_before);
}
