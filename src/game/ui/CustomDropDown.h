#pragma once
// A dropdown with an arrow that turns while the list is open and options coloured by kind: the
// options' texts (quality lists) or the images of their items.
#include <vector>

#include "engine/ui/Dropdown.h"

namespace driftholm {

class CustomDropDown : public engine::Dropdown {
 public:
  engine::Handle<engine::RectTransform> m_Arrow;
  float rotationAngle = 180;
  bool isExpanded = false;
  bool isQuality = false;
  // The colour of each option, by index.
  std::vector<engine::Color> optionColors;

  void Start() override;
  void OnPointerClick(engine::PointerEventData& e) override;
  void OnSelect() override;
  void OnCloned(const engine::CloneMap& map) override;

  // True: the list opened; false: it closed.
  void OnDropdownValueChanged(bool value);
  void RefreshTextForm();

 private:
  engine::Color OptionColor(int index) const;
  static void WhiteNative(engine::Image* image);
};

}  // namespace driftholm
