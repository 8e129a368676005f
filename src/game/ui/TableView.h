#pragma once
// A tab bar with pages: one button per tab, at most one page per tab, one tab selected.
#include <functional>
#include <string>
#include <vector>

#include "engine/Tween.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "game/core/CallBack.h"

namespace driftholm {

enum class ButtonShowType : int { none = 0, type1 = 1, type2 = 2 };

class TableView;

class TableButton : public engine::Component {
 public:
  static constexpr float kSelectedHeight = 92;
  static constexpr float kNormalHeight = 78;
  static constexpr float kHeightSeconds = 0.5f;

  std::string activeImg;
  std::string normalImg;
  engine::Handle<TableView> tabView;
  engine::Handle<engine::TextGraphic> itemText;
  int tabIndex = 0;
  int tagIndex = 0;
  bool selected = false;
  engine::Handle<engine::Image> tabImg;
  engine::Handle<engine::Image> icon;
  engine::Color selectTextColor{67 / 255.0f, 5 / 255.0f, 128 / 255.0f, 1};
  engine::Color normalTextColor = engine::Color::white();
  ButtonShowType buttonShowType = ButtonShowType::none;
  engine::Handle<engine::RectTransform> rect;  // unset: its own rectangle

  void Start() override;
  void Select(bool selected);
  void OnClick();

 private:
  engine::Tween heightTween_;
};

class TableView : public engine::Component {
 public:
  std::vector<engine::Handle<TableButton>> tableButtoms;
  std::vector<engine::Handle<engine::GameObject>> tabPages;
  CallBack<int> OnTabSelect;
  bool isNotOnlyOpen = false;
  int index = -1;

  void Start() override;
  void SelectTab(int index);
  // Selects without raising OnTabSelect; `callBack` runs once the tabs are updated.
  void SelectTabNoAction(int index, std::function<void()> callBack);

 private:
  bool ApplySelection(int index);
};

}  // namespace driftholm
