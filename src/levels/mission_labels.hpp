#pragma once
// MissionLabels: the four labels of a mission scene the runner keeps its books in (score,
// column, loadout, banner), with the texts last written, the banner's time left and the loadout
// as the events last told it.
#include <array>
#include <string>
#include <vector>

#include "engine/core/object.hpp"

namespace engine {
class Label;
class Node;
}  // namespace engine

class MissionLabels {
public:
    static constexpr double BANNER_HOLD = 2.0;  // s a banner stays up

    // The labels are looked up by name under `scene` (once each, at their first write), which
    // outlives this object.
    explicit MissionLabels(engine::Node& scene);

    // Shows a translated banner for 2.0 s (held: until another replaces it), its %s/%d filled
    // from `args`.
    enum class BannerHold { TIMED, HELD };
    void show_banner(const std::string& key, const std::vector<std::string>& args = {},
                     BannerHold hold = BannerHold::TIMED);
    // Runs a timed banner's clock on by `delta` s and hides it when it is up; after the win
    // (`won`) the banner stays.
    void count_down_banner(double delta, bool won);
    // Writes the score, column and loadout labels.
    void refresh(int score, int members_left, int members_most);
    // The loadout's parts; the labels change at the next refresh.
    void set_weapon(const std::string& kind, int ammo);  // ammo < 0: an endless weapon
    void set_shields(int charges) { _shields = charges; }
    void set_pots(int pots) { _pots = pots; }

    // Label texts as last written.
    const std::string& score_text() const { return _score_text; }
    const std::string& column_text() const { return _column_text; }
    const std::string& loadout_text() const { return _loadout_text; }
    const std::string& banner_text() const { return _banner_text; }
    bool is_banner_visible() const { return _banner_visible; }
    double banner_left() const { return _banner_left; }  // s until a timed banner hides; 0 held or none

    static std::string translate_key(const std::string& key);
    // The stem of a patterned key ("GAMEPLAY_KILLER_%s") from an id: ASCII upper case.
    static std::string upper_case(std::string id);

private:
    enum class Slot { SCORE, COLUMN, LOADOUT, BANNER };
    engine::Label* label(Slot slot);
    void write(Slot slot, const std::string& text);

    engine::Node& _scene;
    std::array<engine::Ref<engine::Label>, 4> _labels;
    std::array<bool, 4> _looked{};
    std::string _score_text, _column_text, _loadout_text, _banner_text;
    bool _banner_visible = false;
    double _banner_left = 0.0;  // s
    std::string _weapon_text = "BOW";
    int _shields = 0;
    int _pots = 0;
};
