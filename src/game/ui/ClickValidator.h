#pragma once
// Screen areas in which a tap must not reach the world (a button floating over the raft that is
// not part of any panel). The list lives for the whole run; entries of destroyed objects are
// dropped the next time a tap is checked.
#include <vector>

#include "engine/GameObject.h"

namespace driftholm {

class ClickValidator {
 public:
  static void AddInvalidClickAreas(engine::RectTransform* area);
  static void RempveInvalidClickAreas(engine::RectTransform* area);
  static void Clear();
  // False when the screen point lies inside a listed area whose object is active.
  static bool IsClickValid(engine::Vec2 clickPosition);
  // Left and bottom edges are inside, right and top edges outside.
  static bool IsPointerOverUIElement(const engine::RectTransform* rect, engine::Vec2 position);

  static const std::vector<engine::Handle<engine::RectTransform>>& invalidClickAreas();
};

// Puts its own rectangle on the list when it starts; it never takes it off.
class ClickValidatorTag : public engine::Component {
 public:
  void Start() override;
};

}  // namespace driftholm
