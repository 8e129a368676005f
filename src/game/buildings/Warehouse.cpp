/*
 * Keeps one running stock each of wood and metal; other resource types are ignored on both adding
 * and using.
 */
#include "game/buildings/Warehouse.h"

namespace driftholm {

void Warehouse::AddRes(ResourcesType resourcesType, const Currency& currency, int) {
  if (resourcesType != ResourcesType::Wood && resourcesType != ResourcesType::Metal) return;
  stock_[resourcesType].Add(currency);
}

void Warehouse::UseRes(ResourcesType resourcesType, const Currency& currency) {
  if (resourcesType != ResourcesType::Wood && resourcesType != ResourcesType::Metal) return;
  Currency& have = stock_[resourcesType];
  // When Use reports failure, the stock is cleaned instead of the request being refused.
  if (!have.Use(currency)) have.Clean();
}

}  // namespace driftholm
