#pragma once
// TitleScreen: where the start-up road ends and every quit lands. The player chooses one of
// the two playable heroes, may switch the language and run the two update checks from the
// update plate, and starts: a new run begins and the game goes to the campaign map when the
// save has progress, else straight into the first mission. It never checks for updates unasked.
//
// The scene "src/ui/title/title" is built by make_scene(): the screen at its root, the hall's
// wall, its "Wordmark" image, the title's dressing (TitleFx) and, above everything, the "Flash"
// plate.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/ui/control.hpp"
#include "src/net/app_update_client.hpp"

namespace engine {
class ColorRect;
class InputEvent;
class Label;
class Panel;
class Texture;
class TextureRect;
}  // namespace engine

// What the title asks of the two update services. The game's link talks to AppUpdateService
// and LevelUpdateService; tests put a recorder in its place so nothing goes to the network.
class TitleUpdateLink {
public:
    virtual ~TitleUpdateLink() = default;
    virtual void start_release_check();
    virtual void start_content_check();
    // `done` once the content check is over (check_once of LevelUpdateService); at once when
    // there is no content service.
    virtual void when_content_checked(std::function<void()> done);
    virtual void download_available();
    // Stops a package download under way (the title is being left).
    virtual void cancel_download();
    virtual UpdateResult open_verified_download();
    virtual UpdateResult request_android_install();
    virtual bool installer_plugin_present() const;
    virtual std::string platform_name() const;
};

class TitleScreen : public engine::Control {
public:
    enum class UpdateState { CHECK, CHECKING, DOWNLOAD, OPEN, DOWNLOADING, INSTALL, CURRENT, CONTENT, FAILED, PLUGIN };

    static constexpr double BLINK_PERIOD = 0.9;           // s
    static constexpr double CARD_FRAME_TIME = 1.0 / 3.0;  // s per idle frame of the hero cards
    static constexpr uint64_t GAMEPAD_QUIET_MS = 600;     // real ms after opening or a (dis)connection
    static constexpr float FIT_WIDTH = 152.0f;            // px, names and traits shrink to fit
    static constexpr float CARD_SCALE = 2.0f;
    static constexpr float DIM = 0.55f;  // the card not chosen
    static constexpr float DIM_BLUE = 0.58f;
    static constexpr float FLASH_PEAK = 0.35f;
    static constexpr double FLASH_UP = 0.05;          // s
    static constexpr double FLASH_DOWN = 0.4;         // s
    static constexpr float ZONE = 0.33f;              // the share of the width of each hero's tap zone
    static constexpr float UPDATE_PLATE_SLOP = 8.0f;  // px around the update plate that still hits it
    // s at most that Start waits for a content check under way; then play starts from what is
    // installed and the check ends in the background.
    static constexpr double START_WAIT = 3.0;
    static constexpr const char* LANGUAGE_TOGGLE_TEXT = "EN  |  \u0641\u0627";
    static constexpr const char* PUB_MARK = "assets/ui/pub_mark.png";
    static constexpr const char* PUB_MARK_FA = "assets/ui/pub_mark_fa.png";
    static constexpr const char* BACKGROUND = "assets/ui/title_bg.png";
    static constexpr const char* DESKTOP_PLATFORMS[] = {"Android", "Linux", "Windows", "macOS"};

    TitleScreen();

    // The whole scene: the screen with its "Wordmark" and "Flash".
    static std::unique_ptr<TitleScreen> make_scene();

    // Replaces the update services for every title opened afterwards; null restores the game's.
    static void set_update_link(std::unique_ptr<TitleUpdateLink> link);

    // The save has a current node, or a node of the campaign graph it holds as cleared.
    static bool has_campaign_progress();
    // The scene Start goes to: the campaign map with progress, else the first mission.
    static std::string start_destination();

    static const char* state_key(UpdateState state);

    int choice() const { return _choice; }
    bool is_started() const { return _started; }
    UpdateState update_state() const { return _update_state; }
    bool is_content_check_done() const { return _content_check_done; }
    const engine::Panel* update_plate() const { return _update_plate; }
    const engine::Panel* language_plate() const { return _language_plate; }
    const engine::Label* prompt() const { return _prompt; }

    void choose(int hero);
    void activate_update_plate();
    void start();

    // The update services' results, whatever started the check.
    void on_release_checked(const UpdateResult& result);
    // `failure`: the updater's line when the check could not be made at all ("" when it could).
    void on_content_checked(const std::vector<std::string>& mounted, const std::vector<std::string>& rejected,
                            const std::string& failure = "");
    void on_download_finished(const UpdateResult& result);

protected:
    void _ready() override;
    void _process(double delta) override;
    void _input(engine::InputEvent& event) override;
    void _exit_tree() override;

private:
    void build();
    void listen();
    void relayout();
    void refresh_cards();
    void set_update_state(UpdateState state);
    void start_checks();
    void switch_locale();
    void after_flash();
    void go_on();
    // A release the player can act on (download, open, downloading, install): no content
    // result takes its place on the plate.
    bool release_on_plate() const;
    std::shared_ptr<engine::Texture> card_texture(int hero, bool chosen, int frame);

    int _choice = 0;
    bool _started = false;
    bool _gone = false;  // the scene change after Start was asked for
    UpdateState _update_state = UpdateState::CHECK;
    bool _content_check_done = true;
    bool _content_failed = false;       // the last content check installed nothing and failed or refused
    uint64_t _gamepad_quiet_until = 0;  // real ms
    double _blink_time = 0.0;
    double _card_time = 0.0;
    int _card_frame = 0;
    std::map<std::tuple<int, bool, int>, std::shared_ptr<engine::Texture>> _cards_cache;

    engine::TextureRect* _cards[2] = {nullptr, nullptr};
    engine::Panel* _backings[2] = {nullptr, nullptr};
    engine::Label* _names[2] = {nullptr, nullptr};
    engine::Label* _traits[2] = {nullptr, nullptr};
    engine::Panel* _prompt_plate = nullptr;
    engine::Label* _prompt = nullptr;
    engine::Panel* _language_plate = nullptr;
    engine::Label* _language = nullptr;
    engine::Panel* _update_plate = nullptr;
    engine::Label* _update_label = nullptr;
    engine::Panel* _build_backing = nullptr;
    engine::Label* _build_tag = nullptr;
    engine::TextureRect* _pub_mark = nullptr;
};
