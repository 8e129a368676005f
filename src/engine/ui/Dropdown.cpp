/*
 * Keeps a list of options with an index into it, mirrors the chosen option in a caption, and
 * builds the open list on demand. Changes to the options or the value end in RefreshShownValue,
 * but only Set raises the change event. value_ stays within the options, or at 0 when there are
 * none, so the caption code can index without a check. Show fills list_, blocker_ and items_ and
 * Hide empties them; a live list_ is what counts as open.
 */
#include "engine/ui/Dropdown.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/ui/Canvas.h"

namespace driftholm::engine {

namespace {
void SetTextOf(TextGraphic* t, const std::string& s) {
  if (t) t->text = s;
}
// An empty key switches the image off, and a later non-empty key switches it on again.
void SetImageOf(Image* img, const std::string& sprite) {
  if (!img) return;
  img->sprite = sprite;
  img->SetEnabled(!sprite.empty());
}
}  // namespace

// Copied handles still refer to the source's parts until they are remapped. Show depends on this
// to fill each row's own text, image and toggle.
void DropdownItem::OnCloned(const CloneMap& map) {
  text = map.Remap(text);
  image = map.Remap(image);
  toggle = map.Remap(toggle);
}

// list_, blocker_ and items_ are not copied, so the copy starts closed and its Hide cannot destroy
// a list the original has open.
Dropdown::Dropdown(const Dropdown& other)
    : Selectable(other),
      listTemplate(other.listTemplate),
      captionText(other.captionText),
      captionImage(other.captionImage),
      itemText(other.itemText),
      itemImage(other.itemImage),
      onValueChanged(other.onValueChanged),
      options_(other.options_),
      value_(other.value_) {}

void Dropdown::OnCloned(const CloneMap& map) {
  Selectable::OnCloned(map);
  listTemplate = map.Remap(listTemplate);
  captionText = map.Remap(captionText);
  captionImage = map.Remap(captionImage);
  itemText = map.Remap(itemText);
  itemImage = map.Remap(itemImage);
}

void Dropdown::SetOptions(std::vector<OptionData> options) {
  options_ = std::move(options);
  // Keeps the old index where it still fits, without raising the event: index 4 with three new
  // options becomes 2.
  value_ = options_.empty() ? 0 : std::clamp(value_, 0, static_cast<int>(options_.size()) - 1);
  RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<OptionData>& options) {
  options_.insert(options_.end(), options.begin(), options.end());
  RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
  for (const auto& t : texts) options_.push_back(OptionData{t, {}});
  RefreshShownValue();
}

void Dropdown::ClearOptions() {
  options_.clear();
  value_ = 0;
  RefreshShownValue();
}

void Dropdown::Set(int v, bool notify) {
  if (options_.empty()) return;
  // Clamping comes before the comparison, so asking for 9 when the last of three options is
  // already chosen counts as no change.
  v = std::clamp(v, 0, static_cast<int>(options_.size()) - 1);
  if (v == value_) return;
  value_ = v;
  RefreshShownValue();
  if (notify) onValueChanged.Invoke(value_);
}

void Dropdown::RefreshShownValue() {
  OptionData shown = options_.empty() ? OptionData{} : options_[static_cast<std::size_t>(value_)];
  SetTextOf(captionText.get(), shown.text);
  SetImageOf(captionImage.get(), shown.image);
}

void Dropdown::Start() { RefreshShownValue(); }

void Dropdown::OnPointerClick(PointerEventData& e) {
  if (e.button != PointerButton::Left) return;
  Show();
}

void Dropdown::OnSubmit() { Show(); }

void Dropdown::OnDisable() {
  // The blocker hangs under the root canvas, not under this object, so it would stay on screen if
  // it were not removed here.
  Hide();
  Selectable::OnDisable();
}

void Dropdown::Show() {
  if (!isActiveAndEnabled() || !IsInteractable() || IsExpanded()) return;
  RectTransform* tpl = listTemplate.get();
  if (!tpl) {
    Log::Error("dropdown '" + gameObject()->name() + "' has no list template");
    return;
  }
  Canvas* canvas = gameObject()->GetComponentInParent<Canvas>();
  if (!canvas) {
    Log::Error("dropdown '" + gameObject()->name() + "' is not on a canvas");
    return;
  }
  // The checks up to here come before anything is created, so a failed Show leaves no half-built
  // list behind.
  if (!tpl->gameObject()->GetComponentInChildren<DropdownItem>(true)) {
    Log::Error("the list template of dropdown '" + gameObject()->name() + "' has no item");
    return;
  }
  GameObject* list = Instantiate(tpl->gameObject(), tpl->parent(), false);
  list->SetName("Dropdown List");
  auto* item = list->GetComponentInChildren<DropdownItem>(true);
  // The copied item is the pattern for the rows; it stays hidden itself.
  item->gameObject()->SetActive(false);
  list->SetActive(true);
  auto* listCanvas = list->GetOrAddComponent<Canvas>();
  listCanvas->overrideSorting = true;
  listCanvas->sortingOrder = kListSortingOrder;
  list->GetOrAddComponent<GraphicRaycaster>();

  RectTransform* pattern = item->gameObject()->rectTransform();
  Transform* rows = pattern ? pattern->parent() : nullptr;
  float rowHeight = pattern ? pattern->rect().height : 0;
  Vec2 first = pattern ? pattern->anchoredPosition() : Vec2{};
  items_.clear();
  for (std::size_t i = 0; i < options_.size(); ++i) {
    GameObject* row = Instantiate(item->gameObject(), rows, false);
    row->SetName("Item " + std::to_string(i) + ": " + options_[i].text);
    row->SetActive(true);
    auto* di = row->GetComponent<DropdownItem>();
    SetTextOf(di->text.get(), options_[i].text);
    SetImageOf(di->image.get(), options_[i].image);
    if (Toggle* t = di->toggle.get()) {
      // The chosen row is marked before the listener is added and without notifying, so building
      // the list does not select anything.
      t->SetIsOnWithoutNotify(static_cast<int>(i) == value_);
      int index = static_cast<int>(i);
      // The new toggle state is ignored: a change either way picks the row. Picking the current
      // option again therefore just closes the list, as Set returns early.
      t->onValueChanged.Add([this, index](bool) { OnSelectItem(index); }, this);
    }
    // Rows stack downwards from the pattern's position: with a height of 30 and a first y of -15,
    // row 2 sits at -75.
    if (RectTransform* r = row->rectTransform()) r->SetAnchoredPosition({first.x, first.y - rowHeight * static_cast<float>(i)});
    items_.push_back(Handle<DropdownItem>(di));
  }
  if (auto* content = rows ? dynamic_cast<RectTransform*>(rows) : nullptr) {
    content->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, rowHeight * static_cast<float>(options_.size()));
  }

  // Taps anywhere off the list close it.
  Canvas* root = canvas->rootCanvas();
  GameObject* blocker = GameObject::Create("Blocker", true);
  blocker->transform()->SetParent(root->gameObject()->transform(), false);
  RectTransform* br = blocker->rectTransform();
  br->SetAnchorMin({0, 0});
  br->SetAnchorMax({1, 1});
  br->SetSizeDelta({0, 0});
  br->SetAnchoredPosition({0, 0});
  auto* blockerCanvas = blocker->AddComponent<Canvas>();
  blockerCanvas->overrideSorting = true;
  // One below the list's order, so the list's rows stay above the blocker and can still be tapped.
  blockerCanvas->sortingOrder = kListSortingOrder - 1;
  blocker->AddComponent<GraphicRaycaster>();
  blocker->AddComponent<Image>()->color = Color::clear();
  blocker->AddComponent<Button>()->onClick.Add([this] { Hide(); }, this);

  list_ = Handle<GameObject>(list);
  blocker_ = Handle<GameObject>(blocker);
}

// Can be called when already closed, since empty handles are skipped. Resetting each handle makes
// IsExpanded false at once, so Show can open a fresh list straight away.
void Dropdown::Hide() {
  for (Handle<GameObject>* h : {&list_, &blocker_}) {
    if (GameObject* o = h->get()) {
      o->SetActive(false);
      Destroy(o);
    }
    h->reset();
  }
  items_.clear();
}

void Dropdown::OnSelectItem(int index) {
  // Listeners run while the list is still open, so a Show called from one of them does nothing.
  SetValue(index);
  Hide();
}

}  // namespace driftholm::engine
