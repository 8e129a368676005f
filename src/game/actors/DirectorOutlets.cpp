#include "game/actors/DirectorOutlets.h"

#include "engine/StaticState.h"

namespace driftholm::director_outlets {

namespace {
[[maybe_unused]] const bool kResetRegistered = engine::StaticState::Register("DirectorOutlets", &Reset);
}  // namespace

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
void DirectorLevelEvent(int id, int level) {
  if (auto& f = Bind().directorLevelEvent) f(id, level);
}
bool IsChestGuide() {
  auto& f = Bind().isChestGuide;
  return f ? f() : false;
}

}  // namespace driftholm::director_outlets
