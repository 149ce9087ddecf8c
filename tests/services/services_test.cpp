/*
 * Builds the Services object and checks what it sets up and what it takes down again: the global
 * instances, the input actions, the nodes under a tree's root and the gameplay translations. Each
 * test points the global user directory at a temporary one before it constructs Services, and puts
 * the old path back at the end so that later tests do not inherit it. Where the end of life
 * matters, Services sits in an inner block, so the instance pointers and the root's children can
 * be checked after it is gone. A null tree is enough for the event bus, game state and save
 * service; the tests for input, audio and updates pass a real one.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/audio/tree_audio.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/input/input.hpp"
#include "engine/io/paths.hpp"
#include "engine/text/translation_server.hpp"
#include "services/app_update_service.hpp"
#include "services/audio_director.hpp"
#include "services/events.hpp"
#include "services/game_input.hpp"
#include "services/game_state.hpp"
#include "services/level_update_service.hpp"
#include "services/save_service.hpp"
#include "services/services.hpp"
#include "support/temp_dir.hpp"

TEST(Services, InstallsTheGlobalServicesForTheirLifetime) {
    test_support::TempDir user_dir;
    const std::string old_user_dir = engine::Paths::user_dir();
    engine::Paths::set_user_dir(user_dir.path());
    // The pointer must be null before and after the block, which shows that this object, and not
    // an earlier test, installed it.
    EXPECT_EQ(Events::instance(), nullptr);
    {
        Services services(nullptr);
        EXPECT_EQ(Events::instance(), &services.events());
        EXPECT_EQ(GameState::instance(), &services.game_state());
        EXPECT_EQ(SaveService::instance(), &services.save_service());
        // The temporary user directory is empty, so the service finds no save and starts fresh.
        EXPECT_TRUE(SaveService::instance()->is_fresh());
        EXPECT_TRUE(Events::instance()->has_event("mission_won"));
        EXPECT_EQ(GameState::instance()->checkpoint_col(), GameState::NO_CHECKPOINT);
    }
    EXPECT_EQ(Events::instance(), nullptr);
    EXPECT_EQ(GameState::instance(), nullptr);
    EXPECT_EQ(SaveService::instance(), nullptr);
    engine::Paths::set_user_dir(old_user_dir);
}

TEST(Services, RegistersTheGameActionsOnTheTreesInputMap) {
    test_support::TempDir user_dir;
    const std::string old_user_dir = engine::Paths::user_dir();
    engine::Paths::set_user_dir(user_dir.path());
    engine::SceneTree tree;
    // Declared after the tree, so it is destroyed before the tree whose input map it filled.
    Services services(&tree);
    ASSERT_NE(services.game_input(), nullptr);
    EXPECT_EQ(GameInput::instance(), services.game_input());
    EXPECT_TRUE(engine::Input::of(tree).map().has_action("grenade"));
    engine::Paths::set_user_dir(old_user_dir);
}

TEST(Services, TheAudioDirectorLivesUnderTheRootUntilTheServicesEnd) {
    test_support::TempDir user_dir;
    const std::string old_user_dir = engine::Paths::user_dir();
    engine::Paths::set_user_dir(user_dir.path());
    engine::SceneTree tree;
    {
        Services services(&tree);
        AudioDirector* director = services.audio_director();
        ASSERT_NE(director, nullptr);
        EXPECT_EQ(AudioDirector::instance(), director);
        // The director is a child of the root, yet its life follows Services: after the block, the
        // root no longer has a child of that name while the tree itself lives on.
        EXPECT_EQ(director->parent(), tree.root());
        EXPECT_GE(tree.ext<engine::TreeAudio>().mixer().bus_index("SFX"), 0);
        // It hears the bus that started before it.
        Events::instance()->muster_started.emit({0.0f, 0.0f});
        // The event was sent through the global bus, so this holds only if the director connected
        // to it while Services was being built.
        EXPECT_TRUE(director->is_muster_active());
    }
    EXPECT_EQ(AudioDirector::instance(), nullptr);
    EXPECT_EQ(tree.root()->find_child("AudioDirector", false), nullptr);
    engine::Paths::set_user_dir(old_user_dir);
}

TEST(Services, UpdateServicesStartLastUnderTheRootAndSendNothing) {
    test_support::TempDir user_dir;
    const std::string old_user_dir = engine::Paths::user_dir();
    engine::Paths::set_user_dir(user_dir.path());
    engine::SceneTree tree;
    {
        Services services(&tree);
        AppUpdateService* app = services.app_update_service();
        LevelUpdateService* levels = services.level_update_service();
        ASSERT_NE(app, nullptr);
        ASSERT_NE(levels, nullptr);
        EXPECT_EQ(AppUpdateService::instance(), app);
        EXPECT_EQ(LevelUpdateService::instance(), levels);
        const int director_at = services.audio_director()->index_in_parent();
        EXPECT_EQ(app->parent(), tree.root());
        // Places are counted from the director, so nodes ahead of it on the root do not matter:
        // the app service comes right after it, the level service next.
        EXPECT_EQ(app->index_in_parent(), director_at + 1);
        EXPECT_EQ(levels->index_in_parent(), director_at + 2);
        // One frame gives both services the chance to start a request by themselves; the empty
        // queues show that they do not.
        tree.step(1.0 / 60.0);
        EXPECT_EQ(app->client()->http().pending_count(), 0u);
        EXPECT_EQ(levels->updater()->http().pending_count(), 0u);
        EXPECT_FALSE(levels->check_started());
    }
    EXPECT_EQ(AppUpdateService::instance(), nullptr);
    EXPECT_EQ(LevelUpdateService::instance(), nullptr);
    EXPECT_EQ(tree.root()->find_child("AppUpdateService", false), nullptr);
    EXPECT_EQ(tree.root()->find_child("LevelUpdateService", false), nullptr);
    engine::Paths::set_user_dir(old_user_dir);
}

TEST(Services, TheEventBusLoadsTheGameplayCataloguesIntoTheTranslations) {
    test_support::TempDir data_dir, user_dir;
    std::filesystem::create_directories(data_dir.path() + "/assets/i18n");
    // The stream is a temporary that closes at the end of this statement, so the catalogue is
    // complete on disk before Services reads it.
    std::ofstream(data_dir.file("assets/i18n/gameplay.fa")) << "msgid \"GAMEPLAY_WIN\"\nmsgstr \"won\"\n";
    const std::string old_data_dir = engine::Paths::data_dir(), old_user_dir = engine::Paths::user_dir();
    engine::Paths::set_data_dir(data_dir.path());
    engine::Paths::set_user_dir(user_dir.path());
    engine::TranslationServer translations;
    // Installed before Services is built, because the catalogues are loaded during construction
    // into the server present at that time.
    engine::TranslationServer::install(&translations);
    {
        Services services(nullptr);
        EXPECT_EQ(translations.catalogue_count(), 1u);
        // The fa in the file name gives the locale, so the text is found once that locale is
        // chosen.
        translations.set_locale("fa");
        EXPECT_EQ(translations.translate("GAMEPLAY_WIN"), "won");
    }
    // The server is a local variable, so the global pointer to it is cleared before it goes out of
    // scope.
    engine::TranslationServer::install(nullptr);
    engine::Paths::set_data_dir(old_data_dir);
    engine::Paths::set_user_dir(old_user_dir);
}
