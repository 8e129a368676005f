#include "game/core/RandomStateTag.h"

#include "engine/Log.h"
#include "engine/anim/Animator.h"
#include "engine/Random.h"

namespace driftholm {

int RandomStateTag::Draw() const {
  if (idCount <= 0) return 0;
  int b = engine::Random::Range(1, idCount + 1);
  if (!NeedWithOut) return b;
  // With a single variant there is nothing else to draw; redrawing would never end.
  if (idCount < 2 && NowCount >= 1 && NowCount <= idCount) {
    engine::Log::Warning("RandomStateTag " + stateName + ": one variant cannot avoid itself");
    return b;
  }
  while (b == NowCount) b = engine::Random::Range(1, idCount + 1);
  return b;
}

void RandomStateTag::OnStateEnter(engine::Animator& animator) const {
  const int b = Draw();
  if (b > 0) animator.SetInteger(stateName, b);
}

}  // namespace driftholm
