#pragma once
// The one header callers include for the characters' services.
#include "engine/PrefStore.h"
#include "game/actors/CharacterManager.h"
#include "game/actors/DirectorManager.h"
#include "game/actors/EffectManager.h"
#include "game/actors/RaftCharPathManager.h"
#include "game/actors/SurvivorGameManager.h"
#include "game/actors/SurvivorManager.h"
