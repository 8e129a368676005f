#pragma once
// Scroll view dressing: a horizontal scroll view that cannot be pulled past its left end and
// shows hint arrows while there is more to either side; and an image whose material properties
// are driven by child objects an animator moves and tints.
#include "engine/AssetsTypes.h"
#include "engine/GameObject.h"
#include "engine/anim/Animator.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ScrollRect.h"

#include <optional>
#include <string>

namespace driftholm {

class ScrollViewLimit : public engine::Component {
 public:
  engine::Handle<engine::GameObject> leftTip, rightTip;
  bool isLimitMinX = false;
  engine::Handle<engine::ScrollRect> scrollRect;

  void Awake() override;
  void OnCloned(const engine::CloneMap& map) override;
  // Bound to the scroll view's position event; `value` is its normalized position.
  void OnValueChanged(engine::Vec2 value);
};

// The property a child's name drives: name(label,Type).
struct MaterialPropertyName {
  std::string property;
  std::string type;
};
std::optional<MaterialPropertyName> ParseMaterialPropertyName(const std::string& childName);

class UIMaterialAnimation : public engine::Component {
 public:
  engine::Handle<engine::Image> image;
  // The material the image renders with: its own instance, so one image's animation leaves the
  // shared material alone.
  engine::Material* material = nullptr;
  engine::Material imageMaterial;
  engine::Handle<engine::Animator> animator;

  void Start() override;
  void Update() override;
  void OnCloned(const engine::CloneMap& map) override;
};

}  // namespace driftholm
