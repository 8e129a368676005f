#pragma once
// The one header callers include for the building services.
#include <map>
#include <string>
#include <vector>

#include "game/buildings/BuildManager.h"
#include "game/buildings/BuildSceneBase.h"
#include "game/buildings/BuildingMakeTime.h"
#include "game/buildings/BuildingModel.h"
#include "game/buildings/RepairCtrl.h"
#include "game/buildings/ShotManager.h"
#include "game/buildings/UnitModel.h"
#include "game/buildings/UpgradeManager.h"
#include "game/core/CallBack.h"
#include "game/core/Currency.h"
#include "game/core/ResourcesType.h"
#include "game/core/SingleInstance.h"
#include "engine/Log.h"

namespace driftholm {

}  // namespace driftholm
