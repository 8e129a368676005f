#include "game/panels/ShortageTips.h"

#include <any>
#include <optional>

#include "engine/AssetsPrefabs.h"
#include "engine/Log.h"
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
  ThePending().reset();
  Bind() = {};
});
}  // namespace

Slots& Bind() {
  static Slots slots;
  return slots;
}

void ShowResTips(ResourcesType type, const Currency& amount, const std::string& id) {
  const std::string what = "ResTips.ShowPanel " + std::string(ToName(type)) + " " + amount.GetValueNumber() + " " + id;
  if (engine::Runtime::TryCurrent() && engine::PrefabRegistry::Exists("ResTips")) {
    // The pop-up decides for itself whether the offer shows (cooldowns, star level).
    engine::Log::Info("shortage offer: " + what);
    UIManager::Instance()->ShowPopUI("ResTips", PanelArgs{type, amount, id});
    return;
  }
  StandInCall(what);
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
