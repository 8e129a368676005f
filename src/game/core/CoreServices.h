#pragma once
// The game core's services in one include: the game clock, the app manager, the loading manager
// and the sound player.
#include "game/core/AppMgr.h"
#include "game/core/AudioManager.h"
#include "game/core/GameTimeManager.h"
#include "game/core/LoadingManager.h"
