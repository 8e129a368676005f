#pragma once
// The anchors the guide's hand shows on in the panels. The panels are made by their own
// subsystems, which know nothing of the tutorial; the guide marks their controls by role once
// they exist.
#include <vector>

#include "game/tutorial/UINoviceFingerTag.h"

namespace driftholm {

namespace engine {
class Transform;
}

// Puts an anchor of `tag` over the control `on` (once; a second call finds it). With
// `pressControl` a tap the overlay catches presses that control; `onWorldCanvas`: the control
// stands in the world (the labels over the buildings), so the hand finds it through the camera.
void MarkGuideAnchor(engine::Transform* on, UINoviceFingerTag tag, bool pressControl, bool onWorldCanvas = false);
// Marks the controls of the panels made so far: the build button of the unlock panel, the go
// button of the task pop-up, the upgrade and unlock buttons of the upgrade panel, the claim of
// the milestone pop-up and the continue of its celebration.
void MarkGuidePanels();
// Marks the HUD's controls and the task list's rows; true once the HUD and its list were there.
bool MarkGuideHud();
// Every tag the HUD, the task list, the construction labels and the panels carry an anchor of.
std::vector<UINoviceFingerTag> GuideAnchoredTags();

}  // namespace driftholm
