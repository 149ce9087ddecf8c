/*
 * Keeps each text and the banner's clock in members and pushes the texts into label nodes through
 * one write path, so a scene that lacks a label still has its text to read back. A banner's key is
 * translated first and its arguments filled in second, since the placeholders stand in the
 * translated text.
 */
#include "src/levels/mission_labels.hpp"

#include <algorithm>
#include <cctype>

#include "engine/core/log.hpp"
#include "engine/core/node.hpp"
#include "engine/text/label.hpp"
#include "engine/text/text_template.hpp"
#include "engine/text/translation_server.hpp"
#include "src/weapons/loadout.hpp"

MissionLabels::MissionLabels(engine::Node& scene) : _scene(scene) {}

std::string MissionLabels::translate_key(const std::string& key) {
    return engine::TranslationServer::instance().translate(key);
}

std::string MissionLabels::upper_case(std::string s) {
    // The cast to unsigned char matters for bytes above 127: toupper is undefined for the negative
    // values a signed char would pass.
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

void MissionLabels::show_banner(const std::string& key, const std::vector<std::string>& args, BannerHold hold) {
    _banner_text = engine::fill_template(translate_key(key), args);
    _banner_visible = true;
    _banner_left = hold == BannerHold::HELD ? 0.0 : BANNER_HOLD;
    write(Slot::BANNER, _banner_text);
}

void MissionLabels::count_down_banner(double delta, bool won) {
    // A held banner has 0.0 left and returns here, so the countdown never hides it.
    if (_banner_left <= 0.0) return;
    _banner_left -= delta;
    if (_banner_left <= 0.0 && !won) {
        _banner_visible = false;
        if (engine::Label* banner = label(Slot::BANNER)) banner->set_visible(false);
    }
}

void MissionLabels::set_weapon(const std::string& kind, int ammo) {
    _weapon_text = Loadout::display_name(kind);
    if (ammo >= 0) _weapon_text += " " + std::to_string(ammo);
}

void MissionLabels::refresh(int score, int members_left, int members_most) {
    _score_text = engine::strfmt("SCORE %06d", score);
    _column_text = engine::strfmt("COLUMN %d/%d", members_left, members_most);
    // Shields are drawn as one bar each, 3 giving "|||"; the max keeps a negative count from
    // turning into a huge string length.
    _loadout_text =
        engine::strfmt("%s   POTS %d   SPARA %s", _weapon_text, _pots, std::string(std::max(_shields, 0), '|'));
    write(Slot::SCORE, _score_text);
    write(Slot::COLUMN, _column_text);
    write(Slot::LOADOUT, _loadout_text);
}

engine::Label* MissionLabels::label(Slot slot) {
    static constexpr const char* NAMES[] = {"ScoreLabel", "ColumnLabel", "LoadoutLabel", "Banner"};
    const auto i = static_cast<size_t>(slot);
    if (!_looked[i]) {  // the scene's labels are found once, not on every write
        // Marked before the search, so a label the scene lacks costs one search and not one per
        // write.
        _looked[i] = true;
        _labels[i] = engine::Ref<engine::Label>(dynamic_cast<engine::Label*>(_scene.find_child(NAMES[i], true)));
    }
    return _labels[i].get();
}

void MissionLabels::write(Slot slot, const std::string& text) {
    if (engine::Label* l = label(slot)) {
        l->set_text(text);
        if (slot == Slot::BANNER) l->set_visible(_banner_visible);
    }
}
