/*
 * Keeps a scroll view from being pulled past its left end and sets material properties from the
 * children of an image. ScrollViewLimit hooks itself to the scroll event in Awake and does its
 * work there, while UIMaterialAnimation reads its children anew in each Update. What a child
 * drives is written in its name, and the value comes from its local position or its tint.
 */
#include "game/ui/ScrollViewLimit.h"

namespace driftholm {

void ScrollViewLimit::Awake() {
  if (!scrollRect) scrollRect = engine::Handle<engine::ScrollRect>(gameObject()->GetComponent<engine::ScrollRect>());
  if (engine::ScrollRect* s = scrollRect.get()) s->onValueChanged.Add([this](engine::Vec2 v) { OnValueChanged(v); }, this);
}

void ScrollViewLimit::OnCloned(const engine::CloneMap& map) {
  leftTip = map.Remap(leftTip);
  rightTip = map.Remap(rightTip);
  // Left empty so that Awake looks up the clone's own scroll view.
  scrollRect = {};
}

void ScrollViewLimit::OnValueChanged(engine::Vec2 value) {
  if (!isLimitMinX) return;
  float x = value.x;
  if (x < 0) {
    if (engine::ScrollRect* s = scrollRect.get()) s->SetNormalizedPosition({0, value.y});
    // The tips below then see the corrected position, so the left one is hidden at the end.
    x = 0;
  }
  if (engine::GameObject* left = leftTip.get()) left->SetActive(x > 0);
  if (engine::GameObject* right = rightTip.get()) right->SetActive(x < 1);
}

// "_Glow(Size,Range(0,1))" gives property "_Glow" and type "Range", as the second bracket ends the
// piece; "_Tint(Tint,Color)" gives "Color" once the closing bracket is cut.
std::optional<MaterialPropertyName> ParseMaterialPropertyName(const std::string& childName) {
  const std::size_t open = childName.find('(');
  if (open == std::string::npos) return std::nullopt;
  MaterialPropertyName out;
  out.property = childName.substr(0, open);
  const std::size_t nextOpen = childName.find('(', open + 1);
  const std::string piece = childName.substr(open + 1, nextOpen == std::string::npos ? std::string::npos : nextOpen - open - 1);
  const std::size_t comma = piece.find(',');
  if (comma == std::string::npos) return std::nullopt;
  const std::size_t nextComma = piece.find(',', comma + 1);
  std::string part = piece.substr(comma + 1, nextComma == std::string::npos ? std::string::npos : nextComma - comma - 1);
  if (const std::size_t close = part.find(')'); close != std::string::npos) part = part.substr(0, close);
  out.type = part;
  return out;
}

void UIMaterialAnimation::OnCloned(const engine::CloneMap& map) {
  image = map.Remap(image);
  animator = map.Remap(animator);
  // The pointer would lead into the source's imageMaterial; Update sets it again.
  material = nullptr;
}

void UIMaterialAnimation::Start() {
  if (!image) image = engine::Handle<engine::Image>(gameObject()->GetComponent<engine::Image>());
}

void UIMaterialAnimation::Update() {
  if (image) material = &imageMaterial;
  if (!animator) animator = engine::Handle<engine::Animator>(gameObject()->GetComponent<engine::Animator>());
  if (!animator || !material) return;
  for (engine::Transform* child : transform()->children()) {
    auto parsed = ParseMaterialPropertyName(child->gameObject()->name());
    if (!parsed) continue;
    std::string type = parsed->type;
    if (type.find("Range") != std::string::npos) type = "Float";
    const engine::Vec3 p = child->localPosition();
    if (type.find("Float") != std::string::npos) {
      material->SetFloat(parsed->property, p.x);
    } else if (type.find("vector") != std::string::npos) {
      material->SetVector(parsed->property, {p.x, p.y, p.z, 0});
    } else if (type.find("Color") != std::string::npos) {
      auto* tint = child->gameObject()->GetComponent<engine::Image>();
      if (!tint) continue;
      // The child's image only carries a colour, so it is not drawn.
      tint->SetEnabled(false);
      material->SetColor(parsed->property, tint->color);
    }
  }
}

}  // namespace driftholm
