#include "game/buildings/BuildingServices.h"

namespace driftholm {

void Warehouse::AddRes(ResourcesType resourcesType, const Currency& currency, int) {
  if (resourcesType != ResourcesType::Wood && resourcesType != ResourcesType::Metal) return;
  stock_[resourcesType].Add(currency);
}

void Warehouse::UseRes(ResourcesType resourcesType, const Currency& currency) {
  if (resourcesType != ResourcesType::Wood && resourcesType != ResourcesType::Metal) return;
  Currency& have = stock_[resourcesType];
  if (!have.Use(currency)) have.Clean();
}

void BuildManager::Init() {
  StandInCall("BuildManager.Init");
  for (auto* b : engine::Runtime::Current().FindObjectsOfType<BuildSceneBase>()) Register(b);
  OpenBarrier();
}

void BuildManager::Register(BuildSceneBase* build) {
  for (auto& h : builds_) {
    if (h.get() == build) return;
  }
  builds_.emplace_back(build);
}

BuildSceneBase* BuildManager::GetBuild(int id) {
  // A unit id (6 digits) or unit type (4 digits) names its building by its first two digits.
  while (id >= 100) id /= 100;
  for (auto& h : builds_) {
    if (h && h->buildingId == id) return h.get();
  }
  return nullptr;
}

void BuildManager::AddInitCompleted(CallBack<> action) {
  if (init) {
    action.Invoke();
    return;
  }
  pending_.push_back(std::move(action));
}

void BuildManager::OpenBarrier() {
  init = true;
  auto pending = std::move(pending_);
  pending_.clear();
  for (auto& a : pending) a.Invoke();
}

}  // namespace driftholm
