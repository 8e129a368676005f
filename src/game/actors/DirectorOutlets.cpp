#include "game/actors/DirectorOutlets.h"

#include "game/sdk/analytics/SDKLog.h"

namespace driftholm::director_outlets {

// The slots are the game's wiring, bound once when it is put together: a reset of the static
// state leaves them.

Slots& Bind() {
  static Slots slots;
  return slots;
}

void Reset() { Bind() = Slots{}; }

void PlayUnlockAnimation() {
  if (auto& f = Bind().playUnlockAnimation) f();
}
void PlayUpgradeAnimation() {
  if (auto& f = Bind().playUpgradeAnimation) f();
}
void UpdateRosterPanel() {
  if (auto& f = Bind().updateRosterPanel) f();
}
void UpdateDirectorUI() {
  if (auto& f = Bind().updateDirectorUI) f();
}
void CreateRosterPanel(std::function<void()> created) {
  if (auto& f = Bind().createRosterPanel) {
    f(std::move(created));
  } else if (created) {
    created();
  }
}
void DirectorLevelEvent(int id, int level) { SDKLog::DirectorLevelEvent(id, level); }
bool IsChestGuide() {
  auto& f = Bind().isChestGuide;
  return f ? f() : false;
}

}  // namespace driftholm::director_outlets
