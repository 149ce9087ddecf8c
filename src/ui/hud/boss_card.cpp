/*
 * Builds a plate with a picture on it, sizes both to the loaded art, and runs a single tween
 * through the whole showing. load_art() comes before enter(), so that size and pivot are set when
 * the scaling starts. _card_anim keeps that tween so that enter() and bow_out() can stop it.
 */
#include "src/ui/hud/boss_card.hpp"

#include "engine/render/texture.hpp"
#include "engine/ui/panel.hpp"
#include "engine/ui/texture_rect.hpp"
#include "src/ui/hud/hud_kit.hpp"
#include "src/ui/lib/ui_ink.hpp"
#include "src/ui/lib/ui_kit.hpp"

BossCard::BossCard() : HudBox("BossCard") { set_mouse_filter(engine::MouseFilter::IGNORE); }

void BossCard::_ready() {
    _boss_back = HudKit::plate(this, "Back");
    _boss_art = UiKit::picture(this, "Art", UiInk::new_image(1, 1), engine::StretchMode::KEEP);
    _boss_art->set_position({HudKit::PAD, HudKit::PAD});
    hide();
}

void BossCard::load_art() {
    auto art = engine::Texture::load(BOSS_CARD_IMAGE);
    engine::Vector2 art_size = art ? art->size() : engine::Vector2{};
    if (art) _boss_art->set_texture(art);
    _boss_art->set_size(art_size);
    engine::Vector2 card = art_size + engine::Vector2{2 * HudKit::PAD, 2 * HudKit::PAD};
    set_size(card);
    _boss_back->set_size(card);
    // The scaling in enter() works about the pivot, so the card settles toward its centre.
    set_pivot(card / 2.0f);
}

void BossCard::enter() {
    HudKit::kill(_card_anim);
    show();
    UiKit::set_alpha(this, 0.0f);
    set_scale({1.08f, 1.08f});
    HudKit::size_check(this, {40, 40});
    engine::Tween* t = create_tween();
    HudKit::fade(t, this, 1.0f, BOSS_CARD_IN);
    t->parallel();
    HudKit::settle(t, this, 1.0f, BOSS_CARD_IN).set_trans(engine::Trans::BACK).set_ease(engine::Ease::OUT);
    t->tween_interval(BOSS_CARD_HOLD);
    HudKit::fade(t, this, 0.0f, BOSS_CARD_OUT);
    // At zero alpha the card would still count as visible, and the HUD would go on placing it.
    t->tween_callback([this] { hide(); });
    _card_anim = t;
}

void BossCard::bow_out() {
    HudKit::kill(_card_anim);
    hide();
}
