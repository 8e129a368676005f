#pragma once
// The warehouse building scene (building 12). Until its storage rooms are in, it keeps the wood
// and metal the resource API hands it as one stock per type.
#include <map>

#include "game/buildings/BuildSceneBase.h"
#include "game/core/Currency.h"
#include "game/core/ResourcesType.h"

namespace driftholm {

class Warehouse : public BuildSceneBase {
 public:
  Warehouse() : BuildSceneBase(12) {}
  void AddRes(ResourcesType resourcesType, const Currency& currency, int index);
  void UseRes(ResourcesType resourcesType, const Currency& currency);
  const Currency& Stock(ResourcesType type) { return stock_[type]; }

 private:
  std::map<ResourcesType, Currency> stock_;
};

}  // namespace driftholm
