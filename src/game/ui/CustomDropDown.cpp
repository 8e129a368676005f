/*
 * Extends the stock dropdown with a turning arrow and coloured options. A click runs the base
 * behaviour first, then marks the list open and colours the items now present; a later selection
 * marks it closed and turns the arrow back. Both go through OnDropdownValueChanged, which also
 * refreshes the caption.
 */
#include "game/ui/CustomDropDown.h"

#include "engine/ui/Canvas.h"

namespace driftholm {

void CustomDropDown::OnCloned(const engine::CloneMap& map) {
  Dropdown::OnCloned(map);
  m_Arrow = map.Remap(m_Arrow);
}

engine::Color CustomDropDown::OptionColor(int index) const {
  // An index without a colour gives white: with three colours, index 3 and index -1 both do.
  return index >= 0 && index < static_cast<int>(optionColors.size()) ? optionColors[static_cast<std::size_t>(index)]
                                                                      : engine::Color::white();
}

void CustomDropDown::WhiteNative(engine::Image* image) {
  if (!image) return;
  image->SetNativeSize();
  image->color = engine::Color::white();
}

void CustomDropDown::Start() {
  Dropdown::Start();
  WhiteNative(captionImage.get());
}

void CustomDropDown::OnDropdownValueChanged(bool value) {
  isExpanded = value;
  if (engine::RectTransform* arrow = m_Arrow.get()) {
    arrow->SetLocalEulerAngles({0, 0, value ? rotationAngle : 0.0f});
  }
  WhiteNative(captionImage.get());
  if (isQuality) {
    if (engine::TextGraphic* caption = captionText.get()) caption->color = OptionColor(this->value());
  }
  if (engine::Image* item = itemImage.get()) item->SetNativeSize();
  RefreshTextForm();
}

void CustomDropDown::RefreshTextForm() { engine::Canvas::ForceUpdateCanvases(); }

void CustomDropDown::OnPointerClick(engine::PointerEventData& e) {
  Dropdown::OnPointerClick(e);
  OnDropdownValueChanged(true);
  // Read after the base click handler, which has to build the items before they can be coloured.
  const auto& shown = items();
  for (std::size_t i = 0; i < shown.size(); ++i) {
    engine::DropdownItem* item = shown[i].get();
    if (!item) continue;
    if (isQuality) {
      if (engine::TextGraphic* text = item->text.get()) text->color = OptionColor(static_cast<int>(i));
    } else if (item->transform()->childCount() > 0) {
      if (auto* image = item->transform()->GetChild(0)->gameObject()->GetComponent<engine::Image>()) {
        image->color = OptionColor(static_cast<int>(i));
      }
    }
    // This resets the item's own image, while the option colour went to its first child, so the
    // colour survives.
    WhiteNative(item->gameObject()->GetComponent<engine::Image>());
  }
  WhiteNative(captionImage.get());
}

void CustomDropDown::OnSelect() {
  Dropdown::OnSelect();
  // Without the check, a selection made while the list is closed would run the closing steps too.
  if (isExpanded) OnDropdownValueChanged(false);
}

}  // namespace driftholm
