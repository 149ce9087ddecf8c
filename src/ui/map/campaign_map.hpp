#pragma once
// CampaignMap: the screen between missions on which the campaign graph is a map of cities
// joined by routes: each node's state, the ground the enemy still holds, the purse, and a
// ribbon naming the node under the cursor. From it the player moves a cursor among the
// selectable nodes (keys, mouse, touch), pans and zooms, opens a node's route card, embarks
// (to the muster screen) or goes back to the title. Every element is built in code when the
// screen opens; nothing of it outlives the scene.
//
// The screen owns what it shows (the marks, the labels, the chrome, the card) and three parts:
// where things lie on the world plane (MapGeometry), how the plane is looked at (MapCamera) and
// what the player's hand does on it (MapGestures).
#include <string>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/render/canvas_layer.hpp"
#include "src/ui/map/map_camera.hpp"
#include "src/ui/map/map_gestures.hpp"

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

class CampaignMap : public engine::CanvasLayer, private MapGestures::Target {
public:
    using Vector2 = engine::Vector2;

    static constexpr const char* SCENE = "src/ui/map/campaign_map";
    static constexpr const char* MUSTER_SCENE = "src/ui/interlude/muster";
    static constexpr const char* TITLE_SCENE = "src/ui/title/title";
    static constexpr int OPTIONS_LAYER = 60;  // above the chrome and the route card
    static constexpr const char* OPTIONS_TITLE = "title";
    static constexpr double PULSE_PERIOD = 0.9;        // s
    static constexpr double FLUTTER_PERIOD = 0.6;      // s
    static constexpr double PENNANT_HOIST_TIME = 0.6;  // s
    static constexpr double PURSE_WAIT = 0.4;          // s before the count-up
    static constexpr double PURSE_COUNT_TIME = 1.1;    // s
    static constexpr double SHAKE_STEP = 0.05;         // s
    static constexpr const char* LANGUAGE_LABEL = "EN | \u0641\u0627";

    // Registers the screen's scene path.
    static void register_scenes();

    // The selection ribbon's name line for a node: the city, then its detail (the province,
    // the beats, or for a sealed node the parents it opens from).
    static std::string ribbon_line(const std::string& node_id);

    CampaignMap();

    // What the screen shows (tests and the QA dump read these).
    const std::vector<std::string>& cursor_ids() const { return _gestures.cursor_ids(); }
    std::string cursor_node() const { return _gestures.cursor_node(); }
    const std::string& selected_node() const { return _selected; }
    const MapCamera& camera() const { return _camera; }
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
    void zoom_by_step(int direction);
    int flutter_frame() const { return _flutter_frame; }
    Vector2 screen_of(const std::string& node_id) const;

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
    void fill_ribbon(const std::string& node_id);
    void relayout();
    void fill_purse();
    void start_count_up();
    void hoist_pennant();
    NodeView* view_of(const std::string& node_id);
    const NodeView* view_of(const std::string& node_id) const;
    void switch_language();
    void _center_on_current();
    void _on_route_back();
    void _on_embark_pressed();
    void go_to_title();

    // What the gestures do to the screen.
    MapCamera& steered_camera() override { return _camera; }
    Vector2 view_size() const override;
    void view_moved() override;
    bool over_button(Vector2 screen_point) const override;
    void show_in_ribbon(const std::string& node_id) override { fill_ribbon(node_id); }
    void shake(const std::string& node_id) override;
    void open_card(const std::string& node_id) override;
    void leave() override { go_to_title(); }

    MapCamera _camera;
    MapGestures _gestures;
    std::vector<NodeView> _views;
    std::string _selected;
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
