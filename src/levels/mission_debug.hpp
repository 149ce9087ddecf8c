#pragma once
// MissionDebug: the tester's hooks on one mission of a debug build (the hero's choice, a start in
// the shrine's fight or at the muster, the play bot, the reachability probe) and the clearance
// audit of the level's headroom and data. Every switch is off in a release build (DebugArgs), so
// none of this runs for players.
class MissionRunner;
class MissionWorld;

class MissionDebug {
public:
    // Before the hero's scene is made: "--qa-hero=<rig>" picks the member of the column it plays.
    static void apply_qa_hero();

    // Both outlive this object.
    MissionDebug(MissionRunner& runner, const MissionWorld& world);
    // Once the mission is built and the hero placed: what the switches ask for, some of it at
    // the end of the first frame.
    void run_hooks();

private:
    void clearance_audit() const;

    MissionRunner& _runner;
    const MissionWorld& _world;
};
