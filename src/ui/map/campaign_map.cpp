#include "src/ui/map/campaign_map.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <tuple>

#include "engine/core/log.hpp"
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
#include "engine/text/translation_server.hpp"
#include "engine/ui/color_rect.hpp"
#include "engine/ui/panel.hpp"
#include "engine/ui/texture_rect.hpp"
#include "services/save_service.hpp"
#include "src/campaign/campaign_data.hpp"
#include "src/campaign/interlude_context.hpp"
#include "src/lib/touch_env.hpp"
#include "src/ui/lib/interlude_ink.hpp"
#include "src/ui/lib/options_plate.hpp"
#include "src/ui/lib/ui_i18n.hpp"
#include "src/ui/lib/ui_icons.hpp"
#include "src/ui/lib/ui_layout.hpp"
#include "src/ui/lib/ui_qa.hpp"
#include "src/ui/lib/ui_settings.hpp"
#include "src/ui/lib/ui_text.hpp"
#include "src/ui/map/map_background.hpp"
#include "src/ui/map/map_icons.hpp"
#include "src/ui/map/map_qa.hpp"
#include "src/ui/map/route_card.hpp"

using engine::Vector2;

namespace {

std::string tr(std::string_view key) { return engine::TranslationServer::instance().translate(key); }

std::string upper(std::string text) {
    for (char& ch : text) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return text;
}

// Two spaces, a middle dot, two spaces.
const std::string SEPARATOR = "  \u00B7  ";

// A world layer painted by a function (the frontier and the edges).
class MapPainter : public engine::Node2D {
public:
    MapPainter(std::string name, std::function<void(engine::Canvas&)> paint)
        : engine::Node2D(std::move(name)), _paint(std::move(paint)) {}
    void _draw(engine::Canvas& canvas) override { _paint(canvas); }

private:
    std::function<void(engine::Canvas&)> _paint;
};

engine::Sprite2D* sprite(engine::Node* parent, const char* name) {
    auto* s = parent->make_child<engine::Sprite2D>(name);
    s->set_centered(false);
    return s;
}

void set_image(engine::Sprite2D* s, engine::Image image) { s->set_texture(UiInk::texture(std::move(image))); }

engine::TextureRect* picture(engine::Node* parent, const char* name, engine::Image image) {
    auto* rect = parent->make_child<engine::TextureRect>(name);
    const Vector2 size{float(image.width()), float(image.height())};
    rect->set_texture(UiInk::texture(std::move(image)));
    rect->set_stretch_mode(engine::StretchMode::KEEP);
    rect->set_size(size);
    rect->set_mouse_filter(engine::MouseFilter::IGNORE);
    return rect;
}

void set_picture(engine::TextureRect* rect, engine::Image image) {
    rect->set_size({float(image.width()), float(image.height())});
    rect->set_texture(UiInk::texture(std::move(image)));
}

float length(Vector2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }
float dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }

bool contains(const std::vector<std::string>& ids, const std::string& id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// A lift of 0 .. 1 asks for the cleared mark with its pennant that far up (the hoist).
engine::Image mark_image(const std::string& id, int frame, float lift) {
    const std::string type = CampaignData::node_type(id);
    const std::string state = CampaignData::visual_state(id);
    const int r = CampaignMap::radius_of(id);
    if (type == CampaignData::TYPE_BOSS) return MapIcons::node_boss(r, state);
    if (lift >= 0.0f || state == CampaignData::VS_CLEARED) return MapIcons::node_cleared(r, lift >= 0.0f ? lift : 1.0f);
    if (state == CampaignData::VS_AVAILABLE)
        return type == CampaignData::TYPE_OPTIONAL ? MapIcons::node_optional(r, frame) : MapIcons::node_available(r, frame);
    return MapIcons::node_locked(r);
}

bool is_primary(const engine::PointerPress& p) {
    return p.touch || p.button == static_cast<int>(engine::MouseButton::LEFT);
}

}  // namespace

void CampaignMap::register_scenes() {
    engine::SceneRegistry::register_scene(SCENE, [](const std::string&) { return std::make_unique<CampaignMap>(); });
}

Vector2 CampaignMap::world_position(const std::string& id) {
    const Vector2 pos = CampaignData::node_pos(id);
    const Vector2 span = WORLD_SIZE - WORLD_MARGIN * 2.0f;
    return {WORLD_MARGIN.x + span.x * pos.x, WORLD_MARGIN.y + span.y * pos.y};
}

int CampaignMap::radius_of(const std::string& id) {
    const std::string type = CampaignData::node_type(id);
    if (type == CampaignData::TYPE_BOSS) return MapIcons::BOSS_R;
    if (type == CampaignData::TYPE_OPTIONAL) return MapIcons::OPT_R;
    return MapIcons::NODE_R;
}

std::vector<CampaignMap::Edge> CampaignMap::edges() {
    std::vector<Edge> out;
    for (const std::string& parent : CampaignData::node_ids()) {
        const bool parent_cleared = CampaignData::visual_state(parent) == CampaignData::VS_CLEARED;
        for (const std::string& child : CampaignData::children_of(parent)) {
            Edge edge;
            edge.parent = parent;
            edge.child = child;
            const std::string child_state = CampaignData::visual_state(child);
            if (parent_cleared && child_state == CampaignData::VS_CLEARED) edge.kind = EdgeKind::MARCHED;
            else if (child_state == CampaignData::VS_AVAILABLE && (parent_cleared || CampaignData::is_current(parent)))
                edge.kind = EdgeKind::OPEN;
            const Vector2 a = world_position(parent), b = world_position(child);
            const float len = length(b - a);
            const Vector2 d = len > 0.0f ? (b - a) / len : Vector2{};
            edge.from = a + d * float(radius_of(parent) + 3);
            edge.to = b - d * float(radius_of(child) + 4);
            out.push_back(edge);
        }
    }
    return out;
}

float CampaignMap::frontier_x() {
    bool any_cleared = false, any_available = false;
    float leftmost_cleared = std::numeric_limits<float>::max();
    float rightmost_available = std::numeric_limits<float>::lowest();
    for (const std::string& id : CampaignData::node_ids()) {
        const std::string state = CampaignData::visual_state(id);
        const float wx = world_position(id).x;
        if (state == CampaignData::VS_CLEARED) {
            any_cleared = true;
            leftmost_cleared = std::min(leftmost_cleared, wx);
        } else if (state == CampaignData::VS_AVAILABLE) {
            any_available = true;
            rightmost_available = std::max(rightmost_available, wx);
        }
    }
    float x = WORLD_SIZE.x / 2.0f + 12.0f;
    if (any_cleared) x = leftmost_cleared - 10.0f;
    else if (any_available) x = rightmost_available + 12.0f;
    return std::clamp(x, 8.0f, WORLD_SIZE.x - 8.0f);
}

std::string CampaignMap::next_in_direction(const std::vector<std::string>& ids, const std::string& from,
                                           Vector2 direction) {
    const Vector2 origin = world_position(from);
    const Vector2 across{-direction.y, direction.x};
    std::string best;
    float best_score = std::numeric_limits<float>::max();
    for (const std::string& id : ids) {
        if (id == from) continue;
        const Vector2 offset = world_position(id) - origin;
        if (dot(offset, direction) <= 1.0f) continue;
        const float score = 2.2f * std::fabs(dot(offset, across)) + 0.35f * length(offset);
        if (score < best_score) {  // on equal scores the earlier node keeps it
            best_score = score;
            best = id;
        }
    }
    return best;
}

CampaignMap::CampaignMap() : engine::CanvasLayer("CampaignMap") {}

std::string CampaignMap::cursor_node() const {
    if (_cursor_ids.empty()) return {};
    return _cursor_ids[static_cast<size_t>(std::clamp(_cursor, 0, int(_cursor_ids.size()) - 1))];
}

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
    UiQa::mute_joypad();
    CampaignData::load_graph();
    CampaignData::ensure_roots_open();
    if (const std::string node = MapQa::clear_test_node(); !node.empty()) {
        MapQa::run_clear_test(node);
        tree()->quit(0);
        return;
    }
    if (MapQa::wants_dump()) {
        MapQa::dump_campaign();
        tree()->quit(0);
        return;
    }
    const bool qa_map = MapQa::wants_map();
    if (qa_map) MapQa::seed_save();

    build();
    refresh_marks();
    place_labels();
    _cursor_ids = CampaignData::selectable_ids();
    _cursor = 0;
    if (SaveService* save = SaveService::instance()) {
        const auto at = std::find(_cursor_ids.begin(), _cursor_ids.end(), save->current_node());
        if (at != _cursor_ids.end()) _cursor = int(at - _cursor_ids.begin());
    }
    for (size_t i = 0; i < _cursor_ids.size(); ++i) {
        if (CampaignData::visual_state(_cursor_ids[i]) == CampaignData::VS_AVAILABLE) {
            _cursor = int(i);
            break;
        }
    }
    _center_on_current();
    if (!_cursor_ids.empty()) fill_ribbon(cursor_node());
    hoist_pennant();
    start_count_up();
    UiLayout::follow(_backdrop, [this] { relayout(); }, "campaign_map");
    UiQa::dump_repeatedly("campaign_map", this);
    UiQa::apply_wide(this);
    if (qa_map) {
        engine::Ref<CampaignMap> self(this);
        tree()->create_timer(MapQa::CARD_DELAY, {}, this)->timeout.connect(this, [self] {
            if (CampaignMap* map = self.get()) map->_open_route_card(MapQa::CARD_NODE);
        });
    }
}

void CampaignMap::build() {
    _backdrop = make_child<engine::ColorRect>(UiInk::ENV_PREDAWN);
    _backdrop->set_name("Backdrop");
    _backdrop->set_mouse_filter(engine::MouseFilter::IGNORE);
    UiLayout::pin(_backdrop);
    _world = make_child<engine::Node2D>("World");
    const MapBackground::Plate plate = MapBackground::build({int(WORLD_SIZE.x), int(WORLD_SIZE.y)});
    engine::Sprite2D* plate_sprite = sprite(_world, "Plate");
    plate_sprite->set_texture(plate.texture);
    if (plate.packaged) plate_sprite->set_scale({0.5f, 0.5f});

    _frontier_layer = _world->add_child(std::make_unique<MapPainter>("Frontier", [this](engine::Canvas& canvas) {
        const float fx = frontier_x();
        canvas.draw_rect({{0.0f, 0.0f}, {fx, WORLD_SIZE.y}}, UiInk::ENV_PREDAWN.with_alpha(0.38f));
        static constexpr float JAGS[] = {0, 2, -1, 3, -2, 1, -3, 2, 0, -2, 3, -1};
        std::vector<Vector2> line, shadow;
        for (int i = 0; i * 10 <= int(WORLD_SIZE.y); ++i) {
            const float jag = JAGS[size_t(i + _flutter_frame) % std::size(JAGS)];
            line.push_back({fx + jag, float(i * 10)});
            shadow.push_back({fx + jag + 1.0f, float(i * 10) + 1.0f});
        }
        canvas.draw_polyline(shadow, UiInk::VOID, 2.0f);
        canvas.draw_polyline(line, UiInk::GREEN, 1.0f);
        // Four crab banners stand in the held band, their tails waving with the flutter.
        for (int i = 0; i < 4; ++i) {
            const float bx = std::max(4.0f, fx * (0.15f + 0.2f * float(i))), by = 40.0f + 40.0f * float(i);
            canvas.draw_rect({{bx, by}, {1.0f, 8.0f}}, UiInk::ASH);
            canvas.draw_rect({{bx + 1.0f, by}, {3.0f, 3.0f}}, UiInk::OXBLOOD);
            canvas.draw_rect({{bx + 4.0f, by + float(_flutter_frame)}, {1.0f, 2.0f}}, UiInk::OXBLOOD);
        }
    }));
    _edge_layer = _world->add_child(std::make_unique<MapPainter>("Edges", [this](engine::Canvas& canvas) {
        for (const Edge& edge : edges()) {
            const Vector2 span = edge.to - edge.from;
            const float len = length(span);
            const Vector2 d = len > 0.0f ? span / len : Vector2{};
            if (edge.kind == EdgeKind::CHAINED) {
                canvas.draw_dashed_line(edge.from, edge.to, UiInk::ASH, 1.0f, 3.0f);
                for (float at = 6.0f; at < len - 6.0f; at += 12.0f) {
                    const Vector2 p = edge.from + d * at;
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
            for (float at = _flutter_frame == 0 ? 2.0f : 6.0f; at + 3.0f < len - 5.0f; at += 8.0f)
                canvas.draw_line(edge.from + d * at, edge.from + d * (at + 3.0f), UiInk::GOLD_LIGHT, 2.0f);
            if (len > 0.0f) {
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
        view.seal->hide();
        _views.push_back(view);
    }
    _farr = _world->make_child<engine::Sprite2D>("FarrRing");
    _farr->hide();
    _brackets = _world->make_child<engine::Sprite2D>("CursorBrackets");
    _brackets->hide();
    _label_layer = _world->make_child<engine::Node2D>("Labels");
    for (NodeView& view : _views) {
        view.label = UiText::label(_label_layer, UiI18n::SIZE_BODY, UiInk::PARCHMENT, true);
        view.label->set_name("City");
    }
    build_chrome();
    _card = add_child(std::make_unique<RouteCard>());
    _card->back_pressed.connect(this, [this] { _on_route_back(); });
    _card->embark_pressed.connect(this, [this] { _on_embark_pressed(); });
}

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
    for (auto [panel, text, step] : {std::tuple{_zoom_in, "+", ZOOM_STEP}, std::tuple{_zoom_out, "-", -ZOOM_STEP}}) {
        engine::Label* label = UiText::label(panel, UiI18n::SIZE_DISPLAY, UiInk::GOLD_LIGHT, true, true);
        UiText::raw(label, text);
        const float s = step;
        panel->pressed.connect(this, [this, s](const engine::PointerPress& p) {
            if (is_primary(p)) _apply_zoom_delta(s);
        });
    }

    _legend = make_child<engine::Panel>("Legend");
    _legend->set_style(InterludeInk::card(false));
    _legend->set_mouse_filter(engine::MouseFilter::IGNORE);
    picture(_legend, "OpenMark", MapIcons::node_available(3, 0));
    UiText::key(UiText::label(_legend, UiI18n::SIZE_BODY, UiInk::GOLD), "UI_ROUTE_OPEN");
    picture(_legend, "SealedMark", MapIcons::node_locked(3));
    UiText::key(UiText::label(_legend, UiI18n::SIZE_BODY, UiInk::ASH_LIGHT), "UI_ROUTE_SEALED");

    _ribbon = make_child<engine::Panel>("Ribbon");
    _ribbon->set_style(InterludeInk::card(true));
    _ribbon->set_mouse_filter(engine::MouseFilter::IGNORE);
    _ribbon_icon = picture(_ribbon, "Icon", MapIcons::node_locked(4));
    _ribbon_name = UiText::label(_ribbon, UiI18n::SIZE_BODY, UiInk::GOLD_LIGHT, true);
    _ribbon_name->set_name("Name");
    _ribbon_hint = UiText::label(_ribbon, UiI18n::SIZE_BODY, UiInk::GOLD);
    _ribbon_hint->set_name("Hint");
}

void CampaignMap::switch_language() {
    UiI18n::set_locale(UiI18n::next_locale());
    for (NodeView& view : _views) UiText::raw(view.label, CampaignData::city_name(view.id));
    place_labels();
    // The ribbon's name line is raw text: filled again at once in the new language.
    if (_ribbon->is_visible() && !_cursor_ids.empty()) fill_ribbon(cursor_node());
    else relayout();
}

void CampaignMap::set_mark(NodeView& view, float lift) {
    const std::string state = lift >= 0.0f ? std::string(CampaignData::VS_CLEARED) : CampaignData::visual_state(view.id);
    const int r = radius_of(view.id);
    set_image(view.mark, mark_image(view.id, _flutter_frame, lift));
    const Vector2 anchor = MapIcons::mark_anchor(state, CampaignData::node_type(view.id), r);
    const Vector2 at = world_position(view.id) - anchor;
    view.mark->set_position({std::round(at.x) + view.shake, std::round(at.y)});
}

void CampaignMap::refresh_marks() {
    SaveService* save = SaveService::instance();
    for (NodeView& view : _views) {
        set_mark(view);
        const std::string state = CampaignData::visual_state(view.id);
        engine::Color tint = UiInk::ASH_LIGHT;
        if (state == CampaignData::VS_CLEARED) tint = UiInk::GOLD_LIGHT;
        else if (state == CampaignData::VS_AVAILABLE) tint = UiInk::PARCHMENT;
        UiText::raw(view.label, CampaignData::city_name(view.id));
        UiText::tint(view.label, tint);
        std::string rank;
        if (save && state == CampaignData::VS_CLEARED) {
            const engine::JsonValue record = save->node_state(view.id);
            if (record.is_object() && record.contains("best_rank") && record["best_rank"].is_string())
                rank = record["best_rank"].get<std::string>();
        }
        view.seal->set_visible(!rank.empty());
        if (!rank.empty()) {
            set_image(view.seal, UiIcons::rank_seal(rank, 5));
            const float r = float(radius_of(view.id));
            view.seal->set_position(world_position(view.id) + Vector2{r, r});
        }
    }
}

engine::Rect2 CampaignMap::mark_box_in_world(const std::string& node_id) const {
    const Vector2 p = world_position(node_id);
    const float half = float(radius_of(node_id) + 2);
    return {p.x - half, p.y - half, 2.0f * half, 2.0f * half};
}

engine::Rect2 CampaignMap::mark_box(const std::string& node_id) const {
    const engine::Rect2 box = mark_box_in_world(node_id);
    return {_pan + box.position * _zoom, box.size * _zoom};
}

void CampaignMap::place_labels() {
    using Box = engine::Rect2;
    std::vector<Box> marks;
    for (const NodeView& view : _views) marks.push_back(mark_box_in_world(view.id));
    // The chrome over the world, in world px at the view of the moment: no label hides under it.
    std::vector<Box> chrome;
    const float zoom = std::max(_zoom, 0.01f);
    for (const engine::Panel* plate : {_purse, _legend, _ribbon, _language, _gear, _zoom_in, _zoom_out})
        if (plate && plate->is_visible())
            chrome.push_back({(plate->position() - _pan) / zoom, plate->size() / zoom});
    // And the edges of the screen.
    const Vector2 screen = _backdrop ? UiLayout::size(_backdrop) : UiLayout::BASE;
    const Box visible{(Vector2{} - _pan) / zoom, screen / zoom};
    std::vector<Box> placed;
    for (size_t i = 0; i < _views.size(); ++i) {
        const NodeView& view = _views[i];
        const Vector2 p = world_position(view.id);
        const float r = float(radius_of(view.id));
        const float w = UiText::width(view.label), h = UiText::text_height(view.label);
        const float x = std::clamp(std::round(p.x - w / 2.0f), 1.0f, std::max(1.0f, WORLD_SIZE.x - w - 1.0f));
        const bool pole = CampaignData::visual_state(view.id) == CampaignData::VS_CLEARED &&
                          CampaignData::node_type(view.id) != CampaignData::TYPE_BOSS;
        const float mark_top = pole ? p.y - (2.0f * r + 8.0f) : p.y - r;
        const Box above{x, mark_top - h - 2.0f, w, h}, below{x, p.y + r + 4.0f, w, h};
        // Labels of the world keep clear of one another and of every other mark; a placed
        // label also keeps off the chrome and inside the screen when it can.
        auto collides = [&](const Box& box, bool strict) {
            for (const Box& other : placed)
                if (box.intersects(other)) return true;
            for (size_t j = 0; j < marks.size(); ++j)
                if (j != i && box.intersects(marks[j])) return true;
            if (!strict) return false;
            for (const Box& c : chrome)
                if (box.intersects(c)) return true;
            return !visible.encloses(box) && visible.intersects(box);
        };
        // Above, then below; then each nudged a step at a time, the nearest places first.
        std::vector<Box> candidates = {above, below};
        for (int reach = 1; reach <= 2 * LABEL_NUDGES; ++reach)
            for (int sx = -reach; sx <= reach; ++sx) {
                const int sy = reach - std::abs(sx);
                for (int dir : {-1, 1}) {
                    if (sy == 0 && dir > 0) continue;
                    if (std::abs(sx) > LABEL_NUDGES || sy > LABEL_NUDGES) continue;
                    const float dx = LABEL_NUDGE * float(sx), dy = LABEL_NUDGE * float(sy * dir);
                    for (const Box& base : {above, below}) candidates.push_back({base.position.x + dx, base.position.y + dy, w, h});
                }
            }
        // Judged where they would be drawn: on whole pixels.
        for (Box& c : candidates) c.position = {std::round(c.position.x), std::round(c.position.y)};
        const Box* chosen = nullptr;
        for (bool strict : {true, false}) {
            for (const Box& c : candidates)
                if (!collides(c, strict)) {
                    chosen = &c;
                    break;
                }
            if (chosen) break;
        }
        const Box pick = chosen ? *chosen : above;
        placed.push_back(pick);
        view.label->set_position({std::round(pick.position.x), std::round(pick.position.y)});
        view.label->set_size({w, h});
    }
    _labels_view = {_pan, Vector2{_zoom, _zoom}};
}

std::string CampaignMap::ribbon_line(const std::string& id) {
    const std::string city = CampaignData::city_name(id);
    std::string detail = CampaignData::province_name(id);
    if (detail == city) detail.clear();
    if (CampaignData::visual_state(id) == CampaignData::VS_LOCKED) {
        std::string names;
        for (const std::string& parent : CampaignData::parents_of(id)) {
            if (CampaignData::save_state(parent) == CampaignData::VS_CLEARED) continue;
            if (!names.empty()) names += " / ";
            names += CampaignData::city_name(parent);
        }
        if (!names.empty()) detail = engine::fill_template(tr("UI_MAP_OPENS_FROM"), {names});
    } else {
        std::string beats;
        for (const std::string& beat : CampaignData::beats(id)) {
            if (!beats.empty()) beats += " / ";
            beats += tr("UI_ROUTE_BEAT_" + upper(beat));
        }
        if (!beats.empty()) detail = detail.empty() ? beats : detail + SEPARATOR + beats;
    }
    return detail.empty() ? city : city + SEPARATOR + detail;
}

void CampaignMap::fill_ribbon(const std::string& id) {
    if (id.empty()) return;
    UiText::raw(_ribbon_name, ribbon_line(id));
    const std::string state = CampaignData::visual_state(id);
    if (state == CampaignData::VS_CLEARED) set_picture(_ribbon_icon, MapIcons::node_cleared(4, 1.0f));
    else if (state == CampaignData::VS_AVAILABLE) set_picture(_ribbon_icon, MapIcons::node_available(4, 0));
    else set_picture(_ribbon_icon, MapIcons::node_locked(4));
    if (!contains(_cursor_ids, id)) {
        UiText::key(_ribbon_hint, "UI_ROUTE_SEALED");
        UiText::tint(_ribbon_hint, UiInk::ASH_LIGHT);
    } else if (!CampaignData::has_level(id)) {
        UiText::key(_ribbon_hint, "UI_ROUTE_COMING_SOON");
        UiText::tint(_ribbon_hint, UiInk::ASH_LIGHT);
    } else {
        UiText::key(_ribbon_hint, TouchEnv::available() ? "UI_MAP_TAP" : "UI_MAP_INSPECT");
        UiText::tint(_ribbon_hint, UiInk::GOLD);
    }
    relayout();
}

void CampaignMap::fill_purse() {
    SaveService* save = SaveService::instance();
    const int64_t balance = save ? save->daric_balance() : 0;
    const int64_t pages = save ? save->pages() : 0;
    UiText::raw(_purse_darics, std::to_string(_purse_override >= 0 ? _purse_override : balance));
    UiText::raw(_purse_pages, std::to_string(pages));
}

void CampaignMap::relayout() {
    if (!_backdrop) return;
    const Vector2 screen = UiLayout::size(_backdrop);
    const bool rtl = UiI18n::is_rtl();
    _backdrop->set_rect({{0.0f, 0.0f}, screen});
    const float body = float(std::max(20, UiInk::band(float(UiI18n::SIZE_BODY))));

    // A row of parts inside a plate from its start edge; run from the right in Persian.
    auto lay_row = [rtl](engine::Panel* plate, const std::vector<engine::Control*>& parts, float height) {
        float width = 5.0f;
        for (engine::Control* part : parts) width += part->size().x + 3.0f;
        width += 2.0f;
        plate->set_size({width, height});
        float at = 5.0f;
        for (engine::Control* part : parts) {
            const float w = part->size().x;
            part->set_position({rtl ? width - at - w : at, std::round((height - part->size().y) / 2.0f)});
            at += w + 3.0f;
        }
    };
    fill_purse();
    for (engine::Label* l : {_purse_darics, _purse_pages}) l->set_size({UiText::width(l), UiText::text_height(l)});
    lay_row(_purse, {_purse_coin, _purse_darics, _purse_page, _purse_pages}, body);
    _purse->set_position({4.0f, 4.0f});

    const float lang_w = UiText::width(_language_text) + 10.0f;
    _language->set_rect({{screen.x - 3.0f - lang_w, 3.0f}, {lang_w, body}});
    UiText::fit_centered(_language_text, _language->size());
    _gear->set_rect({{_language->position().x - 4.0f - 20.0f, 3.0f + std::round((body - 20.0f) / 2.0f)}, {20.0f, 20.0f}});
    _zoom_out->set_rect({{screen.x - 4.0f - 20.0f, screen.y - 4.0f - 20.0f}, {20.0f, 20.0f}});
    _zoom_in->set_rect({{_zoom_out->position().x - 4.0f - 20.0f, _zoom_out->position().y}, {20.0f, 20.0f}});
    for (engine::Panel* z : {_zoom_in, _zoom_out})
        if (auto* label = dynamic_cast<engine::Label*>(z->children().front())) UiText::fit_centered(label, z->size());

    std::vector<engine::Control*> legend_parts;
    for (engine::Node* child : _legend->children()) {
        if (auto* c = dynamic_cast<engine::Control*>(child)) {
            if (auto* l = dynamic_cast<engine::Label*>(c)) l->set_size({UiText::width(l), UiText::text_height(l)});
            legend_parts.push_back(c);
        }
    }
    lay_row(_legend, legend_parts, body);
    _legend->set_position({4.0f, _purse->position().y + _purse->size().y + 4.0f});

    // The ribbon ends 48 px from the right, where the "+" button begins.
    _ribbon->set_rect({{4.0f, screen.y - 30.0f}, {screen.x - 52.0f, 26.0f}});
    const float rw = _ribbon->size().x;
    const float hint_w = UiText::width(_ribbon_hint);
    const float icon_w = _ribbon_icon->size().x;
    UiText::fit_width(_ribbon_name, std::max(0.0f, rw - icon_w - hint_w - 26.0f));
    const float name_w = _ribbon_name->size().x;
    _ribbon_hint->set_size({hint_w, 24.0f});
    _ribbon_name->set_size({name_w, 24.0f});
    const float icon_y = std::round((26.0f - _ribbon_icon->size().y) / 2.0f);
    if (rtl) {
        _ribbon_icon->set_position({rw - 7.0f - icon_w, icon_y});
        _ribbon_name->set_position({rw - 7.0f - icon_w - 5.0f - name_w, 1.0f});
        _ribbon_hint->set_position({7.0f, 1.0f});
    } else {
        _ribbon_icon->set_position({7.0f, icon_y});
        _ribbon_name->set_position({7.0f + icon_w + 5.0f, 1.0f});
        _ribbon_hint->set_position({rw - 7.0f - hint_w, 1.0f});
    }
    _clamp_pan();
    _labels_view = {};  // the chrome has moved: the labels make way again
    apply_view();
}

void CampaignMap::start_count_up() {
    const int64_t payout = InterludeContext::payout_darics;
    InterludeContext::clear_payout();
    SaveService* save = SaveService::instance();
    if (payout <= 0 || !save) return;
    const int64_t balance = save->daric_balance();
    const int64_t start = std::max<int64_t>(0, balance - payout);
    _purse_override = start;
    fill_purse();
    engine::Tween* count = create_tween();
    count->tween_interval(PURSE_WAIT);
    count->tween_method<double>([this](double v) {
        _purse_override = static_cast<int64_t>(v);
        fill_purse();
    }, double(start), double(balance), PURSE_COUNT_TIME);
    count->tween_callback([this] {
        _purse_override = -1;
        relayout();
    });
}

void CampaignMap::hoist_pennant() {
    const std::string id = InterludeContext::pending_pennant_id;
    InterludeContext::pending_pennant_id.clear();
    NodeView* view = view_of(id);
    if (id.empty() || !view || CampaignData::node_type(id) == CampaignData::TYPE_BOSS) return;
    set_mark(*view, 0.0f);
    engine::Tween* hoist = create_tween();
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
    _pulse = std::fmod(_pulse + delta / PULSE_PERIOD, 1.0);
    SaveService* save = SaveService::instance();
    const std::string current = save ? save->current_node() : std::string();
    if (view_of(current)) {
        set_image(_farr, MapIcons::farr_ring(float(radius_of(current)), float(_pulse)));
        _farr->set_position(world_position(current));
        _farr->show();
    } else {
        _farr->hide();
    }
    if (!_cursor_ids.empty() && !_card->is_open()) {
        const std::string node = cursor_node();
        set_image(_brackets, MapIcons::cursor_brackets(float(radius_of(node)), float(_pulse)));
        _brackets->set_position(world_position(node));
        _brackets->show();
    } else {
        _brackets->hide();
    }
    _flutter_clock += delta;
    if (_flutter_clock >= FLUTTER_PERIOD) {
        _flutter_clock = 0.0;
        _flutter_frame = 1 - _flutter_frame;
        for (const std::string& id : CampaignData::node_ids())
            if (NodeView* view = view_of(id); view && CampaignData::visual_state(id) == CampaignData::VS_AVAILABLE)
                set_mark(*view);
        _frontier_layer->queue_redraw();
        _edge_layer->queue_redraw();
    }
    if (_panning) {
        _pan_clock += delta;
        const double t = std::min(1.0, _pan_clock / PAN_TIME);
        _pan = _pan_from + (_pan_to - _pan_from) * float(std::sin(t * std::numbers::pi / 2.0));
        _clamp_pan();
        apply_view();
        if (t >= 1.0) _panning = false;
    }
}

void CampaignMap::apply_view() {
    if (!_world) return;
    _world->set_position(_pan);
    _world->set_scale({_zoom, _zoom});
    // The chrome stands over other places of the world now: the labels make way again.
    if (_labels_view != engine::Rect2{_pan, Vector2{_zoom, _zoom}} && !_views.empty()) place_labels();
}

void CampaignMap::_clamp_pan() {
    const Vector2 view = _backdrop ? UiLayout::size(_backdrop) : UiLayout::BASE;
    const Vector2 span = WORLD_SIZE * _zoom;
    auto clamp_axis = [](float pan, float view_len, float span_len) {
        if (span_len <= view_len) return (view_len - span_len) / 2.0f;
        return std::clamp(pan, view_len - span_len, 0.0f);
    };
    _pan = {clamp_axis(_pan.x, view.x, span.x), clamp_axis(_pan.y, view.y, span.y)};
}

void CampaignMap::_center_on_current() {
    SaveService* save = SaveService::instance();
    const std::string current = save ? save->current_node() : std::string();
    if (view_of(current)) _pan = UiLayout::size(_backdrop) / 2.0f - world_position(current) * _zoom;
    _clamp_pan();
    apply_view();
}

void CampaignMap::_apply_zoom(float zoom, Vector2 anchor) {
    const Vector2 world_point = (anchor - _pan) / _zoom;
    _zoom = std::clamp(zoom, ZOOM_MIN, ZOOM_MAX);
    _pan = anchor - world_point * _zoom;
    _panning = false;
    _clamp_pan();
    apply_view();
}

void CampaignMap::_apply_zoom_delta(float step, const Vector2* anchor) {
    const Vector2 at = anchor ? *anchor : UiLayout::size(_backdrop) / 2.0f;
    // Steps land on whole tenths, so that float sums never stop a step short of a limit.
    _apply_zoom(std::round((_zoom + step) * 10.0f) / 10.0f, at);
}

void CampaignMap::_pan_to_node(const std::string& id) {
    const Vector2 view = UiLayout::size(_backdrop);
    const Vector2 s = screen_of(id);
    Vector2 target = _pan;
    if (s.x < 34.0f) target.x += 34.0f - s.x;
    else if (s.x > view.x - 34.0f) target.x -= s.x - (view.x - 34.0f);
    if (s.y < 30.0f) target.y += 30.0f - s.y;
    else if (s.y > view.y - 34.0f) target.y -= s.y - (view.y - 34.0f);
    if (target.x == _pan.x && target.y == _pan.y) return;
    _panning = true;
    _pan_from = _pan;
    _pan_to = target;
    _pan_clock = 0.0;
}

void CampaignMap::_select_cursor(const std::string& id) {
    const auto at = std::find(_cursor_ids.begin(), _cursor_ids.end(), id);
    if (at == _cursor_ids.end()) return;
    _cursor = int(at - _cursor_ids.begin());
    fill_ribbon(id);
    _pan_to_node(id);
}

void CampaignMap::_move_cursor(Vector2 direction) {
    const std::string next = next_in_direction(_cursor_ids, cursor_node(), direction);
    if (!next.empty()) _select_cursor(next);
}

std::string CampaignMap::_hit_test(Vector2 point) const {
    std::string best_selectable, best_any;
    float d_selectable = TAP_RADIUS, d_any = TAP_RADIUS;
    for (const NodeView& view : _views) {
        const float d = length(screen_of(view.id) - point);
        if (d < d_any) {
            d_any = d;
            best_any = view.id;
        }
        if (d < d_selectable && contains(_cursor_ids, view.id)) {
            d_selectable = d;
            best_selectable = view.id;
        }
    }
    return best_selectable.empty() ? best_any : best_selectable;
}

void CampaignMap::_tap_at(Vector2 point) {
    const std::string id = _hit_test(point);
    if (id.empty()) return;
    if (!contains(_cursor_ids, id)) {
        fill_ribbon(id);
        shake(id);
        return;
    }
    _select_cursor(id);
    _open_route_card(id);
}

void CampaignMap::shake(const std::string& id) {
    // 2 px left, 2 px right of its place, and back, 0.05 s each.
    engine::Tween* shake = create_tween();
    auto offset = [this, id](float x) {
        if (NodeView* v = view_of(id)) {
            v->shake = x;
            set_mark(*v);
        }
    };
    shake->tween_method<float>(offset, 0.0f, -2.0f, SHAKE_STEP);
    shake->tween_method<float>(offset, -2.0f, 2.0f, SHAKE_STEP);
    shake->tween_method<float>(offset, 2.0f, 0.0f, SHAKE_STEP);
}

void CampaignMap::_hover_at(Vector2 point) {
    std::string best;
    float best_d = TAP_RADIUS;
    for (const std::string& id : _cursor_ids) {
        const float d = length(screen_of(id) - point);
        if (d < best_d) {
            best_d = d;
            best = id;
        }
    }
    if (best.empty() || best == cursor_node()) return;
    _cursor = int(std::find(_cursor_ids.begin(), _cursor_ids.end(), best) - _cursor_ids.begin());
    fill_ribbon(best);
}

void CampaignMap::_open_route_card(const std::string& id) {
    _selected = id;
    _ribbon->hide();
    _legend->hide();
    _card->open(id, screen_of(id).x);
}

void CampaignMap::_on_route_back() {
    _card->close();
    _ribbon->show();
    _legend->show();
    fill_ribbon(cursor_node());
}

void CampaignMap::_on_embark_pressed() {
    const std::string node = _selected;
    const std::string level = CampaignData::level_id(node);
    if (node.empty() || level.empty()) return;  // the card offers no Embark for these
    if (SaveService* save = SaveService::instance()) {
        save->set_current_node(node);
        const std::vector<std::string> parents = CampaignData::parents_of(node);
        if (!CampaignData::fork_leg(node).empty() && !parents.empty()) save->set_route_choice(parents.front(), node);
    }
    InterludeContext::embark_node_id = node;
    // Until the muster screen exists the map goes straight to the mission.
    if (engine::SceneRegistry::has(MUSTER_SCENE)) tree()->change_scene(MUSTER_SCENE);
    else tree()->change_scene(LEVEL_SCENE_PREFIX + level);
}

void CampaignMap::go_to_title() {
    if (!engine::SceneRegistry::has(TITLE_SCENE)) {
        engine::Log::warn(engine::strfmt("CampaignMap: no title scene '%s' yet; the map stays.", TITLE_SCENE));
        return;
    }
    tree()->change_scene(TITLE_SCENE);
}

bool CampaignMap::over_chrome_button(Vector2 point) const {
    for (const engine::Panel* b : {_language, _gear, _zoom_in, _zoom_out})
        if (b && b->is_visible() && b->rect().has_point(point)) return true;
    return false;
}

void CampaignMap::open_options() {
    if (options_open()) return;
    if (!_options) {
        // Built on first use with the options as they stand; the plate stores every change.
        _options_layer = make_child<engine::CanvasLayer>("Options");
        _options_layer->set_layer(OPTIONS_LAYER);
        auto* plate = _options_layer->add_child(std::make_unique<OptionsPlate>());
        plate->add_action(OPTIONS_TITLE, "UI_QUIT_TITLE");
        plate->finish();
        plate->chosen.connect(this, [this](const std::string& id) {
            if (id == OptionsPlate::BACK) close_options();
            else if (id == OPTIONS_TITLE) go_to_title();
        });
        _options = plate;
    }
    _options->focus_first();
    _options->show();
}

void CampaignMap::close_options() {
    if (_options) _options->hide();
}

bool CampaignMap::options_open() const { return _options && _options->is_visible(); }

void CampaignMap::_input(engine::InputEvent& event) {
    if (event.is_handled() || !_card) return;
    if (options_open()) {
        // The options take the keys; cancel steps back to the map; presses reach the rows.
        const engine::InputMap& map = engine::Input::of(*tree()).map();
        if (map.is_event_action_pressed(event, "ui_cancel")) close_options();
        else _options->handle_input(event);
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
            press = mb->pressed && mb->button == engine::MouseButton::LEFT;
            point = mb->position;
        } else if (auto* t = dynamic_cast<engine::InputEventTouch*>(&event)) {
            press = t->pressed;
            point = t->position;
        }
        // A press outside the plate closes the card; on a selectable node it opens that one's.
        if (press && !_card->covers(point)) {
            _on_route_back();
            const std::string id = _hit_test(point);
            if (contains(_cursor_ids, id)) {
                _select_cursor(id);
                _open_route_card(id);
            }
            event.set_handled();
        }
        return;
    }
    if (handle_pointer(event)) return;
    handle_keys(event);
}

void CampaignMap::drag_to(Vector2 point) {
    const Vector2 delta = point - _drag_start;
    if (length(delta) > DRAG_THRESHOLD) _drag_moved = true;
    _pan = _drag_pan + delta;
    _panning = false;
    _clamp_pan();
    apply_view();
}

void CampaignMap::begin_drag(Vector2 point) {
    _dragging = true;
    _drag_moved = false;
    _drag_start = point;
    _drag_pan = _pan;
}

bool CampaignMap::handle_pointer(engine::InputEvent& event) {
    if (auto* t = dynamic_cast<engine::InputEventTouch*>(&event)) {
        if (t->pressed) {
            if (_fingers.empty() && over_chrome_button(t->position)) return true;  // the button's own
            _fingers.emplace_back(t->index, t->position);
            if (_fingers.size() == 1) {
                begin_drag(t->position);
            } else if (_fingers.size() == 2) {
                _dragging = false;
                const float d = length(_fingers[1].second - _fingers[0].second);
                _pinch_distance = d > 0.0f ? d : -1.0f;  // a pinch from one point never zooms
                _pinch_zoom = _zoom;
            }
        } else {
            const bool only = _fingers.size() == 1 && _fingers[0].first == t->index;
            if (only && _dragging && !_drag_moved) _tap_at(t->position);
            std::erase_if(_fingers, [&](const auto& f) { return f.first == t->index; });
            if (_fingers.size() < 2) _pinch_distance = -1.0f;
            if (_fingers.empty()) _dragging = false;
        }
        event.set_handled();
        return true;
    }
    if (auto* d = dynamic_cast<engine::InputEventDrag*>(&event)) {
        for (auto& f : _fingers)
            if (f.first == d->index) f.second = d->position;
        if (_fingers.size() >= 2 && _pinch_distance > 0.0f) {
            const float now = length(_fingers[1].second - _fingers[0].second);
            _apply_zoom(_pinch_zoom * now / _pinch_distance, (_fingers[0].second + _fingers[1].second) / 2.0f);
        } else if (_dragging) {
            drag_to(d->position);
        }
        event.set_handled();
        return true;
    }
    if (auto* mb = dynamic_cast<engine::InputEventMouseButton*>(&event)) {
        if (!_dragging && over_chrome_button(mb->position)) return true;
        if (mb->button == engine::MouseButton::LEFT) {
            if (mb->pressed) {
                begin_drag(mb->position);
            } else {
                if (_dragging && !_drag_moved) _tap_at(mb->position);
                _dragging = false;
            }
            event.set_handled();
            return true;
        }
        if (mb->pressed && (mb->button == engine::MouseButton::WHEEL_UP || mb->button == engine::MouseButton::WHEEL_DOWN)) {
            const Vector2 at = mb->position;
            _apply_zoom_delta(mb->button == engine::MouseButton::WHEEL_UP ? ZOOM_STEP : -ZOOM_STEP, &at);
            event.set_handled();
            return true;
        }
        return false;
    }
    if (auto* mm = dynamic_cast<engine::InputEventMouseMotion*>(&event)) {
        if (_dragging) drag_to(mm->position);
        else _hover_at(mm->position);
        return true;
    }
    return false;
}

void CampaignMap::handle_keys(engine::InputEvent& event) {
    const engine::InputMap& map = engine::Input::of(*tree()).map();
    if (map.is_event_action_pressed(event, "ui_cancel")) {
        event.set_handled();
        go_to_title();
        return;
    }
    if (_cursor_ids.empty()) return;
    struct Move {
        const char* action;
        Vector2 direction;
    };
    static constexpr Move MOVES[] = {
        {"ui_right", {1.0f, 0.0f}}, {"ui_down", {0.0f, 1.0f}}, {"ui_left", {-1.0f, 0.0f}}, {"ui_up", {0.0f, -1.0f}}};
    bool acted = false;
    for (const Move& move : MOVES) {
        if (map.is_event_action_pressed(event, move.action)) {
            _move_cursor(move.direction);
            acted = true;
            break;
        }
    }
    if (!acted && map.is_event_action_pressed(event, "ui_accept")) {
        _open_route_card(cursor_node());
        acted = true;
    }
    if (auto* key = dynamic_cast<engine::InputEventKey*>(&event); key && key->pressed && !key->echo) {
        float step = 0.0f;
        if (key->scancode == engine::Scancode::E || key->scancode == engine::Scancode::PAGE_UP) step = ZOOM_STEP;
        if (key->scancode == engine::Scancode::Q || key->scancode == engine::Scancode::PAGE_DOWN) step = -ZOOM_STEP;
        if (step != 0.0f) {
            const Vector2 at = screen_of(cursor_node());
            _apply_zoom_delta(step, &at);
            acted = true;
        }
    }
    if (acted) event.set_handled();
}
