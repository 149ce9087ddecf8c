#pragma once
// ColumnPlate: the HUD's column: eight portraits from the front hero backwards, lit while
// alive, over the count alive. It reads the runner's column label (when there is one) for the
// count and GameState for the front hero; the HUD asks it to read every frame and to rebuild
// when the count or the front changed, and moves the plates that hang under it. The front
// portrait pulses while anyone is alive.
#include <array>
#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/core/tween.hpp"
#include "engine/ui/panel.hpp"

namespace engine {
class Label;
class Texture;
class TextureRect;
}  // namespace engine

class ColumnPlate : public engine::Panel {
public:
    static constexpr int COLUMN_BASE = 8;
    static constexpr int COLUMN_CAP = 8;
    static constexpr float PORTRAIT_STEP = 15.0f;  // px
    static constexpr engine::Vector2 COLUMN_HOME{5, 4};
    static constexpr double PULSE_PERIOD = 0.9;  // s, one beat of the front portrait

    ColumnPlate();

    // The runner's "COLUMN n/m" label to read the count from; null for none.
    void follow(engine::Label* column_label);
    // Takes the count from the runner's label: true when it or the front hero differs from
    // the last rebuild, and the caller is to rebuild.
    bool read();
    // Draws the portraits and the count again, sizes the plate and restarts the front's
    // pulse; a portrait just lost starts BONE-tinted. True when the plate's width changed.
    bool rebuild();
    // The promotion's gold flash on the front portrait.
    void flash_front();
    // A death: the front portrait flashes red and the plate shakes about its home.
    void fall();

    int alive() const { return _alive; }
    int rebuilds() const { return _rebuilds; }
    engine::TextureRect* portrait(int i) const { return _portraits[size_t(i)]; }
    // The member shown at portrait i and whether it shows alive, as of the last rebuild.
    const std::string& portrait_member(int i) const { return _portrait_ids[size_t(i)]; }
    bool portrait_alive(int i) const { return i < _alive; }
    engine::Label* count() const { return _count; }

    // The alive count a column label's text gives, or -1 when it has fewer than two words.
    static int parse_alive(const std::string& column_text);

protected:
    void _ready() override;

private:
    void pulse_front();
    std::shared_ptr<engine::Texture> portrait_texture(const std::string& id, const std::string& rig, bool alive);

    engine::Ref<engine::Label> _column_label;
    std::string _read_text;  // the label's text as last read, and the count it gave
    int _read_alive = -1;
    std::array<engine::TextureRect*, COLUMN_CAP> _portraits{};
    std::array<std::string, COLUMN_CAP> _portrait_ids{};
    engine::Label* _count = nullptr;
    int _alive = COLUMN_BASE;
    int _rebuilt_alive = COLUMN_BASE;
    int _rebuilt_front = -1;
    int _rebuilds = 0;
    engine::Ref<engine::Tween> _pulse;
    std::map<std::tuple<std::string, std::string, bool>, std::shared_ptr<engine::Texture>> _portrait_cache;
};
