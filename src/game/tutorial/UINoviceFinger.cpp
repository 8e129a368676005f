/*
 * Ties an anchor's life to the overlay's registry and passes caught taps on to the button on its
 * parent.
 */
#include "game/tutorial/UINoviceFinger.h"

#include "engine/ui/Selectable.h"
#include "game/tutorial/UINoviceGuidance.h"

namespace driftholm {

void UINoviceFinger::Start() { UINoviceGuidance::AddUIFinger(this); }

void UINoviceFinger::OnDestroy() { UINoviceGuidance::RemoveFinger(this); }

void UINoviceFinger::HideFinger() {
  if (fingerTag == UINoviceFingerTag::TaskFinish || fingerTag == UINoviceFingerTag::ClickMapPanel) {
    UINoviceGuidance::RemoveFinger(this);
  }
}

// The tap is dropped without an error if there is no parent or the parent has no button.
void UINoviceFinger::ExecuteEvent() {
  if (!isUseParentBtn) return;
  engine::Transform* parent = transform()->parent();
  if (!parent) return;
  if (auto* button = parent->gameObject()->GetComponent<engine::Button>()) button->onClick.Invoke();
}

}  // namespace driftholm
