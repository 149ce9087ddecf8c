#pragma once
// MapGestures: the player's hand on the campaign map: the cursor among the selectable nodes,
// and the press, drag and pinch in progress. Keys and the pad move the cursor and zoom about it;
// a tap opens a node's card (a sealed node only shakes); a drag pans; two fingers pinch the zoom
// about their midpoint; the wheel zooms about the pointer. What a gesture does to the screen
// goes through the Target the screen hands in with each event.
#include <string>
#include <utility>
#include <vector>

#include "engine/core/math.hpp"

namespace engine {
class InputEvent;
class InputMap;
}  // namespace engine

class MapCamera;

class MapGestures {
public:
    using Vector2 = engine::Vector2;

    static constexpr float TAP_RADIUS = 22.0f;     // screen px
    static constexpr float DRAG_THRESHOLD = 6.0f;  // screen px a press moves before it is a drag

    // The screen a gesture acts on.
    class Target {
    public:
        virtual ~Target() = default;
        // The camera the gestures pan and zoom.
        virtual MapCamera& steered_camera() = 0;
        // The visible area the camera shows the world in, screen px.
        virtual Vector2 view_size() const = 0;
        // The camera moved: the world follows it.
        virtual void view_moved() = 0;
        // Whether a point lies on one of the chrome's buttons, which take their own presses.
        virtual bool over_button(Vector2 screen_point) const = 0;
        // The ribbon names the node.
        virtual void show_in_ribbon(const std::string& node_id) = 0;
        // A sealed node was tapped.
        virtual void shake(const std::string& node_id) = 0;
        virtual void open_card(const std::string& node_id) = 0;
        // Cancel on the map: back to the title.
        virtual void leave() = 0;
    };

    // Starts on a screen's nodes: `ids` every node, `selectable` those the cursor visits. The
    // cursor stands on the first available one, else on `current`, else on the first.
    void start(std::vector<std::string> ids, std::vector<std::string> selectable, const std::string& current);

    const std::vector<std::string>& cursor_ids() const { return _cursor_ids; }
    std::string cursor_node() const;  // "" with nothing selectable
    bool is_selectable(const std::string& node_id) const;
    // The node nearest a screen point within TAP_RADIUS, a selectable one before any other; "" for
    // none.
    std::string hit_test(Vector2 screen_point, const MapCamera& camera) const;
    // Puts the cursor on a selectable node, names it in the ribbon and brings it into view.
    void select(const std::string& node_id, Target& target);

    // Touches, drags and mouse events; true when the event was theirs (the chrome's buttons keep
    // theirs).
    bool handle_pointer(engine::InputEvent& event, Target& target);
    // Keys and the pad: cancel leaves, the directions move the cursor, accept opens its card, E and
    // Page Up zoom in about it, Q and Page Down out.
    void handle_keys(engine::InputEvent& event, const engine::InputMap& map, Target& target);

private:
    void move_cursor(Vector2 direction, Target& target);
    void tap_at(Vector2 screen_point, Target& target);
    void hover_at(Vector2 screen_point, Target& target);
    void begin_drag(Vector2 point, const MapCamera& camera);
    void drag_to(Vector2 point, Target& target);

    std::vector<std::string> _ids;
    std::vector<std::string> _cursor_ids;
    int _cursor = 0;
    bool _dragging = false, _drag_moved = false;
    Vector2 _drag_start, _drag_pan;                 // screen px
    std::vector<std::pair<int, Vector2>> _fingers;  // in the order they touched
    float _pinch_distance = -1.0f, _pinch_zoom = 1.0f;
};
