/*
 * Advances particle systems by a time step: Update hands the frame's time to Advance, which ages
 * and removes particles, then walks the cycle and spawns from bursts and rate. Stopping without a
 * clear turns off just emitting_, so live particles still age out. time_, nextBurst_ and
 * rateCarry_ carry the cycle from one frame to the next.
 */
#include "engine/Particles.h"

#include <algorithm>

#include "engine/Runtime.h"

namespace driftholm::engine {

void ParticleSystem::Awake() {
  if (playOnAwake) Play(false);
}

std::vector<ParticleSystem*> ParticleSystem::Family(bool withChildren) {
  if (!withChildren) return {this};
  return gameObject()->GetComponentsInChildren<ParticleSystem>(true);
}

void ParticleSystem::Play(bool withChildren) {
  for (auto* p : Family(withChildren)) {
    p->playing_ = true;
    p->emitting_ = true;
  }
}

void ParticleSystem::Stop(bool withChildren, bool clear) {
  for (auto* p : Family(withChildren)) {
    p->emitting_ = false;
    if (clear) {
      p->playing_ = false;
      p->particles_.clear();
    }
  }
}

void ParticleSystem::Clear(bool withChildren) {
  for (auto* p : Family(withChildren)) p->particles_.clear();
}

void ParticleSystem::Simulate(float t, bool withChildren, bool restart) {
  for (auto* p : Family(withChildren)) {
    if (restart) {
      p->particles_.clear();
      p->time_ = 0;
      p->rateCarry_ = 0;
      p->nextBurst_ = 0;
      p->playing_ = false;
      p->emitting_ = false;
    }
    if (t > 0) {
      const bool wasPlaying = p->playing_, wasEmitting = p->emitting_;
      // Advance emits only with both flags on, so they are forced on for the step and then
      // restored. After a restart both end up off until Play.
      p->playing_ = p->emitting_ = true;
      p->Advance(t);
      p->playing_ = wasPlaying;
      p->emitting_ = wasEmitting;
    }
  }
}

Vec3 ParticleSystem::WorldPosition(const Particle& p) const {
  return simulationSpace == SimulationSpace::World ? p.position : transform()->TransformPoint(p.position);
}

void ParticleSystem::Spawn(int count) {
  if (count <= 0) return;
  // With 998 of 1000 particles alive, a request for 5 adds 2, and `emitted` grows by 2.
  const int room = std::max(0, maxParticles - static_cast<int>(particles_.size()));
  count = std::min(count, room);
  const Vec3 at = simulationSpace == SimulationSpace::World ? transform()->position() : Vec3{};
  for (int i = 0; i < count; ++i) particles_.push_back({at, 0, startLifetime});
  emitted += count;
}

void ParticleSystem::Emit(int count) { Spawn(count); }

void ParticleSystem::Update() {
  if (!playing_ && particles_.empty()) return;
  Advance(static_cast<float>(Runtime::Current().deltaTime()));
}

void ParticleSystem::Advance(float dt) {
  if (dt <= 0) return;
  for (auto& p : particles_) p.age += dt;
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
  if (!playing_ || !emitting_) return;
  float left = dt;
  while (left > 0) {
    const float cycleEnd = std::max(duration, 0.0001f);
    // A step stops at the cycle's end: at 0.8 of a looping 1-second cycle, 0.5 seconds run as 0.2
    // and then 0.3 of the next cycle.
    const float step = std::min(left, cycleEnd - time_);
    const float from = time_, to = time_ + step;
    // The cursor stops at the first later burst, so bursts must be sorted by time. It also keeps a
    // burst on the border of two steps from firing twice.
    while (nextBurst_ < bursts.size() && bursts[nextBurst_].time <= to) {
      if (bursts[nextBurst_].time >= from) Spawn(bursts[nextBurst_].count);
      ++nextBurst_;
    }
    if (emissionEnabled && rateOverTime > 0) {
      // The fraction is carried over: 10 per second for 0.25 seconds spawns 2 and keeps 0.5.
      // Without it, low rates would emit nothing at short frames.
      rateCarry_ += rateOverTime * step;
      const int n = static_cast<int>(rateCarry_);
      rateCarry_ -= static_cast<float>(n);
      Spawn(n);
    }
    time_ = to;
    left -= step;
    if (time_ >= cycleEnd) {
      if (!loop) {
        emitting_ = false;
        break;
      }
      time_ = 0;
      nextBurst_ = 0;
    }
  }
}

}  // namespace driftholm::engine
