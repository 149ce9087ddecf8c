// Progress that cannot be written: the last good save and backup stay as they were, the
// newest progress is never deleted, and the player is told on the screen they are on (the
// title, the map), through the real save service, the real screens and a file layer that
// refuses the steps of a write.
#include "src/ui/lib/save_failure_notice.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "campaign/campaign_fixture.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/input/input.hpp"
#include "engine/text/catalogue.hpp"
#include "engine/text/label.hpp"
#include "engine/text/translation_server.hpp"
#include "engine/ui/panel.hpp"
#include "services/game_input.hpp"
#include "services/game_state.hpp"
#include "src/front_scenes.hpp"
#include "src/ui/front_road.hpp"
#include "src/ui/lib/save_notice.hpp"
#include "src/ui/lib/ui_layout.hpp"
#include "src/ui/lib/ui_settings.hpp"
#include "src/ui/map/campaign_map.hpp"
#include "ui/lib/ui_kit_fixture.hpp"

using engine::Files;
using Step = engine::Files::AtomicStep;
using WriteWhen = SaveService::WriteWhen;

namespace {

constexpr double FRAME = 1.0 / 60.0;

int64_t darics_in(const engine::JsonValue& envelope) {
    const engine::JsonValue* d = envelope.is_object() ? &envelope : nullptr;
    for (const char* key : {"data", "meta", "currency", "darics_earned_total"}) {
        if (!d || !d->is_object() || !d->contains(key)) return -1;
        d = &(*d)[key];
    }
    return d->is_number_integer() ? d->get<int64_t>() : -1;
}

class SaveFailureNoticeTest : public CampaignFixture {
protected:
    void SetUp() override {
        CampaignFixture::SetUp();
        ui_kit_test::forget_kit();
        SaveNotice::reset_for_tests();
        engine::TranslationServer::install(&translations);
        engine::Catalogue english;
        english.set_locale("en");
        english.add("UI_SAVE_BLOCKED", "REMOVE %s");
        translations.add_catalogue(std::move(english));
        GameInput::register_actions(engine::Input::of(tree).map());
        engine::SceneRegistry::clear();
        FrontScenes::register_scenes();
        CampaignMap::register_scenes();
        engine::SceneRegistry::register_scene(
            "src/levels/lvl_a", [](const std::string&) { return std::make_unique<engine::Node>("Mission"); });
        put_packaged_graph(test_support::graph_of({test_support::graph_node("a", {}, {{"level_id", "lvl_a"}})}));
        save().attach(tree);
        notice = SaveFailureNotice::install(tree);
    }
    void TearDown() override {
        Files::set_atomic_error_hook_for_tests(nullptr);
        tree.set_current_scene(nullptr);
        save().detach();
        engine::SceneRegistry::clear();
        SaveNotice::reset_for_tests();
        engine::TranslationServer::install(nullptr);
        ui_kit_test::forget_kit();
        CampaignFixture::TearDown();
    }

    void open(const char* scene) {
        tree.change_scene(scene);
        frame();
        ASSERT_EQ(tree.current_scene_path(), scene);
    }
    void frame(int n = 1) {
        for (int i = 0; i < n; ++i) tree.step(FRAME);
    }
    // Refuses one step of the writes of one file with the system's error `error`.
    void refuse(Step step, const std::string& file, int error) {
        Files::set_atomic_error_hook_for_tests(
            [=](Step s, const std::string& p) { return s == step && p == file ? error : 0; });
    }
    void allow() { Files::set_atomic_error_hook_for_tests(nullptr); }
    // A change written at once; true when it landed.
    bool change_and_write() {
        save().earn_darics(1);
        save().save_game(WriteWhen::NOW);
        return !save().is_dirty();
    }
    // The line the player sees, "" when none stands on the screen.
    std::string line() const {
        const auto* plate = dynamic_cast<const engine::Panel*>(notice->find_child("FailurePlate", true));
        if (!plate || !plate->is_visible() || plate->modulate().a <= 0.0f) return "";
        const auto* label = dynamic_cast<const engine::Label*>(plate->find_child("FailureLabel", true));
        // On the screen, whole, at its top.
        const engine::Vector2 screen = UiLayout::size(plate);
        EXPECT_GE(plate->position().x, 0.0f);
        EXPECT_LE(plate->position().x + plate->size().x, screen.x);
        EXPECT_GE(plate->position().y, 0.0f);
        EXPECT_LT(plate->position().y + plate->size().y, screen.y / 2.0f);
        return label ? label->key() : "";
    }
    void wait_out_the_line() {
        frame(static_cast<int>((SaveFailureNotice::NOTICE_SECONDS + SaveFailureNotice::FADE_OUT) / FRAME) + 5);
    }

    engine::TranslationServer translations;
    engine::SceneTree tree;
    ScopedService<GameState> game_state;
    SaveFailureNotice* notice = nullptr;
};

}  // namespace

// Every step of a write refused with each error a full disk, a read-only folder or a folder in
// the way gives: the save and the backup on disk stay as they were (a refused backup roll
// only leaves the older backup), a write stage refused its rename is kept with the newest
// progress, the log names the file and the reason, the player sees the line on the title, and
// the next write lands once the fault is gone.
TEST_F(SaveFailureNoticeTest, ARefusedWriteKeepsTheLastGoodFilesAndTellsThePlayer) {
    struct Where {
        const char* name;
        Step step;
        bool backup;  // the step of the backup's roll, not of the save's own write
    };
    const Where steps[] = {
        {"the write stage is opened", Step::OPEN_TEMP, false},
        {"the write stage is written", Step::WRITE, false},
        {"the write stage is synced", Step::SYNC_FILE, false},
        {"the backup rolls", Step::OPEN_TEMP, true},
        {"the backup's copy is synced", Step::SYNC_FILE, true},
        {"the write stage takes the save's place", Step::RENAME, false},
    };
    struct Fault {
        int error;
        const char* line;
    };
    const Fault faults[] = {
        {ENOSPC, "UI_SAVE_NOT_KEPT_FULL"},
        {EROFS, "UI_SAVE_NOT_KEPT_READ_ONLY"},
        {EISDIR, "UI_SAVE_NOT_KEPT_IN_THE_WAY"},
        {EACCES, "UI_SAVE_NOT_KEPT_READ_ONLY"},
    };
    open(FrontRoad::TITLE_SCENE);
    std::vector<std::string> failed_reasons;
    save().save_failed.connect([&](const std::string& reason) { failed_reasons.push_back(reason); });
    for (const Where& where : steps) {
        for (const Fault& fault : faults) {
            SCOPED_TRACE(std::string(where.name) + ", " + std::strerror(fault.error));
            // Two good writes: a save and a backup that differ.
            ASSERT_TRUE(change_and_write());
            ASSERT_TRUE(change_and_write());
            ASSERT_EQ(line(), "");
            const std::string save_before = read(SaveService::SAVE_FILE);
            const std::string bak_before = read(SaveService::BAK_FILE);
            ASSERT_NE(save_before, bak_before);
            const int64_t newest = save().daric_balance() + 1;

            refuse(where.step, where.backup ? save().bak_path : save().save_path, fault.error);
            failed_reasons.clear();
            engine::LogCapture log;
            const bool landed = change_and_write();
            frame();
            allow();

            EXPECT_EQ(read(SaveService::BAK_FILE), bak_before) << "the backup is never touched by a refused write";
            if (where.backup) {
                // The save itself landed; only the backup stays one write behind, and the
                // player has lost nothing.
                EXPECT_TRUE(landed);
                EXPECT_EQ(darics_in(read_json(SaveService::SAVE_FILE)), newest);
                EXPECT_TRUE(log.contains(engine::strfmt("SaveService: could not roll .bak (%d)", fault.error)));
                EXPECT_EQ(line(), "");
                EXPECT_TRUE(failed_reasons.empty());
                continue;
            }
            EXPECT_FALSE(landed) << "still pending";
            EXPECT_EQ(save().write_error(), fault.error);
            EXPECT_EQ(read(SaveService::SAVE_FILE), save_before);
            ASSERT_EQ(failed_reasons.size(), 1u);
            EXPECT_NE(failed_reasons[0].find(std::strerror(fault.error)), std::string::npos) << failed_reasons[0];
            EXPECT_EQ(line(), fault.line) << "on the title";
            // The log names the write stage and the reason.
            bool named = false;
            for (const std::string& text : log.texts(engine::LogLevel::WARN))
                named |= text.find(save().tmp_path) != std::string::npos &&
                    (text.find(engine::strfmt("(%d)", fault.error)) != std::string::npos ||
                     text.find(std::strerror(fault.error)) != std::string::npos);
            EXPECT_TRUE(named) << ::testing::PrintToString(log.texts());
            if (where.step == Step::RENAME) {
                EXPECT_EQ(darics_in(read_json(SaveService::TMP_FILE)), newest) << "the newest progress is kept";
            } else {
                EXPECT_FALSE(exists(SaveService::TMP_FILE)) << "no torn write stage is left";
            }

            // The fault gone, the next write lands and the line goes.
            ASSERT_TRUE(change_and_write());
            frame();
            EXPECT_EQ(darics_in(read_json(SaveService::SAVE_FILE)), newest + 1);
            EXPECT_EQ(read(SaveService::BAK_FILE), save_before);
            EXPECT_FALSE(exists(SaveService::TMP_FILE));
            EXPECT_FALSE(exists(SaveService::NEXT_TMP_FILE));
            EXPECT_EQ(line(), "");
        }
    }
}

// A write stage kept by a refused rename is the newest progress on disk: a later write that
// fails half-way never takes it away, and the next start takes it before the older backup.
TEST_F(SaveFailureNoticeTest, AKeptWriteStageOutlivesALaterFailedWriteAndLoadsNextTime) {
    ASSERT_TRUE(change_and_write());
    clock.set_unix_time(clock.unix_time() + 60);
    ASSERT_TRUE(change_and_write());
    clock.set_unix_time(clock.unix_time() + 60);
    refuse(Step::RENAME, save().save_path, EISDIR);
    EXPECT_FALSE(change_and_write());
    const std::string kept = read(SaveService::TMP_FILE);
    EXPECT_EQ(darics_in(read_json(SaveService::TMP_FILE)), 3);

    Files::set_atomic_error_hook_for_tests([&](Step s, const std::string&) { return s == Step::WRITE ? ENOSPC : 0; });
    EXPECT_FALSE(change_and_write());
    EXPECT_EQ(read(SaveService::TMP_FILE), kept) << "the disk filled up: the kept stage stays whole";
    refuse(Step::RENAME, save().save_path, EISDIR);
    EXPECT_FALSE(change_and_write());
    EXPECT_EQ(darics_in(read_json(SaveService::TMP_FILE)), 5) << "a whole newer stage takes its place";
    allow();

    // The game is closed here, and a folder took the save's place: the next start moves it
    // aside and takes the stage, newer than the backup.
    ASSERT_TRUE(put_no_file(SaveService::SAVE_FILE, NoFile::FOLDER));
    EXPECT_EQ(darics_in(read_json(SaveService::BAK_FILE)), 1);
    SaveService next_start;
    EXPECT_EQ(next_start.daric_balance(), 5);
    EXPECT_EQ(next_start.load_notice(), SaveService::LoadNotice::RESTORED);
}

// The line comes up once when the first write fails, comes back as the player leaves a screen
// whose progress is not kept (the save tries again at the scene change), and goes as soon as a
// write lands.
TEST_F(SaveFailureNoticeTest, TheLineComesBackOnTheNextScreenAndGoesWhenAWriteLands) {
    open(FrontRoad::TITLE_SCENE);
    refuse(Step::OPEN_TEMP, save().save_path, EROFS);
    save().set_hero_selected("arda");
    frame(static_cast<int>(SaveService::DEBOUNCE_SECONDS / FRAME) + 5);
    EXPECT_TRUE(save().is_dirty());
    EXPECT_EQ(line(), "UI_SAVE_NOT_KEPT_READ_ONLY") << "the first failure, on the title";
    wait_out_the_line();
    EXPECT_EQ(line(), "");
    save().set_hero_selected("gordafarid");
    frame(static_cast<int>(SaveService::DEBOUNCE_SECONDS / FRAME) + 5);
    EXPECT_EQ(line(), "") << "once per screen";

    // The map settles progress as it opens; leaving the title brings the line back there.
    open(CampaignMap::SCENE);
    EXPECT_EQ(line(), "UI_SAVE_NOT_KEPT_READ_ONLY") << "on the map";
    wait_out_the_line();
    open(FrontRoad::TITLE_SCENE);
    EXPECT_EQ(line(), "UI_SAVE_NOT_KEPT_READ_ONLY") << "back on the title";

    // Room again: the scene change writes what is pending and the line goes with it.
    allow();
    open(CampaignMap::SCENE);
    EXPECT_FALSE(save().is_dirty());
    EXPECT_EQ(line(), "");
    EXPECT_EQ(SaveService(SaveService::StartLoad::NOW).hero_selected(), "gordafarid");
}

// The options have a line of their own; the save's comes first while both fail.
TEST_F(SaveFailureNoticeTest, OptionsThatCannotBeWrittenAreToldToo) {
    open(FrontRoad::TITLE_SCENE);
    const std::string settings = UiSettings::path();
    Files::set_atomic_error_hook_for_tests([&](Step s, const std::string& p) {
        return s == Step::OPEN_TEMP && (p == settings || p == save().save_path) ? ENOSPC : 0;
    });
    UiSettings::set_sfx_step(3);
    EXPECT_EQ(line(), "UI_OPTIONS_NOT_KEPT");
    EXPECT_FALSE(change_and_write());
    EXPECT_EQ(line(), "UI_SAVE_NOT_KEPT_FULL");
    allow();
    EXPECT_TRUE(change_and_write());
    EXPECT_EQ(line(), "UI_OPTIONS_NOT_KEPT") << "the options still are not kept";
    UiSettings::set_sfx_step(4);
    EXPECT_EQ(line(), "");
    EXPECT_NE(read(UiSettings::FILE_NAME).find("sfx=4"), std::string::npos);
}

// A folder, a named pipe or a device under the save's name: the game starts, the title tells
// the player, and progress is saved again. One that cannot be moved aside is named on the title.
TEST_F(SaveFailureNoticeTest, NoFileUnderTheSaveNameStartsTellsAndSavesAgain) {
    using Stand = NoFile;
    struct Row {
        const char* name;
        Stand stand;
        bool movable;
        const char* key;
    };
    const Row rows[] = {
        {"a folder", Stand::FOLDER, true, "UI_SAVE_STARTED_NEW"},
        {"a named pipe", Stand::PIPE, true, "UI_SAVE_STARTED_NEW"},
        {"a device", Stand::DEVICE, true, "UI_SAVE_STARTED_NEW"},
        {"a folder that cannot be moved", Stand::FOLDER, false, "UI_SAVE_BLOCKED"},
    };
    const std::string main_path = save().save_path;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        tree.set_current_scene(nullptr);
        SaveNotice::reset_for_tests();
        std::error_code ec;
        for (const std::string& f : {save().save_path, save().bak_path, save().tmp_path, save().corrupt_path})
            std::filesystem::remove_all(f, ec);
        if (!put_no_file(SaveService::SAVE_FILE, r.stand)) {
            ASSERT_EQ(r.stand, Stand::DEVICE) << "a folder and a pipe can always be made";
            continue;  // making a device takes privileges this run lacks
        }
        if (!r.movable) refuse(Step::RENAME, save().corrupt_path, EACCES);

        save().load_game();  // the start
        allow();
        open(FrontRoad::TITLE_SCENE);
        const auto* told = dynamic_cast<const engine::Label*>(tree.current_scene()->find_child("NoticeLabel", true));
        ASSERT_NE(told, nullptr) << "the title tells";
        if (r.movable) {
            EXPECT_EQ(told->key(), r.key);
        } else {
            EXPECT_NE(told->text().find(main_path), std::string::npos) << "names what to remove: " << told->text();
            EXPECT_FALSE(change_and_write());
            EXPECT_EQ(line(), "UI_SAVE_NOT_KEPT_IN_THE_WAY");
            const auto* told_plate = dynamic_cast<const engine::Control*>(told->parent());
            const auto* plate = dynamic_cast<const engine::Control*>(notice->find_child("FailurePlate", true));
            EXPECT_GE(plate->position().y, told_plate->position().y + told_plate->size().y)
                << "under the title's notice";
            std::filesystem::remove_all(main_path, ec);  // the player removes it
        }
        EXPECT_TRUE(change_and_write()) << "saves again";
        EXPECT_TRUE(Files::is_file(main_path));
        EXPECT_EQ(line(), "");
        EXPECT_EQ(SaveService().load_notice(), SaveService::LoadNotice::NONE);
    }
}
