/*
 * Shows the campaign graph as a world layer that pans and zooms beneath fixed plates and buttons,
 * and turns input into a node choice, a route card and a change of scene. _ready builds the nodes
 * once and then fills them from the save. After that, a change to the plates ends in relayout and
 * a change of the camera in view_moved, which carries the camera over to the world layer and
 * places the city labels again when the view differs from the one they were placed for. Tweens
 * keep a node's id and look its view up again at each step.
 */
#include "src/ui/map/campaign_map.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <tuple>

#include "engine/core/scene_tree.hpp"
#include "engine/core/tween.hpp"
#include "engine/input/input.hpp"
#include "engine/input/input_events.hpp"
#include "engine/render/canvas.hpp"
#include "engine/render/sprite_2d.hpp"
#include "engine/render/texture.hpp"
#include "engine/render/canvas_layer.hpp"
#include "engine/text/label.hpp"
#include "engine/text/text_template.hpp"
#include "engine/ui/color_rect.hpp"
#include "engine/ui/panel.hpp"
#include "engine/ui/texture_rect.hpp"
#include "services/audio_director.hpp"
#include "services/save_service.hpp"
#include "src/campaign/campaign_data.hpp"
#include "src/campaign/interlude_context.hpp"
#include "src/lib/touch_env.hpp"
#include "src/ui/lib/interlude_ink.hpp"
#include "src/ui/lib/options_plate.hpp"
#include "src/ui/lib/ui_i18n.hpp"
#include "src/ui/lib/ui_icons.hpp"
#include "src/ui/lib/ui_kit.hpp"
#include "src/ui/lib/ui_layout.hpp"
#include "src/ui/lib/ui_qa.hpp"
#include "src/ui/lib/ui_settings.hpp"
#include "src/ui/lib/ui_text.hpp"
#include "src/ui/map/map_background.hpp"
#include "src/ui/map/map_geometry.hpp"
#include "src/ui/map/map_icons.hpp"
#include "src/ui/map/map_qa.hpp"
#include "src/ui/map/route_card.hpp"

using engine::Vector2;

namespace {

// Two spaces, a middle dot, two spaces.
const std::string SEPARATOR = "  \u00B7  ";

// A world layer painted by a function (the frontier and the edges).
class MapPainter : public engine::Node2D {
public:
    // The function is kept for the painter's whole life. Those passed in build capture the map
    // itself, which holds the painter below it in the tree.
    MapPainter(std::string name, std::function<void(engine::Canvas&)> paint)
        : engine::Node2D(std::move(name)), _paint(std::move(paint)) {}
    void _draw(engine::Canvas& canvas) override { _paint(canvas); }

private:
    std::function<void(engine::Canvas&)> _paint;
};

engine::Sprite2D* sprite(engine::Node* parent, const char* name) {
    auto* s = parent->make_child<engine::Sprite2D>(name);
    // With centring off, the position is the picture's top left corner; set_mark counts on this
    // when it subtracts the anchor.
    s->set_centered(false);
    return s;
}

void set_image(engine::Sprite2D* s, engine::Image image) { s->set_texture(UiInk::texture(std::move(image))); }

// A picture at the image's own size.
engine::TextureRect* picture(engine::Node* parent, const char* name, engine::Image image) {
    return UiKit::picture(parent, name, std::move(image), engine::StretchMode::KEEP);
}

// A lift of 0 .. 1 asks for the cleared mark with its pennant that far up (the hoist).
engine::Image mark_image(const std::string& id, int frame, float lift) {
    const std::string type = CampaignData::node_type(id);
    const std::string state = CampaignData::visual_state(id);
    const int r = MapGeometry::radius_of(id);
    // The boss comes first: its mark depends on radius and state alone, so neither frame nor lift
    // changes it.
    if (type == CampaignData::TYPE_BOSS) return MapIcons::node_boss(r, state);
    // A negative lift means that no hoist is running. A cleared node then gets its pennant fully
    // up, at 1.
    if (lift >= 0.0f || state == CampaignData::VS_CLEARED) return MapIcons::node_cleared(r, lift >= 0.0f ? lift : 1.0f);
    // Only these two pictures use the frame, so the flutter in _process needs to redraw available
    // nodes only.
    if (state == CampaignData::VS_AVAILABLE)
        return type == CampaignData::TYPE_OPTIONAL ? MapIcons::node_optional(r, frame)
                                                   : MapIcons::node_available(r, frame);
    return MapIcons::node_locked(r);
}

// A touch counts whatever its button field holds; a mouse press must be the left button.
bool is_primary(const engine::PointerPress& p) {
    return p.touch || p.button == static_cast<int>(engine::MouseButton::LEFT);
}

}  // namespace

void CampaignMap::register_scenes() {
    engine::SceneRegistry::register_scene(SCENE, [](const std::string&) { return std::make_unique<CampaignMap>(); });
}

CampaignMap::CampaignMap() : engine::CanvasLayer("CampaignMap") {}

Vector2 CampaignMap::screen_of(const std::string& id) const {
    return _camera.screen_of(MapGeometry::world_position(id));
}

void CampaignMap::zoom_by_step(int direction) {
    // Zooms about the middle of the screen, one ZOOM_STEP in or out by the sign of `direction`.
    // The camera only changes its own numbers, so view_moved must follow for the world layer to
    // show them.
    _camera.zoom_by(MapCamera::ZOOM_STEP * float(direction), view_size() / 2.0f, view_size());
    view_moved();
}

// Gives null for an id that is not on the map, and callers use that as their test for an unknown
// or empty id. The pointer goes into the _views vector, so it must not be kept across a push_back.
CampaignMap::NodeView* CampaignMap::view_of(const std::string& id) {
    for (NodeView& v : _views)
        if (v.id == id) return &v;
    return nullptr;
}

const CampaignMap::NodeView* CampaignMap::view_of(const std::string& id) const {
    for (const NodeView& v : _views)
        if (v.id == id) return &v;
    return nullptr;
}

engine::Sprite2D* CampaignMap::mark(const std::string& id) const {
    const NodeView* v = view_of(id);
    return v ? v->mark : nullptr;
}

engine::Sprite2D* CampaignMap::seal(const std::string& id) const {
    const NodeView* v = view_of(id);
    return v ? v->seal : nullptr;
}

engine::Label* CampaignMap::city_label(const std::string& id) const {
    const NodeView* v = view_of(id);
    return v ? v->label : nullptr;
}

void CampaignMap::_ready() {
    UiSettings::ensure_loaded();
    UiI18n::boot(this);
    if (AudioDirector* audio = AudioDirector::instance()) audio->play_screen_music();
    UiQa::mute_joypad();
    CampaignData::load_graph();
    // The graph has to be loaded before its roots can be opened, and both must be done before
    // build, which makes one view per node id.
    CampaignData::ensure_roots_open();
    if (const std::string node = MapQa::clear_test_node(); !node.empty()) {
        MapQa::run_clear_test(node);
        tree()->quit(0);
        // Leaves the map unbuilt. _process and _input stop at their null checks in that state.
        return;
    }
    if (MapQa::wants_dump()) {
        MapQa::dump_campaign();
        tree()->quit(0);
        return;
    }
    const bool qa_map = MapQa::wants_map();
    // The save is seeded before the marks, the cursor and the purse are first read from it.
    if (qa_map) MapQa::seed_save();

    build();
    // Puts the city names into the labels, so it has to run before place_labels measures them.
    refresh_marks();
    place_labels();
    std::vector<std::string> ids;
    for (const NodeView& view : _views) ids.push_back(view.id);
    SaveService* save = SaveService::instance();
    // The gestures must know the ids before cursor_ids and cursor_node are asked below, and before
    // fill_ribbon asks whether a node is selectable.
    _gestures.start(std::move(ids), CampaignData::selectable_ids(), save ? save->current_node() : std::string());
    _center_on_current();
    if (!cursor_ids().empty()) fill_ribbon(cursor_node());
    // Runs after refresh_marks, which draws a cleared node with its pennant already up; the hoist
    // then takes it back down to start from 0.
    hoist_pennant();
    start_count_up();
    UiLayout::follow(
        _backdrop, [this] { relayout(); }, "campaign_map");
    UiQa::dump_repeatedly("campaign_map", this);
    UiQa::apply_wide(this);
    if (qa_map) {
        // The timer may fire after the map has gone, so the callback holds a ref and checks it
        // rather than trusting a bare pointer.
        engine::Ref<CampaignMap> self(this);
        tree()->create_timer(MapQa::CARD_DELAY, {}, this)->timeout.connect(this, [self] {
            if (CampaignMap* map = self.get()) map->open_card(MapQa::CARD_NODE);
        });
    }
}

void CampaignMap::build() {
    _backdrop = make_child<engine::ColorRect>(UiInk::ENV_PREDAWN);
    _backdrop->set_name("Backdrop");
    _backdrop->set_mouse_filter(engine::MouseFilter::IGNORE);
    UiLayout::pin(_backdrop);
    _world = make_child<engine::Node2D>("World");
    // The plate is asked for at the world's size in whole px, so one unit of the world layer is
    // one px of the map at zoom 1.
    const MapBackground::Plate plate =
        MapBackground::build({int(MapGeometry::WORLD_SIZE.x), int(MapGeometry::WORLD_SIZE.y)});
    engine::Sprite2D* plate_sprite = sprite(_world, "Plate");
    plate_sprite->set_texture(plate.texture);
    // A packaged plate is drawn at half scale, so two of its texels cover one world px.
    if (plate.packaged) plate_sprite->set_scale({0.5f, 0.5f});

    _frontier_layer = _world->add_child(std::make_unique<MapPainter>("Frontier", [this](engine::Canvas& canvas) {
        // Read afresh at each paint, so the line stands where the frontier is at that moment.
        const float fx = MapGeometry::frontier_x();
        canvas.draw_rect({{0.0f, 0.0f}, {fx, MapGeometry::WORLD_SIZE.y}}, UiInk::ENV_PREDAWN.with_alpha(0.38f));
        static constexpr float JAGS[] = {0, 2, -1, 3, -2, 1, -3, 2, 0, -2, 3, -1};
        std::vector<Vector2> line, shadow;
        // One point every 10 px, both ends included: a height of 100 gives 11 points, at 0 to 100.
        for (int i = 0; i * 10 <= int(MapGeometry::WORLD_SIZE.y); ++i) {
            // The frame moves the whole pattern on by one entry, and the table repeats after 12
            // points. Point 11 takes -1 on frame 0; on frame 1 its index 12 wraps to 0 and it
            // takes 0.
            const float jag = JAGS[size_t(i + _flutter_frame) % std::size(JAGS)];
            line.push_back({fx + jag, float(i * 10)});
            shadow.push_back({fx + jag + 1.0f, float(i * 10) + 1.0f});
        }
        canvas.draw_polyline(shadow, UiInk::VOID, 2.0f);
        canvas.draw_polyline(line, UiInk::GREEN, 1.0f);
        // Four crab banners stand in the held band, their tails waving with the flutter.
        for (int i = 0; i < 4; ++i) {
            // The banners stand at 15, 35, 55 and 75 percent of the held width and 40 px apart in
            // height. With the frontier at 200 that is x = 30, 70, 110 and 150; a narrow band
            // keeps them at 4 or more.
            const float bx = std::max(4.0f, fx * (0.15f + 0.2f * float(i))), by = 40.0f + 40.0f * float(i);
            canvas.draw_rect({{bx, by}, {1.0f, 8.0f}}, UiInk::ASH);
            canvas.draw_rect({{bx + 1.0f, by}, {3.0f, 3.0f}}, UiInk::OXBLOOD);
            // The tail hangs one px lower on frame 1 than on frame 0, which makes the wave.
            canvas.draw_rect({{bx + 4.0f, by + float(_flutter_frame)}, {1.0f, 2.0f}}, UiInk::OXBLOOD);
        }
    }));
    _edge_layer = _world->add_child(std::make_unique<MapPainter>("Edges", [this](engine::Canvas& canvas) {
        using EdgeKind = MapGeometry::EdgeKind;
        for (const MapGeometry::Edge& edge : MapGeometry::edges()) {
            const Vector2 span = edge.to - edge.from;
            const float len = span.length();
            // An edge whose ends coincide has no direction; the zero vector avoids a division by
            // zero.
            const Vector2 d = len > 0.0f ? span / len : Vector2{};
            if (edge.kind == EdgeKind::CHAINED) {
                canvas.draw_dashed_line(edge.from, edge.to, UiInk::ASH, 1.0f, 3.0f);
                // Links sit every 12 px and keep 6 px clear of both ends: an edge 40 px long gets
                // three, at 6, 18 and 30.
                for (float at = 6.0f; at < len - 6.0f; at += 12.0f) {
                    const Vector2 p = edge.from + d * at;
                    // Floored so that each 3 px link sits on whole world px even on a slanting
                    // edge.
                    const engine::Rect2 link{{std::floor(p.x) - 1.0f, std::floor(p.y) - 1.0f}, {3.0f, 3.0f}};
                    canvas.draw_rect(link, UiInk::ASH_DEEP);
                    canvas.draw_rect(link, UiInk::ASH, false);
                }
                continue;
            }
            canvas.draw_line(edge.from, edge.to, UiInk::VOID, 4.0f);
            if (edge.kind == EdgeKind::MARCHED) {
                canvas.draw_line(edge.from, edge.to, UiInk::GOLD, 2.0f);
                continue;
            }
            canvas.draw_line(edge.from, edge.to, UiInk::SAFFRON, 2.0f);
            // Dashes are 3 px long and repeat every 8; the two frames are 4 px apart, half a
            // period, so the dashes seem to run. They stop 5 px short of the end to leave room for
            // the arrowhead. On a 30 px edge frame 0 draws them at 2, 10 and 18, frame 1 at 6 and
            // 14.
            for (float at = _flutter_frame == 0 ? 2.0f : 6.0f; at + 3.0f < len - 5.0f; at += 8.0f)
                canvas.draw_line(edge.from + d * at, edge.from + d * (at + 3.0f), UiInk::GOLD_LIGHT, 2.0f);
            if (len > 0.0f) {
                // The arrowhead reaches 2 px past the end, is 6 px long and 7 px wide. For an edge
                // running right to (50, 20) the tip is (52, 20) and the back corners are (46,
                // 23.5) and (46, 16.5).
                const Vector2 tip = edge.to + d * 2.0f;
                const Vector2 base = tip - d * 6.0f;
                const Vector2 across{-d.y * 3.5f, d.x * 3.5f};
                canvas.draw_triangle(tip, base + across, base - across, UiInk::GOLD_LIGHT);
            }
        }
    }));

    for (const std::string& id : CampaignData::node_ids()) {
        NodeView view;
        view.id = id;
        view.mark = sprite(_world, "Mark");
        view.seal = _world->make_child<engine::Sprite2D>("Seal");
        view.seal->set_centered(true);
        // Stays hidden until refresh_marks finds a rank for the node.
        view.seal->hide();
        _views.push_back(view);
    }
    _farr = _world->make_child<engine::Sprite2D>("FarrRing");
    _farr->hide();
    _brackets = _world->make_child<engine::Sprite2D>("CursorBrackets");
    _brackets->hide();
    _label_layer = _world->make_child<engine::Node2D>("Labels");
    // A second pass, because the label layer is made after the marks and rings. It goes by
    // reference: the label pointer must land in the stored view and not in a copy.
    for (NodeView& view : _views) {
        view.label = UiText::label(_label_layer, UiI18n::SIZE_BODY, UiInk::PARCHMENT, true);
        view.label->set_name("City");
    }
    build_chrome();
    _card = add_child(std::make_unique<RouteCard>());
    _card->back_pressed.connect(this, [this] { _on_route_back(); });
    _card->embark_pressed.connect(this, [this] { _on_embark_pressed(); });
}

// Makes the plates and buttons but gives them no place or size; relayout does that, and it relies
// on the order in which children are added here.
void CampaignMap::build_chrome() {
    auto button = [this](const char* name) {
        auto* b = make_child<engine::Panel>(name);
        b->set_style(InterludeInk::button(false));
        return b;
    };
    _purse = make_child<engine::Panel>("Purse");
    _purse->set_style(InterludeInk::card(false));
    _purse->set_mouse_filter(engine::MouseFilter::IGNORE);
    _purse_coin = picture(_purse, "Coin", MapIcons::daric_coin());
    _purse_darics = UiText::label(_purse, UiI18n::SIZE_BODY, UiInk::GOLD);
    _purse_darics->set_name("Darics");
    _purse_page = picture(_purse, "Page", MapIcons::page_glyph());
    _purse_pages = UiText::label(_purse, UiI18n::SIZE_BODY, UiInk::PARCHMENT);
    _purse_pages->set_name("Pages");

    _language = button("Language");
    _language_text = UiText::label(_language, UiI18n::SIZE_BODY, UiInk::GOLD_LIGHT, true);
    UiText::raw(_language_text, LANGUAGE_LABEL);
    _language->pressed.connect(this, [this](const engine::PointerPress& p) {
        if (is_primary(p)) switch_language();
    });
    _gear = button("Gear");
    picture(_gear, "Glyph", MapIcons::gear_glyph())->set_position({3.0f, 3.0f});
    _gear->pressed.connect(this, [this](const engine::PointerPress& p) {
        if (is_primary(p)) open_options();
    });
    _zoom_in = button("ZoomIn");
    _zoom_out = button("ZoomOut");
    for (auto [panel, text, direction] : {std::tuple{_zoom_in, "+", 1}, std::tuple{_zoom_out, "-", -1}}) {
        // This label has to be the button's first child, since relayout takes children().front()
        // to centre it. It is a display label, so it is refaced along with the others after a
        // change of locale.
        engine::Label* label = UiText::label(panel, UiI18n::SIZE_DISPLAY, UiInk::GOLD_LIGHT, true, true);
        UiText::raw(label, text);
        // Copied to a plain variable because a lambda cannot capture a structured binding before
        // C++20.
        const int d = direction;
        panel->pressed.connect(this, [this, d](const engine::PointerPress& p) {
            if (is_primary(p)) zoom_by_step(d);
        });
    }

    _legend = make_child<engine::Panel>("Legend");
    _legend->set_style(InterludeInk::card(false));
    _legend->set_mouse_filter(engine::MouseFilter::IGNORE);
    // The legend keeps no pointers to its parts. relayout walks its children and sets them in a
    // row in the order they are added here: mark, text, mark, text.
    picture(_legend, "OpenMark", MapIcons::node_available(3, 0));
    UiText::key(UiText::label(_legend, UiI18n::SIZE_BODY, UiInk::GOLD), "UI_ROUTE_OPEN");
    picture(_legend, "SealedMark", MapIcons::node_locked(3));
    UiText::key(UiText::label(_legend, UiI18n::SIZE_BODY, UiInk::ASH_LIGHT), "UI_ROUTE_SEALED");

    _ribbon = make_child<engine::Panel>("Ribbon");
    _ribbon->set_style(InterludeInk::card(true));
    _ribbon->set_mouse_filter(engine::MouseFilter::IGNORE);
    // A first picture only; fill_ribbon swaps it for one that matches the state of the node under
    // the cursor.
    _ribbon_icon = picture(_ribbon, "Icon", MapIcons::node_locked(4));
    _ribbon_name = UiText::label(_ribbon, UiI18n::SIZE_BODY, UiInk::GOLD_LIGHT, true);
    _ribbon_name->set_name("Name");
    _ribbon_hint = UiText::label(_ribbon, UiI18n::SIZE_BODY, UiInk::GOLD);
    _ribbon_hint->set_name("Hint");
}

void CampaignMap::switch_language() {
    UiI18n::set_locale(UiI18n::next_locale());
    // City names are raw text and do not follow the locale as keyed labels do, so they are set
    // again by hand. Their widths change with that, hence the new placing right after.
    for (NodeView& view : _views) UiText::raw(view.label, CampaignData::city_name(view.id));
    place_labels();
    // The ribbon's name line is raw text: filled again at once in the new language.
    if (_ribbon->is_visible() && !cursor_ids().empty())
        fill_ribbon(cursor_node());
    else
        relayout();
}

void CampaignMap::set_mark(NodeView& view, float lift) {
    // The same test on `lift` as in mark_image, so the anchor below belongs to the picture that is
    // really shown: during a hoist both treat the node as cleared.
    const std::string state =
        lift >= 0.0f ? std::string(CampaignData::VS_CLEARED) : CampaignData::visual_state(view.id);
    const int r = MapGeometry::radius_of(view.id);
    set_image(view.mark, mark_image(view.id, _flutter_frame, lift));
    const Vector2 anchor = MapIcons::mark_anchor(state, CampaignData::node_type(view.id), r);
    const Vector2 at = MapGeometry::world_position(view.id) - anchor;
    // The shake is added after rounding, so its offset stays exact. A corner at x = 94.4 rounds to
    // 94, and a shake of -2 puts it at 92.
    view.mark->set_position({std::round(at.x) + view.shake, std::round(at.y)});
}

// Brings marks, names, tints and seals in line with the save. The names may change width, so
// place_labels has to run afterwards.
void CampaignMap::refresh_marks() {
    SaveService* save = SaveService::instance();
    for (NodeView& view : _views) {
        set_mark(view);
        const std::string state = CampaignData::visual_state(view.id);
        engine::Color tint = UiInk::ASH_LIGHT;
        if (state == CampaignData::VS_CLEARED)
            tint = UiInk::GOLD_LIGHT;
        else if (state == CampaignData::VS_AVAILABLE)
            tint = UiInk::PARCHMENT;
        UiText::raw(view.label, CampaignData::city_name(view.id));
        UiText::tint(view.label, tint);
        std::string rank;
        if (save && state == CampaignData::VS_CLEARED) {
            const engine::JsonValue record = save->node_state(view.id);
            // The record is tested step by step before it is read. A node without a string under
            // "best_rank" keeps an empty rank, and its seal is hidden below.
            if (record.is_object() && record.contains("best_rank") && record["best_rank"].is_string())
                rank = record["best_rank"].get<std::string>();
        }
        view.seal->set_visible(!rank.empty());
        if (!rank.empty()) {
            set_image(view.seal, UiIcons::rank_seal(rank, 5));
            const float r = float(MapGeometry::radius_of(view.id));
            // The seal is centred on its position, so it sits over the mark's lower right corner,
            // one radius right and one down.
            view.seal->set_position(MapGeometry::world_position(view.id) + Vector2{r, r});
        }
    }
}

engine::Rect2 CampaignMap::mark_box(const std::string& node_id) const {
    return _camera.screen_of(MapGeometry::mark_box(node_id));
}

// Works in world px throughout, because the labels are children of the world layer and move and
// scale with it.
void CampaignMap::place_labels() {
    std::vector<MapGeometry::Label> labels;
    for (const NodeView& view : _views)
        labels.push_back({view.id, {UiText::width(view.label), UiText::text_height(view.label)}});
    // The chrome over the world, in world px at the view of the moment: no label hides under it.
    std::vector<engine::Rect2> chrome;
    // A plate covers other parts of the world at each pan and zoom, so its screen rectangle is
    // converted with the camera as it stands now. Hidden plates take no room.
    for (const engine::Panel* plate : {_purse, _legend, _ribbon, _language, _gear, _zoom_in, _zoom_out})
        if (plate && plate->is_visible()) chrome.push_back(_camera.world_of({plate->position(), plate->size()}));
    // And the edges of the screen.
    const engine::Rect2 visible = _camera.world_of({Vector2{}, view_size()});
    const std::vector<engine::Rect2> boxes = MapGeometry::place_labels(labels, chrome, visible);
    // Labels went in by the order of _views and the boxes are read back by the same index, so the
    // two lists must stay in step.
    for (size_t i = 0; i < _views.size(); ++i) {
        _views[i].label->set_position({std::round(boxes[i].position.x), std::round(boxes[i].position.y)});
        _views[i].label->set_size(labels[i].size);
    }
    // Pan and zoom are packed into one rectangle, so view_moved can tell with a single comparison
    // whether this placing still holds.
    _labels_view = {_camera.pan(), Vector2{_camera.zoom(), _camera.zoom()}};
}

// Builds the city name followed by details, each set off by SEPARATOR. An open node reads "City ·
// Province · beat / beat"; a locked one swaps the province for what it opens from.
std::string CampaignMap::ribbon_line(const std::string& id) {
    const std::string city = CampaignData::city_name(id);
    std::string detail = CampaignData::province_name(id);
    // A province that bears its city's name would only say it twice. With no beats either, the
    // line is the city alone.
    if (detail == city) detail.clear();
    if (CampaignData::visual_state(id) == CampaignData::VS_LOCKED) {
        std::string names;
        for (const std::string& parent : CampaignData::parents_of(id)) {
            // Only parents still to be cleared are named. With parents B cleared and C and D not,
            // the template is filled with "C / D"; when none is left, the province stays as the
            // detail.
            if (CampaignData::save_state(parent) == CampaignData::VS_CLEARED) continue;
            if (!names.empty()) names += " / ";
            names += CampaignData::city_name(parent);
        }
        if (!names.empty()) detail = engine::fill_template(UiKit::tr("UI_MAP_OPENS_FROM"), {names});
    } else {
        std::string beats;
        for (const std::string& beat : CampaignData::beats(id)) {
            if (!beats.empty()) beats += " / ";
            // The key is put together from the beat's name in upper case: a beat "ambush" would
            // look up UI_ROUTE_BEAT_AMBUSH.
            beats += UiKit::tr("UI_ROUTE_BEAT_" + UiKit::upper(beat));
        }
        if (!beats.empty()) detail = detail.empty() ? beats : detail + SEPARATOR + beats;
    }
    return detail.empty() ? city : city + SEPARATOR + detail;
}

void CampaignMap::fill_ribbon(const std::string& id) {
    if (id.empty()) return;
    UiText::raw(_ribbon_name, ribbon_line(id));
    const std::string state = CampaignData::visual_state(id);
    if (state == CampaignData::VS_CLEARED)
        UiKit::set_picture(_ribbon_icon, MapIcons::node_cleared(4, 1.0f));
    else if (state == CampaignData::VS_AVAILABLE)
        UiKit::set_picture(_ribbon_icon, MapIcons::node_available(4, 0));
    else
        UiKit::set_picture(_ribbon_icon, MapIcons::node_locked(4));
    // The order matters: a node that cannot be selected reads as sealed even if it has no level,
    // and only a selectable one without a level reads as coming soon.
    if (!_gestures.is_selectable(id)) {
        UiText::key(_ribbon_hint, "UI_ROUTE_SEALED");
        UiText::tint(_ribbon_hint, UiInk::ASH_LIGHT);
    } else if (!CampaignData::has_level(id)) {
        UiText::key(_ribbon_hint, "UI_ROUTE_COMING_SOON");
        UiText::tint(_ribbon_hint, UiInk::ASH_LIGHT);
    } else {
        UiText::key(_ribbon_hint, TouchEnv::available() ? "UI_MAP_TAP" : "UI_MAP_INSPECT");
        UiText::tint(_ribbon_hint, UiInk::GOLD);
    }
    // Name, icon and hint may all have new widths, so the ribbon has to be laid out again.
    relayout();
}

void CampaignMap::fill_purse() {
    SaveService* save = SaveService::instance();
    const int64_t balance = save ? save->daric_balance() : 0;
    const int64_t pages = save ? save->pages() : 0;
    // An override of 0 or more is the running count of start_count_up and hides the real balance;
    // -1 gives the balance back. Without a save service both numbers are 0.
    UiText::raw(_purse_darics, std::to_string(_purse_override >= 0 ? _purse_override : balance));
    UiText::raw(_purse_pages, std::to_string(pages));
}

// Places each plate from the present screen size, text widths and reading direction. Later plates
// are set from the rectangles of earlier ones, so the order of the steps counts.
void CampaignMap::relayout() {
    if (!_backdrop) return;
    const Vector2 screen = UiLayout::size(_backdrop);
    const bool rtl = UiI18n::is_rtl();
    _backdrop->set_rect({{0.0f, 0.0f}, screen});
    // The height shared by the purse, the legend and the language button, at least 20 px so that
    // it is no lower than the square buttons.
    const float body = float(std::max(20, UiInk::band(float(UiI18n::SIZE_BODY))));

    // A row of parts inside a plate from its start edge; run from the right in Persian.
    auto lay_row = [rtl](engine::Panel* plate, const std::vector<engine::Control*>& parts, float height) {
        // The margin is 5 px at both ends: the last part's gap of 3 plus the 2 added below make up
        // the far one. Parts 10 and 20 px wide give 5 + 13 + 23 + 2 = 43.
        float width = 5.0f;
        for (engine::Control* part : parts) width += part->size().x + 3.0f;
        width += 2.0f;
        plate->set_size({width, height});
        float at = 5.0f;
        for (engine::Control* part : parts) {
            const float w = part->size().x;
            // In the 43 px example the parts start at 5 and 18 from left to right. In Persian the
            // first goes to 43 - 5 - 10 = 28 and the second to 43 - 18 - 20 = 5.
            part->set_position({rtl ? width - at - w : at, std::round((height - part->size().y) / 2.0f)});
            at += w + 3.0f;
        }
    };
    // Fills in the numbers before they are measured, since a longer balance makes a wider plate.
    fill_purse();
    for (engine::Label* l : {_purse_darics, _purse_pages}) l->set_size({UiText::width(l), UiText::text_height(l)});
    lay_row(_purse, {_purse_coin, _purse_darics, _purse_page, _purse_pages}, body);
    _purse->set_position({4.0f, 4.0f});

    // Leaves 5 px on each side of the text. The gear is placed from this button's left edge, so it
    // moves when the language's name changes width.
    const float lang_w = UiText::width(_language_text) + 10.0f;
    _language->set_rect({{screen.x - 3.0f - lang_w, 3.0f}, {lang_w, body}});
    UiText::fit_centered(_language_text, _language->size());
    _gear->set_rect(
        {{_language->position().x - 4.0f - 20.0f, 3.0f + std::round((body - 20.0f) / 2.0f)}, {20.0f, 20.0f}});
    _zoom_out->set_rect({{screen.x - 4.0f - 20.0f, screen.y - 4.0f - 20.0f}, {20.0f, 20.0f}});
    _zoom_in->set_rect({{_zoom_out->position().x - 4.0f - 20.0f, _zoom_out->position().y}, {20.0f, 20.0f}});
    for (engine::Panel* z : {_zoom_in, _zoom_out})
        if (auto* label = dynamic_cast<engine::Label*>(z->children().front())) UiText::fit_centered(label, z->size());

    std::vector<engine::Control*> legend_parts;
    for (engine::Node* child : _legend->children()) {
        if (auto* c = dynamic_cast<engine::Control*>(child)) {
            // The keyed texts may have changed with the locale since the last layout, so each
            // label is measured again before the row is set.
            if (auto* l = dynamic_cast<engine::Label*>(c)) l->set_size({UiText::width(l), UiText::text_height(l)});
            legend_parts.push_back(c);
        }
    }
    lay_row(_legend, legend_parts, body);
    // Stands 4 px below the purse, whose size must be set by now.
    _legend->set_position({4.0f, _purse->position().y + _purse->size().y + 4.0f});

    // The ribbon ends 48 px from the right, where the "+" button begins.
    _ribbon->set_rect({{4.0f, screen.y - 30.0f}, {screen.x - 52.0f, 26.0f}});
    const float rw = _ribbon->size().x;
    const float hint_w = UiText::width(_ribbon_hint);
    const float icon_w = _ribbon_icon->size().x;
    // The 26 px are a margin of 7 at each end, 5 between icon and name, and 7 between name and
    // hint. With a ribbon of 300, an icon of 10 and a hint of 60 the name may take 204: it runs
    // from 22 to 226 and the hint starts at 233. The max keeps a very narrow ribbon from asking
    // for a negative width.
    UiText::fit_width(_ribbon_name, std::max(0.0f, rw - icon_w - hint_w - 26.0f));
    const float name_w = _ribbon_name->size().x;
    _ribbon_hint->set_size({hint_w, 24.0f});
    // fit_width leaves the height alone, so name and hint both get 24 px here and their texts
    // share one middle line.
    _ribbon_name->set_size({name_w, 24.0f});
    const float icon_y = std::round((26.0f - _ribbon_icon->size().y) / 2.0f);
    // The Persian ribbon is the mirror image: icon at the right edge, name to its left, hint at
    // the left edge.
    if (rtl) {
        _ribbon_icon->set_position({rw - 7.0f - icon_w, icon_y});
        _ribbon_name->set_position({rw - 7.0f - icon_w - 5.0f - name_w, 1.0f});
        _ribbon_hint->set_position({7.0f, 1.0f});
    } else {
        _ribbon_icon->set_position({7.0f, icon_y});
        _ribbon_name->set_position({7.0f + icon_w + 5.0f, 1.0f});
        _ribbon_hint->set_position({rw - 7.0f - hint_w, 1.0f});
    }
    // A new screen size can leave the old pan out of bounds.
    _camera.clamp(view_size());
    _labels_view = {};  // the chrome has moved: the labels make way again
    view_moved();
}

void CampaignMap::start_count_up() {
    const int64_t payout = InterludeContext::payout_darics;
    // Cleared before the early return below, so a payout is counted at most once even when nothing
    // can be shown for it.
    InterludeContext::clear_payout();
    SaveService* save = SaveService::instance();
    if (payout <= 0 || !save) return;
    const int64_t balance = save->daric_balance();
    // The balance already holds the payout, so the count starts below it: a balance of 250 with a
    // payout of 40 runs from 210 to 250. A payout larger than the balance starts from 0.
    const int64_t start = std::max<int64_t>(0, balance - payout);
    _purse_override = start;
    // Shows the starting number at once; otherwise the full balance would stand there during the
    // wait and then drop.
    fill_purse();
    engine::Tween* count = create_tween();
    count->tween_interval(PURSE_WAIT);
    count->tween_method<double>(
        [this](double v) {
            _purse_override = static_cast<int64_t>(v);
            fill_purse();
        },
        double(start), double(balance), PURSE_COUNT_TIME);
    count->tween_callback([this] {
        // Ends the override, so the purse follows the save again, and lays the plate out for the
        // final number, which may have more digits.
        _purse_override = -1;
        relayout();
    });
}

void CampaignMap::hoist_pennant() {
    const std::string id = InterludeContext::pending_pennant_id;
    // The id is taken out of the context right away, so the hoist plays once and not on each
    // return to the map.
    InterludeContext::pending_pennant_id.clear();
    NodeView* view = view_of(id);
    // Boss marks take no lift, so there is nothing to hoist on them.
    if (id.empty() || !view || CampaignData::node_type(id) == CampaignData::TYPE_BOSS) return;
    // Lowers the pennant now, as the first step of the tween comes only after its interval.
    set_mark(*view, 0.0f);
    engine::Tween* hoist = create_tween();
    // Eight equal steps lift it by 0.125 each, and the last one ends at exactly 1, the picture of
    // a cleared node at rest.
    for (int i = 1; i <= 8; ++i) {
        hoist->tween_interval(PENNANT_HOIST_TIME / 8.0);
        const float lift = float(i) / 8.0f;
        hoist->tween_callback([this, id, lift] {
            if (NodeView* v = view_of(id)) set_mark(*v, lift);
        });
    }
}

void CampaignMap::_process(double delta) {
    if (!_world) return;
    // A phase from 0 up to but not including 1 that keeps its remainder on wrapping: 0.9 plus 0.25
    // gives 0.15, so a long frame does not upset the rhythm.
    _pulse = std::fmod(_pulse + delta / PULSE_PERIOD, 1.0);
    SaveService* save = SaveService::instance();
    const std::string current = save ? save->current_node() : std::string();
    // Without a save service the id is empty, no view is found and the ring is hidden.
    if (view_of(current)) {
        set_image(_farr, MapIcons::farr_ring(float(MapGeometry::radius_of(current)), float(_pulse)));
        _farr->set_position(MapGeometry::world_position(current));
        _farr->show();
    } else {
        _farr->hide();
    }
    // cursor_node is asked only when there are nodes to point at. An open card hides the brackets.
    if (!cursor_ids().empty() && !_card->is_open()) {
        const std::string node = cursor_node();
        set_image(_brackets, MapIcons::cursor_brackets(float(MapGeometry::radius_of(node)), float(_pulse)));
        _brackets->set_position(MapGeometry::world_position(node));
        _brackets->show();
    } else {
        _brackets->hide();
    }
    _flutter_clock += delta;
    if (_flutter_clock >= FLUTTER_PERIOD) {
        // Set to 0 rather than reduced by the period, so a long pause causes one flip and not a
        // burst of them.
        _flutter_clock = 0.0;
        _flutter_frame = 1 - _flutter_frame;
        // Leaving the other marks alone also protects a running hoist: the node being hoisted is
        // drawn as cleared, and a plain set_mark on it would put its pennant up at once.
        for (const std::string& id : CampaignData::node_ids())
            if (NodeView* view = view_of(id); view && CampaignData::visual_state(id) == CampaignData::VS_AVAILABLE)
                set_mark(*view);
        // Both painters read _flutter_frame, so both have to be painted again after the flip.
        _frontier_layer->queue_redraw();
        _edge_layer->queue_redraw();
    }
    // step reports whether the camera moved; a resting camera causes no work on the layers or
    // labels.
    if (_camera.step(delta, view_size())) view_moved();
}

Vector2 CampaignMap::view_size() const { return UiLayout::size(_backdrop); }

// Copies the camera's pan and zoom to the world layer. Code that changes the camera has to call
// this, or the picture and the hit tests would disagree. relayout empties _labels_view first to
// force a new placing even though the camera may not have moved.
void CampaignMap::view_moved() {
    if (!_world) return;
    _world->set_position(_camera.pan());
    _world->set_scale({_camera.zoom(), _camera.zoom()});
    // The chrome stands over other places of the world now: the labels make way again.
    if (_labels_view != engine::Rect2{_camera.pan(), Vector2{_camera.zoom(), _camera.zoom()}} && !_views.empty())
        place_labels();
}

void CampaignMap::_center_on_current() {
    SaveService* save = SaveService::instance();
    const std::string current = save ? save->current_node() : std::string();
    if (view_of(current))
        _camera.look_at(MapGeometry::world_position(current), view_size());
    else
        _camera.clamp(view_size());
    view_moved();
}

void CampaignMap::shake(const std::string& id) {
    // 2 px left, 2 px right of its place, and back, 0.05 s each.
    engine::Tween* shake = create_tween();
    auto offset = [this, id](float x) {
        if (NodeView* v = view_of(id)) {
            // Kept in the view and not written to the sprite, so a flutter redraw in the middle of
            // the shake keeps the offset.
            v->shake = x;
            set_mark(*v);
        }
    };
    shake->tween_method<float>(offset, 0.0f, -2.0f, SHAKE_STEP);
    shake->tween_method<float>(offset, -2.0f, 2.0f, SHAKE_STEP);
    shake->tween_method<float>(offset, 2.0f, 0.0f, SHAKE_STEP);
}

// Remembers the node for _on_embark_pressed and hands the card the node's place across the screen.
// Hidden here, the ribbon and legend no longer count as chrome when labels are next placed.
void CampaignMap::open_card(const std::string& id) {
    _selected = id;
    _ribbon->hide();
    _legend->hide();
    _card->open(id, screen_of(id).x);
}

void CampaignMap::_on_route_back() {
    _card->close();
    _ribbon->show();
    _legend->show();
    // The cursor may have moved since the ribbon was hidden. The refill also lays out the plates
    // that have just come back, which makes the labels give way to them again.
    fill_ribbon(cursor_node());
}

void CampaignMap::_on_embark_pressed() {
    const std::string node = _selected;
    const std::string level = CampaignData::level_id(node);
    if (node.empty() || level.empty()) return;  // the card offers no Embark for these
    if (SaveService* save = SaveService::instance()) {
        save->set_current_node(node);
        const std::vector<std::string> parents = CampaignData::parents_of(node);
        // For a leg of a fork, the choice is stored under the node's first parent; a node without
        // parents stores none.
        if (!CampaignData::fork_leg(node).empty() && !parents.empty()) save->set_route_choice(parents.front(), node);
    }
    // Set before the change of scene, so it is in place when the next one starts.
    InterludeContext::embark_node_id = node;
    tree()->change_scene(MUSTER_SCENE);
}

void CampaignMap::go_to_title() { tree()->change_scene(TITLE_SCENE); }

// Takes a point in screen px. Purse, legend and ribbon are left out: they ignore the pointer, so a
// press on them belongs to the map beneath.
bool CampaignMap::over_button(Vector2 point) const {
    for (const engine::Panel* b : {_language, _gear, _zoom_in, _zoom_out})
        if (b && b->is_visible() && b->rect().has_point(point)) return true;
    return false;
}

void CampaignMap::open_options() {
    if (options_open()) return;
    // The plate is made once and then only shown and hidden, so its signals are connected a single
    // time.
    if (!_options) {
        // Built on first use with the options as they stand; the plate stores every change.
        _options_layer = make_child<engine::CanvasLayer>("Options");
        _options_layer->set_layer(OPTIONS_LAYER);
        auto* plate = _options_layer->add_child(std::make_unique<OptionsPlate>());
        // The extra row is added before finish, which closes the building of the plate.
        plate->add_action(OPTIONS_TITLE, "UI_QUIT_TITLE");
        plate->finish();
        plate->chosen.connect(this, [this](const std::string& id) {
            if (id == OptionsPlate::BACK)
                close_options();
            else if (id == OPTIONS_TITLE)
                go_to_title();
        });
        _options = plate;
    }
    _options->focus_first();
    _options->show();
}

void CampaignMap::close_options() {
    if (_options) _options->hide();
}

// False before the first opening, when there is no plate yet.
bool CampaignMap::options_open() const { return _options && _options->is_visible(); }

// Offers the event to one layer at a time: open options take it first, then an open card, then the
// gestures. Each of the first two returns in the end, so the map neither pans nor moves its cursor
// beneath them.
void CampaignMap::_input(engine::InputEvent& event) {
    if (event.is_handled() || !_card) return;
    if (options_open()) {
        // The options take the keys; cancel steps back to the map; presses reach the rows.
        const engine::InputMap& map = engine::Input::of(*tree()).map();
        if (map.is_event_action_pressed(event, "ui_cancel"))
            close_options();
        else
            _options->handle_input(event);
        // Everything but mouse buttons and touches is marked handled, so keys do not go on to
        // other nodes while the options are open.
        if (!dynamic_cast<engine::InputEventMouseButton*>(&event) && !dynamic_cast<engine::InputEventTouch*>(&event))
            event.set_handled();
        return;
    }
    if (_card->is_open()) {
        if (_card->handle_input(event)) {
            event.set_handled();
            return;
        }
        Vector2 point;
        bool press = false;
        if (auto* mb = dynamic_cast<engine::InputEventMouseButton*>(&event)) {
            // Releases and other buttons leave `press` false, so they cannot close the card.
            press = mb->pressed && mb->button == engine::MouseButton::LEFT;
            point = mb->position;
        } else if (auto* t = dynamic_cast<engine::InputEventTouch*>(&event)) {
            press = t->pressed;
            point = t->position;
        }
        // A press outside the plate closes the card; on a selectable node it opens that one's.
        if (press && !_card->covers(point)) {
            // Closes before the hit test, so a press on empty ground ends with the ribbon and
            // legend back. On a selectable node open_card hides them again.
            _on_route_back();
            const std::string id = _gestures.hit_test(point, _camera);
            if (_gestures.is_selectable(id)) {
                _gestures.select(id, *this);
                open_card(id);
            }
            // The press is used up by closing the card and must not act on something else as well.
            event.set_handled();
        }
        // A press on the plate that the card did not take also ends here, without reaching the
        // gestures.
        return;
    }
    // The pointer goes first; an event it takes is not offered to the key handling.
    if (_gestures.handle_pointer(event, *this)) return;
    _gestures.handle_keys(event, engine::Input::of(*tree()).map(), *this);
}
