/*
 * Puts a named callback at a given time into clips of the Animator on the same object, returning 0
 * when there is none.
 */
#include "game/actors/CharacterAnimatorEvent.h"

#include "engine/anim/Animator.h"

namespace driftholm {

int CharacterAnimatorEvent::AddEvent(const std::string& functionName, const std::string& animationName, float time) {
  auto* animator = gameObject()->GetComponent<engine::Animator>();
  if (!animator) return 0;
  engine::AnimationEvent e;
  e.functionName = functionName;
  e.time = time;
  return animator->AddClipEvent(animationName, e);
}

}  // namespace driftholm
