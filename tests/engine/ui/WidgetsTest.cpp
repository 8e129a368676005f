/*
 * Drives the interactive widgets with simulated taps, drags and wheel steps, then checks both
 * their state and what they reported. Each fixture builds its objects in code, subscribes a
 * recorder to the widget's change event, and the tests compare the recorded list with the expected
 * one. Pointer positions are screen pixels, which the base fixture makes equal to canvas units, so
 * they can be worked out from the rectangles' positions and sizes.
 */
#include <gtest/gtest.h>

#include "UIFixture.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/ScrollRect.h"

namespace driftholm::engine::testing {
namespace {

using Widgets = UITest;

TEST_F(Widgets, ToggleFlipsOnTapAndReportsChanges) {
  Image* img = MakeImage(canvas, "Toggle", {0, 0}, {100, 100});
  auto* t = img->gameObject()->AddComponent<Toggle>();
  Image* check = MakeImage(img->gameObject(), "Check", {0, 0}, {50, 50});
  t->graphic = check;
  std::vector<bool> seen;
  t->onValueChanged.Add([&](bool on) { seen.push_back(on); });
  // Both images cover the middle of the canvas, so the tap has to reach the toggle although the
  // check lies over its centre.
  ui.TapAt(kMiddle);
  ui.TapAt(kMiddle);
  EXPECT_EQ(seen, (std::vector<bool>{true, false}));
  // The graphic follows the state through its enabled flag; after two taps the toggle is off
  // again.
  EXPECT_FALSE(check->enabled());
  t->SetIsOn(true);  // from code it reports too
  t->SetIsOn(true);  // the same value does not
  t->SetIsOnWithoutNotify(false);
  // Only the first SetIsOn(true) added an entry. The silent write did change the state, as the
  // next check shows, but left the list alone.
  EXPECT_EQ(seen, (std::vector<bool>{true, false, true}));
  EXPECT_FALSE(t->isOn());
  t->SetInteractable(false);
  ui.TapAt(kMiddle);
  EXPECT_FALSE(t->isOn());
}

TEST_F(Widgets, ToggleGroupKeepsOneOn) {
  auto* group = canvas->AddComponent<ToggleGroup>();
  std::vector<Toggle*> ts;
  std::string log;
  for (int i = 0; i < 3; ++i) {
    // The centres are at x = -200, 0 and 200, so T1 alone lies under kMiddle.
    auto* t = MakeImage(canvas, "T" + std::to_string(i), {static_cast<float>(i) * 200 - 200, 0}, {100, 100})
                  ->gameObject()->AddComponent<Toggle>();
    t->SetGroup(group);
    t->onValueChanged.Add([&log, i](bool on) { log += std::to_string(i) + (on ? "+ " : "- "); });
    ts.push_back(t);
  }
  ts[0]->SetIsOn(true);
  ui.TapAt(kMiddle);  // T1
  // The one switched off reports before the one switched on.
  EXPECT_EQ(log, "0+ 0- 1+ ");
  ui.TapAt(kMiddle);  // tapping the one that is on keeps it on
  EXPECT_TRUE(ts[1]->isOn());
  EXPECT_EQ(group->ActiveToggles(), (std::vector<Toggle*>{ts[1]}));
  // Until this is set, a tap cannot turn off the last toggle that is on; afterwards the same tap
  // leaves the group with none.
  group->allowSwitchOff = true;
  ui.TapAt(kMiddle);
  EXPECT_FALSE(group->AnyTogglesOn());
}

// The travel is 900 - 300 = 600 units, the divisor in the normalized positions below, where 1 is
// the top and 0 the bottom.
class Scrolling : public UITest {
 protected:
  // A 300x300 vertical view over 900 units of content anchored to its top.
  Scrolling() {
    GameObject* view = MakeRect(canvas, "View", {0, 0}, {300, 300});
    view->AddComponent<Image>();
    view->AddComponent<RectMask2D>();
    scroll = view->AddComponent<ScrollRect>();
    content = MakeRect(view, "Content", {0, 0}, {0, 900})->rectTransform();
    // Anchored and pivoted at the view's top edge, the content's anchored y is exactly the
    // distance scrolled: 0 at the top, 600 at the end. The horizontal anchors span the view, so a
    // width delta of 0 means the full width.
    content->SetAnchorMin({0, 1});
    content->SetAnchorMax({1, 1});
    content->SetPivot({0.5f, 1});
    content->SetAnchoredPosition({0, 0});
    scroll->content = content;
    scroll->horizontal = false;
    scroll->onValueChanged.Add([this](Vec2 v) { values.push_back(v); });
  }
  ScrollRect* scroll;
  RectTransform* content;
  std::vector<Vec2> values;
};

TEST_F(Scrolling, DragMovesTheContentAndStopsAtTheEnds) {
  EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1);
  // The content follows the pointer from where the drag began, so a drag made of one move only
  // starts and moves nothing.
  ui.Drag(kMiddle, kMiddle + Vec2{20, 210}, 1);
  EXPECT_NEAR(content->anchoredPosition().y, 0, 1e-3f);
  ui.PressAt(kMiddle);
  // This move begins the drag at 20, so the next one, to 220, shifts the content by 200 and not
  // 220.
  ui.MoveTo(kMiddle + Vec2{0, 20});
  ui.MoveTo(kMiddle + Vec2{0, 220});
  EXPECT_NEAR(content->anchoredPosition().y, 200, 1e-3f);
  EXPECT_NEAR(content->anchoredPosition().x, 0, 1e-3f);
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1 - 200.0f / 600, 1e-4f);
  // 1500 - 20 asks for 1480 units of travel and is held at 600.
  ui.MoveTo(kMiddle + Vec2{0, 1500});
  EXPECT_NEAR(content->anchoredPosition().y, 600, 1e-3f);
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0, 1e-4f);
  ui.MoveTo(kMiddle + Vec2{0, -2000});
  ui.Release();
  EXPECT_NEAR(content->anchoredPosition().y, 0, 1e-3f);
  // Calling back() on an empty vector is undefined, so the test stops here if nothing was
  // reported.
  ASSERT_FALSE(values.empty());
  EXPECT_NEAR(values.back().y, 1, 1e-4f);
}

TEST_F(Scrolling, UnrestrictedViewsGoPastTheEnds) {
  scroll->movementType = ScrollRect::MovementType::Unrestricted;
  ui.PressAt(kMiddle);
  ui.MoveTo(kMiddle + Vec2{0, -20});
  ui.MoveTo(kMiddle + Vec2{0, -120});
  ui.Release();
  // The drag begins at -20 and ends at -120, which leaves the content 100 units before its top.
  // The normalized position then exceeds 1, at about 1.167, since it is not clamped either.
  EXPECT_NEAR(content->anchoredPosition().y, -100, 1e-3f);
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1 + 100.0f / 600, 1e-4f);
}

TEST_F(Scrolling, NormalizedPositionMovesTheContent) {
  scroll->SetVerticalNormalizedPosition(0.5f);
  EXPECT_NEAR(content->anchoredPosition().y, 300, 1e-3f);
  scroll->SetVerticalNormalizedPosition(-1);  // clamped views stay inside
  EXPECT_NEAR(content->anchoredPosition().y, 600, 1e-3f);
  // One report for each of the two writes; the clamped one reports the position reached, 0, and
  // not the -1 asked for.
  ASSERT_EQ(values.size(), 2u);
  EXPECT_NEAR(values[1].y, 0, 1e-4f);
  // A content shorter than the view cannot move and reads as at its top.
  content->SetSizeDelta({0, 100});
  content->SetAnchoredPosition({0, 0});
  // Asks for the bottom, but 100 units of content in a 300 unit view leave no travel, so the
  // content stays put.
  scroll->SetVerticalNormalizedPosition(0);
  EXPECT_NEAR(content->anchoredPosition().y, 0, 1e-3f);
}

TEST_F(Scrolling, TheWheelScrollsUnderTheMouse) {
  Input::SetMousePosition(kMiddle);
  Input::AddScroll({0, -2});  // two steps down the list
  // The wheel input is only queued above; a frame has to run before the view under the mouse takes
  // it. A negative step raises the content's y.
  rt.StepFrame(1.0 / 60);
  EXPECT_NEAR(content->anchoredPosition().y, 2 * scroll->scrollSensitivity, 1e-3f);
}

class DropdownTest : public UITest {
 protected:
  // A caption and an inactive list template with one item row, as a prefab would have them.
  DropdownTest() {
    Image* bg = MakeImage(canvas, "Dropdown", {0, 300}, {300, 60});
    dd = bg->gameObject()->AddComponent<Dropdown>();
    dd->captionText = MakeRect(bg->gameObject(), "Label", {0, 0}, {300, 60})->AddComponent<RichText>();
    // The label covers the whole dropdown, so it is kept out of pointer hits and taps land on the
    // background image. The item label below is treated the same way.
    dd->captionText->raycastTarget = false;
    GameObject* tpl = MakeRect(bg->gameObject(), "Template", {0, -200}, {300, 300});
    tpl->AddComponent<Image>();
    GameObject* content = MakeRect(tpl, "Content", {0, 0}, {300, 60});
    content->rectTransform()->SetAnchorMin({0, 1});
    content->rectTransform()->SetAnchorMax({1, 1});
    content->rectTransform()->SetPivot({0.5f, 1});
    content->rectTransform()->SetAnchoredPosition({0, 0});
    content->rectTransform()->SetSizeDelta({0, 60});
    GameObject* item = MakeRect(content, "Item", {0, -30}, {300, 60});
    item->rectTransform()->SetAnchorMin({0, 1});
    item->rectTransform()->SetAnchorMax({1, 1});
    item->rectTransform()->SetSizeDelta({0, 60});
    // The row's centre lies 30 below the content's top, half its height, so the first row starts
    // flush with the list; Row() relies on this.
    item->rectTransform()->SetAnchoredPosition({0, -30});
    item->AddComponent<Image>();
    auto* di = item->AddComponent<DropdownItem>();
    di->toggle = item->AddComponent<Toggle>();
    di->text = MakeRect(item, "ItemLabel", {0, 0}, {300, 60})->AddComponent<RichText>();
    di->text->raycastTarget = false;
    tpl->SetActive(false);
    dd->listTemplate = tpl->rectTransform();
    dd->AddOptions(std::vector<std::string>{"All", "Fishers", "Cooks"});
    // Subscribed after the options are added, so changes holds only what the tests themselves
    // cause.
    dd->onValueChanged.Add([this](int v) { changes.push_back(v); });
  }
  // Rows are 60 high from the top of the list (the template's top is 967 - 200 + 150 = 917).
  static Vec2 Row(int i) { return {375, 917 - 30 - 60.0f * static_cast<float>(i)}; }
  Dropdown* dd;
  std::vector<int> changes;
};

TEST_F(DropdownTest, OpensPicksAndCloses) {
  EXPECT_EQ(dd->captionText->text, "All");
  ASSERT_TRUE(ui.Tap("Canvas/Dropdown"));
  ASSERT_TRUE(dd->IsExpanded());
  ASSERT_EQ(dd->items().size(), 3u);
  EXPECT_EQ(dd->items()[2]->text->text, "Cooks");
  EXPECT_TRUE(dd->items()[0]->toggle->isOn());
  // Row(2) is at y = 917 - 30 - 120 = 767, the middle of the third row.
  ui.TapAt(Row(2));
  EXPECT_EQ(changes, (std::vector<int>{2}));
  EXPECT_EQ(dd->value(), 2);
  EXPECT_EQ(dd->captionText->text, "Cooks");
  EXPECT_FALSE(dd->IsExpanded());
  EXPECT_TRUE(dd->items().empty());
  // The widget reads as closed at once, but the list object is looked up only after a frame has
  // passed.
  ui.Frame();
  EXPECT_EQ(GameObject::Find("Dropdown List"), nullptr);

  // Picking the chosen option again closes without a change.
  ui.Tap("Canvas/Dropdown");
  ui.TapAt(Row(2));
  EXPECT_EQ(changes.size(), 1u);
  EXPECT_FALSE(dd->IsExpanded());
}

TEST_F(DropdownTest, TappingOffTheListClosesItAndBlocksWhatIsBelow) {
  int clicks = 0;
  MakeButton(canvas, "Under", {0, -500}, {200, 80}, &clicks);
  ui.Tap("Canvas/Dropdown");
  // The button's centre is at 667 - 500 = 167, while the list ends at 917 - 300 = 617. The tap is
  // therefore well off the list and right on the button, which must still not get it.
  ui.TapAt({375, 167});
  EXPECT_FALSE(dd->IsExpanded());
  EXPECT_EQ(clicks, 0);
  EXPECT_TRUE(changes.empty());
}

TEST_F(DropdownTest, ValueChangesOnlyWhenItDiffers) {
  dd->SetValue(1);
  dd->SetValue(1);
  dd->SetValue(7);  // past the end: the last option
  dd->SetValueWithoutNotify(0);
  // The repeated 1 adds nothing, 7 is recorded as the index it was clamped to, and the silent
  // write shows only in the caption.
  EXPECT_EQ(changes, (std::vector<int>{1, 2}));
  EXPECT_EQ(dd->captionText->text, "All");
  dd->ClearOptions();
  EXPECT_EQ(dd->captionText->text, "");
  dd->listTemplate = {};
  dd->Show();
  EXPECT_TRUE(Log::Contains("has no list template"));
}

TEST_F(Widgets, ScreenPointsInRectangles) {
  // This rt is the rectangle and hides the fixture's runtime of the same name. Local points are
  // measured from its centre, so (335, 652) becomes (335 - 375, 652 - 667) = (-40, -15).
  RectTransform* rt = MakeRect(canvas, "Area", {0, 0}, {100, 50})->rectTransform();  // 325..425 x 642..692
  Vec2 local;
  ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(rt, {335, 652}, &local));
  EXPECT_NEAR(local.x, -40, 1e-3f);
  EXPECT_NEAR(local.y, -15, 1e-3f);
  // Left and bottom edges are inside, right and top ones outside.
  EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(rt, {325, 642}));
  EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(rt, {425, 660}));
  EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(rt, {350, 692}));
}

}  // namespace
}  // namespace driftholm::engine::testing
