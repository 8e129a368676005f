/*
 * Runs reward icons from burst to landing and supplies resource pictures and reward cells. A shown
 * item is reset first, then a coroutine bursts it outward, flies it to its target, runs the
 * arrival callback and hands the object to the pool. The icon lookups go through one scene
 * instance and its table of kinds, and new images are scaled by sizes that a few chest kinds
 * override.
 */
#include "game/ui/FlyItem.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "engine/Particles.h"
#include "engine/Random.h"
#include "engine/Runtime.h"
#include "engine/Tween.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Input.h"
#include "engine/ui/Sprite.h"
#include "game/core/PoolManager.h"

namespace driftholm {

// ---------------------------------------------------------------- one flight

void FlyItem::Show(const std::string& pool, engine::Vec3 start, engine::Vec3 end, float delaySeconds,
                   CallBack<> onArrive, const std::string& txtValue) {
  // Burst distances are set for a width of 750; at 1500 they double.
  screenScale = static_cast<float>(engine::Screen::width()) / 750.0f;
  startPos = start;
  endPos = end;
  poolName = pool;
  delay = delaySeconds;
  endCallback = std::move(onArrive);
  gameObject()->SetActive(true);
  transform()->SetPosition(start);
  transform()->SetLocalScale({0, 0, 0});
  if (!txtValue.empty()) {
    if (auto* text = gameObject()->GetComponentInChildren<engine::TextGraphic>(true)) text->text = txtValue;
  }
  if (isHasParticleSystem) {
    for (auto* ps : gameObject()->GetComponentsInChildren<engine::ParticleSystem>(true)) {
      ps->Simulate(0, false, true);
      ps->Play(false);
    }
  }
  // The object may be reused or shown again in mid-flight, so an earlier sequence and its tweens
  // must end before new ones move it.
  StopAllCoroutines();
  engine::Tween::Kill(transform());
  flying_ = true;
  StartCoroutine(FlySequence(engine::Handle<FlyItem>(this)));
}

// Takes a handle and looks it up again after each wait, since the item can be destroyed while the
// coroutine sleeps.
engine::Routine FlySequence(engine::Handle<FlyItem> self) {
  FlyItem* f = self.get();
  if (!f) co_return;
  engine::Transform* t = f->transform();
  const float angle = engine::Random::Range(0.0f, 2 * engine::kPi);
  // With the default ranges and a screen scale of 2, the radius falls between 40 and 100.
  const float radius = engine::Random::Range(f->screenScale * f->minRang, f->screenScale * f->range * f->rangeScale);
  f->burstOffset = {std::cos(angle) * radius, std::sin(angle) * radius, 0};
  engine::Tween::DOMove(t, f->startPos + f->burstOffset, 0.8f).SetEase(engine::Ease::OutQuad);
  engine::Tween::DOScale(t, 1.0f, 0.2f);
  co_await engine::WaitForSeconds{f->delay + 0.3f};
  if (!(f = self.get())) co_return;
  engine::Tween::DOMove(t, f->endPos, 0.5f).SetEase(engine::Ease::InOutCubic);
  // Starts 0.2 seconds into the flight and lasts 0.3, so the final size is reached on landing at
  // 0.5.
  engine::Tween::DOScale(t, f->endScale, 0.3f).SetDelay(0.2f);
  co_await engine::WaitForSeconds{0.5f};
  if (!(f = self.get())) co_return;
  if (!f->endCallback.empty()) f->endCallback.Invoke();
  f->flying_ = false;
  f->gameObject()->SetActive(false);
  // Dropped before pooling so the idle item doesn't keep what the callback holds.
  f->endCallback = {};
  if (!PoolManager::IsNull()) PoolManager::Instance()->RemoveGameObject(f->poolName, f->gameObject());
}

// ---------------------------------------------------------------- resource icons

std::string ResourceTypeSprite::GetSprite(ResourcesType type) {
  if (!instance) {
    engine::Log::Error("instanceΪnull");
    return {};
  }
  for (const auto& s : instance->resourceTypeStruct) {
    if (s.resourcesType == type) return s.sprite;
  }
  return {};
}

engine::Vec2 ResourceTypeSprite::SpriteSizeRevise(ResourcesType type, engine::Vec2 size) {
  switch (type) {
    case ResourcesType::FreeChest: return {160, 100};
    case ResourcesType::RareChest: return {160, 100};
    case ResourcesType::EpicChest: return {160, 120};
    default: return size;
  }
}

engine::Vec2 ResourceTypeSprite::SpritePosRevise(ResourcesType type, engine::Vec2 pos) {
  switch (type) {
    case ResourcesType::FreeChest:
    case ResourcesType::RareChest: return {0, 5};
    case ResourcesType::EpicChest: return {0, 0};
    default: return pos;
  }
}

engine::GameObject* ResourceTypeSprite::GetImage(engine::Transform* parent, ResourcesType type, float width, float height) {
  if (!instance || !instance->imagePrefab) {
    engine::Log::Error("instanceΪnull");
    return nullptr;
  }
  engine::GameObject* o = engine::Instantiate(instance->imagePrefab.get(), parent, false);
  auto* img = o->GetComponent<engine::Image>();
  engine::Vec2 native{100, 100};
  if (img) {
    img->sprite = GetSprite(type);
    img->SetNativeSize();
    if (auto* rt = o->rectTransform()) native = rt->sizeDelta();
  }
  const engine::Vec2 ref = SpriteSizeRevise(type, native);
  // The smaller ratio keeps the shape and fits both sides: a 160 by 100 chest in an 80 by 80 cell
  // gets min(0.5, 0.8) = 0.5.
  const float k = (ref.x > 0 && ref.y > 0) ? std::min(width / ref.x, height / ref.y) : 1;
  o->transform()->SetLocalScale({k, k, k});
  if (auto* rt = o->rectTransform()) rt->SetAnchoredPosition(SpritePosRevise(type, rt->anchoredPosition()));
  o->SetActive(true);
  return o;
}

// ---------------------------------------------------------------- reward cell

void RewardItem::ShowReward(ResourcesType type, const std::string& text) {
  // Either handle may be empty; the other part is still filled.
  if (Icons* i = rewardIcons.get()) i->ShowIcon(type);
  if (engine::Text* t = txtNumber.get()) t->text = text;
}

void RewardItem::ShowReward(ResData& resData) {
  ShowReward(resData.eType, resData.GetCurrency().GetValueText(""));
}

void RewardItem::ShowReward(ResData& resData, int multiple) {
  // Multiplies the currency before formatting, so the text shows the multiplied amount.
  ShowReward(resData.eType, (resData.GetCurrency() * multiple).GetValueText(""));
}

}  // namespace driftholm
