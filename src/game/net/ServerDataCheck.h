#pragma once
// The data checker's check of the server settings asset "ServerClientSetting": a JSON object whose
// members have the types and ranges the connection reads (the connection itself skips a member of
// the wrong type and keeps its default).
#include "game/core/GameDataCheck.h"

namespace driftholm::net {

void CheckServerSettings(DataCheckReport& report);

}  // namespace driftholm::net
