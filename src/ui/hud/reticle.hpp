#pragma once
// Reticle: the aim reticle, the chevron of the aim's sector RETICLE_RADIUS from the hero along
// the aim. It lives RETICLE_HOLD after the aim last changed, the pointer last moved or while
// an aim key is held, fading over its last RETICLE_FADE; without a hero it hides.
#include <array>
#include <map>
#include <memory>

#include "engine/core/math.hpp"
#include "engine/ui/texture_rect.hpp"

namespace engine {
class Node2D;
class Texture;
}  // namespace engine

class Reticle : public engine::TextureRect {
public:
    static constexpr int RETICLE_SIZE = 17;         // px, the reticle image
    static constexpr float RETICLE_RADIUS = 40.0f;  // px
    static constexpr double RETICLE_HOLD = 3.0;     // s
    static constexpr double RETICLE_FADE = 0.4;     // s
    static constexpr std::array<const char*, 4> AIM_ACTIONS = {"aim_left", "aim_right", "aim_up", "aim_down"};

    Reticle();

    // The aim changed to `direction` (a unit vector).
    void aim(engine::Vector2 direction);
    // The pointer moved: the reticle lives on.
    void wake() { _reticle_live = RETICLE_HOLD; }
    // One frame: places the reticle by `hero` (null for none) and fades it.
    void update(double delta, engine::Node2D* hero);

    double live() const { return _reticle_live; }

protected:
    void _ready() override;

private:
    std::shared_ptr<engine::Texture> reticle_texture(int sector);

    engine::Vector2 _aim_dir{1, 0};
    int _aim_sector = -1;
    double _reticle_live = 0.0;
    std::map<int, std::shared_ptr<engine::Texture>> _reticle_cache;
};
