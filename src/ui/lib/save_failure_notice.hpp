#pragma once
// SaveFailureNotice: tells the player, on whatever screen they are on, that what they do is not
// being kept because the save (or the options) could not be written: a full disk, a read-only
// folder, a folder or another file in the way. It lives under the tree's root, above every
// scene and unchanged by scene changes (install(), once at start-up), and listens to the event
// bus's save_failed and save_written.
//
// The line stands at the top of the screen (under the load's SaveNotice when one shows) for
// NOTICE_SECONDS, then fades. It comes up when a
// write first fails (also one that failed before the notice was made), and again on each later screen where a write fails while the fault lasts:
// the save tries a failed write again as the player leaves a screen whose progress it has not
// kept, so leaving the tally, the map, the muster or a meta screen brings it back. It goes at
// once when every file that failed has been written again. It takes no input.
#include <map>
#include <string>
#include <string_view>

#include "engine/core/object.hpp"
#include "engine/render/canvas_layer.hpp"

namespace engine {
class Label;
class Panel;
class SceneTree;
class Tween;
}  // namespace engine

class SaveFailureNotice : public engine::CanvasLayer {
public:
    static constexpr int LAYER = 90;               // above every screen, its menus and the pause menu
    static constexpr double NOTICE_SECONDS = 8.0;  // s the line stands before it fades
    static constexpr double FADE_OUT = 0.5;        // s
    static constexpr float TOP = 4.0f;             // px from the top of the screen
    static constexpr float GAP = 2.0f;             // px under the load's notice when one shows
    static constexpr float SIDE_ROOM = 8.0f;       // px kept clear at each side

    // The notice under the root of `tree`, made on the first call. The event bus must be
    // installed first.
    static SaveFailureNotice* install(engine::SceneTree& tree);
    // The line for a file whose write failed with the system's error number `error`.
    static std::string_view key_for(std::string_view file, int error);

    SaveFailureNotice();

    bool is_showing() const { return _showing; }
    // The line's key while it shows, else "".
    std::string_view key() const;

protected:
    void _ready() override;

private:
    void on_failed(const std::string& file, int error);
    void on_written(const std::string& file);
    engine::ObjectId current_scene() const;
    void show();
    void hide();
    void relayout();
    float top() const;

    std::map<std::string, int> _failing;  // file name -> error number, while its writes fail
    engine::ObjectId _shown_on = 0;       // the scene the line last came up on
    bool _showing = false;
    engine::Panel* _plate = nullptr;
    engine::Label* _label = nullptr;
    engine::Ref<engine::Tween> _fade;  // the running stand-and-fade, if any
};
