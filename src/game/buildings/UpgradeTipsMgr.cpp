/*
 * Shows and removes the world previews of an upgrade. The markers are gathered once from the
 * manager's children; ShowNextUpgradeTip then places them, and ShowGreenModel switches a model's
 * renderers to the preview shader after recording the old one. HideAll undoes both, restoring the
 * shaders through ResetNormalModel. Markers and models are held by handles that are tested at each
 * use, and null ones are skipped. The static state of the upgrade panel is reset here as well.
 */
#include "game/buildings/UpgradeTipsMgr.h"

#include <algorithm>
#include <memory>
#include <string>

#include "engine/Render.h"
#include "engine/StaticState.h"
#include "game/buildings/ToolUpgradePanel.h"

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
[[maybe_unused]] const bool kToolUpgradePanelReset = engine::StaticState::Register("ToolUpgradePanel", [] {
  ToolUpgradePanel::Reset();
  OneKeyUpgradeSwitch() = false;
});

void CollectInto(engine::Transform* t, std::vector<engine::Handle<UpgradeTipItem>>& out) {
  // The walk is depth first, starts at the given transform itself and does not look at the active
  // state.
  if (auto* item = t->gameObject()->GetComponent<UpgradeTipItem>()) out.emplace_back(item);
  for (engine::Transform* c : t->children()) CollectInto(c, out);
}
}  // namespace

// ---------------------------------------------------------------- tips

void UpgradeTipsMgr::Start() { Collect(); }

void UpgradeTipsMgr::Collect() {
  // Cleared first, so a second collection does not list a marker twice.
  upgradeTipItems.clear();
  CollectInto(transform(), upgradeTipItems);
}

void UpgradeTipsMgr::ShowNextUpgradeTip(int Id, engine::Vec3 tipPostion, engine::Vec3 rotation) {
  UpgradeTipsMgr* self = Instance();
  if (!self) return;
  // An empty list is gathered again, which covers a call that comes before Start.
  if (self->upgradeTipItems.empty()) self->Collect();
  for (const auto& h : self->upgradeTipItems) {
    UpgradeTipItem* item = h.get();
    // The loop goes on after a match, so markers that share the id are all shown at the same
    // position.
    if (!item || item->Id != Id) continue;
    item->gameObject()->SetActive(true);
    item->transform()->SetPosition(tipPostion);
    // An all-zero rotation keeps the marker's own.
    if (rotation.x * rotation.x + rotation.y * rotation.y + rotation.z * rotation.z >= 1e-10f) {
      // The test uses the squared length, so 1e-10 stands for a length of 1e-5: (0, 90, 0) gives
      // 8100 and is applied.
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
    // A renderer is recorded just once. Showing the same model again would otherwise store the
    // preview shader as its normal look, and the reset could not bring the old one back.
    if (!known) self->dicSwitchGreenRecords.emplace_back(engine::Handle<engine::GameObject>(r->gameObject()),
                                                         r->sharedMaterial ? r->sharedMaterial->shader : std::string());
    r->material().shader = self->greenMaterial;
  }
  auto it = std::find_if(self->dicResetCallback.begin(), self->dicResetCallback.end(),
                         [obj](const auto& e) { return e.first.get() == obj; });
  if (it != self->dicResetCallback.end()) {
    // One callback is kept per object, and a later call replaces the earlier one.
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
  // The callbacks are moved out and both lists emptied before any callback runs, so a callback may
  // show a new preview without changing the list being walked here.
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
  // Asked before Instance(), so hiding ends here when there is no manager.
  if (IsNull()) return;
  UpgradeTipsMgr* self = Instance();
  for (const auto& h : self->upgradeTipItems) {
    if (UpgradeTipItem* item = h.get()) item->gameObject()->SetActive(false);
  }
  self->ResetNormalModel();
}

// Unlike ShowNextUpgradeTip, this stops at the first marker with the id and leaves its position
// alone.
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
  // Looks for the object that was given to ShowGreenModel; a child that was merely recoloured with
  // it does not count.
  return std::any_of(dicResetCallback.begin(), dicResetCallback.end(),
                     [obj](const auto& e) { return e.first.get() == obj; });
}

void RegisterUpgradeTipsSceneReaders() {
  engine::SceneComponents::Register<UpgradeTipItem>("UpgradeTipItem");
  // The manager keeps nothing set in the scene: it collects its markers when it starts.
  engine::SceneComponents::Register("UpgradeTipsMgr", [](engine::GameObject& o, const engine::Json&, engine::SceneReadContext&) {
    return static_cast<engine::Component*>(o.AddComponent<UpgradeTipsMgr>());
  });
}

}  // namespace driftholm
