/*
 * Feeds scripted frames of ground contact and velocity to ActorDust and checks when it returns
 * landing or running puffs and where they stand. The tracker keeps state between steps, such as
 * the fall speed and the time since the last puff, so the order of the frames decides the result.
 * No scene is needed, because a step hands its puffs back as values.
 */
#include <gtest/gtest.h>

#include <vector>

#include "src/fx/kit/actor_dust.hpp"

using engine::Vector2;
using Puff = ActorDust::Puff;
using P = JuicePreset;

namespace {

constexpr double STEP = 1.0 / 60.0;
const Vector2 AT{100, 50};
// Puffs stand 15 px below the body's position.
const Vector2 FOOT{100, 65};

struct Frame {
    bool grounded;
    Vector2 velocity;
};

// One tracker lives through the whole list and a new one starts with each call; entry i holds the
// puffs of frame i.
std::vector<std::vector<Puff>> run(const std::vector<Frame>& frames) {
    ActorDust dust;
    std::vector<std::vector<Puff>> out;
    for (const Frame& f : frames) out.push_back(dust.step(f.grounded, f.velocity, AT, STEP));
    return out;
}

}  // namespace

TEST(ActorDust, LandsWithDustOnlyAfterAFastFall) {
    struct Row {
        const char* name;
        bool starts_grounded;
        float fall;  // px/s, fastest downward speed in the air
        bool dust;
    };
    const Row rows[] = {
        {"off a ledge at 170 px/s", true, 170.0f, false},
        {"off a ledge at 171 px/s", true, 171.0f, true},
        {"placed in the air, falling fast", false, 300.0f, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        std::vector<Frame> frames;
        if (r.starts_grounded) frames.push_back({true, {0, 0}});
        // Two frames in the air, the second at full speed. The landing frame itself has zero
        // velocity, so the speed must be remembered from the air.
        frames.push_back({false, {0, r.fall * 0.5f}});
        frames.push_back({false, {0, r.fall}});
        frames.push_back({true, {0, 0}});
        const auto puffs = run(frames);
        const std::vector<Puff> want = r.dust ? std::vector<Puff>{{P::DUST_LAND, FOOT, 1}} : std::vector<Puff>{};
        EXPECT_EQ(puffs.back(), want);
    }
    EXPECT_TRUE(run({{true, {0, 0}}})[0].empty()) << "a body placed on the ground raises nothing";
}

TEST(ActorDust, RunningPuffsAtOnceThenEveryStride) {
    EXPECT_TRUE(run({{true, {54, 0}}})[0].empty()) << "54 px/s is a walk";
    // The puff stands 4 px behind the run: moving left puts it to the right of the foot, with
    // facing -1.
    EXPECT_EQ(run({{true, {-55, 0}}})[0], (std::vector<Puff>{{P::DUST_RUN, FOOT + Vector2{4, 0}, -1}}));

    std::vector<Frame> frames(30, Frame{true, {90, 0}});
    // Breaks the stride at frame 14. Without it the puffs would fall on 0, 12 and 24; with it the
    // count restarts at the landing on 15, and 15 + 12 = 27.
    frames[14] = {false, {90, -200}};  // a jump
    const auto puffs = run(frames);
    std::vector<int> at;
    for (size_t i = 0; i < puffs.size(); ++i)
        if (!puffs[i].empty()) at.push_back(int(i));
    // 0.19 s is 11.4 steps: the 12th step after a puff is the next; the landing puffs at once.
    EXPECT_EQ(at, (std::vector<int>{0, 12, 15, 27}));
    EXPECT_EQ(puffs[0][0].at, (FOOT - Vector2{4, 0}));
}
