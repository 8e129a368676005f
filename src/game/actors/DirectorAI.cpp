/*
 * Prepares a director's figure on top of the base character. InitId has to come before Init,
 * because Did selects both the quality effect and the animator's "Director" value.
 */
#include "game/actors/DirectorAI.h"

#include "engine/anim/Animator.h"
#include "game/actors/DirectorManager.h"
#include "game/actors/DirectorPoints.h"

namespace driftholm {

void DirectorAI::Init(engine::GameObject* newModel) {
  if (init) return;
  CharacterBase::Init(newModel);
  const DirectorManager* registry = DirectorManager::Existing();
  // Without a manager the quality counts as 1, which shows list entry 0.
  const int quality = registry ? registry->GetDirectorQuality(Did) : 1;
  for (std::size_t i = 0; i < QuiltyFxList.size(); ++i) {
    if (engine::GameObject* fx = QuiltyFxList[i].get()) fx->SetActive(static_cast<int>(i) == quality - 1);
  }
  if (engine::Animator* a = animator.get()) a->SetInteger("Director", Did);
  // Directors amble: their base speed entry replaces the survivors' 2 with 1.
  speedAStat.AddValue(std::string(EnumName(CharAttributeBonusType::BaseSpeed)), 1, BonusType::Add);
}

}  // namespace driftholm
