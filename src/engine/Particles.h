#pragma once
// Particle systems, simulated as data: each live particle has a position, an age and a lifetime.
// Nothing is drawn from here; the window reads the particles. A system emits continuously at its
// rate and in bursts while it plays and emits, and by request through Emit. World-space particles
// stay where they were born; local-space ones move with the system's object.
#include <cstdint>
#include <vector>

#include "engine/GameObject.h"

namespace driftholm::engine {

enum class SimulationSpace { Local, World };

struct ParticleBurst {
  float time = 0;  // seconds into the system's cycle
  int count = 1;
};

struct Particle {
  Vec3 position;  // world space, or the system's local space
  float age = 0;
  float lifetime = 1;
};

class ParticleSystem : public Component {
 public:
  // The cycle of bursts and rate; a looping system starts a new one at its end.
  float duration = 1;
  bool loop = false;
  float startLifetime = 1;
  int maxParticles = 1000;
  SimulationSpace simulationSpace = SimulationSpace::Local;
  bool playOnAwake = false;
  // Continuous emission: on or off, and particles per second while on.
  bool emissionEnabled = true;
  float rateOverTime = 0;
  std::vector<ParticleBurst> bursts;

  void Awake() override;
  void Update() override;

  void Play(bool withChildren = true);
  // Stops emitting; `clear` also removes the live particles and stops the system outright.
  void Stop(bool withChildren = true, bool clear = false);
  void Clear(bool withChildren = true);
  // Resets the system to time `t` of a fresh cycle with no particles (the form used before a
  // replay: Simulate(0, true, true) then Play()).
  void Simulate(float t, bool withChildren = true, bool restart = true);
  // Emits `count` particles now at the object's place; particles beyond maxParticles are dropped.
  void Emit(int count);

  bool isPlaying() const { return playing_; }
  bool isEmitting() const { return playing_ && emitting_; }
  float time() const { return time_; }
  int particleCount() const { return static_cast<int>(particles_.size()); }
  const std::vector<Particle>& particles() const { return particles_; }
  // A particle's position in world space.
  Vec3 WorldPosition(const Particle& p) const;
  // The count of the first burst evaluated at time 0 (truncated), or -1 without bursts.
  int FirstBurstCount() const { return bursts.empty() ? -1 : bursts.front().count; }

  // Every particle ever emitted by this system.
  std::int64_t emitted = 0;

 private:
  void Advance(float dt);
  void Spawn(int count);
  std::vector<ParticleSystem*> Family(bool withChildren);

  std::vector<Particle> particles_;
  float time_ = 0;
  float rateCarry_ = 0;
  std::size_t nextBurst_ = 0;
  bool playing_ = false;
  bool emitting_ = false;
};

}  // namespace driftholm::engine
