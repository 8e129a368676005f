/*
 * Switches particle systems on and off through two flags, playing and emitting, optionally passing
 * the change on to systems in child objects.
 */
#include "engine/Render.h"

namespace driftholm::engine {

void ParticleSystem::Play(bool withChildren) {
  playing_ = true;
  emitting_ = true;
  if (!withChildren) return;
  for (auto* p : gameObject()->GetComponentsInChildren<ParticleSystem>(true)) {
    if (p != this) {
      p->playing_ = true;
      p->emitting_ = true;
    }
  }
}

void ParticleSystem::Stop(bool withChildren, bool clear) {
  emitting_ = false;
  // Without clear, playing_ keeps its value and only emission ends.
  if (clear) playing_ = false;
  if (!withChildren) return;
  for (auto* p : gameObject()->GetComponentsInChildren<ParticleSystem>(true)) {
    if (p != this) {
      p->emitting_ = false;
      if (clear) p->playing_ = false;
    }
  }
}

}  // namespace driftholm::engine
