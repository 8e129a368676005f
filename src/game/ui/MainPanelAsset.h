#pragma once
// The builder of the HUD asset "MainPanel".
#include "engine/GameObject.h"

namespace driftholm {

engine::GameObject* BuildMainPanel(engine::Transform* parent);

}  // namespace driftholm
