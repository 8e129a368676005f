#include "game/panels/ShortageTips.h"

#include <any>
#include <optional>

#include "engine/AssetsPrefabs.h"
#include "engine/Runtime.h"
#include "engine/StaticState.h"
#include "game/core/StandIn.h"
#include "game/ui/UIManager.h"

namespace driftholm::shortage {

namespace {
std::optional<Exchange>& ThePending() {
  static std::optional<Exchange> pending;
  return pending;
}
[[maybe_unused]] const bool kResetRegistered = engine::StaticState::Register("ShortageTips", [] {
  // The binding is wiring and stays; an offer waiting for it does not.
  ThePending().reset();
  ResTipsOffered().Clear();
});
}  // namespace

Slots& Bind() {
  static Slots slots;
  return slots;
}

CallBack<ResourcesType>& ResTipsOffered() {
  static CallBack<ResourcesType> offered;
  return offered;
}

void ShowResTips(ResourcesType type, const Currency& amount, const std::string& id) {
  ResTipsOffered().Invoke(type);
  if (engine::Runtime::TryCurrent() && engine::PrefabRegistry::Exists("ResTips")) {
    UIManager::Instance()->ShowPopUI("ResTips", PanelArgs{type, amount, id});
    return;
  }
  StandInCall("ResTips.ShowPanel " + std::string(ToName(type)) + " " + amount.GetValueNumber() + " " + id);
}

void ShowDiamondExchange(Exchange exchange) {
  if (auto& f = Bind().diamondExchange) {
    f(std::move(exchange));
    return;
  }
  StandInCall("ResourcesTips.ShowTips " + exchange.logName);
  ThePending() = std::move(exchange);
}

const Exchange* Pending() { return ThePending() ? &*ThePending() : nullptr; }

}  // namespace driftholm::shortage
