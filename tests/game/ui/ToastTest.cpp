/*
 * Checks the single toast message and the ToastManager calls that drive it. A request finds the
 * toast beside the panel manager, fills in text and icon, and starts a sequence of 0.2 s fade in,
 * hold, and 0.2 s fade out; a request made while the toast is up is dropped. ToastManager keeps
 * the toast it found between calls, so several tests destroy it, or switch it off from outside, to
 * see that the next request copes. The first fixture builds the objects by hand, the second takes
 * what UIManager builds.
 */
#include "game/ui/Toast.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "UiWidgetFixture.h"
#include "engine/Log.h"
#include "game/ui/UiServices.h"
#include "game/ui/UiText.h"

namespace driftholm::testing {
namespace {

// The interface root as the scene lays it out: the panel manager and the toast side by side.
class ToastTest : public UiWidgetTest {
 protected:
  Toast* toast = nullptr;
  engine::GameObject* iconWood = nullptr;
  engine::GameObject* iconDiamond = nullptr;
  engine::GameObject* extra = nullptr;

  void SetUp() override {
    UiWidgetTest::SetUp();
    MakeRect(canvas, "UIManager", {}, {750, 1334})->AddComponent<UIManager>();
    MakeInterface(canvas);
    // Returns the key itself, so a test can see which table and field were asked for without real
    // translations. The hook is static and is set anew for each test of this fixture.
    UiText::lookup = [](std::string_view table, std::string_view field) {
      return std::string(table) + "." + std::string(field);
    };
  }

  // The toast object: inactive until a message comes, with text, icon slot and extra line.
  void MakeInterface(engine::GameObject* root) {
    engine::GameObject* o = MakeRect(root, "Toast", {}, {600, 120}, false);
    // Added after the toast, so the toast does not start as the last sibling and the test of the
    // drawing order has something to change.
    MakeRect(root, "Top", {}, {750, 1334});
    toast = o->AddComponent<Toast>();
    toast->cg = o->AddComponent<engine::CanvasGroup>();
    toast->cg->alpha = 0;
    auto* label = MakeRect(o, "Text", {}, {500, 80})->AddComponent<engine::RichText>();
    // An uncommon colour: resetting the text to plain black or white would not pass for restoring
    // it.
    label->color = {0.2f, 0.3f, 0.4f, 1};
    toast->toastText = label;
    engine::GameObject* slot = MakeRect(o, "Icons", {-260, 0}, {60, 60});
    auto* icons = slot->AddComponent<Icons>();
    iconWood = MakeRect(slot, "Wood");
    iconDiamond = MakeRect(slot, "Diamond");
    icons->icons = {{"Wood", iconWood->AddComponent<engine::Image>()}, {"Diamond", iconDiamond->AddComponent<engine::Image>()}};
    toast->icons = icons;
    extra = MakeRect(o, "Extra", {0, -60}, {500, 40});
    toast->extraToast = extra;
    toast->extraToastText = extra->AddComponent<engine::RichText>();
  }

  bool Showing() const { return toast->gameObject()->activeSelf(); }
  std::string Message() const { return toast->toastText->text; }
};

TEST_F(ToastTest, ARequestWhileAToastShowsIsDropped) {
  // With a hold of 1 s the toast lasts 0.2 + 1 + 0.2 = 1.4 s. The third request at 0.8 s falls
  // into the hold and is lost; at 1.8 s the toast is gone.
  ToastManager::Show("first", 1);
  ToastManager::Show("second", 1);
  EXPECT_TRUE(Showing());
  EXPECT_EQ(Message(), "first");
  Seconds(0.8);
  ToastManager::Show("third", 1);
  EXPECT_EQ(Message(), "first");
  Seconds(1.0);
  EXPECT_FALSE(Showing());
  // Nothing was queued: the lost requests never come back.
  Seconds(2.0);
  EXPECT_FALSE(Showing());
  // Hiding the toast does not clear its text, so the old message can still be read from the label.
  EXPECT_EQ(Message(), "first");
  ToastManager::Show("fourth", 1);
  EXPECT_TRUE(Showing());
  EXPECT_EQ(Message(), "fourth");
}

TEST_F(ToastTest, FadesInHoldsAndFadesOutInFrameTime) {
  Frames(1, 0.02);
  ToastManager::Show("hello", 0.5f);
  // Halfway through the fade in. The wide bounds leave room for the curve of the fade and the
  // length of a frame.
  Seconds(0.1);
  EXPECT_GT(toast->cg->alpha, 0.2f);
  EXPECT_LT(toast->cg->alpha, 0.9f);
  Seconds(0.2);
  EXPECT_EQ(toast->cg->alpha, 1);
  Seconds(0.4);
  EXPECT_EQ(toast->cg->alpha, 1) << "still holding at 0.7 s: fade 0.2 s + hold 0.5 s";
  // At 0.8 s the hold has been over since 0.7 s and the fade out runs until 0.9 s, so the toast is
  // fainter but still active. The last check, at 1.0 s, is past the end.
  Seconds(0.1);
  EXPECT_LT(toast->cg->alpha, 1);
  EXPECT_TRUE(Showing());
  Seconds(0.2);
  EXPECT_FALSE(Showing());
  EXPECT_EQ(toast->cg->alpha, 0);
}

TEST_F(ToastTest, TheFadesFollowTheTimeScale) {
  Frames(1, 0.02);
  // Halves game time while Seconds() goes on counting real time, so the checks at 1.0 s and 1.3 s
  // lie on either side of the end at 1.2 s.
  rt->SetTimeScale(0.5);
  ToastManager::Show("slow", 0.2f);
  Seconds(1.0);
  EXPECT_TRUE(Showing()) << "0.6 s of game time at half speed needs 1.2 s";
  Seconds(0.3);
  EXPECT_FALSE(Showing());
}

TEST_F(ToastTest, TheTextColourComesBackWhenTheToastEnds) {
  const engine::Color original = toast->toastText->color;
  ToastManager::Show("tinted", 0.1f);
  // Tints the label after the toast has started. The tint lasts for this toast only, so a caller
  // may colour one message without affecting the next.
  toast->toastText->color = {1, 0, 0, 1};
  Seconds(1);
  EXPECT_FALSE(Showing());
  EXPECT_EQ(toast->toastText->color, original);
}

TEST_F(ToastTest, LongTextsGetASmallerFont) {
  struct Case {
    std::string text;
    float size;
  };
  // Up to 38 units the size is 30. From 39 on it drops by 0.3529 a unit: 60 units are 21 more than
  // 39, and 29.6487 - 21 * 0.3529 = 22.2378.
  const Case cases[] = {
      {std::string(20, 'a'), 30},
      {std::string(38, 'a'), 30},
      {std::string(39, 'a'), 29.6487f},
      {std::string(60, 'a'), 22.2378f},
      // Counted in UTF-16 units: a CJK character is one, a character beyond the basic plane two.
      {"木头不足木头不足木头不足木头不足木头不足木头不足木头不足木头不足木头不足木头不足", 29.6487f - 1 * 0.3529f},
      {std::string(37, 'a') + "\xF0\x9F\x90\x9F", 29.6487f},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(Toast::FontSizeFor(c.text), c.size, 1e-3f) << c.text;
  }
  ToastManager::Show(std::string(60, 'x'), 1);
  EXPECT_NEAR(toast->toastText->fontSize, 22.2378f, 1e-3f);
}

TEST_F(ToastTest, TheNotEnoughToastOfEachResource) {
  // Types without a text of their own, such as Star or None, fall back to the wood text. The
  // strings are lookup keys and have to match to the letter.
  const std::map<ResourcesType, const char*> fields = {
      {ResourcesType::Metal, "Toast_NO_METAL"},     {ResourcesType::Coin, "Toast_NO_COIN"},
      {ResourcesType::Food, "Toast_NO_FOOD"},       {ResourcesType::Diamond, "Toast_NO_DIAMOND"},
      {ResourcesType::Gear, "Toast_NO_GEAR"},       {ResourcesType::Ticket, "Toast_NO_TICKE"},
      {ResourcesType::FishingExp, "Toast_NO_FISHINGEXP"}, {ResourcesType::Wood, "Toast_NO_WOOD"},
      {ResourcesType::Star, "Toast_NO_WOOD"},       {ResourcesType::StarEXP, "Toast_NO_WOOD"},
      {ResourcesType::None, "Toast_NO_WOOD"},
  };
  for (const auto& [type, field] : fields) {
    EXPECT_STREQ(ToastManager::NotEnoughField(type), field) << ToName(type);
  }
}

TEST_F(ToastTest, TheNotEnoughToastShowsTheTranslatedTextWithTheIconForOneSecond) {
  ToastManager::ShowNoEnoughtToast(ResourcesType::Diamond);
  EXPECT_EQ(Message(), "UIToastData.Toast_NO_DIAMOND");
  EXPECT_TRUE(toast->icons->gameObject()->activeSelf());
  EXPECT_TRUE(iconDiamond->activeSelf());
  EXPECT_FALSE(iconWood->activeSelf());
  // At 1.3 s the toast is in its fade out, and at 1.5 s it is past its end at 1.4 s, which pins
  // the hold to one second.
  Seconds(1.3);
  EXPECT_TRUE(Showing());
  Seconds(0.2);
  EXPECT_FALSE(Showing());

  // Without a lookup of its own the text comes from the language manager.
  UiText::lookup = nullptr;
  // Star has no field of its own, so the fallback to wood shows in the translated text too.
  ToastManager::ShowNoEnoughtToast(ResourcesType::Star);
  EXPECT_EQ(Message(), "Not enough wood");
}

TEST_F(ToastTest, NoIconForNone) {
  ToastManager::Show("plain", 1, ResourcesType::None);
  // None switches off the whole icon slot, not just the single icons in it.
  EXPECT_FALSE(toast->icons->gameObject()->activeSelf());
  // Longer than the 1.4 s of the first toast; otherwise the second request would be dropped.
  Seconds(2);
  ToastManager::Show("wood", 1, ResourcesType::Wood);
  EXPECT_TRUE(toast->icons->gameObject()->activeSelf());
  EXPECT_TRUE(iconWood->activeSelf());
  EXPECT_EQ(toast->icons->showType, ResourcesType::Wood);
}

TEST_F(ToastTest, TheExtraLineShowsOnlyWhileAToastShows) {
  ToastManager::ShowExtra("too early");
  EXPECT_FALSE(Showing());
  EXPECT_EQ(toast->extraToastText->text, "");

  ToastManager::Show("main", 1);
  EXPECT_FALSE(extra->activeSelf()) << "a new toast starts without its extra line";
  ToastManager::ShowExtra("and more");
  EXPECT_TRUE(extra->activeSelf());
  EXPECT_EQ(toast->extraToastText->text, "and more");
  Seconds(2);
  // The toast has ended, so the call is ignored and the label keeps its old text. Only the next
  // Show switches the extra line off.
  ToastManager::ShowExtra("late");
  EXPECT_EQ(toast->extraToastText->text, "and more");
  ToastManager::Show("next", 1);
  EXPECT_FALSE(extra->activeSelf());
}

TEST_F(ToastTest, ShowExtraBeforeTheToastWasEverFoundDoesNothing) {
  ToastManager::ShowExtra("nobody listens");
  // curToast() stays null until a call looks for the toast, and ShowExtra does not look.
  EXPECT_EQ(ToastManager::curToast(), nullptr);
  ToastManager::ShowDirectorTips(1, {}, 1);
  EXPECT_EQ(ToastManager::curToast(), toast);
  EXPECT_FALSE(Showing()) << "director tips only find the toast";
}

TEST_F(ToastTest, TheToastIsDrawnAboveItsSiblings) {
  EXPECT_LT(toast->transform()->GetSiblingIndex(), canvas->transform()->childCount() - 1);
  ToastManager::Show("on top", 1);
  // Later siblings are drawn on top, so Show moves the toast to the last place under its parent.
  EXPECT_EQ(toast->transform()->GetSiblingIndex(), canvas->transform()->childCount() - 1);
  EXPECT_EQ(ToastManager::canvas(), canvas);
  EXPECT_EQ(ToastManager::theToast(), toast->gameObject());
}

TEST_F(ToastTest, TheToastIsFoundAgainOnceTheHeldOneIsGone) {
  ToastManager::Show("old", 0.1f);
  Seconds(1);
  // Destroys the toast that ToastManager still holds. The fixture's canvas pointer is dead from
  // here on, so the rest of the test uses root.
  engine::DestroyImmediate(canvas);
  engine::GameObject* root = MakeRect(nullptr, "Canvas2", {}, {750, 1334});
  MakeRect(root, "UIManager")->AddComponent<UIManager>();
  MakeInterface(root);
  ToastManager::Show("new", 1);
  EXPECT_EQ(ToastManager::canvas(), root);
  EXPECT_TRUE(Showing());
  EXPECT_EQ(Message(), "new");
}

TEST_F(ToastTest, WithoutAToastObjectNothingShowsAndTheGameGoesOn) {
  // Neither the scene's toast nor the one the panel manager builds is there.
  for (Toast* t : rt->FindObjectsOfType<Toast>(true)) engine::DestroyImmediate(t->gameObject());
  ToastManager::Show("lost", 1);
  ToastManager::ShowNoEnoughtToast(ResourcesType::Wood);
  ToastManager::ShowExtra("lost too");
  EXPECT_TRUE(engine::Log::Contains("ToastManager: no \"Toast\" object beside the panel manager"));
  Seconds(0.1);
}

TEST_F(ToastTest, AToastSwitchedOffFromOutsideCanShowAgainAtOnce) {
  ToastManager::Show("first", 1);
  Seconds(0.5);
  toast->gameObject()->SetActive(false);
  // Starts at 0.5 s and so ends at 1.9 s. The first sequence would have ended at 1.4 s, exactly
  // where the next check looks; the last one is at 2.0 s.
  ToastManager::Show("second", 1);
  EXPECT_EQ(Message(), "second");
  Seconds(0.9);
  EXPECT_TRUE(Showing()) << "the first toast's sequence must not end the second one";
  Seconds(0.6);
  EXPECT_FALSE(Showing());
}

}  // namespace
}  // namespace driftholm::testing

namespace driftholm::testing {
namespace {

// The interface as the panel manager builds it: the root of every layer under the manager.
class BuiltToastTest : public UiWidgetTest {};

TEST_F(BuiltToastTest, TheBuiltToastIsFoundUnderThePanelManagerAndShowsEveryIcon) {
  engine::GameObject* manager = MakeRect(nullptr, "Singleton of UIManager", {}, {750, 1334});
  manager->AddComponent<UIManager>();
  // The built toast is inactive, so the search has to include inactive children.
  Toast* toast = manager->GetComponentInChildren<Toast>(true);
  ASSERT_NE(toast, nullptr);
  engine::GameObject* root = toast->transform()->parent()->gameObject();
  EXPECT_EQ(root->name(), "ToastCanvas");
  ASSERT_NE(root->GetComponent<engine::Canvas>(), nullptr);
  EXPECT_GT(root->GetComponent<engine::Canvas>()->sortingOrder, UIWindown::normalLayaer) << "over every panel";
  EXPECT_FALSE(toast->gameObject()->activeSelf());
  EXPECT_FALSE(toast->cg->blocksRaycasts) << "a toast never takes taps";

  ToastManager::Show("built", 1, ResourcesType::TimeMachine2);
  EXPECT_EQ(ToastManager::curToast(), toast);
  EXPECT_EQ(ToastManager::canvas(), root);
  EXPECT_TRUE(toast->gameObject()->activeSelf());
  EXPECT_EQ(toast->toastText->text, "built");
  EXPECT_TRUE(toast->icons->transform()->Find("WoodMachine")->gameObject()->activeSelf());
  EXPECT_FALSE(engine::Log::Contains("没有正确显示icon"));
  // Every kind has its icon child.
  for (const auto& entry : AllResourcesTypes()) {
    if (entry.type == ResourcesType::None) continue;
    EXPECT_NE(toast->icons->transform()->Find(Icons::GetIconsKey(entry.type)), nullptr) << entry.name;
  }
}

}  // namespace
}  // namespace driftholm::testing
