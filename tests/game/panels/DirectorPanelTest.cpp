/*
 * Drives the director roster, the upgrade pop-up and the manager tab of the upgrade panel in a
 * running world. A test saves director levels and cards, starts the world, opens a panel and then
 * taps it or calls the registry. The panels show the state held by DirectorManager, so one upgrade
 * has to appear in the pop-up, on the cards and in the building's unit value. Missing cards lead
 * to the exchange window, where paying diamonds grants them and lets the upgrade go on.
 */
#include <gtest/gtest.h>

#include "engine/PrefStore.h"
#include "engine/ui/UIDriver.h"
#include "game/actors/DirectorManager.h"
#include "game/buildings/BuildAttributeMgr.h"
#include "game/buildings/UpgradeManager.h"
#include "game/core/G.h"
#include "game/core/GameManager.h"
#include "game/panels/DirectorPanel.h"
#include "game/panels/DirectorUpgardePanel.h"
#include "game/panels/UpgradePanel.h"
#include "game/ui/ResourcesTips.h"
#include "game/ui/UIManager.h"
#include "support/GameFixture.h"

namespace driftholm::testing {
namespace {

// The world is started by the test through Start, not in SetUp, because the saved directors differ
// from test to test.
class DirectorPanelTest : public WorldFixture {
 protected:
  // Takes tuples of id, level and exp and writes them to the preferences before StartWorld, so
  // that the directors come up with them. {1, 0, 2} gives director 1 level 0 and 2 cards.
  // `registry` is null until this has run.
  void Start(std::vector<std::tuple<int, int, int>> saved = {}) {
    for (auto [id, level, exp] : saved) {
      engine::PlayerPrefs::SetInt("director_level" + std::to_string(id), level);
      engine::PlayerPrefs::SetInt("director_exp" + std::to_string(id), exp);
    }
    StartWorld();
    Frames(10);
    registry = DirectorManager::Instance();
  }
  DirectorPanel* OpenRoster() {
    UIManager::Instance()->ShowUI(DirectorPanel::kName);
    Frames(30);
    return UIManager::Instance()->GetPanel<DirectorPanel>(DirectorPanel::kName);
  }
  // Gives null if no window belongs to the building. The returned pointer is borrowed from the
  // panel's list.
  DirectorPanelWindow* WindowOf(DirectorPanel* panel, int building) {
    for (const auto& w : panel->WindowList) {
      if (w && w->BuildingId == building) return w.get();
    }
    return nullptr;
  }
  // Searches the windows in order and returns the first card with this id, or null.
  DirectorPanelItem* CardOf(DirectorPanel* panel, int id) {
    for (const auto& w : panel->WindowList) {
      for (const auto& c : w->DirectorItemList) {
        if (c && c->Id == id) return c.get();
      }
    }
    return nullptr;
  }
  // Taps the screen at the object's centre instead of invoking its button, so the input passes
  // through the UI as a player's would. The ASSERT leaves only this helper: the failure is
  // recorded, but the calling test runs on.
  void Tap(engine::GameObject* o) {
    auto at = engine::UIDriver::ScreenCenterOf(o);
    ASSERT_TRUE(at.has_value()) << o->name();
    engine::UIDriver(*rt).TapAt(*at);
  }
  // Only looks the pop-up up; a tap or ShowPopUI has to open it first.
  DirectorUpgardePanel* PopUp() {
    return UIManager::Instance()->GetPanel<DirectorUpgardePanel>(DirectorUpgardePanel::kName);
  }
  DirectorManager* registry = nullptr;
};

TEST_F(DirectorPanelTest, TheRosterHasAWindowPerBuildingAndHidesLockedOnes) {
  Start();
  DirectorPanel* panel = OpenRoster();
  ASSERT_NE(panel, nullptr);
  ASSERT_TRUE(panel->IsActive);
  std::vector<int> buildings;
  for (const auto& w : panel->WindowList) buildings.push_back(w->BuildingId);
  // The order matters too, as whole vectors are compared. -1 marks the window titled "Other".
  EXPECT_EQ(buildings, (std::vector<int>{11, 12, 13, 14, 16, -1}));
  // Fishing, the kitchen and the boat are still locked in a new world.
  for (int id : {13, 14, 16}) EXPECT_FALSE(WindowOf(panel, id)->gameObject()->activeSelf()) << id;
  for (int id : {11, 12, -1}) EXPECT_TRUE(WindowOf(panel, id)->gameObject()->activeSelf()) << id;
  EXPECT_EQ(WindowOf(panel, 11)->DirectorItemList.size(), 2u);
  EXPECT_EQ(WindowOf(panel, 11)->BuildNameText->text, LinkText(UpgradeManager::Instance()->GetBuildingData(11)->name));
  EXPECT_EQ(WindowOf(panel, -1)->BuildNameText->text, "Other");
  EXPECT_EQ(panel->DirectorTitle->text, "Director");
  // Level 1 unlocks the kitchen. The roster is closed and opened again before its window is
  // expected to be visible.
  UpgradeManager::Instance()->SetBuildingLevel(14, 1);
  UIManager::Instance()->HideUI(DirectorPanel::kName);
  Frames(20);
  panel = OpenRoster();
  EXPECT_TRUE(WindowOf(panel, 14)->gameObject()->activeSelf());
}

TEST_F(DirectorPanelTest, CardsShowTheirDirectorsProgress) {
  // 1 holds 1 of 2 unlock cards, 2 holds all 2, 7 is full, 8 is a shop director still locked.
  Start({{1, 0, 1}, {2, 0, 2}, {7, 5, 0}, {8, 0, 0}});
  DirectorPanel* panel = OpenRoster();
  // `bottom` is the part shown under the card: 0 for the progress text, 1 for the unlock
  // requirement, 2 for the unlock button. A null `number` skips the text check.
  struct Case {
    int id;
    int bottom;
    const char* number;
    bool question, tappable, arrow;
  };
  const Case cases[] = {
      {1, 0, "1/2", false, true, false},
      {2, 2, nullptr, false, true, true},
      {7, 0, "Max", false, true, false},
      {8, 1, nullptr, false, false, false},
  };
  for (const auto& c : cases) {
    DirectorPanelItem* card = CardOf(panel, c.id);
    ASSERT_NE(card, nullptr) << c.id;
    SCOPED_TRACE(c.id);
    EXPECT_EQ(card->BottomShown(), c.bottom);
    if (c.number) {
      EXPECT_EQ(card->NumberText->text, c.number);
    }
    EXPECT_EQ(card->IconQOBj->activeSelf(), c.question);
    EXPECT_EQ(card->ItemBtn->interactable(), c.tappable);
    EXPECT_EQ(card->UpArrow->activeSelf(), c.arrow);
  }
  // One of the two cards needed fills half the bar.
  EXPECT_FLOAT_EQ(CardOf(panel, 1)->ExpSlider->fillAmount(), 0.5f);
  EXPECT_EQ(CardOf(panel, 8)->NextLevelNeedText->text, registry->GetDiretor(8)->directorData.GetUnlockStr());
  EXPECT_TRUE(CardOf(panel, 8)->ITop->activeSelf());
  // The window of the director that can be unlocked is the one scrolled to.
  EXPECT_EQ(panel->scrollTarget.get(), WindowOf(panel, 12));
}

TEST_F(DirectorPanelTest, UnlockingThroughThePopUpRaisesTheBuildingValue) {
  Start({{1, 0, 2}});
  driftholm::testing::SetStarLevel(1);
  DirectorPanel* panel = OpenRoster();
  // Taken before the unlock, so the later check is a ratio and does not depend on the building's
  // base value.
  const float before = UpgradeManager::Instance()->GetUnitValue(110201);
  Tap(CardOf(panel, 1)->gameObject());
  Frames(20);
  DirectorUpgardePanel* popup = PopUp();
  ASSERT_NE(popup, nullptr);
  ASSERT_TRUE(popup->shown);
  EXPECT_EQ(popup->DId, 1);
  EXPECT_EQ(popup->btnType, DirectorUpgardePanelBtnType::Unlock);
  EXPECT_EQ(popup->ClickBtnText->text, "Unlock");
  EXPECT_EQ(popup->Icon->material, popup->GrayMaterial);  // ready to unlock: grey head
  Tap(popup->ClickBtn->gameObject());
  EXPECT_EQ(registry->GetDiretor(1)->level, 1);
  // An unlock plays "Ascension", while a plain level-up plays "Upgrade".
  EXPECT_EQ(popup->played.back(), "Ascension");
  EXPECT_TRUE(popup->IsUpgrade);
  Tap(popup->ClickBtn->gameObject());  // ignored while the animation runs
  EXPECT_EQ(registry->GetDiretor(1)->level, 1);
  // 130 frames are about 2.17 s.
  Frames(130);  // past 2 s
  EXPECT_FALSE(popup->IsUpgrade);
  EXPECT_FALSE(popup->UnlockAni->activeSelf());
  EXPECT_EQ(popup->btnType, DirectorUpgardePanelBtnType::LevelUp);
  EXPECT_EQ(popup->NameText->text, "Captain Reed");
  EXPECT_EQ(popup->NowEffectItemList.front()->EffectText->text, "Wood per catch +10%");
  EXPECT_FLOAT_EQ(UpgradeManager::Instance()->GetUnitValue(110201), before * 1.1f);
  // The roster card behind the pop-up has followed without being reopened.
  EXPECT_EQ(CardOf(panel, 1)->LvText->text, "1");
}

TEST_F(DirectorPanelTest, MissingCardsAreBoughtWithDiamondsAndTheLevelFollows) {
  // Level 2 of director 1 asks 4 cards and 600 coins; it holds 3 cards and the coins.
  Start({{1, 2, 3}});
  // The coins cover the 600 asked, so the shortage is in cards alone and 400 coins must remain.
  G::dc().AddItem(G::COIN, Currency(1000));
  G::dc().AddItem(G::DIAMOND, Currency(100));
  UIManager::Instance()->ShowPopUI(DirectorUpgardePanel::kName, PanelArgs{1});
  Frames(20);
  DirectorUpgardePanel* popup = PopUp();
  // The list holds just what is missing: 4 cards needed less 3 held is one card, and there is no
  // coin line.
  ASSERT_EQ(popup->m_lstExchangeRes.size(), 1u);
  EXPECT_EQ(popup->m_lstExchangeRes[0].eType, ResourcesType::RareCard);
  EXPECT_EQ(popup->m_lstExchangeRes[0].value, 1);
  Tap(popup->ClickBtn->gameObject());
  Frames(10);
  // The shortage tips offer the card for diamonds; paying grants it and the level follows.
  ResourcesTips* tips = UIManager::Instance()->GetPanel<ResourcesTips>("ResourcesTips");
  ASSERT_NE(tips, nullptr);
  ASSERT_EQ(tips->tranformUsed.size(), 1u);
  EXPECT_EQ(tips->GetSaveKey, "Director_1");
  // Showing the offer changes nothing yet; the level moves only once the diamonds are paid.
  EXPECT_EQ(registry->GetDiretor(1)->level, 2);
  tips->UsedBtnOnClick();
  EXPECT_EQ(registry->GetDiretor(1)->level, 3);
  // The bought card brings the count to 4, and the level-up uses up all four.
  EXPECT_EQ(registry->GetDiretor(1)->exp, 0);
  EXPECT_EQ(G::dc().GetItems(G::COIN).GetValueInt(), 400);
  EXPECT_EQ(G::dc().GetItems(G::DIAMOND).GetValueInt(), 100 - G::dc().gd->diamondsValue.rareCard);
  EXPECT_EQ(popup->played.back(), "Upgrade");
  // A level-up is over within 40 frames, about 0.67 s, much sooner than the unlock animation.
  Frames(40);
  EXPECT_FALSE(popup->IsUpgrade);
  EXPECT_EQ(popup->LvText->text, "Lv.3");
}

TEST_F(DirectorPanelTest, TheExchangeNeverOffersCardsItCannotGrant) {
  Start();
  G::dc().AddItem(G::DIAMOND, Currency(500));
  int paid = 0;
  // No director has id 999, so that line must be dropped and only the card for director 3 offered.
  std::vector<ResData> lines{ResData(ResourcesType::RareCard, 2, 999), ResData(ResourcesType::RareCard, 1, 3)};
  DirectorUpgardePanel::exchange("Director_3", lines, [&paid] { ++paid; });
  Frames(10);
  ResourcesTips* tips = UIManager::Instance()->GetPanel<ResourcesTips>("ResourcesTips");
  ASSERT_EQ(tips->tranformUsed.size(), 1u);
  EXPECT_EQ(tips->tranformUsed[0].cardId, 3);
  tips->UsedBtnOnClick();
  EXPECT_EQ(paid, 1);
  // The price is that of a single card: the two cards of the dropped line are not charged.
  EXPECT_EQ(G::dc().GetItems(G::DIAMOND).GetValueInt(), 500 - G::dc().gd->diamondsValue.rareCard);
  EXPECT_EQ(registry->GetDiretor(3)->exp, 1);
  // Nothing that can be granted: no offer at all.
  DirectorUpgardePanel::exchange("Director_9", {ResData(ResourcesType::EpicCard, 1, 999)}, [&paid] { ++paid; });
  Frames(10);
  EXPECT_FALSE(UIManager::Instance()->IsShowPanel("ResourcesTips"));
  EXPECT_EQ(paid, 1);
}

TEST_F(DirectorPanelTest, PopUpLooksFollowTheDirector) {
  Start({{2, 0, 0}, {7, 5, 0}, {3, 1, 0}});
  G::dc().AddItem(G::COIN, Currency(50));  // short of 3's 200
  // `limitArea` and `diamondTips` say whether those two parts of the pop-up are visible.
  // `exchange` lists the missing resources in order, cards before coins.
  struct Case {
    int id;
    DirectorUpgardePanelBtnType button;
    const char* name;
    bool limitArea, diamondTips;
    std::vector<ResourcesType> exchange;
  };
  const Case cases[] = {
      // (a locked director's coin need is its first level's, as the card shows)
      {2, DirectorUpgardePanelBtnType::Limit, "???", true, true, {ResourcesType::RareCard, ResourcesType::Coin}},
      {7, DirectorUpgardePanelBtnType::Max, "Bosun Ida", false, false, {}},
      {3, DirectorUpgardePanelBtnType::LevelUp, "Old Finn", false, false, {ResourcesType::RareCard, ResourcesType::Coin}},
  };
  for (const auto& c : cases) {
    UIManager::Instance()->ShowPopUI(DirectorUpgardePanel::kName, PanelArgs{c.id});
    Frames(20);
    DirectorUpgardePanel* popup = PopUp();
    SCOPED_TRACE(c.id);
    EXPECT_EQ(popup->btnType, c.button);
    EXPECT_EQ(popup->NameText->text, c.name);
    EXPECT_EQ(popup->_UnlockLimit->activeSelf(), c.limitArea);
    EXPECT_EQ(popup->lockDiamondTips->activeSelf(), c.diamondTips);
    std::vector<ResourcesType> types;
    for (const auto& r : popup->m_lstExchangeRes) types.push_back(r.eType);
    // The missing resources are compared only for directors who can still gain a level.
    if (c.button != DirectorUpgardePanelBtnType::Max) {
      EXPECT_EQ(types, c.exchange);
    }
    // Read before the tap below, which must leave a full director's level as it was.
    const int level = registry->GetDiretor(c.id)->level;
    if (c.button == DirectorUpgardePanelBtnType::Max) {
      Tap(popup->ClickBtn->gameObject());
      EXPECT_EQ(registry->GetDiretor(c.id)->level, level);
      EXPECT_EQ(popup->CardHaveText->text, "Max");
    }
    // Closes the pop-up and lets it settle, so the next row opens it afresh for another director.
    UIManager::Instance()->HideUI(DirectorUpgardePanel::kName);
    Frames(20);
  }
}

TEST_F(DirectorPanelTest, TheUpgradePanelsManagerTabDrawsTheBuildingsDirectorCards) {
  Start({{1, 0, 2}});
  driftholm::testing::SetStarLevel(1);
  UIManager::Instance()->ShowPopUI("UpgradePanel", PanelArgs{11});
  Frames(5);
  auto* upgrade = UIManager::Instance()->GetPanel<UpgradePanel>("UpgradePanel");
  ASSERT_NE(upgrade, nullptr);
  ASSERT_EQ(upgrade->DirectorCardCount(), 2);  // directors 1 and 5 of the material catcher
  std::vector<DirectorPanelItem*> cards;
  // The list can hold empty or inactive holders, so the visible ones are picked out before
  // counting.
  for (const auto& h : upgrade->lstDirectorItems) {
    if (h && h->activeSelf()) cards.push_back(h->GetComponent<DirectorPanelItem>());
  }
  ASSERT_EQ(cards.size(), 2u);
  EXPECT_EQ(cards[0]->Id, 1);
  EXPECT_EQ(cards[1]->Id, 5);
  EXPECT_EQ(cards[0]->BottomShown(), 2);  // enough cards: the unlock button
  EXPECT_TRUE(cards[0]->UpArrow->activeSelf());
  EXPECT_EQ(cards[1]->BottomShown(), 1);  // a building-level director: its requirement
  const float before = UpgradeManager::Instance()->GetUnitValue(110201);
  // The upgrade goes straight to the registry, and no frames run before the checks. Card and unit
  // value therefore have to change during this call, not on a later update.
  ASSERT_TRUE(registry->DirectorUpgrade(1));
  // The panel hears of the unlock: the card turns to its unlocked look and the tile's value follows.
  EXPECT_EQ(cards[0]->LvText->text, "1");
  EXPECT_TRUE(cards[0]->Top->activeSelf());
  EXPECT_FALSE(cards[0]->LockTop->activeSelf());
  EXPECT_FLOAT_EQ(UpgradeManager::Instance()->GetUnitValue(110201), before * 1.1f);
}

TEST_F(DirectorPanelTest, ClosingDuringTheUnlockCancelsItsSteps) {
  Start({{1, 0, 2}});
  driftholm::testing::SetStarLevel(1);
  UIManager::Instance()->ShowPopUI(DirectorUpgardePanel::kName, PanelArgs{1});
  Frames(20);
  DirectorUpgardePanel* popup = PopUp();
  Tap(popup->ClickBtn->gameObject());
  ASSERT_TRUE(popup->IsUpgrade);
  UIManager::Instance()->HideUI(DirectorUpgardePanel::kName);
  // Five frames are far too few for the two-second unlock to finish by itself, so the cleared flag
  // and the hidden animation must come from closing.
  Frames(5);
  EXPECT_FALSE(popup->IsUpgrade);
  EXPECT_FALSE(popup->UnlockAni->activeSelf());
  EXPECT_FALSE(popup->shown);
}

}  // namespace
}  // namespace driftholm::testing
