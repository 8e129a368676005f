/*
 * Drives the world's weather from frame time: once the configured wait has passed and the fishing
 * guide is done, Update starts a coroutine that runs six seconds of snow, then ten of rain. Awake
 * fetches the wait and the two breath materials the coroutine fades. A scene reference that is not
 * set just drops its step.
 */
#include "game/core/GameSceneManager.h"

#include "engine/Random.h"
#include "engine/Runtime.h"
#include "engine/Tween.h"
#include "game/core/G.h"
#include "game/core/GameManager.h"
#include "game/core/GameOutlets.h"

namespace driftholm {
namespace {

void FadeAlpha(engine::Component* owner, engine::Material* m, float to, float seconds) {
  if (!m) return;
  engine::Tween::To<float>(
      owner, [m] { return m->GetFloat("_Alpha"); }, [m](float v) { m->SetFloat("_Alpha", v); }, to, seconds);
}

engine::Routine SnowSpell(GameSceneManager* s) {
  if (s->rainFx) s->rainFx->Stop(false, false);
  if (s->snowFx) s->snowFx->Play();
  if (s->snowFog) s->snowFog->SetActive(true);
  s->RandomFog(3);
  // Both begin at zero, so the fades below rise from nothing.
  if (s->snowBreatheMaterial1) s->snowBreatheMaterial1->SetFloat("_Alpha", 0);
  if (s->snowBreatheMaterial2) s->snowBreatheMaterial2->SetFloat("_Alpha", 0);
  FadeAlpha(s, s->snowBreatheMaterial2, 0.4f, 2);
  FadeAlpha(s, s->snowBreatheMaterial1, 0.7f, 2);
  co_await engine::WaitForSeconds{6};
  FadeAlpha(s, s->snowBreatheMaterial1, 0, 2);
  FadeAlpha(s, s->snowBreatheMaterial2, 0, 2);
  if (s->snowFx) s->snowFx->Stop(true, false);
  if (s->snowFog) s->snowFog->SetActive(false);
  if (s->rainFx) s->rainFx->Play();
  co_await engine::WaitForSeconds{10};
  if (s->rainFx) s->rainFx->Stop(true, false);
}

}  // namespace

void GameSceneManager::Awake() {
  if (auto& gsd = G::dc().gsd) snowBreatheTime = gsd->baseData.snowBreatheTime;
  if (SnowBreathe1) snowBreatheMaterial1 = &SnowBreathe1->material();
  if (SnowBreathe2) snowBreatheMaterial2 = &SnowBreathe2->material();
}

void GameSceneManager::Update() {
  curSnowBreatheTime += static_cast<float>(engine::Runtime::Current().deltaTime());
  if (curSnowBreatheTime > snowBreatheTime) {
    // Starting below zero puts the next spell snowBreatheTime + 6 s away: with 30, a little over
    // 36 s. The reset comes before the guide check, so a refused spell also waits a full round.
    curSnowBreatheTime = -6;
    auto& guideDone = GameOutlets::Get().fishingGuideDone;
    if (!guideDone || guideDone()) {
      ++spellsStarted;
      StartCoroutine(SnowSpell(this));
    }
  }
}

// Turns the fog's first two children, then calls itself with one less: RandomFog(3) turns them at
// 0, 2 and 4 s. The handle drops a pending turn once the manager is gone.
void GameSceneManager::RandomFog(int count) {
  if (count <= 0 || !snowFog) return;
  for (int i = 0; i < 2 && i < snowFog->transform()->childCount(); ++i) {
    snowFog->transform()->GetChild(i)->SetLocalEulerAngles({-90, fogRandom_.Range(0.0f, 360.0f), -90});
  }
  engine::Handle<GameSceneManager> self(this);
  GameManager::Instance()->DelayAction(2, [self, count] {
    if (self) self->RandomFog(count - 1);
  });
}

// A spell cut off in mid-fade must not leave the materials partly visible.
void GameSceneManager::OnDestroy() {
  if (snowBreatheMaterial1) snowBreatheMaterial1->SetFloat("_Alpha", 0);
  if (snowBreatheMaterial2) snowBreatheMaterial2->SetFloat("_Alpha", 0);
}

void GameSceneManager::OffAdsDouble() {
  auto* gm = GameManager::Instance();
  if (gm && !gm->IncomeCallback.empty()) gm->IncomeCallback.Invoke();
}

}  // namespace driftholm
