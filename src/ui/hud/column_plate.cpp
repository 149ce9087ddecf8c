/*
 * Draws a row of portraits over a count, taking the count from another label's text and the front
 * hero from GameState. read() stores a new count in _alive and reports the change; rebuild() has
 * to follow, since it alone updates the _rebuilt_ fields that later changes are judged against.
 * The pulse, the promotion flash and the death flash all tint portrait 0, and of their tweens only
 * the pulse is kept, so that it can be stopped.
 */
#include "src/ui/hud/column_plate.hpp"

#include <algorithm>
#include <sstream>
#include <vector>

#include "engine/text/label.hpp"
#include "engine/ui/texture_rect.hpp"
#include "services/game_state.hpp"
#include "src/ui/hud/hud_kit.hpp"
#include "src/ui/lib/ui_i18n.hpp"
#include "src/ui/lib/ui_icons.hpp"
#include "src/ui/lib/ui_ink.hpp"
#include "src/ui/lib/ui_kit.hpp"
#include "src/ui/lib/ui_text.hpp"

namespace {

constexpr float PAD = HudKit::PAD;
constexpr float LEAD = HudKit::LEAD;
constexpr engine::Color WHITE = HudKit::WHITE;

}  // namespace

ColumnPlate::ColumnPlate() : engine::Panel("ColumnPlate") {}

void ColumnPlate::_ready() {
    HudKit::dress(this);
    set_position(COLUMN_HOME);
    for (int i = 0; i < COLUMN_CAP; ++i) {
        _portraits[size_t(i)] = UiKit::picture(this, "Portrait" + std::to_string(i),
                                               UiInk::new_image(UiIcons::PORTRAIT_SIZE.x, UiIcons::PORTRAIT_SIZE.y),
                                               engine::StretchMode::KEEP);
        _portraits[size_t(i)]->set_position({PAD + PORTRAIT_STEP * float(i), PAD});
    }
    _count = UiText::label(this, UiI18n::SIZE_BODY, UiInk::PARCHMENT);
}

void ColumnPlate::follow(engine::Label* column_label) { _column_label = column_label; }

std::shared_ptr<engine::Texture> ColumnPlate::portrait_texture(const std::string& id, const std::string& rig,
                                                               bool alive) {
    // The alive flag is part of the key, so a member's two looks are cached apart and a death or a
    // return needs no new drawing once both exist.
    auto key = std::make_tuple(id, rig, alive);
    auto it = _portrait_cache.find(key);
    if (it != _portrait_cache.end()) return it->second;
    auto tex = UiIcons::texture(UiIcons::column_portrait(id, rig, alive));
    _portrait_cache.emplace(key, tex);
    return tex;
}

bool ColumnPlate::rebuild() {
    ++_rebuilds;
    const GameState* state = GameState::instance();
    int front = state ? state->hero_index() : 0;
    for (int i = 0; i < COLUMN_CAP; ++i) {
        // Portrait i shows the member i places behind the front hero, so portrait 0 is the front
        // one whoever leads. With 3 alive, portraits 0 to 2 get the living look and 3 to 7 the
        // other.
        const GameState::Member& m = GameState::COLUMN[size_t(GameState::front_slot(front + i))];
        _portrait_ids[size_t(i)] = std::string(m.id);
        _portraits[size_t(i)]->set_texture(portrait_texture(std::string(m.id), std::string(m.rig), i < _alive));
    }
    UiText::raw(_count,
                UiKit::tr("GAMEPLAY_STAT_COLUMN") + " " + std::to_string(_alive) + "/" + std::to_string(COLUMN_CAP));

    float old_width = size().x;
    // The row needs 15 * 8 - 1 = 119 px between its pads; a longer translated count line widens
    // the plate beyond that.
    float width = std::max(2 * PAD + PORTRAIT_STEP * COLUMN_CAP - 1, HudKit::text_w(_count) + 2 * PAD);
    float count_y = PAD + float(UiIcons::PORTRAIT_SIZE.y);
    float ch = HudKit::text_h(_count);
    HudKit::put_text(_count, PAD, width - PAD, count_y, ch);
    set_size({width, count_y + ch + LEAD});

    // Going from 5 alive to 4 marks portrait 4, the last one that was lit. A drop of several at
    // once marks just the portrait at the new count. The bounds keep the index inside the array.
    if (_alive < _rebuilt_alive && _alive >= 0 && _alive < COLUMN_CAP) {
        engine::TextureRect* lost = _portraits[size_t(_alive)];
        HudKit::set_rgb(lost, UiInk::BONE);
        HudKit::tint(create_tween(), lost, WHITE, 0.45);
    }
    _rebuilt_alive = _alive;
    _rebuilt_front = front;
    pulse_front();
    return width != old_width;
}

void ColumnPlate::pulse_front() {
    HudKit::kill(_pulse);
    engine::TextureRect* front = _portraits[0];
    // A pulse stopped halfway leaves its tint behind, so white is restored even when nobody is
    // alive and no new pulse starts.
    HudKit::set_rgb(front, WHITE);
    if (_alive <= 0) return;
    engine::Tween* t = create_tween();
    HudKit::tint(t, front, UiInk::GOLD_LIGHT, PULSE_PERIOD / 2);
    HudKit::tint(t, front, WHITE, PULSE_PERIOD / 2);
    // Zero means without end: the pulse runs until fall() or the next pulse_front() kills it.
    t->set_loops(0);
    _pulse = t;
}

int ColumnPlate::parse_alive(const std::string& text) {
    std::istringstream words(text);
    std::vector<std::string> parts;
    for (std::string w; words >> w;) parts.push_back(w);
    if (parts.size() < 2) return -1;
    const std::string& second = parts[1];
    // "COLUMN 5/8" gives the second word "5/8" and then "5"; a word without a slash is taken
    // whole.
    std::string number = second.substr(0, second.find('/'));
    try {
        return std::stoi(number);
    } catch (...) {
        return -1;  // not a number: the column stays as it was
    }
}

bool ColumnPlate::read() {
    engine::Label* label = _column_label.get();
    if (!label) return false;
    // The label's text changes only when the column does: it is parsed again only then.
    if (label->text() != _read_text) {
        _read_text = label->text();
        _read_alive = parse_alive(_read_text);
    }
    const int alive = _read_alive;
    // This returns before the front hero is looked at, so an unusable count holds back a change of
    // front as well.
    if (alive < 0) return false;
    const GameState* state = GameState::instance();
    int front = state ? state->hero_index() : 0;
    if (alive == _alive && front == _rebuilt_front) return false;
    _alive = alive;
    return true;
}

void ColumnPlate::flash_front() {
    HudKit::set_rgb(_portraits[0], UiInk::GOLD_LIGHT);
    HudKit::tint(create_tween(), _portraits[0], WHITE, 0.6);
}

void ColumnPlate::fall() {
    // The pulse would fight the flash over the same tint; it stays stopped until the next
    // rebuild().
    HudKit::kill(_pulse);
    engine::TextureRect* front = _portraits[0];
    engine::Tween* t = create_tween();
    HudKit::tint(t, front, UiInk::CRIMSON, 0.05);
    HudKit::tint(t, front, UiInk::FLAME, 0.08);
    HudKit::tint(t, front, WHITE, 0.2);

    // The plate shakes about its home: a swing of 3 * (1 - i / 5), alternating sides.
    engine::Tween* shake = create_tween();
    for (int i = 0; i < 5; ++i) {
        // The swings are +3, -2.4, +1.8, -1.2 and +0.6 px, measured from COLUMN_HOME and not from
        // the current position, so a shake begun during another still ends at home.
        float swing = 3.0f * (1.0f - float(i) / 5.0f) * (i % 2 == 0 ? 1.0f : -1.0f);
        HudKit::slide_x(shake, this, COLUMN_HOME.x + swing, 0.04);
    }
    HudKit::slide_x(shake, this, COLUMN_HOME.x, 0.04);
}
