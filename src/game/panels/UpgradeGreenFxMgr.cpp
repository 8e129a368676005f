/*
 * Finds the effect tag of an upgraded unit and has it create a marker, at a limited rate while
 * upgrades come in a run. MakePool sets up the marker pool and takes in the tags registered at
 * startup; ShowFx and ResetCollider call it first, so they work even before Start. The handles in
 * dicTags can go empty when a tag's object is destroyed, so lookups test the handle as well as the
 * key.
 */
#include "game/panels/UpgradeGreenFxMgr.h"

#include "engine/Particles.h"
#include "engine/Runtime.h"
#include "game/buildings/ToolUpgradePanel.h"
#include "game/buildings/UpgradeTipsMgr.h"
#include "game/core/PoolManager.h"

namespace driftholm {

void UpgradeGreenFxMgr::MakePool() {
  if (poolMade_) return;
  poolMade_ = true;
  // A template that is already set is kept; the marker below is just the fallback.
  if (!fxTemplate) {
    // A marker stands for a moment where the unit changed.
    auto* marker = engine::GameObject::Create("UpgradeGreenFx");
    marker->transform()->SetParent(transform(), false);
    marker->AddComponent<engine::ParticleSystem>();
    marker->SetActive(false);
    fxTemplate = engine::Handle<engine::GameObject>(marker);
  }
  PoolManager::Instance()->CreateObjectPool(UnitFxTag::kPool, fxTemplate.get());
  for (const auto& h : UnitFxTag::startupTags) {
    if (UnitFxTag* tag = h.get()) dicTags[tag->UnitId] = h;
  }
}

void UpgradeGreenFxMgr::Start() { MakePool(); }

void UpgradeGreenFxMgr::ShowFx(int unitid) {
  MakePool();
  auto it = dicTags.find(unitid);
  UnitFxTag* tag = it == dicTags.end() ? nullptr : it->second.get();
  if (!tag) return;
  const double now = engine::Runtime::Current().time();
  // The debug panel's one-key switch and a held upgrade button throttle the markers too.
  const bool oneKey = OneKeyUpgradeSwitch();
  if (oneKey || ToolUpgradePanel::isHoldUnitUpgrade) {
    const double cd = oneKey ? 0.01 : timeCD;
    // Inside the cooldown the marker is dropped, not delayed. With 0.2 s while holding, a marker
    // at 10.0 swallows one at 10.1 and lets one at 10.3 through. Single taps skip this test.
    if (now - lastFx_ < cd) return;
  }
  lastFx_ = now;
  tag->CreateFx();
}

void UpgradeGreenFxMgr::ResetCollider(engine::GameObject* target) {
  if (!target) return;
  MakePool();
  for (auto it = dicTags.begin(); it != dicTags.end();) {
    // erase returns the next iterator; stepping on from an erased one would be invalid.
    it = it->second ? std::next(it) : dicTags.erase(it);
  }
  for (UnitFxTag* tag : target->GetComponentsInChildren<UnitFxTag>(true)) {
    auto it = dicTags.find(tag->UnitId);
    if (it != dicTags.end() && it->second && it->second.get() != tag) {
      UnitFxTag* old = it->second.get();
      // Two tags claim the same unit, and the one under target wins. The old tag's object is
      // switched off, while Destroy is given the tag component.
      old->gameObject()->SetActive(false);
      engine::Destroy(old);
    }
    dicTags[tag->UnitId] = engine::Handle<UnitFxTag>(tag);
  }
}

void UpgradeGreenFxMgr::SetFxCreateTransform(int unitid, engine::GameObject* createTransform) {
  auto it = dicTags.find(unitid);
  if (it == dicTags.end() || !it->second) return;
  it->second->CreateTransform = engine::Handle<engine::GameObject>(createTransform);
}

}  // namespace driftholm
