/*
 * Keeps a row of tab buttons and their pages in step with one selected index. A button's click
 * goes to its view, which updates the buttons and pages through ApplySelection and then raises
 * OnTabSelect. TableView::Start has to run first, since it gives the buttons their view and
 * number.
 */
#include "game/ui/TableView.h"

#include "engine/Tween.h"
#include "engine/ui/Selectable.h"

namespace driftholm {
namespace {
constexpr engine::Color kSelectedTint{223 / 255.0f, 237 / 255.0f, 240 / 255.0f, 1};
constexpr engine::Color kNormalTint{99 / 255.0f, 151 / 255.0f, 199 / 255.0f, 1};
}  // namespace

void TableButton::Start() {
  // A tabImg set beforehand is kept, and normalImg with it; otherwise the object's own image
  // serves and its present sprite becomes the unselected one.
  if (!tabImg) {
    if (auto* img = gameObject()->GetComponent<engine::Image>()) {
      tabImg = img;
      normalImg = img->sprite;
    }
  }
  if (auto* button = gameObject()->GetComponent<engine::Button>()) {
    button->onClick.Add([this] { OnClick(); }, this);
  }
}

void TableButton::Select(bool isSelected) {
  // The flag is stored for every show type; with none, nothing visible changes.
  selected = isSelected;
  switch (buttonShowType) {
    case ButtonShowType::type2:
      if (engine::Image* img = tabImg.get()) {
        img->sprite = isSelected ? activeImg : normalImg;
        img->SetNativeSize();
      }
      break;
    case ButtonShowType::type1: {
      if (engine::Image* img = tabImg.get()) img->color = isSelected ? kSelectedTint : kNormalTint;
      engine::RectTransform* r = rect ? rect.get() : gameObject()->rectTransform();
      if (r) {
        // A quick second click must not leave two tweens pulling the height apart.
        heightTween_.Kill();
        heightTween_ = engine::Tween::DOHeight(r, isSelected ? kSelectedHeight : kNormalHeight, kHeightSeconds);
      }
      const engine::Color textColor = isSelected ? selectTextColor : normalTextColor;
      if (engine::Image* i = icon.get()) i->color = textColor;
      if (engine::TextGraphic* t = itemText.get()) t->color = textColor;
      break;
    }
    case ButtonShowType::none:
      break;
  }
}

void TableButton::OnClick() {
  if (TableView* view = tabView.get()) view->SelectTab(tabIndex);
}

void TableView::Start() {
  for (std::size_t i = 0; i < tableButtoms.size(); ++i) {
    TableButton* button = tableButtoms[i].get();
    if (!button) continue;
    button->tabView = this;
    // The number is the position in the list, so a null entry leaves a gap and later buttons still
    // match their pages.
    button->tabIndex = static_cast<int>(i);
    button->tagIndex = static_cast<int>(i);
  }
}

bool TableView::ApplySelection(int newIndex) {
  // Choosing the current tab again changes nothing and raises no event. As index starts at -1, the
  // first choice of tab 0 gets through.
  if (newIndex == index) return false;
  for (std::size_t i = 0; i < tableButtoms.size(); ++i) {
    if (TableButton* button = tableButtoms[i].get()) button->Select(static_cast<int>(i) == newIndex);
  }
  for (std::size_t i = 0; i < tabPages.size(); ++i) {
    if (engine::GameObject* page = tabPages[i].get()) page->SetActive(static_cast<int>(i) == newIndex);
  }
  // Set before the caller raises its event or callback, so a handler already reads the new index.
  index = newIndex;
  return true;
}

void TableView::SelectTab(int newIndex) {
  if (ApplySelection(newIndex)) OnTabSelect.Invoke(newIndex);
}

void TableView::SelectTabNoAction(int newIndex, std::function<void()> callBack) {
  if (ApplySelection(newIndex) && callBack) callBack();
}

}  // namespace driftholm
