/*
 * Drives the title screen through whole frames of key, touch and pad input and through direct
 * calls, then checks the chosen hero, the next scene, the update plate's state and the save
 * notice. The fixture's LinkLog stands behind the update link: it counts what the title asks for,
 * supplies the answers and holds back content-check callbacks until a test runs them. Release,
 * content and download results are handed to the title by the tests themselves. Registry, update
 * link and notice flag are static, so the fixture sets them up before a title opens and clears
 * them afterwards. Once the scene changes, title() gives null, so questions to the title come
 * before settle() wherever the run leaves it.
 */
#include "src/ui/title/title_screen.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "engine/core/clock.hpp"
#include "engine/input/input.hpp"
#include "engine/input/input_injector.hpp"
#include "engine/io/files.hpp"
#include "engine/io/paths.hpp"
#include "engine/text/label.hpp"
#include "engine/text/translation_server.hpp"
#include "engine/ui/texture_rect.hpp"
#include "engine/ui/panel.hpp"
#include "services/game_input.hpp"
#include "services/game_state.hpp"
#include "services/save_service.hpp"
#include "src/campaign/campaign_data.hpp"
#include "src/front_scenes.hpp"
#include "src/fx/title_fx.hpp"
#include "src/ui/front_road.hpp"
#include "src/ui/lib/save_notice.hpp"
#include "ui/lib/ui_kit_fixture.hpp"

using engine::Scancode;
using UpdateState = TitleScreen::UpdateState;

namespace {

constexpr double FRAME = 1.0 / 60.0;

// Records what the title asked of the update services and answers as told.
struct LinkLog {
    int release_checks = 0;
    int content_checks = 0;
    int downloads = 0;
    int cancels = 0;
    // Callbacks the title left with when_content_checked(). They stay here unrun, so a test
    // decides when, or whether, the content check is over.
    std::vector<std::function<void()>> waiting;
    bool plugin = false;
    std::string platform = "Linux";
    // Both answers default to success; only rows about a refusal or another route replace them.
    UpdateResult open_result = UpdateResult::success("browser_opened");
    UpdateResult install_result = UpdateResult::success("installer_opened");
};

// Keeps a reference to the log, not a copy, so a test can change the answers after the link is
// installed, and the log has to outlive the link.
class RecordingLink : public TitleUpdateLink {
public:
    explicit RecordingLink(LinkLog& log) : _log(log) {}
    void start_release_check() override { ++_log.release_checks; }
    void start_content_check() override { ++_log.content_checks; }
    void when_content_checked(std::function<void()> done) override { _log.waiting.push_back(std::move(done)); }
    void download_available() override { ++_log.downloads; }
    void cancel_download() override { ++_log.cancels; }
    UpdateResult open_verified_download() override { return _log.open_result; }
    UpdateResult request_android_install() override { return _log.install_result; }
    bool installer_plugin_present() const override { return _log.plugin; }
    std::string platform_name() const override { return _log.platform; }

private:
    LinkLog& _log;
};

// The tests ask only for the path of the destination scene, so an empty node is enough and no
// mission or map has to load.
std::unique_ptr<engine::Node> stub_scene(const std::string&) { return std::make_unique<engine::Node>(); }

// Starts from an empty registry, adds the real front scenes, then gives the two places the title
// can lead to an empty scene.
void register_road() {
    engine::SceneRegistry::clear();
    FrontScenes::register_scenes();
    engine::SceneRegistry::register_scene(FrontRoad::FIRST_MISSION_SCENE, stub_scene);
    engine::SceneRegistry::register_scene(FrontRoad::MAP_SCENE, stub_scene);
}

class TitleScreenTest : public testing::Test {
public:
    void SetUp() override {
        register_road();
        CampaignData::invalidate_cache();
        // Installed before open(), so the title finds the recording link from its first frame.
        TitleScreen::set_update_link(std::make_unique<RecordingLink>(links));
        GameInput::register_actions(engine::Input::of(tree()).map());
    }
    void TearDown() override {
        SaveNotice::reset_for_tests();
        // The static link refers to `links`, a member of this fixture, so it must be dropped
        // before the fixture is destroyed.
        TitleScreen::set_update_link(nullptr);
        CampaignData::invalidate_cache();
        engine::SceneRegistry::clear();
    }

    // Each call replaces the current scene with a new title, so a title pointer taken earlier must
    // not be used afterwards. The assertion ends only open(); the calling test runs on.
    void open() {
        tree().change_scene(FrontRoad::TITLE_SCENE);
        frame();
        ASSERT_NE(title(), nullptr);
    }
    engine::SceneTree& tree() { return sound.tree; }
    // Null whenever the current scene is not a title, as after a start has changed the scene.
    TitleScreen* title() { return dynamic_cast<TitleScreen*>(tree().current_scene()); }
    const std::string& scene() { return tree().current_scene_path(); }
    void frame() { tree().step(FRAME); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    // Press and release each get their own frame, so the title sees both edges. One call therefore
    // costs two frames.
    void key(Scancode k) {
        engine::InputInjector inject(tree());
        inject.key(k, true);
        frame();
        inject.key(k, false);
        frame();
    }
    void tap(engine::Vector2 canvas) {
        engine::InputInjector inject(tree());
        // The tests give canvas positions; canvas_point() turns them into the coordinates the
        // injector expects, so the taps do not depend on the window size.
        inject.finger_down(0, inject.canvas_point(canvas));
        frame();
        inject.finger_up(0, inject.canvas_point(canvas));
        frame();
    }
    void pad(engine::PadButton button) {
        engine::InputInjector inject(tree());
        inject.pad_button(button, true);
        frame();
        inject.pad_button(button, false);
        frame();
    }
    // Past the flash, to the scene change.
    void settle() { frames(40); }

    // Must come before clock_scope, which holds its address, and before the kits and services, so
    // that they are built while the fake clock is in force.
    engine::FakeClock clock;
    engine::ClockScope clock_scope{&clock};
    ui_kit_test::Kit kit;
    ui_kit_test::Sound sound;
    ScopedService<GameState> game_state;
    ScopedService<SaveService> save;
    // Tests clear it by assigning a new LinkLog. The object stays in place, so the link's
    // reference remains good.
    LinkLog links;
};

}  // namespace

TEST_F(TitleScreenTest, HeroChoiceAndStartBeginARunWithThatHero) {
    struct Row {
        const char* name;
        // The hero index left by an earlier run, set before the title opens: 0 preselects the
        // first hero, the 3 used below the second.
        int hero_before;
        std::function<void(TitleScreenTest&)> act;
        // The index the run must start with: 0 for the first hero, 5 for the second.
        int front_member;
    };
    const Row rows[] = {
        {"Enter starts with the preselected first hero", 0, [](TitleScreenTest& t) { t.key(Scancode::RETURN); }, 0},
        {"a run whose front was not 0 preselects the second hero", 3,
         [](TitleScreenTest& t) { t.key(Scancode::SPACE); }, 5},
        {"right then a key", 0,
         [](TitleScreenTest& t) {
             // Right moves from choice 0 to choice 1 without starting; Return then starts with
             // member 5.
             t.key(Scancode::RIGHT);
             t.key(Scancode::RETURN);
         },
         5},
        {"left wraps across the two", 0,
         [](TitleScreenTest& t) {
             // Three steps over two heroes go 0, 1, 0, 1, so the run starts with the second one.
             // Without the wrap the choice would stay at 0.
             t.key(Scancode::LEFT);
             t.key(Scancode::LEFT);
             t.key(Scancode::LEFT);
             t.key(Scancode::RETURN);
         },
         5},
        {"a tap in the right third, then the middle", 0,
         [](TitleScreenTest& t) {
             // The tap on the right only chooses the second hero; the tap in the middle starts the
             // run.
             t.tap({400, 150});
             t.tap({240, 150});
         },
         5},
        {"a tap in the left third with the first hero chosen changes nothing", 0,
         [](TitleScreenTest& t) {
             t.tap({60, 150});
             t.tap({240, 150});
         },
         0},
        {"a pad button after the quiet window", 0,
         [](TitleScreenTest& t) {
             // A pad button counts only once the quiet window has run out, so the clock moves on
             // by its full length first.
             t.clock.advance_msec(TitleScreen::GAMEPAD_QUIET_MS);
             t.pad(engine::PadButton::A);
         },
         0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        game_state->set_hero_index(r.hero_before);
        open();
        r.act(*this);
        // Read before settle(), because the title is gone after the scene change and title() would
        // be null.
        ASSERT_TRUE(title()->is_started());
        EXPECT_EQ(game_state->hero_index(), r.front_member);
        EXPECT_EQ(game_state->deaths(), 0);
        // The choice is kept, so the muster screen shows the hero the run started with.
        EXPECT_EQ(save->hero_selected(), r.front_member == 5 ? "arda" : "gordafarid");
        // A hero choice alone is not campaign progress, so every row ends at the first mission.
        settle();
        EXPECT_EQ(scene(), FrontRoad::FIRST_MISSION_SCENE);
    }
}

TEST_F(TitleScreenTest, StartedTitleShowsFallInAndTakesNoMoreInput) {
    open();
    key(Scancode::RETURN);
    ASSERT_TRUE(title()->is_started());
    EXPECT_EQ(title()->prompt()->key(), "UI_FALL_IN");
    // The two presses take four frames, well within the 40 of settle(), so the title is still
    // there to receive this one. If it were still heeded, the choice would become 1 and the hero
    // index 5.
    key(Scancode::RIGHT);
    EXPECT_EQ(title()->choice(), 0);
    EXPECT_EQ(game_state->hero_index(), 0);
}

TEST_F(TitleScreenTest, GamepadButtonsStartNothingInTheQuietWindow) {
    open();
    engine::InputInjector inject(tree());
    inject.pad_connection(0, true);
    // One millisecond short of the window, so the button must still be ignored.
    clock.advance_msec(TitleScreen::GAMEPAD_QUIET_MS - 1);
    pad(engine::PadButton::A);
    EXPECT_FALSE(title()->is_started());
    // A (dis)connection opens the window again.
    clock.advance_msec(TitleScreen::GAMEPAD_QUIET_MS);
    inject.pad_connection(0, false);
    inject.pad_connection(0, true);
    // Half a window after the reconnection is too early, although far more than a full window has
    // passed since the title opened.
    clock.advance_msec(TitleScreen::GAMEPAD_QUIET_MS / 2);
    pad(engine::PadButton::A);
    EXPECT_FALSE(title()->is_started());
    // Now one and a half windows have passed since the reconnection, and the same button starts
    // the run.
    clock.advance_msec(TitleScreen::GAMEPAD_QUIET_MS);
    pad(engine::PadButton::A);
    EXPECT_TRUE(title()->is_started());
}

TEST_F(TitleScreenTest, StartGoesToTheMapOnlyWithCampaignProgress) {
    CampaignData::load_graph();
    // Guards front() below, which needs at least one node.
    ASSERT_FALSE(CampaignData::node_ids().empty());
    const std::string first = CampaignData::node_ids().front();
    struct Row {
        const char* name;
        std::function<void(SaveService&)> progress;
        const char* destination;
    };
    // The lambdas refer to `first`, so the rows must not outlive it. The last row marks the limit:
    // a node that is merely available does not count as progress.
    const Row rows[] = {
        {"an empty save goes to the first mission", [](SaveService&) {}, FrontRoad::FIRST_MISSION_SCENE},
        {"a current node without a cleared one goes to the map", [&](SaveService& s) { s.set_current_node(first); },
         FrontRoad::MAP_SCENE},
        {"a cleared node goes to the map", [&](SaveService& s) { s.set_node_state(first, CampaignData::VS_CLEARED); },
         FrontRoad::MAP_SCENE},
        {"an available node is no progress",
         [&](SaveService& s) { s.set_node_state(first, CampaignData::VS_AVAILABLE); }, FrontRoad::FIRST_MISSION_SCENE},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Each row gets an empty save; otherwise the node set by one row would send the later ones
        // to the map as well.
        ScopedService<SaveService> fresh;
        r.progress(*fresh);
        register_road();
        open();
        title()->start();
        settle();
        EXPECT_EQ(scene(), r.destination);
    }
}

TEST_F(TitleScreenTest, UpdatePlateFollowsActivationsAndResults) {
    using Step = std::function<void(TitleScreen&, LinkLog&)>;
    const Step activate = [](TitleScreen& t, LinkLog&) { t.activate_update_plate(); };
    // The status is wrapped in success() even for "manifest_unavailable", so that row shows that
    // the title goes by the status word and not by the success flag alone.
    auto release = [](const char* status) {
        return Step([status](TitleScreen& t, LinkLog&) { t.on_release_checked(UpdateResult::success(status)); });
    };
    // The first list holds the levels that were mounted, the second those refused. content(true)
    // mounts one and refuses none; content(false) brings nothing new.
    auto content = [](bool mounted) {
        return Step([mounted](TitleScreen& t, LinkLog&) {
            t.on_content_checked(mounted ? std::vector<std::string>{"mission9"} : std::vector<std::string>{}, {});
        });
    };
    // A content check that refused a file, or could not be made at all.
    auto content_refused = [](const char* failure) {
        // The two kinds of failure exclude each other: "" sends one refused level and no message,
        // while any other text sends that message with both lists empty.
        return Step([failure](TitleScreen& t, LinkLog&) {
            t.on_content_checked({}, *failure ? std::vector<std::string>{} : std::vector<std::string>{"mission9"},
                                 failure);
        });
    };
    auto download = [](UpdateResult r) { return Step([r](TitleScreen& t, LinkLog&) { t.on_download_finished(r); }); };
    // Sets the link's answer just before the activation that asks for it, so the row must already
    // have reached INSTALL.
    auto install_answers = [](UpdateResult r) {
        return Step([r](TitleScreen& t, LinkLog& l) {
            l.install_result = r;
            t.activate_update_plate();
        });
    };
    // Comes first in its rows, because the plugin decides what an available release leads to:
    // DOWNLOAD with it, OPEN without it.
    const Step with_plugin = [](TitleScreen&, LinkLog& l) { l.plugin = true; };
    const Step downloaded = download(UpdateResult::success("downloaded"));
    struct Row {
        const char* name;
        // Applied in order to a newly opened title, which rests at CHECK.
        std::vector<Step> steps;
        UpdateState state;
    };
    // A check ends as current only when both answers are in: activate gives CHECKING,
    // release("current") leaves it there, and content(false) makes it CURRENT. A failed release
    // check does not wait for the content answer. Once the plate offers or handles a release, a
    // content result no longer moves it.
    const Row rows[] = {
        {"opens on check", {}, UpdateState::CHECK},
        {"activation checks", {activate}, UpdateState::CHECKING},
        {"release current before content stays checking", {activate, release("current")}, UpdateState::CHECKING},
        {"then the content result decides", {activate, release("current"), content(false)}, UpdateState::CURRENT},
        {"content first, then release current", {activate, content(false), release("current")}, UpdateState::CURRENT},
        {"mounted content", {activate, release("current"), content(true)}, UpdateState::CONTENT},
        {"a refused download fails the check",
         {activate, release("current"), content_refused("")},
         UpdateState::FAILED},
        {"an unfetchable manifest fails the check",
         {activate, release("current"),
          content_refused("LevelUpdater: could not fetch the manifest (timeout: ...) — nothing is installed.")},
         UpdateState::FAILED},
        {"a failed content check first, then release current",
         {activate, content_refused("LevelUpdater: manifest signature verification FAILED — discarding manifest."),
          release("current")},
         UpdateState::FAILED},
        {"a failed content check leaves an available release open",
         {activate, release("available"), content_refused("")},
         UpdateState::OPEN},
        {"available without the plugin opens in the browser", {activate, release("available")}, UpdateState::OPEN},
        {"available with the plugin downloads", {with_plugin, activate, release("available")}, UpdateState::DOWNLOAD},
        {"mounted content does not replace download",
         {with_plugin, activate, release("available"), content(true)},
         UpdateState::DOWNLOAD},
        // A release outranks new levels, whichever answer comes first.
        {"mounted content leaves open", {activate, release("available"), content(true)}, UpdateState::OPEN},
        {"an available release after mounted content",
         {activate, content(true), release("available")},
         UpdateState::OPEN},
        {"a failed release check", {activate, release("manifest_unavailable")}, UpdateState::FAILED},
        {"download activation",
         {with_plugin, activate, release("available"), content(false), activate},
         UpdateState::DOWNLOADING},
        {"mounted content leaves downloading",
         {with_plugin, activate, release("available"), activate, content(true)},
         UpdateState::DOWNLOADING},
        {"mounted content leaves install",
         {with_plugin, activate, release("available"), activate, downloaded, content(true)},
         UpdateState::INSTALL},
        {"a later download result moves it on",
         {with_plugin, activate, release("available"), activate, content(true), downloaded},
         UpdateState::INSTALL},
        {"download opened in the browser",
         {with_plugin, activate, release("available"), activate, download(UpdateResult::success("download_opened"))},
         UpdateState::PLUGIN},
        {"a failed download",
         {with_plugin, activate, release("available"), activate, download(UpdateResult::failure("hash_mismatch"))},
         UpdateState::FAILED},
        {"install hands to the browser",
         {with_plugin, activate, release("available"), activate, downloaded,
          install_answers(UpdateResult::success("browser_opened"))},
         UpdateState::PLUGIN},
        {"install opens the installer",
         {with_plugin, activate, release("available"), activate, downloaded, activate},
         UpdateState::CURRENT},
        {"install refused",
         {with_plugin, activate, release("available"), activate, downloaded,
          install_answers(UpdateResult::failure("installer_plugin_unavailable"))},
         UpdateState::FAILED},
        {"open verified download", {activate, release("available"), activate}, UpdateState::PLUGIN},
        {"open refused",
         {activate, release("available"),
          [](TitleScreen& t, LinkLog& l) {
              // Changed just before the activation, since in OPEN that activation asks the link to
              // open the download.
              l.open_result = UpdateResult::failure("no_verified_package");
              t.activate_update_plate();
          }},
         UpdateState::FAILED},
        {"a content result that arrives unasked changes check to content", {content(true)}, UpdateState::CONTENT},
        {"an unasked empty content result leaves check", {content(false)}, UpdateState::CHECK},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Clears the plugin flag, the changed answers and any held callbacks of the previous row.
        links = LinkLog{};
        open();
        // No frame runs between the steps or before the checks, so the state and the plate's label
        // have to change within the calls themselves.
        for (const Step& step : r.steps) step(*title(), links);
        EXPECT_EQ(title()->update_state(), r.state);
        const auto* label =
            dynamic_cast<const engine::Label*>(title()->update_plate()->find_child("UpdateLabel", false));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->key(), TitleScreen::state_key(r.state));
    }
}

TEST_F(TitleScreenTest, ActivationStartsChecksOnlyFromRestingStates) {
    struct Row {
        const char* platform;
        // 0 marks a platform without a release check; the content check runs on each of them.
        int release_checks;
    };
    for (const Row& r :
         {Row{"Linux", 1}, Row{"Android", 1}, Row{"macOS", 1}, Row{"Windows", 1}, Row{"iOS", 0}, Row{"Web", 0}}) {
        SCOPED_TRACE(r.platform);
        links = LinkLog{};
        // Set after the reset, which puts "Linux" back, and before the title opens.
        links.platform = r.platform;
        open();
        title()->activate_update_plate();
        EXPECT_EQ(links.release_checks, r.release_checks);
        EXPECT_EQ(links.content_checks, 1);
        // The link has only counted the request and no result has arrived, so the check is still
        // open.
        EXPECT_FALSE(title()->is_content_check_done());
        // Checking: a second activation does nothing.
        title()->activate_update_plate();
        EXPECT_EQ(links.content_checks, 1);
        // Only the content check ran on an unlisted platform: its result alone ends the check.
        if (r.release_checks > 0) title()->on_release_checked(UpdateResult::success("current"));
        title()->on_content_checked({}, {});
        EXPECT_EQ(title()->update_state(), UpdateState::CURRENT);
        // CURRENT is a resting state again, so this activation begins a second round and the count
        // goes from 1 to 2.
        title()->activate_update_plate();
        EXPECT_EQ(links.content_checks, 2);
    }
}

TEST_F(TitleScreenTest, KeysAndTapsReachThePlates) {
    open();
    // Return and Space start the run, so this also shows that the plate's key is taken before a
    // start.
    key(Scancode::U);
    EXPECT_EQ(title()->update_state(), UpdateState::CHECKING);
    EXPECT_FALSE(title()->is_started());
    EXPECT_EQ(UiI18n::locale(), "en");
    key(Scancode::L);
    EXPECT_EQ(UiI18n::locale(), "fa");
    EXPECT_FALSE(title()->is_started());
    // In Persian the update plate moves to the right edge; a tap just outside it still hits.
    title()->on_release_checked(UpdateResult::success("current"));
    title()->on_content_checked({}, {});
    ASSERT_EQ(title()->update_state(), UpdateState::CURRENT);
    const engine::Rect2 plate = title()->update_plate()->rect();
    EXPECT_GT(plate.position.x, 240.0f);
    // Six units left of the edge but within the plate's height. With the plate at x = 400 the tap
    // lands at 394, so the touch area must be wider than the drawn one.
    tap({plate.position.x - 6.0f, plate.position.y + 2.0f});
    EXPECT_EQ(title()->update_state(), UpdateState::CHECKING);
    // Read only now, after the switch to Persian, so the tap aims at where the plate currently
    // stands.
    const engine::Rect2 language = title()->language_plate()->rect();
    tap(language.position + language.size * 0.5f);
    EXPECT_EQ(UiI18n::locale(), "en");
    EXPECT_FALSE(title()->is_started());
}

TEST_F(TitleScreenTest, StartWaitsOnlyForAContentCheckThePlateBegan) {
    open();
    title()->start();
    settle();
    // Nobody activated the plate, so the title must not have asked to be told about a content
    // check.
    EXPECT_TRUE(links.waiting.empty());
    EXPECT_EQ(scene(), FrontRoad::FIRST_MISSION_SCENE);

    links = LinkLog{};
    open();
    title()->activate_update_plate();
    title()->start();
    settle();
    // The flash is over but the scene has not changed: the title has left exactly one callback and
    // waits for it.
    ASSERT_EQ(links.waiting.size(), 1u);
    EXPECT_EQ(scene(), FrontRoad::TITLE_SCENE);
    // Plays the end of the check; the next frame carries out the scene change.
    links.waiting.front()();
    frame();
    EXPECT_EQ(scene(), FrontRoad::FIRST_MISSION_SCENE);
}

// Start waits a short while for a check the plate began, then plays what is installed while the
// check ends in the background; its late answer changes nothing.
TEST_F(TitleScreenTest, StartWaitsForAContentCheckOnlyAShortWhile) {
    open();
    title()->activate_update_plate();
    title()->start();
    settle();
    ASSERT_EQ(links.waiting.size(), 1u);
    // Together with the 40 frames of settle() this stops 20 frames short of the wait. Were
    // START_WAIT 3 seconds, or 180 frames, 40 + 120 = 160 frames would have passed here and 220
    // after the next call.
    frames(static_cast<int>(TitleScreen::START_WAIT / FRAME) - 60);
    EXPECT_EQ(scene(), FrontRoad::TITLE_SCENE) << "still within the wait";
    frames(60);
    EXPECT_EQ(scene(), FrontRoad::FIRST_MISSION_SCENE);
    // The callback outlives the title that left it, so it must neither touch that title nor change
    // the scene a second time.
    links.waiting.front()();
    frames(2);
    EXPECT_EQ(scene(), FrontRoad::FIRST_MISSION_SCENE);
}

// No package download outlasts the title: leaving it, however, cancels the download.
TEST_F(TitleScreenTest, LeavingTheTitleCancelsAPackageDownload) {
    // Set before the release result arrives, so that "available" leads to DOWNLOAD and not to the
    // browser.
    links.plugin = true;
    open();
    title()->activate_update_plate();
    title()->on_release_checked(UpdateResult::success("available"));
    // Ends the content check; otherwise start() would wait for it and the title would not be left
    // within settle().
    title()->on_content_checked({}, {});
    // The second activation starts the download. No result is delivered, so it is still running
    // when the title is left.
    title()->activate_update_plate();
    ASSERT_EQ(title()->update_state(), UpdateState::DOWNLOADING);
    EXPECT_EQ(links.cancels, 0);
    title()->start();
    settle();
    EXPECT_EQ(scene(), FrontRoad::FIRST_MISSION_SCENE);
    // Exactly one cancel: leaving the title must stop the download, and must not do so twice.
    EXPECT_EQ(links.cancels, 1);
}

TEST_F(TitleScreenTest, ALateContentAnswerAfterTheTitleWasLeftIsHarmless) {
    open();
    title()->activate_update_plate();
    title()->start();
    settle();
    ASSERT_EQ(links.waiting.size(), 1u);
    // Leaves the waiting title by another way than its own start, so the held callback now belongs
    // to a scene that has been replaced.
    tree().change_scene(FrontRoad::MAP_SCENE);
    frame();
    links.waiting.front()();
    frame();
    // Had the late answer still carried out the start, the scene would now be the first mission.
    EXPECT_EQ(scene(), FrontRoad::MAP_SCENE);
}

// A save that could not be loaded quietly is told on the title, once per process.
TEST_F(TitleScreenTest, TheTitleTellsOnceWhatTheSaveLoadCouldNotFix) {
    // The checksum is computed from the same data that is stored beside it, so the loader accepts
    // the text both as a save and as a backup.
    const std::string good = SaveService::pretty_text([] {
        engine::JsonValue data = SaveService::default_data();
        return engine::JsonValue{{"checksum", SaveService::checksum_of(data)}, {"data", data}};
    }());
    struct Row {
        const char* name;
        std::string save, bak;  // "" for no file
        std::string key;        // "" for no notice
    };
    // The broken save is JSON cut off after "data":, which cannot be parsed. With a good backup
    // the load restores it; with none it begins a new save, and each outcome has its own notice.
    const Row rows[] = {
        {"a good save says nothing", good, "", ""},
        {"restored from the backup", "{\"data\": ", good, "UI_SAVE_RESTORED"},
        {"nothing could be restored", "{\"data\": ", "", "UI_SAVE_STARTED_NEW"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // The notice is shown once per process, so without this the third row would stay silent
        // after the second.
        SaveNotice::reset_for_tests();
        // The backup written for the second row would otherwise rescue the third. The results are
        // ignored because a file may well not be there.
        for (const char* f : {SaveService::SAVE_FILE, SaveService::BAK_FILE, SaveService::CORRUPT_FILE})
            (void)engine::Files::remove(engine::Paths::user_path(f));
        if (!r.save.empty()) {
            ASSERT_TRUE(engine::Files::write(engine::Paths::user_path(SaveService::SAVE_FILE), r.save));
        }
        if (!r.bak.empty()) {
            ASSERT_TRUE(engine::Files::write(engine::Paths::user_path(SaveService::BAK_FILE), r.bak));
        }
        // Must run before open(), since the title tells how this load ended.
        save->load_game();
        open();
        auto* notice = title()->find_child("SaveNotice", true);
        if (r.key.empty()) {
            EXPECT_EQ(notice, nullptr);
            // There is no notice to look into, and the checks below would follow a null pointer.
            continue;
        }
        ASSERT_NE(notice, nullptr);
        const auto* label = dynamic_cast<const engine::Label*>(notice->find_child("NoticeLabel", true));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->key(), r.key);
        // A key without a translation comes back unchanged, so equality would mean that the player
        // sees the bare key.
        EXPECT_FALSE(engine::TranslationServer::instance().translate(r.key) == r.key) << "translated";
        // It stands for its time and goes; the next title says nothing more.
        frames(static_cast<int>((SaveNotice::NOTICE_SECONDS + SaveNotice::FADE_OUT) * 60) + 10);
        // The ten frames beyond the standing and fading time allow for rounding when seconds are
        // turned into frames.
        EXPECT_EQ(title()->find_child("SaveNotice", true), nullptr);
        // Neither the load result nor the notice flag is reset here, so only the memory of having
        // told it keeps the second title quiet.
        open();
        EXPECT_EQ(title()->find_child("SaveNotice", true), nullptr);
    }
}

TEST_F(TitleScreenTest, TheHallsWallAndItsDressingStandOnTheCanvasBesideTheWordmark) {
    open();
    // The search is not recursive, so the wall, the wordmark and the dressing must be direct
    // children of the title.
    const engine::Node* wall = title()->find_child("Background", false);
    const auto* mark = dynamic_cast<const engine::TextureRect*>(title()->find_child("Wordmark", false));
    const auto* dressing = dynamic_cast<const TitleFx*>(title()->find_child("TitleFx", false));
    ASSERT_NE(wall, nullptr);
    ASSERT_NE(mark, nullptr);
    ASSERT_NE(dressing, nullptr) << "the dressing is a sibling of the wordmark";
    EXPECT_NE(dynamic_cast<const engine::TextureRect*>(wall)->texture(), nullptr) << "the packaged wall";
    EXPECT_NE(dressing->pulse(), nullptr) << "it found the wordmark and pulses it";
    EXPECT_EQ(mark->size(), engine::Vector2(312, 28)) << "the packaged wordmark at its own size";
    // Both languages are needed because the update plate moves to the right edge in Persian and
    // meets other neighbours there.
    for (const char* locale : {"en", "fa"}) {
        SCOPED_TRACE(locale);
        engine::TranslationServer::instance().set_locale(locale);
        // Gives the title a frame to lay itself out for the new language before the rectangles are
        // read.
        frame();
        const engine::Rect2 update = title()->update_plate()->rect();
        const engine::Rect2 word = mark->rect();
        EXPECT_FALSE(update.intersects(word)) << "the update plate clears the wordmark";
        for (const char* other : {"LanguagePlate", "BuildBacking", "PubMark"}) {
            const auto* item = dynamic_cast<const engine::Control*>(title()->find_child(other, false));
            ASSERT_NE(item, nullptr);
            // A hidden item takes no room on the screen, so only visible ones have to stay clear
            // of the update plate.
            if (item->is_visible()) {
                EXPECT_FALSE(update.intersects(item->rect())) << other;
            }
        }
    }
    // The translation server is shared by the whole process, so Persian would otherwise carry over
    // into later tests.
    engine::TranslationServer::instance().set_locale("en");
}
