/*
 * Checks particle counts and positions after explicit emission, timed playback and stopping. Each
 * system sits on an object of its own in the fixture's runtime, and stepping that runtime ages the
 * particles and drives the bursts and the rate. Frames of 0.25 s are used because that value is
 * exact in binary, so sums land precisely on burst times and lifetimes.
 */
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/Particles.h"
#include "engine/Runtime.h"

using namespace driftholm::engine;

namespace {
class ParticlesTest : public ::testing::Test {
 protected:
  // Relies on the fixture's runtime being alive, since Create takes no runtime argument.
  ParticleSystem* Make(const char* name) { return GameObject::Create(name)->AddComponent<ParticleSystem>(); }
  Runtime rt;
};
}  // namespace

TEST_F(ParticlesTest, WorldSpaceParticlesStayWhereTheyWereBorn) {
  auto* ps = Make("fx");
  ps->simulationSpace = SimulationSpace::World;
  ps->transform()->SetPosition({1, 0, 0});
  ps->Emit(2);
  ps->transform()->SetPosition({5, 0, 0});
  ps->Emit(3);
  ASSERT_EQ(ps->particleCount(), 5);
  // Particles are kept in the order emitted: index 0 comes from the first batch at x = 1, index 4
  // from the second at x = 5.
  EXPECT_EQ(ps->WorldPosition(ps->particles()[0]).x, 1);
  EXPECT_EQ(ps->WorldPosition(ps->particles()[4]).x, 5);
  // Local-space particles move with the object.
  auto* local = Make("local");
  local->Emit(1);
  local->transform()->SetPosition({0, 3, 0});
  EXPECT_EQ(local->WorldPosition(local->particles()[0]).y, 3);
}

TEST_F(ParticlesTest, ParticlesDieAfterTheirLifetimeAndTheLimitHolds) {
  auto* ps = Make("fx");
  ps->startLifetime = 0.5f;
  ps->maxParticles = 10;
  ps->Emit(15);
  EXPECT_EQ(ps->particleCount(), 10);
  // The counter grows by the particles really made, 10, not by the 15 asked for.
  EXPECT_EQ(ps->emitted, 10);
  rt.StepFrame(0.25);
  ps->Emit(1);  // still full: dropped
  EXPECT_EQ(ps->particleCount(), 10);
  EXPECT_EQ(ps->emitted, 10);
  rt.StepFrame(0.25);
  // Two steps of 0.25 s reach the 0.5 s lifetime exactly, and a particle of that age is already
  // gone.
  EXPECT_EQ(ps->particleCount(), 0);  // room again once they die
  ps->Emit(4);
  EXPECT_EQ(ps->particleCount(), 4);
}

TEST_F(ParticlesTest, PlayingEmitsBurstsAndRateUntilStopped) {
  auto* ps = Make("fx");
  ps->duration = 1;
  ps->loop = true;
  ps->startLifetime = 10;
  ps->bursts = {{0, 4}, {0.5f, 2}};
  // At 10 a second each 0.25 s frame earns 2.5 particles; whole ones are emitted and the remainder
  // is carried, giving 2, then 3, in turn.
  ps->rateOverTime = 10;
  ps->Play();
  auto frames = [&](int n) {
    for (int i = 0; i < n; ++i) rt.StepFrame(0.25);
  };
  frames(1);
  EXPECT_EQ(ps->particleCount(), 4 + 2);  // the first burst and a quarter second of rate (2.5)
  frames(1);
  EXPECT_EQ(ps->particleCount(), 6 + 2 + 3);  // the second burst; the carried half makes 3
  frames(2);
  EXPECT_EQ(ps->particleCount(), 11 + 2 + 3);
  frames(1);  // the second cycle: its first burst again
  EXPECT_EQ(ps->particleCount(), 16 + 4 + 2);
  ps->Stop();
  EXPECT_FALSE(ps->isEmitting());
  // The 22 remain because Stop only ends emission here, and with a lifetime of 10 s none has grown
  // old enough to die.
  frames(2);
  EXPECT_EQ(ps->particleCount(), 22);
  ps->emissionEnabled = false;
  // Advances by no time, but the restart clears the particles, so the count below starts from
  // zero.
  ps->Simulate(0, true, true);
  EXPECT_EQ(ps->particleCount(), 0);
  ps->Play();
  frames(3);
  // Three frames cover 0.75 s of the cycle and so both bursts, 4 + 2; the rate adds nothing.
  EXPECT_EQ(ps->particleCount(), 6);  // bursts only
}

TEST_F(ParticlesTest, PlayAndStopReachTheChildren) {
  auto* parent = Make("parent");
  auto* child = GameObject::Create("child")->AddComponent<ParticleSystem>();
  child->transform()->SetParent(parent->transform(), false);
  parent->Play();
  EXPECT_TRUE(child->isPlaying());
  child->Emit(3);
  // The two flags include the children and clear what they already emitted, so the child's three
  // particles vanish too.
  parent->Stop(true, true);
  EXPECT_FALSE(child->isPlaying());
  EXPECT_EQ(child->particleCount(), 0);
  // -1 stands for a system that has no bursts, which keeps it apart from a burst of zero.
  EXPECT_EQ(parent->FirstBurstCount(), -1);
}
