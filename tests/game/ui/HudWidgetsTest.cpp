/*
 * Checks the HUD's smaller parts: the text gradient, the material name parser, the scroll arrows,
 * the tip bubbles, level-locked buttons and milestone reward markers. The first three need no game
 * world and work on plain objects or strings. The others run in a started world through
 * HudWidgetsTest, whose helpers hang extra bubbles and their gates on the live HUD. Bubbles share
 * static lists of what is shown and what waits, so a case has to add its bubbles before the first
 * request. RewardMarkerTest builds a marker by hand and wires each handle that the marker uses.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/Runtime.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/ScrollRect.h"
#include "game/core/GameManager.h"
#include "game/ui/BtnAni.h"
#include "game/ui/BtnUnlockInfo.h"
#include "game/ui/ButtonTips.h"
#include "game/ui/MainUI.h"
#include "game/ui/MainUITag.h"
#include "game/ui/ScrollViewLimit.h"
#include "game/ui/TextGradient.h"
#include "support/GameFixture.h"

namespace driftholm::testing {
namespace {

// One quad gives vertices at just two heights, so each vertex is an end of the gradient and no
// colour between the ends has to be worked out.
engine::UIMesh TwoHeights(float low, float high, engine::Color32 colour) {
  engine::UIMesh mesh;
  mesh.AddQuad({0, low}, {10, high}, {0, 0}, {1, 1}, colour);
  return mesh;
}

// `own` is the text's colour before the gradient; `bottom` and `top` are the colours expected at
// the `low` and `high` vertices.
struct GradientCase {
  engine::Color32 own;
  float low, high;
  engine::Color32 bottom, top;
};

// Each end is the average of the text's colour and the gradient's, rounded down. Red 255,0,0 with
// white gives 255,127,127 at the top, and with black 127,0,0 at the bottom.
TEST(TextGradientTest, EndsMixWithTheTextsColourAndAreOpaque) {
  const GradientCase cases[] = {
      // pure red under white over black
      {{255, 0, 0, 255}, 0, 10, {127, 0, 0, 255}, {255, 127, 127, 255}},
      // half transparent text: drawn opaque
      {{255, 0, 0, 127}, 0, 10, {127, 0, 0, 255}, {255, 127, 127, 255}},
      // a vertex at -1 is a real height, not "unset"
      {{0, 0, 0, 255}, -1, 3, {0, 0, 0, 255}, {127, 127, 127, 255}},
      // one height for every vertex: no division by zero, all at the bottom colour
      {{0, 0, 0, 255}, 4, 4, {0, 0, 0, 255}, {0, 0, 0, 255}},
  };
  engine::Runtime rt;
  auto* o = engine::GameObject::Create("Label");
  auto* gradient = o->AddComponent<TextGradient>();
  for (const auto& c : cases) {
    engine::UIMesh mesh = TwoHeights(c.low, c.high, c.own);
    gradient->ModifyMesh(mesh);
    for (const auto& v : mesh.vertices) {
      // With equal heights the test for the top would match every vertex, so that case is sent to
      // the bottom colour explicitly.
      const engine::Color32 want = v.position.y == c.high && c.high != c.low ? c.top : c.bottom;
      EXPECT_EQ(v.color.r, want.r) << c.low << ".." << c.high << " at " << v.position.y;
      EXPECT_EQ(v.color.g, want.g) << c.low << ".." << c.high << " at " << v.position.y;
      EXPECT_EQ(v.color.b, want.b) << c.low << ".." << c.high << " at " << v.position.y;
      EXPECT_EQ(v.color.a, 255);
    }
  }
  EXPECT_FLOAT_EQ(TextGradient::Share(5, 5, 5), 0);
  // The share is the distance from the low end over the whole span: (1 - -1) / (3 - -1) = 2 / 4.
  EXPECT_FLOAT_EQ(TextGradient::Share(1, -1, 3), 0.5f);
}

TEST(MaterialNameTest, AChildsNameNamesThePropertyAndItsType) {
  const struct {
    const char* name;
    bool parsed;
    const char* property;
    const char* type;
  } cases[] = {{"_Amount(amount,Range(0,1))", true, "_Amount", "Range"},
               {"_Offset(offset,Vector)", true, "_Offset", "Vector"},
               {"_Offset(offset,vector)", true, "_Offset", "vector"},
               {"_Tint(tint,Color)", true, "_Tint", "Color"},
               {"Pivot", false, "", ""},
               {"_Broken(nocomma)", false, "", ""}};
  for (const auto& c : cases) {
    // The property is what stands before the first bracket, the type what follows the comma up to
    // any further bracket. "_Amount(amount,Range(0,1))" gives "_Amount" and "Range", and the type
    // keeps its case. Without brackets or without a comma the result is empty.
    auto p = ParseMaterialPropertyName(c.name);
    ASSERT_EQ(p.has_value(), c.parsed) << c.name;
    // Reached for names that rightly do not parse; reading through the empty optional below would
    // be undefined.
    if (!p) continue;
    EXPECT_EQ(p->property, c.property) << c.name;
    EXPECT_EQ(p->type, c.type) << c.name;
  }
}

TEST(ScrollViewLimitTest, ThePullPastTheStartSnapsBackAndTheArrowsFollow) {
  engine::Runtime rt;
  auto* o = engine::GameObject::Create("Scroll", true);
  auto* scroll = o->AddComponent<engine::ScrollRect>();
  auto* left = engine::GameObject::Create("Left");
  auto* right = engine::GameObject::Create("Right");
  auto* limit = o->AddComponent<ScrollViewLimit>();
  limit->scrollRect = engine::Handle<engine::ScrollRect>(scroll);
  limit->leftTip = engine::Handle<engine::GameObject>(left);
  limit->rightTip = engine::Handle<engine::GameObject>(right);
  // A limited view pulled to -0.3 is treated as being at its start, so the left arrow goes off and
  // the right one on. At 0.5 both show, and at 1 only the left. An unlimited view leaves the
  // arrows as they were set before the call.
  const struct {
    bool limited;
    float x;
    bool left, right;
  } cases[] = {{true, -0.3f, false, true}, {true, 0.5f, true, true}, {true, 1, true, false}, {false, -0.3f, true, false}};
  for (const auto& c : cases) {
    limit->isLimitMinX = c.limited;
    // Set anew in each pass, so that no case inherits arrows from the one before and untouched
    // arrows can be recognised.
    left->SetActive(true);
    right->SetActive(false);
    limit->OnValueChanged({c.x, 0});
    EXPECT_EQ(left->activeSelf(), c.left) << c.x;
    EXPECT_EQ(right->activeSelf(), c.right) << c.x;
  }
}

class HudWidgetsTest : public WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    StartWorld();
    Frames(40);
    hud = GameManager::Instance()->mainUI;
    // A fatal failure in SetUp makes GoogleTest skip the test body, so the cases can use `hud`
    // without checking it.
    ASSERT_NE(hud, nullptr);
  }
  // A bubble of `kind` beside the HUD's own, with its gate element, before the first request.
  ButtonTips* AddBubble(TipsType kind, bool gateOpen) {
    MainUITag* holder = hud->GetTag("ButtonTips");
    auto* bubble = engine::GameObject::Create("Bubble_" + std::string(ToName(kind)), true);
    bubble->transform()->SetParent(holder->transform(), false);
    bubble->AddComponent<engine::Button>();
    auto* tip = bubble->AddComponent<ButtonTips>();
    tip->tipsType = kind;
    // Starts hidden, so that a bubble seen later was shown by the queue.
    bubble->SetActive(false);
    const std::string name(ToName(kind));
    auto* gate = engine::GameObject::Create(name, true);
    gate->transform()->SetParent(hud->transform(), false);
    auto* tag = gate->AddComponent<MainUITag>();
    tag->IsUnlock = gateOpen;
    // The gate is found under the kind's own name. Writing to TagDic directly replaces an entry
    // that already has this name.
    hud->TagDic[name] = engine::Handle<MainUITag>(tag);
    return tip;
  }
  // Registers the bubbles; the collection's configured delay is set aside.
  void Register() {
    // The lookup does the registering, so bubbles must be added before it. With no delay
    // CollectionTips takes its place within ShowQueue itself.
    if (ButtonTips* c = ButtonTips::GetButtonTips(TipsType::CollectionTips)) c->delayShowTime = 0;
  }
  // A kind with no registered bubble counts as not shown.
  bool Shown(TipsType kind) {
    ButtonTips* t = ButtonTips::GetButtonTips(kind);
    return t && t->gameObject()->activeSelf();
  }
  MainUI* hud = nullptr;
};

TEST_F(HudWidgetsTest, ThreeBubblesShowAndTheFourthWaitsForAFreePlace) {
  ButtonTips* vault = AddBubble(TipsType::VaultIncomeTips, true);
  Register();
  const TipsType kinds[] = {TipsType::CollectionTips, TipsType::MilestoneTips, TipsType::BreedTips,
                            TipsType::VaultIncomeTips};
  int taps = 0;
  // There are three places. The first three kinds fill them and VaultIncomeTips, the fourth, goes
  // to the waiting list.
  for (TipsType k : kinds) ButtonTips::ShowQueue(k, [&taps] { ++taps; });
  EXPECT_EQ(ButtonTips::lstShowNow.size(), 3u);
  EXPECT_EQ(ButtonTips::lstShowNext, std::vector<TipsType>{TipsType::VaultIncomeTips});
  EXPECT_FALSE(vault->gameObject()->activeSelf());
  // HaveQueue is also true for a kind that is still waiting, not just for one on screen.
  EXPECT_TRUE(ButtonTips::HaveQueue(TipsType::VaultIncomeTips));

  // A tap runs that bubble's callback once and hides it; the freed place goes at once to the
  // waiting bubble, which becomes the last child of its parent.
  ButtonTips::GetButtonTips(TipsType::MilestoneTips)->BtnOnClick();
  EXPECT_EQ(taps, 1);
  EXPECT_FALSE(Shown(TipsType::MilestoneTips));
  EXPECT_TRUE(vault->gameObject()->activeSelf());
  EXPECT_EQ(vault->transform()->GetSiblingIndex(), vault->transform()->parent()->childCount() - 1);
  EXPECT_TRUE(ButtonTips::lstShowNext.empty());
}

TEST_F(HudWidgetsTest, ALockedGateShowsAndQueuesNothingAndAQueuedKindLeavesQuietly) {
  AddBubble(TipsType::VaultIncomeTips, false);
  ButtonTips::ShowQueue(TipsType::VaultIncomeTips);
  // A closed gate drops the request altogether: it is not kept for the time when the gate opens.
  EXPECT_FALSE(ButtonTips::HaveQueue(TipsType::VaultIncomeTips));

  AddBubble(TipsType::RatTips, true);
  Register();
  for (TipsType k : {TipsType::CollectionTips, TipsType::MilestoneTips, TipsType::BreedTips, TipsType::RatTips}) {
    ButtonTips::ShowQueue(k);
  }
  // RatTips came fourth and is waiting, so hiding it removes it from the queue and leaves the
  // three shown bubbles in place.
  ButtonTips::Hide(TipsType::RatTips);
  EXPECT_FALSE(ButtonTips::HaveQueue(TipsType::RatTips));
  EXPECT_EQ(ButtonTips::lstShowNow.size(), 3u);
  for (TipsType k : {TipsType::CollectionTips, TipsType::MilestoneTips, TipsType::BreedTips}) EXPECT_TRUE(Shown(k));
}

TEST_F(HudWidgetsTest, ADelayedBubbleShowsAfterItsDelayUnlessWithdrawn) {
  ButtonTips* collection = ButtonTips::GetButtonTips(TipsType::CollectionTips);
  ASSERT_NE(collection, nullptr);
  // Set by hand, and Register is not called here because it would put the delay back to zero.
  collection->delayShowTime = 2;
  ButtonTips::ShowQueue(TipsType::CollectionTips);
  Frames(60);
  EXPECT_FALSE(collection->gameObject()->activeSelf());
  // 60 + 66 frames are 2.1 s, just past the delay of 2 s; after the first 60 the bubble had to be
  // hidden still.
  Frames(66);
  EXPECT_TRUE(collection->gameObject()->activeSelf());

  ButtonTips::Hide(TipsType::CollectionTips);
  ButtonTips::ShowQueue(TipsType::CollectionTips);
  Frames(60);
  ButtonTips::Hide(TipsType::CollectionTips);
  // Goes on to 3 s after the request, well past the moment when the withdrawn bubble would have
  // appeared.
  Frames(120);
  EXPECT_FALSE(collection->gameObject()->activeSelf());
  EXPECT_FALSE(collection->intoTimeCount);
}

TEST_F(HudWidgetsTest, AButtonLockedBelowItsLevelShowsItsMaskAndNoPress) {
  auto* o = engine::GameObject::Create("ShopBtnLocked", true);
  o->transform()->SetParent(hud->transform(), false);
  // The lock component is given no handle to the mask and has to find this child itself, so the
  // mask is in place before the component is added.
  auto* mask = engine::GameObject::Create("lockMask", true);
  mask->transform()->SetParent(o->transform(), false);
  auto* press = o->AddComponent<BtnAni>();
  auto* lock = o->AddComponent<BtnUnlockInfo>();
  lock->Init(5, UIModelType::Shop);
  // The type unlocks at level 5, so 4 is locked and 5 is already open. The button is active when
  // it is both unlocked and asked to show: at level 9 it is unlocked but stays hidden because
  // `needShow` is false.
  const struct {
    int level;
    bool needShow;
    bool unlocked, active;
  } cases[] = {{4, true, false, false}, {5, true, true, true}, {9, false, true, false}};
  for (const auto& c : cases) {
    lock->NeedRefreshShow = c.needShow;
    lock->RefreshBtnStatus(c.level);
    EXPECT_EQ(BtnUnlockInfo::IsUnlock(UIModelType::Shop), c.unlocked) << c.level;
    EXPECT_EQ(o->activeSelf(), c.active) << c.level;
    EXPECT_EQ(mask->activeSelf(), !c.unlocked) << c.level;
    // The press animation is switched off while the button is locked and comes back with the
    // unlock.
    EXPECT_EQ(press->enabled(), c.unlocked) << c.level;
  }
  EXPECT_EQ(BtnUnlockInfo::GetBtnUnlockInfo(UIModelType::Shop), lock);
  EXPECT_FALSE(BtnUnlockInfo::IsUnlock(UIModelType::Task)) << "an unregistered type is locked";
}

class RewardMarkerTest : public HudWidgetsTest {
 protected:
  MunicipalRewardTip* Marker() {
    auto* o = engine::GameObject::Create("Milestone", true);
    auto* tip = o->AddComponent<MunicipalRewardTip>();
    auto text = [o](const char* name) {
      auto* t = engine::GameObject::Create(name, true);
      t->transform()->SetParent(o->transform(), false);
      return engine::Handle<engine::TextGraphic>(t->AddComponent<engine::Text>());
    };
    auto child = [o](const char* name) {
      auto* c = engine::GameObject::Create(name, true);
      c->transform()->SetParent(o->transform(), false);
      return c;
    };
    tip->rewardValueText = text("Value");
    // A marker text that shows whether InitValue wrote a value or left the label alone.
    tip->rewardValueText->text = "unchanged";
    tip->countText = text("Count");
    tip->resourceTip = engine::Handle<engine::GameObject>(child("ResourceTip"));
    // Off to begin with, so an income milestone has to switch it on to pass.
    tip->resourceTip->SetActive(false);
    tip->chestTip = engine::Handle<engine::GameObject>(child("ChestTip"));
    engine::GameObject* status = child("Status");
    // The order matters: Mark reads index 0 as reached and index 1 as claimed.
    child("Reached")->transform()->SetParent(status->transform(), false);
    child("Claimed")->transform()->SetParent(status->transform(), false);
    tip->completeStatus = engine::Handle<engine::Transform>(status->transform());
    tip->uiFx = engine::Handle<engine::GameObject>(child("Fx"));
    for (ResourcesType t : {ResourcesType::Income, ResourcesType::Metal, ResourcesType::Diamond}) {
      engine::GameObject* icon = child(std::string(ToName(t)).c_str());
      // Every icon starts off, so an active one was chosen by InitValue.
      icon->SetActive(false);
      tip->iconSprites.push_back({t, engine::Handle<engine::GameObject>(icon)});
    }
    return tip;
  }
  bool Mark(MunicipalRewardTip* tip, int i) { return tip->completeStatus->GetChild(i)->gameObject()->activeSelf(); }
};

TEST_F(RewardMarkerTest, AnIncomeMilestoneIsWorthItsMultipleOfTheWoodIncome) {
  MunicipalRewardTip* tip = Marker();
  const Currency income = GameManager::Instance()->GetWoodIncome();
  // The reward is 3 times the current wood income and does not come from the Currency(1) passed
  // last; 12000 is the count shown at the milestone.
  tip->InitValue(4, Currency(12000), ResourcesType::Income, 3, Currency(1));
  EXPECT_EQ(tip->countText->text, Currency(12000).GetValueText(""));
  EXPECT_EQ(tip->rewardValueText->text, "+" + (income * 3).GetValueText(""));
  EXPECT_EQ(tip->rewardValueCurrency.GetValueText(""), (income * 3).GetValueText(""));
  EXPECT_TRUE(tip->resourceTip->activeSelf());
  EXPECT_FALSE(tip->chestTip->activeSelf());
  ASSERT_TRUE(tip->curIconObj);
  EXPECT_TRUE(tip->curIconObj->activeSelf());
  EXPECT_EQ(tip->curRewardType, ResourcesType::Income);
}

TEST_F(RewardMarkerTest, AMetalMilestoneShowsItsIconAndCountButNoValue) {
  MunicipalRewardTip* tip = Marker();
  tip->InitValue(5, Currency(300), ResourcesType::Metal, 50, Currency(50));
  EXPECT_EQ(tip->countText->text, "300");
  EXPECT_EQ(tip->rewardValueText->text, "unchanged");
  EXPECT_FALSE(tip->resourceTip->activeSelf());
  ASSERT_TRUE(tip->curIconObj);
  // The same type again keeps its one icon.
  engine::GameObject* icon = tip->curIconObj.get();
  // A repeated call must neither drop the icon nor choose another object for it.
  tip->InitValue(5, Currency(300), ResourcesType::Metal, 50, Currency(50));
  EXPECT_EQ(tip->curIconObj.get(), icon);
}

TEST_F(RewardMarkerTest, TheMarksFollowTheMilestonesState) {
  MunicipalRewardTip* tip = Marker();
  tip->Show();
  EXPECT_FALSE(Mark(tip, 0));
  EXPECT_FALSE(tip->uiFx->activeSelf());
  EXPECT_FALSE(tip->isCanGetReward);
  // Reached but unclaimed: the first mark and the effect are on, and the reward can be taken.
  // Claiming then turns the effect off, sets the second mark and closes the claim.
  tip->FinishNotGetReward();
  EXPECT_TRUE(Mark(tip, 0));
  EXPECT_TRUE(tip->uiFx->activeSelf());
  EXPECT_TRUE(tip->isCanGetReward);
  tip->FinishiGetReward();
  EXPECT_TRUE(Mark(tip, 1));
  EXPECT_FALSE(tip->uiFx->activeSelf());
  EXPECT_FALSE(tip->isCanGetReward);
  EXPECT_TRUE(tip->isHasGotReward);
}

}  // namespace
}  // namespace driftholm::testing
