/*
 * Keeps the look of the air and the backdrop in step with the hero's place and the ambient kind.
 * put_up() has to run first, since the other steps use the light and the ambient node it makes
 * without checking them. resolve_zones() and bind_parallax() then fill the zone table and the
 * plate pairs, and until both are filled tick_zone_plates() does nothing. Ambient events replace
 * the weather and tween the grade, while the per-frame calls move the emitters, ease the tunnel's
 * dark and start the plate fades.
 */
#include "src/fx/fx_zones.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/core/tween.hpp"
#include "engine/render/camera_2d.hpp"
#include "engine/render/parallax.hpp"
#include "engine/render/particles_2d.hpp"
#include "engine/render/sprite_2d.hpp"
#include "engine/render/texture.hpp"
#include "engine/render/viewport.hpp"
#include "services/events.hpp"
#include "src/fx/fx_stage.hpp"
#include "src/fx/glow_light.hpp"
#include "src/fx/zone_light.hpp"
#include "src/levels/level_loader.hpp"
#include "src/lib/palette.hpp"

using engine::Color;
using engine::Vector2;
using P = JuicePreset;
using S = FxStage;

namespace {

// Indexed by a plate's place in _plates, so the parallax layers that hold a sprite must come in
// this order.
constexpr const char* PLATE_NAMES[] = {"sky", "far", "mid"};
constexpr double GRADE_TIME = 0.8;   // s
constexpr double ZONE_FADE = 0.7;    // s
// A full change from light to dark takes 1 / 2.2, about 0.45 s.
constexpr float TUNNEL_FADE = 2.2f;  // mix per second of game time
constexpr int WEATHER_Z = 18;
const Vector2 AMBIENT_FROM_CENTRE{60.0f, -30.0f};
const Vector2 WEATHER_FROM_CENTRE{80.0f, -40.0f};

// clang-format off
constexpr S::EmitterLook MOTES{"chip_mote", 90, 5.0f, 0.6f, 5.0f, {300, 160}, {-0.35f, -1}, 34, 6, 22, {-8, -8}, 0, 0, 1, 2, 20, true};
constexpr S::EmitterLook EMBERS{"chip_ember", 34, 4.2f, 0.7f, 4.0f, {300, 130}, {-0.5f, -1}, 28, 14, 42, {-14, -18}, 0.4f, 0.9f, 0.8f, 1.7f, 21, true};
constexpr S::EmitterLook GUST{"chip_dust", 26, 3.4f, 0.7f, 3.4f, {300, 120}, {-1, -0.12f}, 12, 70, 190, {-26, 6}, 0, 0, 1, 3, 0, false};
constexpr S::EmitterLook STREAK{"chip_mote", 10, 2.0f, 0.5f, 2.0f, {300, 100}, {-1, -0.08f}, 6, 190, 300, {0, 0}, 0, 0, 3, 7, 0, true};
constexpr S::EmitterLook ASH_FALL{"chip_dust", 40, 5.0f, 0.5f, 5.0f, {300, 150}, {-0.14f, 1}, 14, 10, 26, {-3, 9}, 0.4f, 1.0f, 1, 2.2f, 0, false};
constexpr S::EmitterLook ROT{"chip_green", 7, 4.4f, 0.6f, 4.4f, {300, 130}, {-0.2f, 1}, 18, 8, 22, {-2, 7}, 0, 0, 1, 1, 0, true};
// clang-format on

}  // namespace

FxZones::FxZones(FxStage& stage) : _stage(stage) {}

// The host owns both nodes; the members are plain pointers that hold only while the host keeps
// them.
void FxZones::put_up() {
    _zone_light = _stage.host().add_child(std::make_unique<ZoneLight>());
    _ambient = _stage.host().make_child<engine::Node2D>("Ambient");
    _ambient->set_z_index(AMBIENT_Z);
    make_ambient();
}

void FxZones::connect() {
    Events::instance()->ambient_state.connect(&_stage.host(),
                                              [this](const std::string& kind) { on_ambient_state(kind); });
}

void FxZones::make_ambient() {
    // These colour ramps start and end at alpha 0, so the chips fade in and out instead of
    // popping.
    _ambient->add_child(S::looping(MOTES,
                                   {Palette::GOLD_LIGHT.with_alpha(0.0f), Palette::GOLD_LIGHT.with_alpha(0.75f),
                                    Palette::SAFFRON.with_alpha(0.55f), Palette::SAFFRON.with_alpha(0.0f)}));
    _ambient->add_child(
        S::looping(EMBERS,
                   {Palette::SAFFRON.with_alpha(0.0f), Color(1, 1, 1, 1), Palette::GOLD_LIGHT.with_alpha(0.9f),
                    Palette::FLAME.with_alpha(0.55f), Palette::FLAME.with_alpha(0.0f)}));
}

// The camera is looked up on each call, so a change of camera is followed at once. Without one the
// emitters stay where they were. There is no weather node before the first ambient event, hence
// the check on it.
void FxZones::park_ambient() {
    engine::Camera2D* camera = _stage.host().tree()->ext<engine::Viewport>().camera();
    if (!camera) return;
    const Vector2 centre = camera->screen_center();
    _ambient->set_position(centre + AMBIENT_FROM_CENTRE);
    if (engine::Node2D* weather = _weather.get()) weather->set_position(centre + WEATHER_FROM_CENTRE);
}

// The numbers are tile columns of 16 px and must ascend, because tick_zone_plates() takes the last
// one not beyond the hero. No level, a level without an id and "mission1" share the four-zone
// table.
void FxZones::resolve_zones() {
    const auto level = LevelLoader::current();
    if (!level || level->id.empty() || level->id == "mission1") {
        _zones = {{0, "m1"}, {112, "m1_gold"}, {213, "m1_cold"}, {340, "m1_shrine"}};
        return;
    }
    _zones = {{0, level->biome.empty() ? std::string("m1") : level->biome}};
    // One zone: the root already shows its plates, some of them perhaps the level's own in
    // place of the biome's, which a cross-fade to the biome's would paint over.
    _zone_plates = _zones.front().second;
}

// For the prefix "m1_gold" and band 0 the path is assets/backgrounds/m1_gold_sky.png. A null
// result means the band keeps the plate it has: there is no name for a fourth band, or the image
// did not load or has no width.
std::shared_ptr<engine::Texture> FxZones::zone_plate(const std::string& prefix, size_t band) {
    if (band >= std::size(PLATE_NAMES)) return nullptr;
    const std::string path = engine::strfmt("assets/backgrounds/%s_%s.png", prefix, std::string(PLATE_NAMES[band]));
    auto cached = _plate_cache.find(path);
    if (cached != _plate_cache.end()) return cached->second;
    auto texture = engine::Texture::load(path);
    if (texture && texture->width() <= 0) texture = nullptr;
    _plate_cache.emplace(path, texture);  // a failure too: each path is tried once
    return texture;
}

void FxZones::tick_zone_plates() {
    // A zone change during a fade is not lost: the hero's column is read afresh on the first tick
    // after the fade has settled.
    if (_plates.empty() || _zone_busy || _zones.empty()) return;
    engine::Node2D* hero = _stage.player();
    if (!hero) return;
    // Floor, not a plain cast, which would round -0.5 up to column 0. At x = 1800 the hero is in
    // column 112, the first of "m1_gold"; left of column 0 no entry matches and the first zone
    // stands.
    const int column = int(std::floor(hero->global_position().x / 16.0f));
    std::string wanted = _zones.front().second;
    for (const auto& [first, prefix] : _zones)
        if (first <= column) wanted = prefix;
    if (wanted == _zone_plates) return;
    // Recorded before any texture is loaded, so a zone whose plates are missing is not tried again
    // on every frame.
    _zone_plates = wanted;
    _zone_busy = true;
    engine::Tween* fade = _stage.host().create_tween();
    fade->set_parallel(true);
    for (size_t i = 0; i < _plates.size(); ++i) {
        engine::Sprite2D* over = _plates[i].second.get();
        auto texture = zone_plate(wanted, i);
        if (!over || !texture) continue;  // this band keeps its plate
        over->set_texture(texture);
        widen_plate(over);
        over->set_modulate(Color(1, 1, 1, 0));
        fade->tween_property<float>(
            over, [over] { return over->modulate().a; }, [over](float a) { over->set_modulate(Color(1, 1, 1, a)); },
            1.0f, ZONE_FADE);
    }
    // chain() puts this after the parallel fades; run beside them, it would swap the plates at
    // once.
    fade->chain().tween_callback([this] { settle_zone_plates(); });
}

// Hands each faded-in picture down to the base sprite and hides the twin, leaving it free for the
// next fade. A band that had no new plate still has the same picture in both sprites, so the copy
// changes nothing there.
void FxZones::settle_zone_plates() {
    for (auto& [base_ref, over_ref] : _plates) {
        engine::Sprite2D* base = base_ref.get();
        engine::Sprite2D* over = over_ref.get();
        if (!base || !over || !over->texture()) continue;
        base->set_texture(over->texture());
        widen_plate(base);
        over->set_modulate(Color(1, 1, 1, 0));
    }
    // Cleared even when some sprites are gone, or no later zone would ever start a fade.
    _zone_busy = false;
}

void FxZones::on_ambient_state(const std::string& kind) {
    if (kind == _weather_kind) return;
    // The kind is empty until the first event, which sets the opening weather without a crossing
    // beat.
    const bool first = _weather_kind.empty();
    _weather_kind = kind;
    // Any kind but "cold_ash" gets the warm weather and grade.
    const bool cold = kind == "cold_ash";
    if (engine::Node2D* old = _weather.get()) old->queue_free();
    // The new node is not placed here; the next park_ambient() brings it in front of the camera.
    auto* weather = _stage.host().make_child<engine::Node2D>("Weather");
    weather->set_z_index(WEATHER_Z);
    if (cold) {
        weather->add_child(S::looping(ASH_FALL,
                                      {Palette::ASH_LIGHT.with_alpha(0.0f), Palette::ASH_LIGHT.with_alpha(0.4f),
                                       Palette::ASH.with_alpha(0.28f), Palette::ASH_DEEP.with_alpha(0.0f)}));
        weather->add_child(S::looping(
            ROT, {Palette::GREEN.with_alpha(0.0f), Palette::GREEN.with_alpha(0.5f), Palette::VIOLET.with_alpha(0.0f)}));
    } else {
        weather->add_child(S::looping(GUST,
                                      {Palette::ENV_DAWN.with_alpha(0.0f), Palette::ENV_DAWN.with_alpha(0.38f),
                                       Palette::MUDBRICK.with_alpha(0.22f), Palette::LEATHER.with_alpha(0.0f)}));
        weather->add_child(S::looping(STREAK,
                                      {Palette::GOLD_LIGHT.with_alpha(0.0f), Palette::GOLD_LIGHT.with_alpha(0.5f),
                                       Palette::SAFFRON.with_alpha(0.0f)}));
    }
    _weather = weather;
    grade_zone(kind);
    if (!first) crossing_beat(cold);
}

// Also called when the bands are bound, so bands that arrive after the weather still get its tint.
// An empty kind grades as warm.
void FxZones::grade_zone(const std::string& kind) {
    const bool cold = kind == "cold_ash";
    engine::Tween* t = _stage.host().create_tween();
    t->set_parallel(true);
    ZoneLight* light = _zone_light;
    t->tween_property<Color>(
        light, [light] { return light->grade(); }, [light](Color c) { light->set_grade(c); },
        cold ? ZONE_LIGHT_COLD : ZONE_LIGHT_GOLD, GRADE_TIME);
    for (const auto& ref : _bands) {
        engine::Node2D* band = ref.get();
        if (!band) continue;
        t->tween_property<Color>(
            band, [band] { return band->modulate(); }, [band](Color c) { band->set_modulate(c); },
            cold ? ZONE_TINT_COLD : Color(1, 1, 1, 1), GRADE_TIME);
    }
}

void FxZones::crossing_beat(bool into_cold) {
    engine::Node2D* hero = _stage.player();
    if (!hero) return;
    const Vector2 at = hero->global_position();
    if (into_cold) {
        _stage.play(P::UNWRITE_BURST, at, S::with_power(1.3f));
        _stage.juice().flash(Palette::VIOLET, 0.16f, 0.5);
        _stage.juice().drain(0.4f, 0.55);
    } else {
        _stage.play(P::GOLD_SPARKLE, at);
        _stage.play(P::SOUL_MOTES, at);
        _stage.juice().flash(Palette::GOLD_LIGHT, 0.16f, 0.5);
    }
    _stage.juice().add_trauma(S::SMALL);
    _stage.bloom(at, into_cold ? Palette::GREEN : Palette::GOLD_LIGHT, 30.0f, 170.0f, 0.5f, 0.5);
}

void FxZones::tick_tunnel(double delta) {
    if (_tunnels.empty()) return;
    engine::Node2D* hero = _stage.player();
    bool inside = false;
    if (hero) {
        const Vector2 p = hero->global_position();
        // The left and top edges belong to a tunnel, the right and bottom ones do not. No hero
        // counts as outside, so the dark then lifts.
        for (const engine::Rect2& r : _tunnels)
            inside |= p.x >= r.position.x && p.y >= r.position.y && p.x < r.end().x && p.y < r.end().y;
    }
    const float wanted = inside ? 1.0f : 0.0f;
    if (std::abs(_tunnel_mix - wanted) < 1e-4f) return;  // standing still writes nothing
    const float step = TUNNEL_FADE * float(delta);
    // The clamp lands exactly on the target, which lets the check above stop the writes. At 60
    // frames a second a step is about 0.037, so the dark is full after 28 frames.
    _tunnel_mix = wanted > _tunnel_mix ? std::min(wanted, _tunnel_mix + step) : std::max(wanted, _tunnel_mix - step);
    _zone_light->set_tunnel(TUNNEL_LIGHT, _tunnel_mix);  // over the zone's grade, whatever it is now
}

// The host must already have a parent, as the background is sought among its siblings.
void FxZones::bind_parallax() {
    auto* background = _stage.host().parent()->find_child_of_type<engine::ParallaxBackground>(false);
    if (!background) return;
    for (engine::Node* c : background->children()) {
        auto* band = dynamic_cast<engine::ParallaxLayer*>(c);
        if (!band) continue;
        _bands.emplace_back(band);
        auto* base = band->find_child_of_type<engine::Sprite2D>(false);
        if (!base) continue;  // only graded
        auto over = std::make_unique<engine::Sprite2D>("Over");
        // The twin starts with the base's own picture; settle_zone_plates() relies on this for a
        // band that gets no new plate.
        over->set_texture(base->texture());
        over->set_centered(false);
        over->set_position(base->position());
        over->set_modulate(Color(1, 1, 1, 0));
        engine::Sprite2D* added = band->add_child(std::move(over));
        // Right after the base, so the twin covers it but not what the layer holds further on.
        band->move_child(added, base->index_in_parent() + 1);
        for (engine::Sprite2D* plate : {base, added}) widen_plate(plate);
        _plates.push_back({base, added});
    }
    grade_zone(_weather_kind);
}

// Shows the texture four times side by side, starting one width to the left: a 480 px plate spans
// -480 to 1440. The x is set outright and y kept, so repeated calls do not shift it; a new texture
// needs a new call, as the region depends on its size.
void FxZones::widen_plate(engine::Sprite2D* plate) {
    const auto& texture = plate->texture();
    if (!texture) return;
    const Vector2 size = texture->size();
    plate->set_centered(false);
    plate->set_region_enabled(true);
    plate->set_region_repeat(true);
    plate->set_region_rect({{0.0f, 0.0f}, {4.0f * size.x, size.y}});
    plate->set_position({-size.x, plate->position().y});
}
