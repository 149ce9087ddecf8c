#pragma once
// FxZones: the air of each stretch of a mission, owning the world light ("ZoneLight"), the
// motes and embers that always hang in front of the camera ("Ambient"), the weather and world
// grade of the ambient kind (with a beat at each crossing after the first), the background
// plates by zone with their cross-fades, and the dark of the qanat tunnels the dressing found.
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/core/object.hpp"

namespace engine {
class Node2D;
class Sprite2D;
class Texture;
}  // namespace engine
class FxStage;
class ZoneLight;

class FxZones {
public:
    static constexpr int AMBIENT_Z = 20;
    static constexpr engine::Color ZONE_LIGHT_GOLD{1.06f, 1.0f, 0.94f, 1.0f};
    static constexpr engine::Color ZONE_LIGHT_COLD{0.86f, 0.9f, 1.04f, 1.0f};
    static constexpr engine::Color TUNNEL_LIGHT{0.52f, 0.55f, 0.66f, 1.0f};
    static constexpr engine::Color ZONE_TINT_COLD{0.66f, 0.68f, 0.8f, 1.0f};

    explicit FxZones(FxStage& stage);

    // "ZoneLight", then "Ambient" with its motes and embers, under the director.
    void put_up();
    void connect();

    // Asked by the dressing, in its order: the zones' first columns for the current level, the
    // parallax bands to grade and cross-fade (each plate gets an "Over" twin), the tunnels.
    void resolve_zones();
    void bind_parallax();
    void add_tunnel(engine::Rect2 tunnel) { _tunnels.push_back(tunnel); }

    // Each frame, in the director's order: the ambient follows the camera; later the tunnel's
    // dark eases in or out and the plates follow the hero's zone.
    void park_ambient();
    void tick_tunnel(double delta);
    void tick_zone_plates();

    ZoneLight* zone_light() const { return _zone_light; }
    const std::vector<engine::Rect2>& tunnels() const { return _tunnels; }
    float tunnel_mix() const { return _tunnel_mix; }
    const std::string& zone_plates() const { return _zone_plates; }
    bool is_zone_busy() const { return _zone_busy; }
    const std::string& weather_kind() const { return _weather_kind; }

private:
    void make_ambient();
    std::shared_ptr<engine::Texture> zone_plate(const std::string& prefix, size_t band);
    void settle_zone_plates();
    void on_ambient_state(const std::string& kind);
    void grade_zone(const std::string& kind);
    void crossing_beat(bool into_cold);
    static void widen_plate(engine::Sprite2D* plate);

    FxStage& _stage;
    ZoneLight* _zone_light = nullptr;
    engine::Node2D* _ambient = nullptr;
    engine::Ref<engine::Node2D> _weather;
    std::string _weather_kind;
    std::vector<std::pair<int, std::string>> _zones;  // first column, plate prefix; ascending
    std::string _zone_plates = "m1";
    bool _zone_busy = false;
    std::vector<std::pair<engine::Ref<engine::Sprite2D>, engine::Ref<engine::Sprite2D>>> _plates;  // base, over
    std::map<std::string, std::shared_ptr<engine::Texture>> _plate_cache;  // null: failed to load
    std::vector<engine::Ref<engine::Node2D>> _bands;
    std::vector<engine::Rect2> _tunnels;
    float _tunnel_mix = 0.0f;
};
