#include "game/buildings/UpgradeOutlets.h"
#include "game/core/GameManager.h"
#include "game/progression/ProgressionServices.h"
#include "game/ui/UIManager.h"

namespace driftholm {

void ChestManager::ShowChest(PaidChest chest) {
  queue.push_back(std::move(chest));
  if (!IsShowPanel) ShowNext();
}

void ChestManager::RevealEnded() {
  IsShowPanel = false;
  if (queue.empty()) return;
  // The panel is closing in this frame; the next chest opens it again a moment later.
  IsShowPanel = true;
  engine::Handle<ChestManager> self(this);
  if (GameManager* gm = upgrade_outlets::ExistingGameManager()) {
    gm->DelayAction(0.02f, [self] {
      if (ChestManager* m = self.get()) m->ShowNext();
    });
  }
}

void ChestManager::ShowNext() {
  if (queue.empty()) {
    IsShowPanel = false;
    return;
  }
  // Until the closing reveal has left the stack, opening it again would be ignored.
  if (UIManager::Instance()->IsShowPanel(ChestPlane::kName)) {
    engine::Handle<ChestManager> self(this);
    if (GameManager* gm = upgrade_outlets::ExistingGameManager()) {
      gm->DelayAction(0.02f, [self] {
        if (ChestManager* m = self.get()) m->ShowNext();
      });
    }
    return;
  }
  PaidChest next = std::move(queue.front());
  queue.erase(queue.begin());
  IsShowPanel = true;
  UIManager::Instance()->ShowPopUI(ChestPlane::kName, PanelArgs{next.cards, next.resources});
  if (ChestPlane* panel = UIManager::Instance()->GetPanel<ChestPlane>(ChestPlane::kName)) {
    if (ChestBox* box = panel->chestBox.get()) box->OpenChest(next.type, true);
  }
}

}  // namespace driftholm
