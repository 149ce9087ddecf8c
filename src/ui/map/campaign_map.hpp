#pragma once
// CampaignMap: the screen between missions on which the campaign graph is a map of cities
// joined by routes: each node's state, the ground the enemy still holds, the purse, and a
// ribbon naming the node under the cursor. From it the player moves a cursor among the
// selectable nodes (keys, mouse, touch), pans and zooms, opens a node's route card, embarks
// (the muster screen, else the node's mission) or goes back to the title. Every element is
// built in code when the screen opens; nothing of it outlives the scene.
//
// Coordinates: world pixels on a 420 by 210 plane, shown on screen at pan + p * zoom.
#include <string>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/render/canvas_layer.hpp"

namespace engine {
class CanvasLayer;
class Control;
class InputEvent;
class Label;
class Node2D;
class Panel;
class Sprite2D;
class TextureRect;
}  // namespace engine

class MenuPlate;
class RouteCard;

class CampaignMap : public engine::CanvasLayer {
public:
    using Vector2 = engine::Vector2;

    static constexpr const char* SCENE = "src/ui/map/campaign_map";
    static constexpr const char* MUSTER_SCENE = "src/ui/interlude/muster";
    static constexpr const char* TITLE_SCENE = "src/ui/title/title";
    static constexpr const char* LEVEL_SCENE_PREFIX = "src/levels/";
    static constexpr Vector2 WORLD_SIZE{420.0f, 210.0f};   // world px
    static constexpr int OPTIONS_LAYER = 60;     // above the chrome and the route card
    static constexpr const char* OPTIONS_TITLE = "title";
    static constexpr float LABEL_NUDGE = 4.0f;   // world px a crowded label moves per step
    static constexpr int LABEL_NUDGES = 8;       // steps tried each way
    static constexpr Vector2 WORLD_MARGIN{26.0f, 26.0f};   // world px
    static constexpr double PULSE_PERIOD = 0.9;            // s
    static constexpr double FLUTTER_PERIOD = 0.6;          // s
    static constexpr double PENNANT_HOIST_TIME = 0.6;      // s
    static constexpr double PURSE_WAIT = 0.4;              // s before the count-up
    static constexpr double PURSE_COUNT_TIME = 1.1;        // s
    static constexpr float ZOOM_DEFAULT = 1.0f;
    static constexpr float ZOOM_MIN = 0.8f;
    static constexpr float ZOOM_MAX = 2.0f;
    static constexpr float ZOOM_STEP = 0.2f;
    static constexpr float TAP_RADIUS = 22.0f;      // screen px
    static constexpr float DRAG_THRESHOLD = 6.0f;   // screen px
    static constexpr double PAN_TIME = 0.16;        // s
    static constexpr double SHAKE_STEP = 0.05;      // s
    static constexpr const char* LANGUAGE_LABEL = "EN | \u0641\u0627";

    enum class EdgeKind { MARCHED, OPEN, CHAINED };
    struct Edge {
        std::string parent, child;
        EdgeKind kind = EdgeKind::CHAINED;
        Vector2 from, to;  // world px, already shortened by the two marks
    };

    // Registers the screen's scene path.
    static void register_scenes();

    // The graph as the map draws it.
    static Vector2 world_position(const std::string& node_id);
    static int radius_of(const std::string& node_id);
    static std::vector<Edge> edges();
    static float frontier_x();
    // Which node the cursor moves to from `from` in `direction` among `ids` ("" for none).
    static std::string next_in_direction(const std::vector<std::string>& ids, const std::string& from,
                                         Vector2 direction);

    // The selection ribbon's name line for a node: the city, then its detail (the province,
    // the beats, or for a sealed node the parents it opens from).
    static std::string ribbon_line(const std::string& node_id);

    CampaignMap();

    // What the screen shows (tests and the QA dump read these).
    const std::vector<std::string>& cursor_ids() const { return _cursor_ids; }
    std::string cursor_node() const;
    const std::string& selected_node() const { return _selected; }
    float zoom() const { return _zoom; }
    Vector2 pan() const { return _pan; }
    RouteCard* card() const { return _card; }
    engine::Sprite2D* mark(const std::string& node_id) const;
    engine::Sprite2D* seal(const std::string& node_id) const;
    engine::Label* city_label(const std::string& node_id) const;
    engine::Sprite2D* farr_ring() const { return _farr; }
    engine::Sprite2D* brackets() const { return _brackets; }
    engine::Panel* ribbon() const { return _ribbon; }
    engine::Label* ribbon_name() const { return _ribbon_name; }
    engine::Label* ribbon_hint() const { return _ribbon_hint; }
    engine::Panel* legend() const { return _legend; }
    engine::Label* purse_darics() const { return _purse_darics; }
    engine::Label* purse_pages() const { return _purse_pages; }
    engine::Panel* zoom_in_button() const { return _zoom_in; }
    engine::Panel* zoom_out_button() const { return _zoom_out; }
    engine::Panel* gear_button() const { return _gear; }
    engine::Panel* language_button() const { return _language; }
    engine::Panel* purse() const { return _purse; }
    // The gear opens the player's options over the map (with a way to the title).
    void open_options();
    void close_options();
    bool options_open() const;
    MenuPlate* options() const { return _options; }
    // The box a city label keeps clear of around a node's mark, on the screen.
    engine::Rect2 mark_box(const std::string& node_id) const;
    // One step of the zoom buttons about the screen's middle (+1 in, -1 out).
    void zoom_by_step(int direction) { _apply_zoom_delta(ZOOM_STEP * float(direction)); }
    int flutter_frame() const { return _flutter_frame; }
    Vector2 screen_of(const std::string& node_id) const { return _pan + world_position(node_id) * _zoom; }

protected:
    void _ready() override;
    void _process(double delta) override;
    void _input(engine::InputEvent& event) override;

private:
    struct NodeView {
        std::string id;
        engine::Sprite2D* mark = nullptr;
        engine::Sprite2D* seal = nullptr;
        engine::Label* label = nullptr;
        float shake = 0.0f;  // px, the mark's offset while it shakes
    };

    void build();
    void build_chrome();
    void set_mark(NodeView& view, float lift = -1.0f);
    void refresh_marks();
    void place_labels();
    engine::Rect2 mark_box_in_world(const std::string& node_id) const;
    void fill_ribbon(const std::string& node_id);
    void relayout();
    void fill_purse();
    void start_count_up();
    void hoist_pennant();
    NodeView* view_of(const std::string& node_id);
    const NodeView* view_of(const std::string& node_id) const;
    void switch_language();
    void shake(const std::string& node_id);
    void begin_drag(Vector2 point);
    void drag_to(Vector2 point);

    void _move_cursor(Vector2 direction);
    void _select_cursor(const std::string& node_id);
    std::string _hit_test(Vector2 screen_point) const;
    void _tap_at(Vector2 screen_point);
    void _hover_at(Vector2 screen_point);
    void _pan_to_node(const std::string& node_id);
    void _center_on_current();
    void _apply_zoom_delta(float step, const Vector2* anchor = nullptr);
    void _apply_zoom(float zoom, Vector2 anchor);
    void _clamp_pan();
    void _open_route_card(const std::string& node_id);
    void _on_route_back();
    void _on_embark_pressed();
    void apply_view();
    bool over_chrome_button(Vector2 screen_point) const;
    bool handle_pointer(engine::InputEvent& event);
    void handle_keys(engine::InputEvent& event);
    void go_to_title();

    std::vector<NodeView> _views;
    std::vector<std::string> _cursor_ids;
    int _cursor = 0;
    std::string _selected;
    float _zoom = ZOOM_DEFAULT;
    Vector2 _pan;
    // The pan animation, run in _process.
    bool _panning = false;
    Vector2 _pan_from, _pan_to;
    double _pan_clock = 0.0;
    // Dragging and touch.
    bool _dragging = false, _drag_moved = false;
    Vector2 _drag_start, _drag_pan;
    std::vector<std::pair<int, Vector2>> _fingers;  // in the order they touched
    float _pinch_distance = -1.0f, _pinch_zoom = 1.0f;
    // Every frame.
    double _pulse = 0.0;
    double _flutter_clock = 0.0;
    int _flutter_frame = 0;
    int64_t _purse_override = -1;

    engine::Control* _backdrop = nullptr;
    engine::Node2D* _world = nullptr;
    engine::Node2D* _frontier_layer = nullptr;
    engine::Node2D* _edge_layer = nullptr;
    engine::Node2D* _label_layer = nullptr;
    engine::Sprite2D* _farr = nullptr;
    engine::Sprite2D* _brackets = nullptr;
    engine::Panel* _purse = nullptr;
    engine::TextureRect* _purse_coin = nullptr;
    engine::TextureRect* _purse_page = nullptr;
    engine::Label* _purse_darics = nullptr;
    engine::Label* _purse_pages = nullptr;
    engine::Panel* _language = nullptr;
    engine::Label* _language_text = nullptr;
    engine::Panel* _gear = nullptr;
    engine::Panel* _zoom_in = nullptr;
    engine::Panel* _zoom_out = nullptr;
    engine::Panel* _legend = nullptr;
    engine::Panel* _ribbon = nullptr;
    engine::Rect2 _labels_view;  // the pan and zoom the labels were placed for
    engine::CanvasLayer* _options_layer = nullptr;
    MenuPlate* _options = nullptr;
    engine::TextureRect* _ribbon_icon = nullptr;
    engine::Label* _ribbon_name = nullptr;
    engine::Label* _ribbon_hint = nullptr;
    RouteCard* _card = nullptr;
};
