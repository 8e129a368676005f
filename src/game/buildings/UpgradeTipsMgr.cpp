#include "game/buildings/UpgradeTipsMgr.h"

#include <algorithm>
#include <memory>
#include <string>

#include "engine/Particles.h"
#include "engine/Render.h"
#include "engine/StaticState.h"
#include "game/buildings/ToolUpgradePanel.h"
#include "game/core/PoolManager.h"

namespace driftholm {

void ToolUpgradePanel::Reset() {
  HideUpgradeUIAnimation = nullptr;
  UpdateDirectorUI = nullptr;
  isHoldUnitUpgrade = false;
  HideUpgradeUIAction = nullptr;
  HideUpgradePanel.Clear();
  isShowUpgrade = false;
  isBuildTaskGuide = false;
  isTaskGuide = false;
}

bool& OneKeyUpgradeSwitch() {
  static bool on = false;
  return on;
}

namespace {
[[maybe_unused]] const bool kResetRegistered = engine::StaticState::Register("ToolUpgradePanel", [] {
  ToolUpgradePanel::Reset();
  OneKeyUpgradeSwitch() = false;
  UpgradeGreenFxMgr::fxRequested.Clear();
});

void CollectInto(engine::Transform* t, std::vector<engine::Handle<UpgradeTipItem>>& out) {
  if (auto* item = t->gameObject()->GetComponent<UpgradeTipItem>()) out.emplace_back(item);
  for (engine::Transform* c : t->children()) CollectInto(c, out);
}
}  // namespace

// ---------------------------------------------------------------- tips

void UpgradeTipsMgr::Start() { Collect(); }

void UpgradeTipsMgr::Collect() {
  upgradeTipItems.clear();
  CollectInto(transform(), upgradeTipItems);
}

void UpgradeTipsMgr::ShowNextUpgradeTip(int Id, engine::Vec3 tipPostion, engine::Vec3 rotation) {
  UpgradeTipsMgr* self = Instance();
  if (!self) return;
  if (self->upgradeTipItems.empty()) self->Collect();
  for (const auto& h : self->upgradeTipItems) {
    UpgradeTipItem* item = h.get();
    if (!item || item->Id != Id) continue;
    item->gameObject()->SetActive(true);
    item->transform()->SetPosition(tipPostion);
    // An all-zero rotation keeps the marker's own.
    if (rotation.x * rotation.x + rotation.y * rotation.y + rotation.z * rotation.z >= 1e-10f) {
      item->transform()->SetEulerAngles(rotation);
    }
  }
}

void UpgradeTipsMgr::ShowGreenModel(engine::GameObject* obj, std::function<void(engine::GameObject*)> hideCallback) {
  UpgradeTipsMgr* self = Instance();
  if (!self || !obj) return;
  obj->SetActive(true);
  for (engine::Renderer* r : obj->GetComponentsInChildren<engine::Renderer>(false)) {
    const bool known = std::any_of(self->dicSwitchGreenRecords.begin(), self->dicSwitchGreenRecords.end(),
                                   [r](const auto& e) { return e.first.get() == r->gameObject(); });
    if (!known) self->dicSwitchGreenRecords.emplace_back(engine::Handle<engine::GameObject>(r->gameObject()),
                                                         r->sharedMaterial ? r->sharedMaterial->shader : std::string());
    r->material().shader = self->greenMaterial;
  }
  auto it = std::find_if(self->dicResetCallback.begin(), self->dicResetCallback.end(),
                         [obj](const auto& e) { return e.first.get() == obj; });
  if (it != self->dicResetCallback.end()) {
    it->second = std::move(hideCallback);
  } else {
    self->dicResetCallback.emplace_back(engine::Handle<engine::GameObject>(obj), std::move(hideCallback));
  }
}

void UpgradeTipsMgr::ResetNormalModel() {
  for (const auto& [h, shader] : dicSwitchGreenRecords) {
    if (engine::GameObject* go = h.get()) {
      if (auto* r = go->GetComponent<engine::Renderer>()) r->material().shader = shader;
    }
  }
  auto callbacks = std::move(dicResetCallback);
  dicSwitchGreenRecords.clear();
  dicResetCallback.clear();
  for (auto& [h, callback] : callbacks) {
    engine::GameObject* go = h.get();
    if (!go) continue;
    go->SetActive(false);
    if (callback) callback(go);
  }
}

void UpgradeTipsMgr::HideAll() {
  if (IsNull()) return;
  UpgradeTipsMgr* self = Instance();
  for (const auto& h : self->upgradeTipItems) {
    if (UpgradeTipItem* item = h.get()) item->gameObject()->SetActive(false);
  }
  self->ResetNormalModel();
}

void UpgradeTipsMgr::ShowTipAfterUpgard(int Id) {
  for (const auto& h : upgradeTipItems) {
    if (UpgradeTipItem* item = h.get(); item && item->Id == Id) {
      item->gameObject()->SetActive(true);
      return;
    }
  }
}

std::vector<int> UpgradeTipsMgr::ShownTips() const {
  std::vector<int> out;
  for (const auto& h : upgradeTipItems) {
    if (UpgradeTipItem* item = h.get(); item && item->gameObject()->activeSelf()) out.push_back(item->Id);
  }
  return out;
}

bool UpgradeTipsMgr::IsGreen(const engine::GameObject* obj) const {
  return std::any_of(dicResetCallback.begin(), dicResetCallback.end(),
                     [obj](const auto& e) { return e.first.get() == obj; });
}

// ---------------------------------------------------------------- green bursts

void UpgradeGreenFxMgr::MakePool() {
  if (poolMade_) return;
  poolMade_ = true;
  if (!UpgradeFxObj) {
    // A burst stands for a moment where the unit changed.
    auto* burst = engine::GameObject::Create("UpgradeGreenFx");
    burst->transform()->SetParent(transform(), false);
    burst->AddComponent<engine::ParticleSystem>();
    burst->SetActive(false);
    UpgradeFxObj = engine::Handle<engine::GameObject>(burst);
  }
  PoolManager::Instance()->CreateObjectPool(UnitFxTag::kPool, UpgradeFxObj.get());
  // A later tag of the same unit replaces an earlier one.
  for (const auto& h : UnitFxTag::startupTags) {
    if (UnitFxTag* tag = h.get()) FxTagDic[tag->UnitId] = h;
  }
}

void UpgradeGreenFxMgr::Start() { MakePool(); }

void UpgradeGreenFxMgr::Update() {
  if (curTime < timeCD) curTime += static_cast<float>(engine::Time::deltaTime());
}

void UpgradeGreenFxMgr::ShowFx(int unitid) {
  fxRequested.Invoke(unitid);
  UpgradeGreenFxMgr* self = Instance();
  if (!self) return;
  self->MakePool();
  ++self->requests;
  auto it = self->FxTagDic.find(unitid);
  UnitFxTag* tag = it == self->FxTagDic.end() ? nullptr : it->second.get();
  if (!tag) return;
  const bool oneKey = OneKeyUpgradeSwitch();
  if (oneKey) self->timeCD = 0.01f;
  // A held button (or the one-key switch) places one burst per cool-down; single taps always do.
  if (self->curTime < self->timeCD && (oneKey || ToolUpgradePanel::isHoldUnitUpgrade)) return;
  self->curTime = 0;
  tag->CreateFx();
  self->bursts.push_back(unitid);
}

void UpgradeGreenFxMgr::SetFxCreateTransform(int unitid, engine::Transform* t) {
  auto it = FxTagDic.find(unitid);
  if (it == FxTagDic.end() || !it->second) return;
  it->second->CreateTransform = engine::Handle<engine::GameObject>(t ? t->gameObject() : nullptr);
}

void UpgradeGreenFxMgr::ResetCollider(engine::Transform* root) {
  if (!root) return;
  MakePool();
  for (auto it = FxTagDic.begin(); it != FxTagDic.end();) {
    it = it->second ? std::next(it) : FxTagDic.erase(it);
  }
  for (UnitFxTag* tag : root->gameObject()->GetComponentsInChildren<UnitFxTag>(true)) {
    auto it = FxTagDic.find(tag->UnitId);
    if (it != FxTagDic.end() && it->second && it->second.get() != tag) {
      UnitFxTag* old = it->second.get();
      old->gameObject()->SetActive(false);
      engine::Destroy(old);
    }
    FxTagDic[tag->UnitId] = engine::Handle<UnitFxTag>(tag);
  }
}

void RegisterUpgradeTipsSceneReaders() {
  engine::SceneComponents::Register<UpgradeTipItem>("UpgradeTipItem");
  // The manager keeps nothing set in the scene: it collects its markers when it starts.
  engine::SceneComponents::Register("UpgradeTipsMgr", [](engine::GameObject& o, const engine::Json&, engine::SceneReadContext&) {
    return static_cast<engine::Component*>(o.AddComponent<UpgradeTipsMgr>());
  });
}

}  // namespace driftholm
