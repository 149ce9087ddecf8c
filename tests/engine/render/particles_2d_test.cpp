/*
 * Drives Particles2D with fixed steps and checks the particles it holds: where they start, how
 * they move, when they are born and when they die. Most tests step a SceneTree that owns the node,
 * while the last calls advance on a node outside a tree. Seeds and step lengths are fixed, so a
 * run repeats exactly and the expected counts can be worked out by hand from amount, lifetime and
 * explosiveness.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/scene_tree.hpp"
#include "engine/render/particles_2d.hpp"

using namespace engine;

namespace {
// A one-shot burst of 40 particles aimed up the screen, which tests adjust before the first frame.
// The tree is declared before p because members are initialised in order and p is made from the
// tree's root.
struct Burst {
    SceneTree tree;
    Particles2D* p = tree.root()->make_child<Particles2D>();
    Burst() {
        p->set_position({100, 50});
        p->set_amount(40);
        p->set_lifetime(0.5f);
        p->set_one_shot(true);
        p->set_explosiveness(1.0f);
        p->set_direction({0, -1});
        p->set_spread(40.0f);
        p->set_speed_range(30, 90);
        p->set_gravity({0, 0});
        p->set_seed(7);
    }
    void frames(int n, double dt = 1.0 / 60) {
        for (int i = 0; i < n; ++i) tree.process_step(dt, dt);
    }
};
}  // namespace

TEST(Particles2D, OneShotBurstStaysInsideItsConeAndFinishes) {
    Burst b;
    int finished = 0;
    b.p->finished.connect([&] { ++finished; });
    b.frames(1);
    ASSERT_EQ(b.p->alive_count(), 40) << "explosiveness 1: all at once";
    float up = -PI / 2, widest = 0.0f;
    for (const auto& q : b.p->particles()) {
        // Plain subtraction is enough here: a 40 degree cone around -90 spans -130 to -50 degrees,
        // well away from the jump at 180.
        float off = std::abs(q.velocity.angle() - up);
        widest = std::max(widest, off);
        EXPECT_LE(off, deg_to_rad(40.0f) + 1e-4f);
        float speed = q.velocity.length();
        EXPECT_GE(speed, 30.0f - 1e-3f);
        EXPECT_LE(speed, 90.0f + 1e-3f);
    }
    EXPECT_GT(widest, deg_to_rad(30.0f)) << "the spread is used, not just the centre";
    // 40 more frames make about 0.67 s, past the 0.5 s lifetime, so the whole burst has died and
    // the one-shot cycle is over.
    b.frames(40);
    EXPECT_EQ(b.p->alive_count(), 0);
    EXPECT_FALSE(b.p->is_emitting());
    EXPECT_EQ(finished, 1);
    b.frames(40);
    EXPECT_EQ(b.p->alive_count(), 0) << "one cycle only";
}

// Both bursts use seed 7 and the same steps, so positions must be equal exactly, with no
// tolerance.
TEST(Particles2D, SameSeedSameBurst) {
    Burst a, b;
    a.frames(10);
    b.frames(10);
    for (size_t i = 0; i < a.p->particles().size(); ++i)
        EXPECT_EQ(a.p->particles()[i].position, b.p->particles()[i].position);
}

TEST(Particles2D, WorldSpaceGravityDampingAndRectangleEmission) {
    Burst b;
    // With no spread every particle flies straight up, so sideways offsets can come only from the
    // emission rectangle.
    b.p->set_spread(0.0f);
    b.p->set_speed_range(100, 100);
    b.p->set_damping_range(100, 100);  // speed 100 lost in one second
    b.p->set_emission_shape(EmissionShape::RECTANGLE);
    b.p->set_emission_rect_extents({10, 4});
    b.frames(1);
    for (const auto& q : b.p->particles()) {
        // The node stands at x = 100 and the rectangle reaches 10 to each side, so the positions
        // held are in world space, not relative to the node.
        EXPECT_LE(std::abs(q.position.x - 100.0f), 10.0f + 1e-3f);
    }
    Vector2 before = b.p->particles()[0].position;
    b.p->set_position({300, 300});  // particles in the air stay put
    b.frames(6, 0.05);
    Vector2 moved = b.p->particles()[0].position - before;
    EXPECT_NEAR(moved.x, 0.0f, 1e-3f);
    // speed 100 - 100 t over 0.3 s (gravity off): 30 - 0.5 * 100 * 0.09 = 25.5 px upward.
    EXPECT_NEAR(moved.y, -25.5f, 1.0f);

    Burst n;
    n.p->set_spread(0.0f);
    n.p->set_speed_range(10, 10);
    n.p->set_damping_range(-100, -100);  // negative damping speeds up
    // A particle is still of age 0 after the step that bears it, so seven steps move it through
    // six: 10 + 100 * 6 * 0.05 = 40.
    n.frames(7, 0.05);
    EXPECT_NEAR(n.p->particles()[0].velocity.length(), 40.0f, 0.5f);
}

TEST(Particles2D, ContinuousEmissionSpreadsBirthsOverTheLifetime) {
    SceneTree tree;
    auto* p = tree.root()->make_child<Particles2D>();
    p->set_amount(10);
    p->set_lifetime(1.0f);
    p->set_seed(1);
    tree.process_step(0.05, 0.05);
    EXPECT_EQ(p->alive_count(), 1);  // birth moments 0, 0.1, 0.2, ...
    for (int i = 0; i < 8; ++i) tree.process_step(0.05, 0.05);
    EXPECT_EQ(p->alive_count(), 5) << "0.45 s: born at 0, 0.1, 0.2, 0.3 and 0.4";
    for (int i = 0; i < 30; ++i) tree.process_step(0.05, 0.05);
    EXPECT_EQ(p->alive_count(), 10) << "a steady state: one born as one dies";
    p->set_emitting(false);
    // 21 steps are 1.05 s, just over one lifetime, so even a particle born right before emission
    // stopped has died.
    for (int i = 0; i < 21; ++i) tree.process_step(0.05, 0.05);
    EXPECT_EQ(p->alive_count(), 0);
}

TEST(Particles2D, PreprocessStartsMidCycleAndLifetimeRandomnessShortens) {
    SceneTree tree;
    auto* p = tree.root()->make_child<Particles2D>();
    p->set_amount(10);
    p->set_lifetime(1.0f);
    p->set_preprocess(2.0f);
    p->set_lifetime_randomness(0.5f);
    p->set_seed(3);
    tree.process_step(1.0 / 60, 1.0 / 60);
    // Births are 0.1 s apart and lives last at least 0.5 s, so without the two seconds of
    // preprocessing a single short step would show only the first birth.
    EXPECT_GE(p->alive_count(), 6);
    for (const auto& q : p->particles()) {
        EXPECT_GE(q.life, 0.5f - 1e-5f);
        EXPECT_LE(q.life, 1.0f);
    }
}

// Birth moments are counted once and looked at again only near the next one. Whatever the
// steps, the particles born in each must be those whose moment the step passed, worked out
// from the moments themselves.
TEST(Particles2D, BirthsComeAtTheirMomentsWhateverTheSteps) {
    struct Row {
        const char* name;
        int amount;
        float lifetime;
        float explosiveness;
        bool one_shot;
        std::vector<double> steps;  // cycled
    };
    const Row rows[] = {
        {"steady 60 Hz", 17, 0.7f, 0.0f, false, {1.0 / 60}},
        {"uneven steps, some longer than a life", 9, 0.3f, 0.25f, false, {0.01, 0.2, 0.45, 0.0, 1.0 / 60}},
        {"an odd lifetime that rounds", 13, 1.0f / 3.0f, 0.0f, false, {1.0 / 30, 1.0 / 90}},
        {"a one-shot, partly explosive", 12, 0.5f, 0.5f, true, {0.02, 0.07}},
        {"all at once", 8, 0.4f, 1.0f, false, {0.05}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Particles2D p;
        p.set_amount(r.amount);
        p.set_lifetime(r.lifetime);
        p.set_explosiveness(r.explosiveness);
        p.set_one_shot(r.one_shot);
        p.set_gravity({0, 0});
        double t = 0.0;
        float lifetime = r.lifetime;
        // Counts the birth moments phase, phase + lifetime, phase + 2 * lifetime and so on that
        // lie strictly before `at`. With lifetime 0.7 and phase 0.1, `at` 0.1 gives 0, 0.2 gives
        // ceil(0.14) = 1 and 0.9 gives ceil(1.14) = 2. The lifetime is captured by reference, so
        // the change halfway applies here too.
        auto births = [&](double at, double phase) {
            if (at <= phase) return 0.0;
            double k = std::ceil((at - phase) / lifetime);
            return r.one_shot ? std::min(k, 1.0) : k;
        };
        for (int s = 0; s < 400; ++s) {
            if (s == 200) {  // what the moments are made of changes halfway
                lifetime = r.lifetime * 1.5f;
                p.set_lifetime(lifetime);
            }
            double dt = double(float(r.steps[size_t(s) % r.steps.size()]));
            // A one-shot stops emitting when its cycle is done, which ends its row before 400
            // steps.
            if (!p.is_emitting()) break;
            p.advance(dt);
            int n = p.amount();
            for (int i = 0; i < n; ++i) {
                // Births are spread evenly over the part of the lifetime that explosiveness
                // leaves. For 12 particles, explosiveness 0.5 and lifetime 0.5, particle 6 has
                // phase 6 / 12 * 0.5 * 0.5 = 0.125 s; at explosiveness 1 all phases are 0.
                double phase = double(i) / double(n) * (1.0 - r.explosiveness) * lifetime;
                // The difference covers moments from t up to but not including t + dt, so a moment
                // on the border of two steps belongs to the later one. A step longer than a life
                // may pass several moments and still counts as one birth.
                bool born = births(t + dt, phase) > births(t, phase);
                const auto& q = p.particles()[size_t(i)];
                if (dt > 0.0) {  // (after a step of no time, last step's newborns are still of age 0)
                    EXPECT_EQ(q.alive && q.age == 0.0f, born) << "step " << s << ", particle " << i;
                } else {
                    EXPECT_FALSE(born);
                }
            }
            t += dt;
        }
    }
}
