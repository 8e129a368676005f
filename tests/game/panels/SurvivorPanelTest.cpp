// The recruitment pop-up in a running world 1: picks and marks with their counters, extra picks,
// refreshes and the warning, the camp check, the exchange and the end of a round, the roster's
// filters and the tips panel.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/Log.h"
#include "engine/ui/UIDriver.h"
#include "game/actors/ActorOutlets.h"
#include "game/actors/ActorServices.h"
#include "game/actors/Character.h"
#include "game/core/CameraManager.h"
#include "game/core/Currency.h"
#include "game/core/G.h"
#include "game/core/GameManager.h"
#include "game/core/PlayerPrefsDictionary.h"
#include "game/panels/SurvivorPanel.h"
#include "game/panels/SurvivorTips.h"
#include "game/ui/LanguageManager.h"
#include "game/ui/ResPanel.h"
#include "game/ui/UIManager.h"
#include "support/GameFixture.h"

using namespace driftholm;
using driftholm::testing::WorldFixture;

namespace {

// Each test starts in a fresh running world, and its outcome depends only on the offer and the
// people the test sets up. The camp size comes from `capacity` through a hook, draws are fixed,
// and `roster` and `arrivals` point at the singletons that the panel works on.
class SurvivorPanelTest : public WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    StartWorld();
    // The lambda reads the member at each call, so a test can change `capacity` after SetUp, as
    // the camp check does with 5. It captures `this`, so the hook is tied to the life of the
    // fixture.
    actor_outlets::Bind().campCapacity = [this] { return capacity; };
    roster = SurvivorManager::Instance();
    // With every roll 0 a refresh draws without chance. Tests that need particular survivors pass
    // their own offer to Open instead.
    roster->drawRoll = [](int) { return 0; };
    arrivals = SurvivorGameManager::Instance();
  }
  // Opens the panel on a round whose offer is `offer` (as a round saved before a restart is).
  SurvivorPanel* Open(std::vector<int> offer = {}) {
    // The offer and the round flag are written before the panel is shown, because the panel takes
    // up a saved round while opening. With an empty offer neither is written, and the panel gets
    // its offer from the game's own draw.
    if (!offer.empty()) {
      roster->SaveOfflineGuaranteed(offer);
      PlayerPrefsDictionary::SetInt(SurvivorManager::Survivors_RoundSave, 1);
    }
    UIManager::Instance()->ShowPopUI("SurvivorPanel", PanelArgs{1});
    Frames(2);
    // The missing panel is reported with EXPECT because gtest's ASSERT macros need a function
    // returning void.
    auto* panel = UIManager::Instance()->GetPanel<SurvivorPanel>("SurvivorPanel");
    EXPECT_NE(panel, nullptr);
    return panel;
  }
  // A survivor of `kind` on the raft, walking.
  int OnRaft(int kind) {
    // One id goes to both the roster and the character manager. RosterCard finds the card by it
    // and GetCharacter finds the figure, so the two calls must use the same value. Tests here call
    // this before Open, so that the panel has a card for the newcomer.
    const int uid = roster->GenerateUniqueRandom();
    roster->AddSurvivor(1, kind, uid);
    CharacterManager::Instance()->AddSurvivor(uid, roster->GetSurvivorType(kind), roster->GetSurvivorName(kind),
                                              roster->GetSurvivorModelName(kind), false, false);
    return uid;
  }
  // Sets the toggle directly, without a hit test on the screen. The panel's own selection rule
  // still runs, which is what the pick and mark tests observe.
  static void Toggle(Survivor* card, bool on) { card->itemBtn->SetIsOn(on); }
  // A tap on the button through the screen.
  bool Press(engine::Button* button) {
    // The driver looks for the name of the button's object, not for the pointer. The result tells
    // whether the tap landed, so callers assert it before they check its effects.
    engine::UIDriver ui(*rt);
    return ui.Tap(button->gameObject()->name());
  }
  static std::vector<int> Picked(const SurvivorPanel* p) {
    std::vector<int> out;
    // Walks the three offer cards in order and skips an absent one, so the expected lists must be
    // in ascending index order, whatever the order of the taps.
    for (int i = 0; i < 3; ++i) {
      if (Survivor* c = p->OfferCard(i); c && c->itemBtn->isOn()) out.push_back(i);
    }
    return out;
  }
  // An empty handle gives an empty string, so a missing label shows up as a failed comparison.
  static std::string Text(const engine::Handle<engine::TextGraphic>& t) { return t ? t->text : std::string(); }
  int Diamonds() const { return G::dc().GetItemInt("Diamond"); }

  float capacity = 10;
  SurvivorManager* roster = nullptr;
  SurvivorGameManager* arrivals = nullptr;
};

TEST_F(SurvivorPanelTest, PicksMoveToTheNewestCardWhenTheAllowanceIsUsed) {
  // The allowance is 1 + `extra`. With one extra pick, taps on 0, 1 and 2 exceed an allowance of
  // 2, so card 0, the earliest pick, is turned off and {1, 2} stays. In the last case the second
  // tap on card 0 takes the pick back and nothing is left.
  const struct {
    int extra;
    std::vector<int> taps;
    std::vector<int> picked;
  } cases[] = {{0, {0, 1}, {1}}, {1, {0, 1, 2}, {1, 2}}, {2, {0, 1, 2}, {0, 1, 2}}, {1, {0, 0}, {}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.extra << " extra picks");
    SurvivorPanel* p = Open({3, 4, 5});
    for (int i = 0; i < c.extra; ++i) p->AddSelectCount();
    // Passing the opposite of the current state makes each entry act as a tap, which is why {0, 0}
    // means on and then off.
    for (int tap : c.taps) Toggle(p->OfferCard(tap), !p->OfferCard(tap)->itemBtn->isOn());
    EXPECT_EQ(Picked(p), c.picked);
    EXPECT_EQ(p->curSelectCount, static_cast<int>(c.picked.size()));
    // Picks made and picks left must add up to the allowance: with one extra, two picks give 2 +
    // 0, and the undone pick gives 0 + 2.
    EXPECT_EQ(p->curSelectCount + p->noSceneRemainCount, 1 + c.extra);
    EXPECT_EQ(Text(p->curSelectCount_Text), "Picked " + std::to_string(c.picked.size()) + "/" + std::to_string(1 + c.extra));
    // The cases share one world and the round never ends between them, so the picks and counters
    // are put back by hand. The counters are written last, so whatever the clearing calls do to
    // them is overwritten.
    p->ReseTogglesOn();
    p->ClearSelections();
    p->remainingSelectCount = 1;
    p->remianCount = p->noSceneRemainCount = p->SceneRemainCount = 1;
    p->curSelectCount = 0;
  }
}

TEST_F(SurvivorPanelTest, ATapOnACardThroughTheScreenPicksIt) {
  SurvivorPanel* p = Open({3, 4, 5});
  // Unlike Toggle, this goes through the screen by object name, so it also fixes that the number
  // in the name is the index OfferCard uses.
  engine::UIDriver ui(*rt);
  ASSERT_TRUE(ui.Tap("SurvivorItem_2"));
  EXPECT_EQ(Picked(p), (std::vector<int>{2}));
}

TEST_F(SurvivorPanelTest, MarkingRosterCardsFollowsTheSameRule) {
  const int a = OnRaft(3), b = OnRaft(4);
  SurvivorPanel* p = Open({5, 6, 7});
  // The allowance is one, so marking `b` must release `a`. The list is then compared by pointer,
  // to show that it holds the card itself and no leftover entry for `a`.
  Toggle(p->RosterCard(a), true);
  Toggle(p->RosterCard(b), true);
  EXPECT_FALSE(p->RosterCard(a)->itemBtn->isOn());
  EXPECT_TRUE(p->RosterCard(b)->itemBtn->isOn());
  EXPECT_EQ(p->yourCount, 1);
  ASSERT_EQ(p->selectedToReplace.size(), 1u);
  EXPECT_EQ(p->selectedToReplace[0].get(), p->RosterCard(b));
}

TEST_F(SurvivorPanelTest, ExtraPicksCostDiamondsOrAnAdAndStayWithTheRoundAcrossARestart) {
  SurvivorPanel* p = Open({3, 4, 5});
  p->ShowOrHideAddCountPanel(true);
  EXPECT_TRUE(p->IsAddPanelShown());
  // Not enough diamonds: nothing changes.
  G::dc().AddItem("Diamond", Currency(-Diamonds()));
  // The balance is 0 here, so the call must leave the single pick as it is.
  p->UseResAddCount();
  EXPECT_EQ(p->remainingSelectCount, 1);
  // Exactly 20 diamonds are added to an empty balance, and the purchase brings it back to 0, which
  // fixes the price of an extra pick at 20.
  GameManager::Instance()->AddResource(ResourcesType::Diamond, Currency(20), "test");
  p->UseResAddCount();
  EXPECT_EQ(p->remainingSelectCount, 2);
  EXPECT_EQ(Diamonds(), 0);
  EXPECT_EQ(Text(p->curSelectCount_Text), "Picked 0/2");
  // With this preference set, the ad route grants its pick within the two frames that follow.
  PlayerPrefsDictionary::SetInt("product_no_ads", 1);
  p->PlayAdsAddCount();
  Frames(2);
  EXPECT_EQ(p->remainingSelectCount, 3);
  EXPECT_FALSE(p->IsAddPanelShown()) << "three picks is the most";
  p->ShowOrHideAddCountPanel(true);
  EXPECT_FALSE(p->IsAddPanelShown());
  // A new panel (as after a restart) finds the round with its three picks.
  p->isFinish = true;
  // The counters in memory are lowered to 1 first, so the 3 found after ShowPanel can come only
  // from what the round has saved.
  p->remainingSelectCount = p->remianCount = 1;
  p->ShowPanel(PanelArgs{1});
  EXPECT_EQ(p->remainingSelectCount, 3);
  EXPECT_EQ(p->noSceneRemainCount, 3);
  EXPECT_EQ(p->survivorid, (std::vector<int>{3, 4, 5}));
}

TEST_F(SurvivorPanelTest, FreeRefreshesCountDownThenTheDiamondButtonPricesTheNextOne) {
  // The limit and the current count are set before the panel opens, so its first label already
  // reads 2 of 2.
  roster->MaxFreeCount = 2;
  roster->UpdateNowFreeCount();
  GameManager::Instance()->AddResource(ResourcesType::Diamond, Currency(500), "test");
  SurvivorPanel* p = Open();
  // Looks up the label under the button at each call, so it always gives the present text.
  auto count = [&] { return Text(engine::Handle<engine::TextGraphic>(p->freediaBtn->transform()->Find("Count")->gameObject()->GetComponent<engine::TextGraphic>())); };
  ASSERT_TRUE(p->freediaBtn->gameObject()->activeSelf());
  EXPECT_FALSE(p->diaBtn->gameObject()->activeSelf());
  EXPECT_EQ(count(), "[2/2]");
  p->FreeRefresh();
  EXPECT_EQ(count(), "[1/2]");
  // This uses the last free refresh, and the diamond button takes the place of the free one.
  p->FreeRefresh();
  EXPECT_FALSE(p->freediaBtn->gameObject()->activeSelf());
  EXPECT_TRUE(p->diaBtn->gameObject()->activeSelf());
  // Free refreshes move this counter as well: it stands at 3 after two of them, so the first paid
  // refresh already costs 30 and not the price of a first one.
  EXPECT_EQ(roster->diamondCount, 3);
  EXPECT_EQ(Text(p->diamondSpend), "30");  // the third refresh of the round
  // The world may start with diamonds of its own, so the charge is measured as a difference.
  const int before = Diamonds();
  p->JudgeDimondRefresh();
  EXPECT_EQ(Diamonds(), before - 30);
  EXPECT_EQ(roster->diamondCount, 4);
}

TEST_F(SurvivorPanelTest, ARefreshClearsPicksAndMarksAndANoDiamondRefreshChangesNothing) {
  const int a = OnRaft(3);
  SurvivorPanel* p = Open({3, 4, 5});
  Toggle(p->OfferCard(0), true);
  Toggle(p->RosterCard(a), true);
  G::dc().AddItem("Diamond", Currency(-Diamonds()));
  // Called directly, past the question that JudgeDimondRefresh may put first. With no diamonds the
  // offer and the pick must both survive.
  p->UseDimondRefresh();
  EXPECT_EQ(p->survivorid, (std::vector<int>{3, 4, 5}));
  EXPECT_EQ(p->curSelectCount, 1);
  GameManager::Instance()->AddResource(ResourcesType::Diamond, Currency(100), "test");
  p->UseDimondRefresh();
  // The paid refresh drops the pick and the mark together with their counters and the label.
  // Survivor `a` stays on the raft, so its card is still there to be checked as unmarked.
  EXPECT_EQ(p->curSelectCount, 0);
  EXPECT_EQ(p->yourCount, 0);
  EXPECT_TRUE(Picked(p).empty());
  EXPECT_FALSE(p->RosterCard(a)->itemBtn->isOn());
  EXPECT_EQ(Text(p->curSelectCount_Text), "Picked 0/1");
}

TEST_F(SurvivorPanelTest, AGoodOfferWarnsBeforeTheNextDiamondRefreshUntilNoMoreIsTicked) {
  GameManager::Instance()->AddResource(ResourcesType::Diamond, Currency(1000), "test");
  SurvivorPanel* p = Open({3, 4, 5});
  // The offer, the flag and the id list are set by hand to agree with each other, since the fixed
  // draw does not choose a good offer on demand. Id 6 is in both lists, so the warning has a card
  // to show.
  p->survivorid = {6, 1, 2};  // a Blue survivor came with the last diamond refresh
  p->isHighQuality = true;
  p->highQualityid = {6};
  p->JudgeDimondRefresh();
  ASSERT_TRUE(p->IsHighQualityShown());
  Survivor* shown = p->highQualityList[0]->survivor.get();
  EXPECT_EQ(shown->survivorId, 6);
  // The card inside the warning is for display only and must not take a pick.
  EXPECT_FALSE(shown->itemBtn->interactable());
  // The tick is saved at once, before the warning is confirmed.
  p->SetNoMoreTick();
  EXPECT_EQ(PlayerPrefsDictionary::GetInt("noMore", 0), 1);
  ASSERT_TRUE(Press(p->secondConfirmBtn.get()));
  EXPECT_FALSE(p->IsHighQualityShown());
  // The flag is raised again, so the saved tick is the only thing left that can keep the warning
  // away.
  p->isHighQuality = true;
  p->JudgeDimondRefresh();
  EXPECT_FALSE(p->IsHighQualityShown()) << "ticked: no more warnings";
  // Unticking is saved too.
  p->SetNoMoreTick();
  // The default of -1 tells a saved 0 from a key that was never written.
  EXPECT_EQ(PlayerPrefsDictionary::GetInt("noMore", -1), 0);
}

TEST_F(SurvivorPanelTest, TheCampCheckPromptsWhenThePicksDoNotFitAndSizesTheList) {
  // The world's own starting roster is counted and not assumed, and the rest is filled up to
  // exactly five. The assertion stops the test if the world starts with more.
  const int size = static_cast<int>(roster->GetSurvivors(1).size());
  std::vector<int> onRaft;
  for (int i = size; i < 5; ++i) onRaft.push_back(OnRaft(17));
  ASSERT_EQ(roster->GetSurvivors(1).size(), 5u);
  // Five aboard with room for five: one pick makes six, so somebody has to leave or the camp has
  // to grow.
  capacity = 5;
  SurvivorPanel* p = Open({3, 4, 5});
  Toggle(p->OfferCard(0), true);
  p->JudgetoShowOrReplace();
  EXPECT_TRUE(p->IsReplacePromptShown());
  EXPECT_FALSE(p->IsGetAndLostShown());
  ASSERT_TRUE(Press(p->replaceBtn.get()));
  // With one mark the sum is 5 + 1 - 1 = 5, which fits, so the same check now goes on to the list
  // of who comes and who leaves.
  Toggle(p->RosterCard(onRaft.back()), true);
  p->JudgetoShowOrReplace();
  ASSERT_TRUE(p->IsGetAndLostShown());
  EXPECT_TRUE(p->lostBg->activeSelf());
  // The list is 895 high while the frame of those leaving is shown. The test of picks that fit
  // expects 570 without it.
  EXPECT_EQ(p->parentTrans->gameObject()->rectTransform()->sizeDelta().y, 895);
  EXPECT_EQ(p->getsurvivorList.size(), 1u);
  EXPECT_EQ(p->lostsurvivorList.size(), 1u);
  // Two marks for one pick: a toast, no list.
  p->ShowOrHideGetAndLostPanel(false);
  // The extra pick raises the allowance to 2, so the second mark can stand beside the first one
  // while only one card is picked.
  p->AddSelectCount();
  Toggle(p->RosterCard(onRaft.front()), true);
  engine::Log::Clear();
  p->JudgetoShowOrReplace();
  EXPECT_FALSE(p->IsGetAndLostShown());
  // Raising the capacity leads to the camp's expansion in the upgrade panel.
  p->ShowOrHideGetAndLostPanel(false);
  // The prompt is switched on directly, because the check above ended without one.
  p->replaceOrRaisePanel->SetActive(true);
  ASSERT_TRUE(Press(p->raiseBtn.get()));
  Frames(3);
  EXPECT_FALSE(UIManager::Instance()->IsShowPanel("SurvivorPanel"));
  EXPECT_TRUE(UIManager::Instance()->IsShowPanel("UpgradePanel"));
}

TEST_F(SurvivorPanelTest, TwoPicksThatFitNeedNoPromptAndNoLostFrame) {
  capacity = 10;
  SurvivorPanel* p = Open({3, 4, 5});
  // The allowance becomes 2, so picking the second card does not release the first.
  p->AddSelectCount();
  Toggle(p->OfferCard(0), true);
  Toggle(p->OfferCard(1), true);
  p->JudgetoShowOrReplace();
  EXPECT_FALSE(p->IsReplacePromptShown());
  ASSERT_TRUE(p->IsGetAndLostShown());
  EXPECT_FALSE(p->lostBg->activeSelf());
  EXPECT_EQ(p->parentTrans->gameObject()->rectTransform()->sizeDelta().y, 570);
}

TEST_F(SurvivorPanelTest, ConfirmingTheLastPickEndsTheRoundAndTimesTheNextArrival) {
  // The boat must be in before the panel opens; the checks at the end then show that `isReady` was
  // taken back by the confirmation.
  arrivals->SpeedUpCome();
  ASSERT_TRUE(arrivals->isReady);
  // The better survivor is second in the offer, so a camera that simply went to the first recruit
  // would fail the check below.
  SurvivorPanel* p = Open({3, 9, 5});
  // Recruits are added at the end, so the old size is also the index of the first one:
  // `after[before]` is kind 3 and `after[before + 1]` is kind 9.
  const std::size_t before = roster->GetSurvivors(1).size();
  // Two picks allowed and two made: none remains after confirming, and that is what ends the
  // round.
  p->AddSelectCount();
  Toggle(p->OfferCard(0), true);  // Green
  Toggle(p->OfferCard(1), true);  // Purple
  p->JudgetoShowOrReplace();
  ASSERT_TRUE(Press(p->confirmBtn.get()));
  const auto after = roster->GetSurvivors(1);
  ASSERT_EQ(after.size(), before + 2);
  EXPECT_EQ(after[before].survivorId, 3);
  EXPECT_EQ(after[before + 1].survivorId, 9);
  // The camera goes to the best recruit.
  Character* purple = CharacterManager::Instance()->GetCharacter(after[before + 1].uniqueId);
  ASSERT_NE(purple, nullptr);
  EXPECT_EQ(CameraManager::Instance()->cameraFollow.get(), purple->transform());
  // The round is over: counters back, the boat gone, the second cooldown running.
  EXPECT_TRUE(p->isFinish);
  EXPECT_FALSE(UIManager::Instance()->IsShowPanel("SurvivorPanel"));
  EXPECT_EQ(p->remainingSelectCount, 1);
  EXPECT_EQ(PlayerPrefsDictionary::GetInt(SurvivorManager::Survivors_RoundSave, -1), 0);
  EXPECT_EQ(PlayerPrefsDictionary::GetInt("SurvivorCount", 0), 2);
  // Back at 1, so the refresh price of the next round starts over.
  EXPECT_EQ(roster->diamondCount, 1);
  EXPECT_TRUE(roster->GetCurSurvivors().empty());
  EXPECT_EQ(arrivals->MaxSurvivorCD, 300);
  EXPECT_TRUE(arrivals->isSupplementOrUpdate);
  EXPECT_FALSE(arrivals->isReady);
  EXPECT_EQ(arrivals->Summary()["recruited"], 2);
  // New recruits celebrate, then go to work.
  Frames(4 * 60);
  // 240 frames are four seconds at 60 a second, long enough for the celebration to give way to a
  // behaviour.
  EXPECT_NE(purple->behaviorType, CharBehaviorType::None);
}

TEST_F(SurvivorPanelTest, APartConfirmationHidesOnlyThePickedCardAndKeepsTheRoundOpen) {
  // Two cards share kind 4 on purpose: hiding or removing by kind instead of by card would take
  // both.
  SurvivorPanel* p = Open({4, 4, 5});
  p->AddSelectCount();
  Toggle(p->OfferCard(0), true);
  p->JudgetoShowOrReplace();
  ASSERT_TRUE(Press(p->confirmBtn.get()));
  EXPECT_FALSE(p->isFinish);
  // The card's parent is what gets switched off, so that is the object to look at.
  EXPECT_FALSE(p->OfferCard(0)->transform()->parent()->gameObject()->activeSelf());
  EXPECT_TRUE(p->OfferCard(1)->transform()->parent()->gameObject()->activeSelf()) << "the other card of that kind stays";
  // One of the two picks is spent, so the label counts against the single one left and not against
  // the original two.
  EXPECT_EQ(Text(p->curSelectCount_Text), "Picked 0/1");
  EXPECT_EQ(p->noSceneRemainCount, 1);
  EXPECT_EQ(p->SceneRemainCount, 1);
  // A restart now offers what is left, with one pick.
  EXPECT_EQ(roster->GetCurSurvivors(), (std::vector<int>{4, 5}));
  EXPECT_EQ(PlayerPrefsDictionary::GetInt(SurvivorPanel::kRoundRemainKey, 0), 1);
}

TEST_F(SurvivorPanelTest, WithNoUniqueIdLeftNobodyIsDiscardedAndNobodyJoins) {
  // This survivor must get an id before the loop below uses up the rest.
  const int kept = OnRaft(3);
  // Each call takes an id out of the pool even though nobody receives it; a result of 0 or less
  // means that none is left.
  while (roster->GenerateUniqueRandom() > 0) {
  }
  SurvivorPanel* p = Open({4, 5, 6});
  Toggle(p->OfferCard(0), true);
  const auto before = roster->GetSurvivors(1);
  // Calls the confirmation directly, without the camp check and its list. A recruit without an id
  // must change neither the roster nor the figures on the raft.
  p->OnConfirm();
  EXPECT_EQ(roster->GetSurvivors(1), before);
  EXPECT_NE(CharacterManager::Instance()->GetCharacter(kept), nullptr);
  EXPECT_FALSE(p->isFinish);
  // With a mark, the replaced survivor's id is free for the recruit.
  Toggle(p->RosterCard(kept), true);
  // The failed attempt left the round open and card 0 picked, so the same pick is used again. One
  // leaves and one joins, so the size stays the same and the newcomer of kind 4 is last.
  p->OnConfirm();
  const auto after = roster->GetSurvivors(1);
  ASSERT_EQ(after.size(), before.size());
  EXPECT_EQ(after.back().survivorId, 4);
  EXPECT_GT(after.back().uniqueId, 0);
}

TEST_F(SurvivorPanelTest, TheRosterFiltersByQualityAndCareerAndKeepsTheChoices) {
  // The three overlap in pairs: 9 and 10 share a quality, 9 and 5 share a career. Only 9 passes
  // both filters, so ignoring either one would let a second card through.
  OnRaft(9);   // Purple chef
  OnRaft(10);  // Purple fisher
  OnRaft(5);   // Green chef
  SurvivorPanel* p = Open({3, 4, 5});
  // Filtered cards are only switched off, so inactive slots are skipped. Sorting the kinds keeps
  // this test independent of the roster's own order.
  auto shown = [&] {
    std::vector<int> kinds;
    for (const auto& slot : p->survivorSceneItemList) {
      if (slot->gameObject()->activeSelf()) kinds.push_back(slot->survivor->survivorId);
    }
    std::sort(kinds.begin(), kinds.end());
    return kinds;
  };
  p->qualityDropDown->SetValue(4);
  p->careerDropDown->SetValue(3);
  EXPECT_EQ(shown(), (std::vector<int>{9}));
  EXPECT_TRUE(p->shutSiftQualityBtn->gameObject()->activeSelf());
  EXPECT_TRUE(p->shutSiftCareerBtn->gameObject()->activeSelf());
  ASSERT_TRUE(Press(p->shutSiftQualityBtn.get()));
  // Only the quality filter was removed. The career filter still holds, so the chefs 5 and 9
  // appear and the fisher does not.
  EXPECT_EQ(shown(), (std::vector<int>{5, 9}));
  EXPECT_EQ(PlayerPrefsDictionary::GetInt(SurvivorPanel::kQualitySiftKey, -1), 0);
  EXPECT_EQ(PlayerPrefsDictionary::GetInt(SurvivorPanel::kCareerSiftKey, -1), 3);
}

TEST_F(SurvivorPanelTest, TheRosterSortsByWorkplaceThenQuality) {
  const int purple = OnRaft(9), white = OnRaft(17);
  SurvivorPanel* p = Open({3, 4, 5});
  Character* cook = CharacterManager::Instance()->GetCharacter(purple);
  // Writing the field alone tells nobody, so the status event on the next line is raised by hand
  // to make the panel sort again.
  cook->buildId = 14;
  RaftCharPathManager::StatusRefreshAction.Invoke(cook);
  std::vector<int> order;
  for (const auto& slot : p->survivorSceneItemList) {
    if (slot->gameObject()->activeSelf()) order.push_back(slot->survivor->uniqueId);
  }
  ASSERT_GE(order.size(), 2u);
  EXPECT_EQ(order.back(), purple) << "the kitchen (14) after the camp (10)";
  // If `white` were not in the list, find would give the size, which also fails this comparison.
  EXPECT_LT(std::find(order.begin(), order.end(), white) - order.begin(), static_cast<long>(order.size()) - 1);
  EXPECT_EQ(p->RosterCard(purple)->WorkText(), "Kitchen");
}

TEST_F(SurvivorPanelTest, TheTipsShowTheTimeLeftThePriceAndTheAdsLeft) {
  UIManager::Instance()->ShowPopUI("SurvivorTips");
  Frames(2);
  auto* tips = UIManager::Instance()->GetPanel<SurvivorTips>("SurvivorTips");
  ASSERT_NE(tips, nullptr);
  EXPECT_TRUE(arrivals->PanelActive);
  // The price is one diamond for each minute begun: 3700 / 60 is 61.67, so 62; 59 and 60 seconds
  // cost 1, and 61 seconds already cost 2.
  const std::pair<float, std::string> prices[] = {{3700, "62"}, {59, "1"}, {60, "1"}, {61, "2"}};
  for (const auto& [left, price] : prices) {
    // The time left is the maximum minus the time passed, so adding the time passed leaves exactly
    // `left` seconds.
    arrivals->MaxSurvivorCD = left + arrivals->NowSurvivorTime;
    tips->UpdateSurvivorTime();
    EXPECT_EQ(tips->countResTxt->text, price) << left << " s left";
  }
  arrivals->TodaySpeedUpNumber = 2;
  tips->UpdateAdsSpeedCount();
  EXPECT_EQ(tips->countTxt->text, "[2/5]");
  EXPECT_EQ(tips->cutTimeCount->text, "-10min");
  // The price charged is the one shown; the arrival follows and the tips close.
  GameManager::Instance()->AddResource(ResourcesType::Diamond, Currency(100), "test");
  const int before = Diamonds();
  // The loop ended at 61 seconds, so the time is set again to have the price of 62 on the button
  // when it is pressed.
  arrivals->MaxSurvivorCD = 3700 + arrivals->NowSurvivorTime;
  tips->UpdateSurvivorTime();
  ASSERT_TRUE(Press(tips->resBtn.get()));
  EXPECT_EQ(Diamonds(), before - 62);
  EXPECT_TRUE(arrivals->isReady);
  EXPECT_FALSE(UIManager::Instance()->IsShowPanel("SurvivorTips"));
  // The camera goes to the boat and the recruitment panel opens.
  Frames(2 * 60 + 10);
  // The wait is 130 frames, a little over two seconds at 60 a second.
  EXPECT_TRUE(UIManager::Instance()->IsShowPanel("SurvivorPanel"));
}

}  // namespace

namespace {

TEST_F(SurvivorPanelTest, TheSurvivorsButtonOpensTheTipsWhileWaitingAndThePanelOnceABoatIsIn) {
  // The same button is tapped twice. Only the arrival in between decides which panel it opens.
  engine::UIDriver ui(*rt);
  ASSERT_TRUE(ui.Tap("SurvivorButton"));
  Frames(2);
  EXPECT_TRUE(UIManager::Instance()->IsShowPanel("SurvivorTips"));
  EXPECT_FALSE(UIManager::Instance()->IsShowPanel("SurvivorPanel"));
  UIManager::Instance()->HideUI("SurvivorTips");
  Frames(2);
  arrivals->SpeedUpCome();
  ASSERT_TRUE(ui.Tap("SurvivorButton"));
  Frames(2);
  EXPECT_TRUE(UIManager::Instance()->IsShowPanel("SurvivorPanel"));
}

}  // namespace

namespace {

TEST_F(SurvivorPanelTest, TheConfirmButtonReadsAsARecruitAndTheExtraPickAsOne) {
  SurvivorPanel* p = Open({3, 4, 5});
  // Not the refresh's words: the button takes the picks aboard.
  EXPECT_EQ(Text(p->updateSur_1), "Recruit");
  // Keeps the two buttons from ending up with the same words.
  EXPECT_NE(Text(p->updateSur_1), Text(p->diamondtRefresh));
  p->ShowOrHideAddCountPanel(true);
  Frames(2);
  EXPECT_EQ(Text(p->addSurvivorTxt), "Survivor +1");
  EXPECT_EQ(Text(p->addSurvivorExplainTxt), "Picks this round 0/1") << "about this round's picks, not a voyage";
}

TEST_F(SurvivorPanelTest, AChangeOfLanguageRetranslatesThePanelAndTheTips) {
  SurvivorPanel* p = Open({3, 4, 5});
  // Both panels are already open when the language changes, so their visible texts must be
  // rewritten in place and not only at the next opening.
  UIManager::Instance()->ShowPopUI("SurvivorTips");
  Frames(2);
  auto* tips = UIManager::Instance()->GetPanel<SurvivorTips>("SurvivorTips");
  LanguageManager::Instance()->ChangeText(engine::SystemLanguage::ChineseSimplified);
  Frames(120);
  EXPECT_EQ(Text(p->updateSur_1), "招募");
  EXPECT_EQ(Text(p->curSelectCount_Text), "已选 0/1");
  EXPECT_EQ(p->qualityDropDown->captionText->text, "全部");
  EXPECT_EQ(tips->cutTimeCount1->text, "已完成");
  // `rfind` with position 0 looks only at the start, so this checks the beginning of the sentence
  // and leaves the rest open.
  EXPECT_EQ(tips->cutTimeDes->text.rfind("下批幸存者", 0), 0u);
}

}  // namespace

namespace {

TEST_F(SurvivorPanelTest, TheResourceBarComesAndGoesWithThePanel) {
  SurvivorPanel* p = Open({3, 4, 5});
  auto* bar = UIManager::Instance()->GetPanel<ResPanel>("ResPanel");
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(UIManager::Instance()->IsShowPanel("ResPanel"));
  const std::vector<ResourcesType> rows = {ResourcesType::Wood, ResourcesType::Coin, ResourcesType::Diamond,
                                           ResourcesType::Gear, ResourcesType::Food, ResourcesType::Metal};
  // Each row only has to be present; the order, and any further rows, are left open.
  for (ResourcesType row : rows) {
    const auto shown = bar->ShownRows();
    EXPECT_NE(std::find(shown.begin(), shown.end(), row), shown.end()) << ToName(row);
  }
  // Only the recruitment panel is closed here, so the bar must go away with it.
  p->ClosePanel(false);
  Frames(2);
  EXPECT_FALSE(UIManager::Instance()->IsShowPanel("ResPanel"));
  EXPECT_FALSE(UIManager::Instance()->IsShowPanel("SurvivorPanel"));
}

}  // namespace
