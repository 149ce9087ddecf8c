/*
 * Shows the people freed in the last run one card at a time and then changes the scene. _ready
 * reads the run's results from InterludeContext, builds the elements and calls next_card for the
 * first card. After that both the timer in _process and a press in _input go through next_card,
 * which refills the card or, past the last one, calls leave. lay_out runs for each card and
 * whenever UiLayout reports a change. _left marks that the scene change was asked for and stops
 * timer and input from then on.
 */
#include "src/ui/interlude/freed_reveal.hpp"

#include <algorithm>
#include <cctype>

#include "engine/core/input_event.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/input/input_events.hpp"
#include "engine/render/texture.hpp"
#include "engine/text/label.hpp"
#include "engine/text/translation_server.hpp"
#include "engine/ui/color_rect.hpp"
#include "engine/ui/panel.hpp"
#include "engine/ui/texture_rect.hpp"
#include "services/audio_director.hpp"
#include "src/campaign/interlude_context.hpp"
#include "src/ui/interlude/interlude_scenes.hpp"
#include "src/ui/lib/interlude_ink.hpp"
#include "src/ui/lib/ui_i18n.hpp"
#include "src/ui/lib/ui_kit.hpp"
#include "src/ui/lib/ui_layout.hpp"
#include "src/ui/lib/ui_settings.hpp"
#include "src/ui/lib/ui_text.hpp"
#include "src/ui/meta/meta_icons.hpp"

using engine::Vector2;

FreedReveal::FreedReveal() : engine::Control("FreedReveal") { set_mouse_filter(engine::MouseFilter::STOP); }

// Takes the part between the first and second colon: "a:b:c" and "a:b" both give "b". An id
// without a colon gives FALLBACK_KIND, but "a:" gives an empty kind.
std::string FreedReveal::kind_of(const std::string& rescue_id) {
    const size_t first = rescue_id.find(':');
    if (first == std::string::npos) return FALLBACK_KIND;
    const size_t second = rescue_id.find(':', first + 1);
    return rescue_id.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
}

// Amounts of 0 or less are left out, and PAYOUT_JOIN stands only between two amounts: 50 darics
// and 2 pages read "+50", the unit, the join, "+2", the unit. With neither, the line is empty.
std::string FreedReveal::payout_line() {
    std::string line;
    if (InterludeContext::payout_darics > 0)
        line = "+" + std::to_string(InterludeContext::payout_darics) + " " + UiKit::tr("UI_DARIC_UNIT");
    if (InterludeContext::payout_pages > 0) {
        if (!line.empty()) line += PAYOUT_JOIN;
        line += "+" + std::to_string(InterludeContext::payout_pages) + " " + UiKit::tr("UI_PAGES_UNIT");
    }
    return line;
}

// These three read the labels that _ready makes and return an empty string before that.
std::string FreedReveal::kind_key() const { return _kind ? _kind->key() : std::string(); }
std::string FreedReveal::count_text() const { return _count ? _count->text() : std::string(); }
std::string FreedReveal::payout_text() const { return _payout ? _payout->text() : std::string(); }

void FreedReveal::_ready() {
    UiSettings::ensure_loaded();
    UiI18n::boot(this);
    if (AudioDirector* audio = AudioDirector::instance()) audio->play_screen_music();
    _cards = InterludeContext::freed_this_run;

    auto* backdrop = add_child(std::make_unique<engine::ColorRect>(UiInk::VOID));
    backdrop->set_fill_screen(true);
    _title = UiText::label(this, UiI18n::SIZE_DISPLAY, UiInk::GOLD_LIGHT, true, true);
    UiText::key(_title, "UI_FREED_TITLE");
    _payout = UiText::label(this, UiI18n::SIZE_BODY, UiInk::GOLD, true);
    UiText::raw(_payout, payout_line());
    _card = add_child(std::make_unique<engine::Panel>("Card"));
    _card->set_style(InterludeInk::card(true));
    _card->set_mouse_filter(engine::MouseFilter::IGNORE);
    _picture = _card->add_child(std::make_unique<engine::TextureRect>("Picture"));
    _picture->set_mouse_filter(engine::MouseFilter::IGNORE);
    _picture->set_stretch_mode(engine::StretchMode::SCALE);
    _kind = UiText::label(_card, UiI18n::SIZE_DISPLAY, UiInk::GOLD_LIGHT, true, true);
    _count = UiText::label(_card, UiI18n::SIZE_BODY, UiInk::ASH_LIGHT);
    _hint = UiText::label(this, UiI18n::SIZE_BODY, UiInk::LEATHER, true);
    UiText::key(_hint, "UI_TAP_SKIP");

    // Laid out left to right and centred, so it reads the same in both directions.
    UiLayout::pin(this);
    UiLayout::follow(
        this, [this] { lay_out(); }, "freed_reveal");
    // With nobody freed this leaves straight away, without showing a card.
    next_card();
}

void FreedReveal::lay_out() {
    const Vector2 screen = UiLayout::size(this);
    set_position({});
    set_size(screen);
    // A label centred across `width` of its parent, its band's top at `top`.
    const auto centre_band = [](engine::Label* label, float width, float top) {
        // The width is fitted first, since the centring uses the label's resulting size.
        UiText::fit_width(label, width);
        label->set_position({std::round((width - label->size().x) / 2.0f), std::round(top)});
        label->set_size({label->size().x, UiText::text_height(label)});
    };
    // TITLE_TOP is the middle of the title's band, so half the text height comes off; PAYOUT_TOP
    // is a real top edge.
    centre_band(_title, screen.x, TITLE_TOP - UiText::text_height(_title) / 2.0f);
    centre_band(_payout, screen.x, PAYOUT_TOP);
    // The name's and the count's bands stand under the picture: a civilian's idle frame at
    // twice its size (64 px tall) reaches past the bands' usual tops, and the card grows to
    // hold them.
    float below_picture = PICTURE_TOP;
    // Without a texture the picture keeps its old rect and the texts keep their usual tops. With
    // one 32 px tall, the texts start no higher than PICTURE_TOP + 64 + CARD_GAP.
    if (const auto& texture = _picture->texture()) {
        const Vector2 size = texture->size() * 2.0f;
        _picture->set_rect({{std::round((CARD.x - size.x) / 2.0f), PICTURE_TOP}, size});
        below_picture = PICTURE_TOP + size.y + CARD_GAP;
    }
    const float kind_top = std::max(KIND_TOP, below_picture);
    centre_band(_kind, CARD.x, kind_top);
    // The count is placed from the name's fitted height, so the name has to be laid out before it.
    const float count_top = std::max(COUNT_TOP, kind_top + _kind->size().y + CARD_GAP);
    centre_band(_count, CARD.x, count_top);
    // CARD.y is the least height; a taller stack keeps a margin of PICTURE_TOP under the count,
    // the same as above the picture.
    const float height = std::max(CARD.y, count_top + _count->size().y + PICTURE_TOP);
    // The top edge hangs on the screen's centre and not on the height, so a taller card grows
    // downward only.
    _card->set_rect({{std::round((screen.x - CARD.x) / 2.0f), std::round(screen.y / 2.0f - CARD_ABOVE_CENTRE)},
                     {CARD.x, std::ceil(height)}});
    centre_band(_hint, screen.x, screen.y - HINT_ABOVE_FOOT - UiText::text_height(_hint));
}

void FreedReveal::next_card() {
    // The index is raised before it is used, so it has to stand one before the first card when
    // _ready makes its call.
    ++_index;
    if (_index >= static_cast<int>(_cards.size())) {
        leave();
        return;
    }
    const std::string kind = kind_of(_cards[static_cast<size_t>(_index)]);
    UiText::key(_kind, "GAMEPLAY_CIVILIAN_" + UiKit::upper(kind));
    // People count from 1: the second of three cards reads "2 / 3".
    UiText::raw(_count, std::to_string(_index + 1) + " / " + std::to_string(_cards.size()));
    _picture->set_texture(MetaIcons::civilian_texture(kind));
    _hold = HOLD_TIME;
    _shown_for = 0.0;
    // The card starts clear and _process brings it up again; without this the new face would
    // appear at full strength.
    _card->set_modulate({1.0f, 1.0f, 1.0f, 0.0f});
    // The name, the count and the picture may all have new sizes, so the layout comes after they
    // are set.
    lay_out();
}

void FreedReveal::leave() {
    // The timer and a press can both lead here, and _left lets only one scene change through.
    // Without a tree _left stays unset, so a later call can try again.
    if (_left || !tree()) return;
    _left = true;
    // A waiting khalat is shown before the map, so pending_khalat has to be filled before the last
    // card goes.
    if (!InterludeContext::pending_khalat.empty())
        tree()->change_scene(KHALAT_SCENE);
    else
        InterludeScenes::leave_to_map(*tree());
}

void FreedReveal::_process(double delta) {
    if (_left) return;
    _shown_for += delta;
    // The alpha rises evenly over FADE_IN and is held at 1 for the rest of the card's time.
    _card->set_modulate({1.0f, 1.0f, 1.0f, static_cast<float>(std::min(1.0, _shown_for / FADE_IN))});
    _hold -= delta;
    // At most one card passes in a frame: next_card sets the hold to the full HOLD_TIME, so a long
    // frame does not use up the next card's time.
    if (_hold <= 0.0) next_card();
}

// A press skips one card, not the whole screen: with three cards the third press leaves. Releases
// do nothing.
void FreedReveal::_input(engine::InputEvent& event) {
    bool press = false;
    if (auto* mb = dynamic_cast<engine::InputEventMouseButton*>(&event))
        press = mb->pressed && mb->button == engine::MouseButton::LEFT;
    else if (auto* touch = dynamic_cast<engine::InputEventTouch*>(&event))
        press = touch->pressed;
    else if (auto* key = dynamic_cast<engine::InputEventKey*>(&event))
        press = key->pressed && !key->echo;
    else if (auto* pad = dynamic_cast<engine::InputEventPadButton*>(&event))
        press = pad->pressed;
    if (!press || _left) return;
    // Only a press that turns a card is marked as handled; other events pass on untouched.
    event.set_handled();
    next_card();
}
