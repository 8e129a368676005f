#pragma once
// A dropdown: a caption showing the chosen option and, while open, a list made from a template.
// The template is an inactive object (usually a child of the dropdown) holding a `DropdownItem`
// with a toggle; opening copies the template, makes one item per option, and lays a full-screen
// blocker under the list that closes it when tapped.
#include <string>
#include <vector>

#include "engine/Event.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace driftholm::engine {

struct OptionData {
  std::string text;
  std::string image;  // sprite key; empty: none
};

class DropdownItem : public Component {
 public:
  Handle<TextGraphic> text;
  Handle<Image> image;
  Handle<Toggle> toggle;
  void OnCloned(const CloneMap& map) override;
};

class Dropdown : public Selectable, public IPointerClickHandler, public ISubmitHandler {
 public:
  static constexpr int kListSortingOrder = 30000;

  Dropdown() = default;
  Dropdown(const Dropdown& other);

  Handle<RectTransform> listTemplate;
  Handle<TextGraphic> captionText;
  Handle<Image> captionImage;
  Handle<TextGraphic> itemText;  // inside the template's item
  Handle<Image> itemImage;       // inside the template's item
  Event<int> onValueChanged;     // only when the value really changes

  const std::vector<OptionData>& options() const { return options_; }
  void SetOptions(std::vector<OptionData> options);
  void AddOptions(const std::vector<OptionData>& options);
  void AddOptions(const std::vector<std::string>& texts);
  void ClearOptions();
  int value() const { return value_; }
  void SetValue(int value) { Set(value, true); }
  void SetValueWithoutNotify(int value) { Set(value, false); }
  // Shows the chosen option in the caption.
  void RefreshShownValue();

  void Show();
  void Hide();
  bool IsExpanded() const { return list_.alive(); }
  // The items of the open list, one per option; empty while closed.
  const std::vector<Handle<DropdownItem>>& items() const { return items_; }

  void OnPointerClick(PointerEventData& e) override;
  void OnSubmit() override;
  void Start() override;
  void OnDisable() override;
  void OnCloned(const CloneMap& map) override;

 private:
  void Set(int value, bool notify);
  void OnSelectItem(int index);

  std::vector<OptionData> options_;
  int value_ = 0;
  Handle<GameObject> list_;
  Handle<GameObject> blocker_;
  std::vector<Handle<DropdownItem>> items_;
};

}  // namespace driftholm::engine
