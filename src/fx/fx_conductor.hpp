#pragma once
// FxConductor: the silent presentation layer of a mission. It listens to the event bus and
// turns what happens into particle bursts, glows, beam strips, sprite flashes, camera shake,
// time-scale beats, screen flashes and desaturation, the hurt vignette and the muster overlay.
// It makes nothing audible and changes no game state; no other code calls it or waits for it.
//
// Every mission scene holds exactly one, a direct child of the mission root at the world
// origin with no turn or scale, so everything it places under itself is placed by world
// position. It sets itself up when it becomes ready, which is before the root builds the level
// (a child is ready before its parent), so it hears every event the level's objects announce
// while they are built, and it hears `enemy_killed_by` before the score keeper does.
//
// It directs eight parts, each owning its own state: the stage every part draws on (FxStage),
// the answers to combat (FxCombat), to the world (FxWorld), the air of the zones (FxZones), the
// dressing of the built level (FxDressing), the big beats (FxBeats), the watch of arrivals
// (FxWatch), and the QA report of costs (FxPerfProbe). The director puts up their nodes,
// connects them to the bus and runs their frame steps, in one fixed order each.
//
// Its children, in order: "Bursts" (z 30, the parent of every transient effect), "MusterDrain",
// "Screen" (overlay layer 3 with the "Vignette", "Drain" and "Flash" rectangles), "CameraJuice"
// (bound to "Flash" and "Drain"), "ZoneLight" (the world tint) and "Ambient".
//
// Clocks: the stage's `clock()` and the hurt vignette count real seconds and stand still while
// paused; glow growth and fades, beams and sprite flashes are property animations on game time;
// the one-shot delays (muster beat, afterimages, sparks) count real time also while paused; the
// camera juice keeps its own clocks.
#include <functional>

#include "engine/core/canvas_item.hpp"
#include "src/fx/fx_beats.hpp"
#include "src/fx/fx_combat.hpp"
#include "src/fx/fx_dressing.hpp"
#include "src/fx/fx_perf_probe.hpp"
#include "src/fx/fx_stage.hpp"
#include "src/fx/fx_watch.hpp"
#include "src/fx/fx_world.hpp"
#include "src/fx/fx_zones.hpp"

class FxConductor : public engine::Node2D {
public:
    static constexpr const char* SCRIPT_PATH = "src/fx/fx_conductor";
    static constexpr int SCREEN_CANVAS_LAYER = 3;

    FxConductor();

    using Played = FxStage::Played;
    void set_burst_observer(std::function<void(const Played&)> observer) {
        _stage.set_burst_observer(std::move(observer));
    }
    // The player's screen-shake option (1 on, 0 off) for the camera juice made when the
    // director enters the mission; the scene that puts the mission together hands it in.
    void set_shake_scale(std::function<float()> scale) { _stage.set_shake_scale(std::move(scale)); }

    // The parts, for their tests and probes; their nodes exist once the director is ready.
    FxStage& stage() { return _stage; }
    FxCombat& combat() { return _combat; }
    FxWorld& world() { return _world; }
    FxZones& zones() { return _zones; }
    FxDressing& dressing() { return _dressing; }
    FxBeats& beats() { return _beats; }

protected:
    void _ready() override;
    void _process(double delta) override;

private:
    void set_up();
    void connect_events();

    // In the order they are made: the combat's generator takes the seed that follows the
    // director's making, and each part is made after those it asks.
    FxStage _stage{*this};
    FxCombat _combat{_stage};
    FxWorld _world{_stage};
    FxZones _zones{_stage};
    FxDressing _dressing{_stage, _zones};
    FxBeats _beats{_stage, _dressing};
    FxWatch _watch{_stage, _world, _beats};
    FxPerfProbe _perf{*this};
};
