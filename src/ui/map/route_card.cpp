/*
 * Shows the card of one map node: its names, beats, rewards, a line on what lies ahead, and the
 * Back and Embark buttons. open runs the steps in a fixed order: build makes the lasting controls
 * once, fill puts the node's data into them, reflow measures and places them, paint_buttons marks
 * the selection, and a tween fades the card in. reflow measures the texts, so it has to follow
 * fill; the layout callback set in _ready runs it again. Presses and keys end in back_pressed or
 * embark_pressed, and the card does not hide itself on either.
 */
#include "src/ui/map/route_card.hpp"

#include <algorithm>
#include <cmath>
#include <deque>
#include <set>
#include <vector>

#include "engine/core/scene_tree.hpp"
#include "engine/core/tween.hpp"
#include "engine/input/input.hpp"
#include "engine/input/input_events.hpp"
#include "engine/io/json.hpp"
#include "engine/text/label.hpp"
#include "engine/text/text_template.hpp"
#include "engine/ui/panel.hpp"
#include "engine/ui/texture_rect.hpp"
#include "services/save_service.hpp"
#include "src/campaign/campaign_data.hpp"
#include "src/ui/lib/interlude_ink.hpp"
#include "src/ui/lib/ui_kit.hpp"
#include "src/ui/lib/ui_layout.hpp"
#include "src/ui/lib/ui_text.hpp"
#include "src/ui/map/map_icons.hpp"

namespace {

// A reward figure as a whole number within the range a route card can show; 0 when missing or
// not a number (a downloaded graph may hold anything there).
int64_t int_field(const engine::JsonValue& object, const char* key) {
    // Small enough for an int, so the casts in contents_of cannot overflow: a figure of
    // 5,000,000,000 comes out as 1,000,000,000.
    constexpr int64_t LIMIT = 1'000'000'000;
    return engine::Json::get_whole_clamped(object, key, -LIMIT, LIMIT).value_or(0);
}

// A pip or an icon at the image's own size.
engine::TextureRect* picture(engine::Node* parent, engine::Image image) {
    return UiKit::picture(parent, "Pip", std::move(image), engine::StretchMode::KEEP);
}

// A chip: its parts side by side 2 px apart, centred vertically, in order (reversed in Persian).
engine::Control* chip(engine::Node* row, std::vector<engine::Control*> parts) {
    auto* box = row->make_child<engine::Control>("Chip");
    box->set_mouse_filter(engine::MouseFilter::IGNORE);
    float height = 0.0f;
    // The tallest part sets the height the others are centred in, so the parts must have their
    // sizes before they come here.
    for (engine::Control* part : parts) height = std::max(height, part->size().y);
    float x = 0.0f;
    // Positions run from left to right in both directions of writing; turning the order round is
    // what mirrors the chip.
    if (UiI18n::is_rtl()) std::reverse(parts.begin(), parts.end());
    for (engine::Control* part : parts) {
        // The parts were made as children of the row. Moving them into the box leaves the row with
        // whole chips as its children, which is what lay_chips spaces out.
        part->reparent(box);
        part->set_position({x, std::round((height - part->size().y) / 2.0f)});
        x += part->size().x + 2.0f;
    }
    // Takes off the gap added after the last part: parts of 11 and 40 px bring x to 55 and the
    // chip to 53. The max keeps an empty chip at 0 instead of -2.
    box->set_size({std::max(0.0f, x - 2.0f), height});
    return box;
}

engine::Label* body_label(engine::Node* parent, engine::Color colour) {
    engine::Label* label = UiText::label(parent, UiI18n::SIZE_BODY, colour);
    return label;
}

}  // namespace

// Reads the campaign and the save and touches no control; fill does the showing.
RouteCard::Contents RouteCard::contents_of(const std::string& id) {
    Contents c;
    c.city = CampaignData::city_name(id);
    c.province = CampaignData::province_name(id);
    // A province named like its city would say the same thing twice; fill hides the label when
    // this is empty.
    if (c.province == c.city) c.province.clear();
    c.beats = CampaignData::beats(id);
    const engine::JsonValue reward = CampaignData::reward(id);
    // A negative count is raised to 0. The daric bounds below keep their sign.
    c.captives = static_cast<int>(std::max<int64_t>(0, int_field(reward, "captives")));
    c.stones = static_cast<int>(std::max<int64_t>(0, int_field(reward, "stones")));
    c.daric_low = int_field(reward, "daric_low");
    c.daric_high = int_field(reward, "daric_high");
    // With no save service, or no captives_freed list for the node, c.freed is left as it was
    // made.
    if (SaveService* save = SaveService::instance()) {
        const engine::JsonValue state = save->node_state(id);
        if (state.is_object() && state.contains("captives_freed") && state["captives_freed"].is_array())
            c.freed = static_cast<int>(state["captives_freed"].size());
    }
    c.has_level = CampaignData::has_level(id);
    // Either the key or the text is set, not both, and fill looks at the key first. A node without
    // a level says so before any talk of its roads; a merge point is named ahead of the landmark.
    if (!c.has_level) {
        c.consequence_key = "UI_ROUTE_COMING_SOON";
    } else if (std::string merge = merge_point(id); !merge.empty()) {
        c.consequence_text = engine::fill_template(UiKit::tr("UI_ROUTE_REJOINS"), {CampaignData::city_name(merge)});
    } else {
        c.consequence_text = CampaignData::landmark_text(id);
    }
    return c;
}

std::vector<bool> RouteCard::pips(int count, int freed) {
    if (count <= 0) return {};
    // Too many to draw, so one mark stands for them all, lit as soon as one is freed. reward_chip
    // counts on this single entry when it calls front().
    if (count > PIP_CAP) return {freed >= 1};
    std::vector<bool> out;
    // A count of 3 with 2 freed gives true, true, false. More freed than the count just lights
    // them all.
    for (int i = 0; i < count; ++i) out.push_back(i < freed);
    return out;
}

std::string RouteCard::merge_point(const std::string& id) {
    // The nodes down the road from `from`, `from` itself left out.
    auto reach = [&](const std::string& from) {
        std::set<std::string> out;
        std::deque<std::string> queue(1, from);
        while (!queue.empty()) {
            const std::string node = queue.front();
            queue.pop_front();
            // A node is queued only when it is new to the set, so the walk ends even if the roads
            // form a loop. Leaving out `id` keeps the node under study from counting as downstream
            // of itself.
            for (const std::string& child : CampaignData::children_of(node))
                if (child != id && out.insert(child).second) queue.push_back(child);
        }
        return out;
    };
    const std::set<std::string> downstream = reach(id);
    std::vector<std::set<std::string>> by_child;
    for (const std::string& child : CampaignData::children_of(id)) {
        std::set<std::string> r = reach(child);
        // reach leaves out its own start. Without this line a child that another road also leads
        // to would be counted on one road only, and the meeting there would be missed.
        r.insert(child);
        by_child.push_back(std::move(r));
    }
    // The road rejoins at the first node, breadth first, where it meets a road that does not
    // pass through this node (this node stands on one leg of a fork), or where two of this
    // node's own roads meet again (it is the fork). A road that only runs on through a fork
    // further ahead, as the first node's does, rejoins nothing.
    std::deque<std::string> queue;
    std::set<std::string> seen{id};
    for (const std::string& child : CampaignData::children_of(id))
        if (seen.insert(child).second) queue.push_back(child);
    while (!queue.empty()) {
        const std::string node = queue.front();
        queue.pop_front();
        const std::vector<std::string> parents = CampaignData::parents_of(node);
        // Take A leading to B and C, and both leading to D. From B, D has the parent C, which is
        // not downstream of B, so another road meets there. From A, both parents are downstream,
        // but D lies on two of A's roads. From a node whose one road leads to A, neither test
        // holds and the walk goes on.
        if (parents.size() > 1) {
            const bool meets_another = std::any_of(
                parents.begin(), parents.end(), [&](const std::string& p) { return p != id && !downstream.count(p); });
            const auto roads_here = std::count_if(by_child.begin(), by_child.end(),
                                                  [&](const std::set<std::string>& r) { return r.count(node) > 0; });
            if (meets_another || roads_here > 1) return node;
        }
        for (const std::string& child : CampaignData::children_of(node))
            if (seen.insert(child).second) queue.push_back(child);
    }
    // Nothing rejoins; contents_of then shows the landmark text.
    return {};
}

float RouteCard::plate_left(float screen_width, float node_screen_x) {
    // The plate takes the half of the screen the node is not in, so it does not hide the node. A
    // node exactly in the middle sends it to the right.
    return node_screen_x > screen_width / 2.0f ? float(EDGE) : screen_width - float(WIDTH) - float(EDGE);
}

float RouteCard::plate_top(float screen_height, float plate_height) {
    // A tall plate moves up from TOP to keep EDGE px free below it. One taller than the screen
    // gets a negative top, which keeps the buttons at its foot in view.
    return std::min(float(TOP), screen_height - plate_height - float(EDGE));
}

RouteCard::RouteCard() : engine::Control("RouteCard") {
    set_mouse_filter(engine::MouseFilter::IGNORE);
    set_process_mode(engine::ProcessMode::ALWAYS);
}

void RouteCard::_ready() {
    // Comes before the callback is set up, because reflow uses the controls made here.
    build();
    hide();
    UiLayout::pin(this);
    UiLayout::follow(
        this,
        [this] {
            set_size(UiLayout::size(this));
            // Until the first open there is no node and so no contents to lay out.
            if (!_node_id.empty()) reflow();
        },
        "route_card");
}

void RouteCard::build() {
    // Both _ready and open call this; whichever comes first makes the controls, and later calls
    // leave them alone.
    if (_plate) return;
    _plate = make_child<engine::Panel>("Plate");
    _plate->set_style(InterludeInk::card(true));
    _header_band = _plate->make_child<engine::Panel>("Header");
    _header_band->set_style(InterludeInk::header());
    _header_band->set_mouse_filter(engine::MouseFilter::IGNORE);
    _header = UiText::label(_header_band, UiI18n::SIZE_DISPLAY, UiInk::GOLD_LIGHT, true);
    _header->set_name("City");
    _province = body_label(_plate, UiInk::PARCHMENT);
    _province->set_name("Province");
    _shape_row = _plate->make_child<engine::Control>("Shape");
    _shape_row->set_mouse_filter(engine::MouseFilter::IGNORE);
    _reward_row = _plate->make_child<engine::Control>("Reward");
    _reward_row->set_mouse_filter(engine::MouseFilter::IGNORE);
    _daric_row = _plate->make_child<engine::Control>("Darics");
    _daric_row->set_mouse_filter(engine::MouseFilter::IGNORE);
    _daric = body_label(_plate, UiInk::GOLD);
    _daric->set_name("DaricRange");
    _consequence = body_label(_plate, UiInk::ASH_LIGHT);
    _consequence->set_name("Consequence");
    _consequence->set_autowrap(true);
    _back = _plate->make_child<engine::Panel>("Back");
    _back_text = UiText::label(_back, UiI18n::SIZE_DISPLAY, UiInk::PARCHMENT, true, true);
    _embark = _plate->make_child<engine::Panel>("Embark");
    _embark_text = UiText::label(_embark, UiI18n::SIZE_DISPLAY, UiInk::GOLD_LIGHT, true, true);
    // A touch or the left button counts; other mouse buttons on the plate's buttons do nothing.
    _back->pressed.connect(this, [this](const engine::PointerPress& p) {
        if (p.touch || p.button == static_cast<int>(engine::MouseButton::LEFT)) press_back();
    });
    _embark->pressed.connect(this, [this](const engine::PointerPress& p) {
        if (p.touch || p.button == static_cast<int>(engine::MouseButton::LEFT)) press_embark();
    });
}

void RouteCard::open(const std::string& node_id, float node_screen_x) {
    build();
    _node_id = node_id;
    _node_x = node_screen_x;
    // Set ahead of fill and paint_buttons, which both dim Embark by it. A node that can be played
    // starts on Embark, so one accept sets off; otherwise the selection starts on Back.
    _embark_enabled = CampaignData::has_level(node_id);
    _selected = _embark_enabled ? EMBARK : BACK;
    fill();
    reflow();
    paint_buttons();
    show();
    UiKit::set_alpha(this, 0.0f);
    if (!tree()) return;
    engine::Tween* fade = create_tween();
    // Runs while the tree is paused, in line with the process mode set in the constructor.
    // Parallel, so that the fade and the slide go together.
    fade->set_pause_mode(engine::TweenPauseMode::PROCESS).set_parallel(true);
    fade->set_trans(engine::Trans::SINE);
    // The steps reach the card through this and test it each time, so a step that finds the card
    // gone does nothing.
    engine::Ref<RouteCard> card(this);
    fade->tween_method<float>(
        [card](float a) {
            if (RouteCard* c = card.get()) UiKit::set_alpha(c, a);
        },
        0.0f, 1.0f, FADE_TIME);
    fade->tween_method<float>(
        [card](float y) {
            if (RouteCard* c = card.get()) {
                c->_slide = y;
                // The resting place is worked out anew at each step, so a reflow in the middle of
                // the slide is not undone. _slide is kept for the same reason: reflow adds it to
                // the position it sets.
                c->_plate->set_position({c->_plate->position().x, plate_top(c->size().y, c->_plate->size().y) + y});
            }
        },
        FADE_DROP, 0.0f, FADE_TIME);
}

// The node id and contents stay; the next open replaces them.
void RouteCard::close() { hide(); }

bool RouteCard::covers(engine::Vector2 point) const {
    // The plate's rectangle is relative to the card, so the card's own position is taken off the
    // point first. A hidden card covers nothing.
    return is_visible() && _plate && _plate->rect().has_point(point - position());
}

void RouteCard::fill() {
    _contents = contents_of(_node_id);
    const Contents& c = _contents;
    UiText::raw(_header, c.city);
    UiText::raw(_province, c.province);
    _province->set_visible(!c.province.empty());

    // The rows are made anew at every opening; the old ones go at the end of the frame.
    for (engine::Control** row : {&_shape_row, &_reward_row, &_daric_row}) {
        // The loop goes over the addresses of the members, so each ends up pointing at its new
        // row. The old row is hidden straight away because it would otherwise lie under the new
        // one until it is freed.
        const std::string name = (*row)->name();
        (*row)->hide();
        (*row)->queue_free();
        *row = _plate->make_child<engine::Control>(name);
        (*row)->set_mouse_filter(engine::MouseFilter::IGNORE);
    }

    for (const std::string& beat : c.beats) {
        engine::Label* text = body_label(_shape_row, UiInk::PARCHMENT);
        // The beat "sweep" asks for the key UI_ROUTE_BEAT_SWEEP, so a new beat needs a text under
        // such a key.
        UiText::key(text, "UI_ROUTE_BEAT_" + UiKit::upper(beat));
        // Has to come before chip, which reads the label's size to place it.
        UiText::fit(text, {}, UiText::text_height(text));
        chip(_shape_row, {picture(_shape_row, MapIcons::beat_icon(beat)), text});
    }

    // Up to the cap the caption is followed by one pip for each item, and a count of 0 leaves the
    // caption alone. Above the cap one pip comes first, then the caption with the number.
    auto reward_chip = [this](const char* caption_key, int count, int freed, bool jail) {
        std::vector<engine::Control*> parts;
        engine::Label* caption = body_label(_reward_row, UiInk::PARCHMENT);
        UiText::key(caption, caption_key);
        UiText::fit(caption, {}, UiText::text_height(caption));
        const std::vector<bool> marks = pips(count, freed);
        auto pip = [&](bool lit) {
            return picture(_reward_row, jail ? MapIcons::jail_pip(lit) : MapIcons::stone_pip());
        };
        if (count > PIP_CAP) {
            parts.push_back(pip(marks.front()));
            caption->set_key("");
            UiText::raw(caption, UiKit::tr(caption_key) + " " + std::to_string(count));
            // The text has grown by the number, so the size fitted above is too narrow for it.
            UiText::fit(caption, {}, UiText::text_height(caption));
            parts.push_back(caption);
        } else {
            parts.push_back(caption);
            for (bool lit : marks) parts.push_back(pip(lit));
        }
        chip(_reward_row, parts);
    };
    reward_chip("UI_ROUTE_CAPTIVES", c.captives, c.freed, true);
    // Stones carry no freed state: 0 is passed, and stone_pip looks the same lit or not.
    reward_chip("UI_ROUTE_STONES", c.stones, 0, false);

    // Has to be the row's first child, as reflow places that one as the coin. The range is a label
    // on the plate itself, not in this row.
    picture(_daric_row, MapIcons::daric_coin());
    UiText::raw(
        _daric,
        engine::fill_template("~%s-%s %s",
                              {std::to_string(c.daric_low), std::to_string(c.daric_high), UiKit::tr("UI_DARIC_UNIT")}));
    if (!c.consequence_key.empty())
        UiText::key(_consequence, c.consequence_key);
    else {
        // This label lasts from one opening to the next, so a key left by an earlier node is
        // cleared before the plain text goes in.
        _consequence->set_key("");
        UiText::raw(_consequence, c.consequence_text);
    }
    UiText::key(_back_text, "UI_BACK");
    UiText::key(_embark_text, "UI_EMBARK");
    UiKit::set_alpha(_embark_text, _embark_enabled ? 1.0f : 0.4f);
}

float RouteCard::lay_chips(engine::Control* row, float gap) {
    const float inner = float(WIDTH - 2 * PAD);
    float x = 0.0f, height = 0.0f;
    for (engine::Node* node : row->children()) {
        auto* part = dynamic_cast<engine::Control*>(node);
        if (!part) continue;
        const float w = part->size().x;
        // In Persian the chips run from the right edge: with 200 px inside, a first chip 40 px
        // wide starts at 160.
        part->set_position({UiI18n::is_rtl() ? inner - x - w : x, 0.0f});
        x += w + gap;
        height = std::max(height, part->size().y);
    }
    // At least one line high, so a row without chips keeps its place. The full width is needed
    // because the mirrored positions count from the far edge.
    row->set_size({inner, std::max(height, UiText::line_height())});
    return row->size().y;
}

void RouteCard::reflow() {
    const bool rtl = UiI18n::is_rtl();
    const float inner = float(WIDTH - 2 * PAD);
    const float body = UiText::line_height();
    auto place_text = [&](engine::Label* label, float y, float height) {
        // A text wider than the plate's inside is cut to it; in Persian the spare width goes to
        // the left of the label.
        const float w = std::min(UiText::width(label), inner);
        label->set_size({w, height});
        label->set_position({float(PAD) + (rtl ? inner - w : 0.0f), y});
    };
    // Runs down the plate: each block is placed at y and then adds its height and gap. What it
    // holds at the end is the plate's height.
    float y = 0.0f;
    // The header band spans the plate; the city shrinks to its inner width, then clips.
    UiText::fit_width(_header, inner);
    const float head_h = std::max(UiText::text_height(_header), float(UiI18n::SIZE_DISPLAY)) + 2.0f;
    _header_band->set_rect({{0.0f, 0.0f}, {float(WIDTH), head_h + 4.0f}});
    const float hw = std::min(UiText::width(_header), inner);
    _header->set_size({hw, head_h});
    _header->set_position({float(PAD) + (rtl ? inner - hw : 0.0f), 2.0f});
    y = _header_band->size().y + float(ROW_GAP);
    // A hidden province takes no room, so the rows below move up.
    if (_province->is_visible()) {
        place_text(_province, y, body);
        y += body + float(ROW_GAP);
    }
    _shape_row->set_position({float(PAD), y});
    y += lay_chips(_shape_row, 6.0f) + float(ROW_GAP);
    _reward_row->set_position({float(PAD), y});
    y += lay_chips(_reward_row, 8.0f) + float(ROW_GAP);
    // The coin then the range, mirrored together in Persian.
    const float coin_w = 9.0f;
    // Leaves room for the coin, whose 9 px are the size daric_coin paints, and for 2 px between
    // the two.
    const float dw = std::min(UiText::width(_daric), inner - coin_w - 2.0f);
    _daric_row->set_position({float(PAD), y});
    _daric_row->set_size({inner, body});
    if (!_daric_row->children().empty())
        if (auto* coin = dynamic_cast<engine::Control*>(_daric_row->children().front()))
            coin->set_position({rtl ? inner - coin_w : 0.0f, std::round((body - 9.0f) / 2.0f)});
    _daric->set_size({dw, body});
    _daric->set_position({float(PAD) + (rtl ? inner - coin_w - 2.0f - dw : coin_w + 2.0f), y});
    y += body + float(ROW_GAP);
    // The width has to be set before the text is measured, since it decides where the lines wrap.
    // The height given here is provisional and is replaced two steps on.
    _consequence->set_size({inner, body});
    _consequence->set_horizontal_alignment(rtl ? engine::HAlign::RIGHT : engine::HAlign::LEFT);
    const float cons_h = std::max(body, UiText::text_height(_consequence));
    _consequence->set_size({inner, cons_h});
    _consequence->set_position({float(PAD), y});
    y += cons_h + float(ROW_GAP);
    // Buttons: Back 0.38 of the inner width less the gap, Embark the rest.
    const float back_w = std::round(0.38f * inner - float(BUTTON_GAP));
    // Embark takes what is left after the rounding, so the two buttons and the gap fill the width
    // exactly. With 200 px inside and a gap of 6, Back gets 70 and Embark 124.
    const float embark_w = inner - back_w - float(BUTTON_GAP);
    const float back_x = rtl ? float(PAD) + embark_w + float(BUTTON_GAP) : float(PAD);
    const float embark_x = rtl ? float(PAD) : float(PAD) + back_w + float(BUTTON_GAP);
    _back->set_rect({{back_x, y}, {back_w, float(BUTTON_H)}});
    _embark->set_rect({{embark_x, y}, {embark_w, float(BUTTON_H)}});
    // Centred on the sizes the two buttons were given just above.
    UiText::fit_centered(_back_text, _back->size());
    UiText::fit_centered(_embark_text, _embark->size());
    y += float(BUTTON_H) + float(PAD);

    // The card may be laid out before it has a size of its own; the layout's size stands in until
    // then.
    const engine::Vector2 screen = size().x > 0.0f ? size() : UiLayout::size(this);
    _plate->set_size({float(WIDTH), y});
    // Placed last because plate_top needs the finished height. Adding _slide keeps a reflow during
    // the opening from making the plate jump.
    _plate->set_position({plate_left(screen.x, _node_x), plate_top(screen.y, y) + _slide});
}

// Has to be called after a change to _selected or _embark_enabled, as the styles do not follow
// them by themselves.
void RouteCard::paint_buttons() {
    _back->set_style(InterludeInk::button(_selected == BACK));
    _embark->set_style(InterludeInk::button_primary(_selected == EMBARK, _embark_enabled));
}

void RouteCard::press_back() {
    // A press moves the selection too, so the keys carry on from the button last touched.
    _selected = BACK;
    paint_buttons();
    back_pressed.emit();
}

void RouteCard::press_embark() {
    _selected = EMBARK;
    paint_buttons();
    // A dimmed Embark can still be selected and painted so, but sends no signal.
    if (_embark_enabled) embark_pressed.emit();
}

bool RouteCard::handle_input(const engine::InputEvent& event) {
    // A hidden card takes no keys, and without a tree there is no input map to ask.
    if (!is_visible() || !tree()) return false;
    const engine::InputMap& map = engine::Input::of(*tree()).map();
    if (map.is_event_action_pressed(event, "ui_left") || map.is_event_action_pressed(event, "ui_right")) {
        // With two buttons both directions do the same, which also holds when the layout is
        // mirrored.
        _selected = _selected == BACK ? EMBARK : BACK;
        paint_buttons();
        return true;
    }
    // Goes back whichever button is selected, and leaves the selection as it is.
    if (map.is_event_action_pressed(event, "ui_cancel")) {
        back_pressed.emit();
        return true;
    }
    // Accept on a dimmed Embark does nothing but still returns true, so the caller can tell that
    // the card took the key and need not act on it.
    if (map.is_event_action_pressed(event, "ui_accept")) {
        if (_selected == BACK)
            back_pressed.emit();
        else if (_embark_enabled)
            embark_pressed.emit();
        return true;
    }
    return false;
}
