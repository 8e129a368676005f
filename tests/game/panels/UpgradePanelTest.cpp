// The upgrade panel: what it selects on opening, the sheet with and without the directors' tab,
// the hold-to-repeat timings, and where a shortage sends the player.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/Camera.h"
#include "engine/Format.h"
#include "engine/Log.h"
#include "game/buildings/BuildingMakeTime.h"
#include "game/buildings/ShotManager.h"
#include "game/buildings/ToolUpgradePanel.h"
#include "game/buildings/UpgradeManager.h"
#include "game/buildings/UpgradeTipsMgr.h"
#include "game/core/CameraManager.h"
#include "game/core/G.h"
#include "game/core/GameManager.h"
#include "game/core/PlayerPrefsDictionary.h"
#include "support/StandIn.h"
#include "game/panels/ShortageTips.h"
#include "game/ui/ResourcesTips.h"
#include "game/panels/UpgradePanel.h"
#include "game/ui/UIManager.h"
#include "support/GameFixture.h"
#include "game/panels/ShortageFixture.h"

using namespace driftholm;

namespace {
// Works on the real upgrade data of a started world. Tests set exact balances and levels, then
// drive the panel and its parts by direct calls; SentTo from the shortage fixture reports where a
// click led.
class UpgradePanelTest : public driftholm::testing::ShortageFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    StartWorld();
    um = UpgradeManager::Instance();
  }
  // The first number is the building and an optional second one says what to select. The frames
  // let the panel settle before its fields are read.
  UpgradePanel* Open(std::vector<int> args) {
    PanelArgs a;
    for (int v : args) a.emplace_back(v);
    UIManager::Instance()->ShowPopUI("UpgradePanel", a);
    Frames(3);
    auto* p = UIManager::Instance()->GetPanel<UpgradePanel>("UpgradePanel");
    EXPECT_NE(p, nullptr);
    return p;
  }
  void Wallet(ResourcesType type, int amount) {
    Currency& have = G::dc().GetItems(std::string(ToName(type)));
    // Emptied before adding, so the balance is exactly `amount` whatever was there.
    // UpdateResEnough must follow, because models keep flags such as `isEnoughRes` that do not
    // change with the wallet alone.
    have.Clean();
    have.Add(amount);
    um->UpdateResEnough();
  }
  int Level(int unit) { return um->GetUnitLevel(unit); }
  UpgradeManager* um = nullptr;
};
}  // namespace

TEST_F(UpgradePanelTest, OpeningChoosesTheUnitToSelect) {
  BuildingModel* camp = um->GetBuildingData(10);
  ASSERT_NE(camp, nullptr);
  const int first = camp->lstCurrentUnits.front();
  // The expected choice is the priority unit while the building's progress is not yet 1 and such a
  // unit exists; otherwise it is the first current unit.
  const int chosen = camp->progress != 1 && camp->GetPriorityUpgradeUnit() ? camp->GetPriorityUpgradeUnit()->id : first;
  const int fallback = camp->GetLastNotDiamondUnit()->id;
  int notCurrent = 0;
  // Looks for a unit that belongs to the camp but not to its current list. It stays 0 if there is
  // none, and the fallback case is then left out.
  for (int u : camp->lstAllUnits) {
    if (std::find(camp->lstCurrentUnits.begin(), camp->lstCurrentUnits.end(), u) == camp->lstCurrentUnits.end()) notCurrent = u;
  }
  struct Case {
    std::vector<int> args;
    int selected;
  };
  // A building alone selects its first unit. A second number of 0 or the building's own id asks
  // for the panel's choice, and a current unit's id selects that unit. An id outside the current
  // list falls back to the last unit not bought with diamonds.
  std::vector<Case> cases = {{{10}, first}, {{10, 0}, chosen}, {{10, 10}, chosen}, {{10, 100101}, 100101}};
  if (notCurrent) cases.push_back({{10, notCurrent}, fallback});
  for (const auto& c : cases) {
    UpgradePanel* p = Open(c.args);
    EXPECT_EQ(p->GetSelectedUnitId(), c.selected) << c.args.size();
    EXPECT_TRUE(ToolUpgradePanel::isShowUpgrade);
    // Hidden after each case, so the next selection comes from a new opening and not from the one
    // before.
    UIManager::Instance()->HideUI("UpgradePanel");
    Frames(2);
    EXPECT_FALSE(ToolUpgradePanel::isShowUpgrade);
  }
}

TEST_F(UpgradePanelTest, TheDirectorsTabMakesTheSheetTaller) {
  UpgradePanel* p = Open({10});
  EXPECT_FLOAT_EQ(p->SheetHeight(), UpgradePanel::kSheetHeight);
  EXPECT_FALSE(p->tabBar->activeSelf());
  UIManager::Instance()->HideUI("UpgradePanel");
  Frames(2);
  // The hook is static, so the original is kept and put back at the end.
  const auto directorsOf = UpgradePanel::directorsOf;
  UpgradePanel::directorsOf = [](int) { return std::vector<std::pair<int, bool>>{{1, false}}; };
  bool unlocked = false;
  // Captures the local by reference, so changing `unlocked` later is enough and the hook need not
  // be set again.
  UpgradePanel::hudUnlocked = [&unlocked](const std::string&) { return unlocked; };
  p = Open({10});
  EXPECT_FLOAT_EQ(p->SheetHeight(), UpgradePanel::kSheetHeight) << "the director button is still locked";
  UIManager::Instance()->HideUI("UpgradePanel");
  Frames(2);
  unlocked = true;
  p = Open({10});
  EXPECT_FLOAT_EQ(p->SheetHeight(), UpgradePanel::kSheetHeightWithTabs);
  EXPECT_TRUE(p->tabBar->activeSelf());
  EXPECT_EQ(p->DirectorCardCount(), 1);
  // Both hooks outlive the test, and the second refers to a local variable, so neither may stay in
  // place after it returns.
  UpgradePanel::directorsOf = directorsOf;
  UpgradePanel::hudUnlocked = nullptr;
}

TEST_F(UpgradePanelTest, HoldingRepeatsAfterHalfASecondAtShrinkingGaps) {
  // Physics steps held -> repeated upgrades (the release's click is not counted here).
  struct Case {
    int steps;
    int upgrades;
  };
  // A step is 0.02 s. At 24 steps, 0.48 s, nothing has happened; at 26, 0.52 s, the first upgrade
  // is done. The second falls between 0.62 s and 0.64 s, the third between 0.76 s and 0.78 s, and
  // by 1.02 s there are five. The table leaves out 25 steps, exactly 0.5 s, where rounding would
  // decide.
  const Case cases[] = {{20, 0}, {24, 0}, {26, 1}, {31, 1}, {32, 2}, {38, 2}, {39, 3}, {45, 4}, {51, 5}};
  const int unit = 100101;
  for (const auto& c : cases) {
    // Wood is plentiful and the unit goes back to level 1 in each case, so neither a shortage nor
    // the level reached before affects the count.
    Wallet(ResourcesType::Wood, 100000000);
    um->SetUnitLevel(unit, 1);
    um->UpdateUnitModel(unit, false);
    UpgradePanel* p = Open({10, unit});
    const int before = Level(unit);
    UISelectedUnit& detail = p->selectedUnit;
    detail.OnPointerDown();
    // Calling the step directly gives an exact number of steps, which running frames would not.
    for (int i = 0; i < c.steps; ++i) detail.Click(0.02f);
    detail.OnPointerUp();
    EXPECT_EQ(Level(unit) - before, c.upgrades) << c.steps << " steps";
    UIManager::Instance()->HideUI("UpgradePanel");
    Frames(2);
  }
}

TEST_F(UpgradePanelTest, AStepLongerThanTheGapFiresSeveralUpgrades) {
  Wallet(ResourcesType::Wood, 100000000);
  UpgradePanel* p = Open({10, 100101});
  UISelectedUnit& detail = p->selectedUnit;
  // One step of 0.02 at speed 2 counts as 0.04, which holds four gaps of 0.01, hence the four
  // upgrades expected.
  detail.exitCD = 0.01f;
  detail.OnPointerDown();
  // Set after the press, so nothing that the press initialises can replace them. A timer of 1 is
  // already past the half second before repeating starts.
  detail.offsetCDSpeed = 2;
  detail.downTimer = 1;
  const int before = Level(100101);
  detail.Click(0.02f);
  EXPECT_EQ(Level(100101) - before, 4);
}

TEST_F(UpgradePanelTest, RunningOutOfWoodWhileHoldingEndsTheHoldAtTheShortageTips) {
  UpgradePanel* p = Open({10, 100101});
  UnitModel* u = um->GetUnitData(100101);
  // Emptied after the panel is open, so the model's flag must follow the wallet; the assertion
  // confirms it before the hold starts.
  Wallet(ResourcesType::Wood, 0);
  ASSERT_FALSE(u->isEnoughRes);
  UISelectedUnit& detail = p->selectedUnit;
  std::vector<ResourcesType> offered;
  // Collects every offer, so a second one would be seen as well.
  shortage::ResTipsOffered().Add([&offered](ResourcesType t) { offered.push_back(t); });
  detail.OnPointerDown();
  const int before = Level(100101);
  // Thirty steps are 0.6 s, past the first repeat at half a second.
  for (int i = 0; i < 30; ++i) detail.Click(0.02f);
  EXPECT_EQ(Level(100101), before);
  // There was no OnPointerUp, so the shortage itself must have ended the hold.
  EXPECT_FALSE(ToolUpgradePanel::isHoldUnitUpgrade);
  EXPECT_EQ(offered, std::vector<ResourcesType>{ResourcesType::Wood}) << "one offer, then the hold is over";
}

TEST_F(UpgradePanelTest, AnUnlockShortageGoesWhereItsCostsSay) {
  UpgradePanel* p = Open({10});
  // A locked unit of the camp with our own unlock costs.
  UnitModel* locked = nullptr;
  // Takes the first locked unit with a configuration of its own, since the costs are written into
  // that configuration below.
  for (int id : um->GetBuildingData(10)->lstAllUnits) {
    UnitModel* u = um->GetUnitData(id);
    if (!u->isUnlock() && u->unitConfig) {
      locked = u;
      break;
    }
  }
  ASSERT_NE(locked, nullptr);
  struct Case {
    const char* what;
    int wood, metal, coin;  // what the wallet holds against costs of 100 each
    const char* expect;     // where it went, or "" for neither
    bool unlocked;
  };
  // Each case isolates one decision. With wood and metal both missing, wood wins and leads to its
  // tips; metal alone leads to the exchange; coins alone lead to neither and the unit stays
  // locked.
  const Case cases[] = {
      {"wood short, metal short too", 0, 0, 100, "ResTips Wood", false},
      {"only metal short", 100, 40, 100, "exchange UnitUnlock", false},
      {"only coins short", 100, 100, 0, "", false},
      {"all covered", 100, 100, 100, "", true},
  };
  for (const auto& c : cases) {
    // Locked again for each case, so that no case inherits an unlock from another.
    um->SetUnitLevel(locked->id, 0);
    um->UpdateUnitModel(locked->id, false);
    locked->unitConfig->unlockData = {ResData(ResourcesType::Coin, 100, "1"), ResData(ResourcesType::Wood, 100, "1"),
                                      ResData(ResourcesType::Metal, 100, "1")};
    // Without a waiting time the unlock takes effect at once, so the level can be checked straight
    // after the click.
    locked->unitConfig->unlockTime = 0;
    Wallet(ResourcesType::Wood, c.wood);
    Wallet(ResourcesType::Metal, c.metal);
    Wallet(ResourcesType::Coin, c.coin);
    // Selected again so that the detail shows the costs just written.
    p->SelectedUnitOnClick(locked->id);
    EXPECT_EQ(SentTo([&] { p->selectedUnit.UnlockBtnOnClick(); }), c.expect) << c.what;
    EXPECT_EQ(um->GetUnitLevel(locked->id) > 0, c.unlocked) << c.what;
  }
  // The exchange for the metal carries what is missing, and paying it unlocks the unit.
  um->SetUnitLevel(locked->id, 0);
  um->UpdateUnitModel(locked->id, false);
  Wallet(ResourcesType::Wood, 100);
  Wallet(ResourcesType::Metal, 40);
  Wallet(ResourcesType::Coin, 100);
  p->SelectedUnitOnClick(locked->id);
  ASSERT_EQ(SentTo([&] { p->selectedUnit.UnlockBtnOnClick(); }), "exchange UnitUnlock");
  ResourcesTips* tips = ResourcesTips::tips.get();
  ASSERT_EQ(tips->tranformUsed.size(), 1u);
  EXPECT_EQ(tips->tranformUsed[0].eType, ResourcesType::Metal);
  // The cost is 100 and the wallet holds 40, so only the missing 60 is exchanged.
  EXPECT_EQ(tips->tranformUsed[0].GetCurrency(), Currency(60));
  EXPECT_EQ(tips->GetSaveKey, "unit_making");
  // Only diamonds are added. Metal still stands at 40, so the unlock can come only from paying the
  // exchange.
  Wallet(ResourcesType::Diamond, 100000);
  tips->UsedBtnOnClick();
  Frames(2);
  EXPECT_GT(um->GetUnitLevel(locked->id), 0);
}

TEST_F(UpgradePanelTest, TheNewUnitBadgeStaysUntilItsTileIsTapped) {
  UpgradePanel* p = Open({10});
  UIUnitItem& tile = p->lstUIUnit.front();
  ASSERT_NE(tile.cacheModel, nullptr);
  tile.cacheModel->isNewUnit = true;
  // Updating the tile while the flag is set also writes the badge to the preferences, under a key
  // that ends in the unit's id.
  tile.UpdateValue();
  const std::string key = std::string(UIUnitItem::newTipsSave) + std::to_string(tile.unitId());
  EXPECT_EQ(PlayerPrefsDictionary::GetInt(key, 0), 1);
  EXPECT_TRUE(tile.newTip->activeSelf());
  tile.cacheModel->isNewUnit = false;
  tile.UpdateValue();
  EXPECT_TRUE(tile.newTip->activeSelf()) << "the saved badge keeps showing";
  tile.UnitBtnOnClick();
  // The default is 1 here, so a missing key would fail; the tap must have written 0.
  EXPECT_EQ(PlayerPrefsDictionary::GetInt(key, 1), 0);
  tile.UpdateValue();
  EXPECT_FALSE(tile.newTip->activeSelf());
}

TEST_F(UpgradePanelTest, TheTilesScrollToTheSelectedOne) {
  // Every unit of the material building built, so all eleven tiles show.
  for (int id : um->GetBuildingData(11)->lstAllUnits) {
    // Raises unbuilt units to level 2 and never lowers one that is already higher.
    um->SetUnitLevel(id, std::max(2, um->GetUnitLevel(id)));
    um->UpdateUnitModel(id, false);
    um->GetUnitData(id)->isActive = true;
  }
  UpgradePanel* p = Open({11});
  std::vector<int> shown;
  // Positions count only active tiles, so the index into `shown` can differ from the index in
  // `lstUIUnit`.
  for (auto& tile : p->lstUIUnit) {
    if (tile.active()) shown.push_back(tile.unitId());
  }
  ASSERT_GE(shown.size(), 11u);
  struct Case {
    int position;
    float scroll;
  };
  // Positions 5 to 9 leave the scroll where it was.
  const Case cases[] = {{10, 140}, {7, 140}, {2, 0}, {6, 0}, {10, 140}};
  for (const auto& c : cases) {
    p->SelectedUnitOnClick(shown[static_cast<std::size_t>(c.position)]);
    Frames(20);
    EXPECT_EQ(p->SelectedTilePosition(), c.position);
    EXPECT_FLOAT_EQ(p->TilesScrollY(), c.scroll) << c.position;
  }
}

TEST_F(UpgradePanelTest, TheHeaderShowsTheProgressToTheNextLevelRoundedDown) {
  UpgradePanel* p = Open({10});
  BuildingModel* b = um->GetBuildingData(10);
  struct Case {
    float progress;
    const char* text;
  };
  // 0.995 is 99.5%, which rounding to nearest would show as 100% before the building is ready.
  const Case cases[] = {{0.995f, "99%"}, {0.5f, "50%"}, {0, "0%"}};
  for (const auto& c : cases) {
    b->progress = c.progress;
    p->buildingItem.UpdateValue();
    EXPECT_EQ(p->buildingItem.txtProgress->text, c.text);
    EXPECT_TRUE(p->buildingItem.progress->activeSelf());
  }
  // At exactly 1 the bar gives way to the upgrade with its costs (or the maximum mark).
  b->progress = 1;
  p->buildingItem.isFinishProgress = true;
  p->buildingItem.UpdateValue();
  EXPECT_FALSE(p->buildingItem.progress->activeSelf());
  // Which of the two appears depends on whether the building has reached its maximum level, so
  // either is accepted.
  EXPECT_TRUE(p->buildingItem.btnUpgrade->gameObject()->activeSelf() || p->buildingItem.max->activeSelf());
}

TEST_F(UpgradePanelTest, ALimitedBuildingOnlyToastsItsMissingStars) {
  UpgradePanel* p = Open({10});
  BuildingModel* b = um->GetBuildingData(10);
  Wallet(ResourcesType::Wood, 100000000);
  // With full progress and plenty of wood, the limit on the next line is what must hold the
  // upgrade back.
  b->progress = 1;
  b->isLimited = true;
  const int level = b->level;
  // A copy, not a reference, so the later comparison would reveal any wood spent.
  const Currency wood = G::dc().GetItems("Wood");
  p->buildingItem.UpgradeBtnOnClick();
  EXPECT_EQ(um->GetBuildingLevel(10), level);
  EXPECT_FALSE(BuildingMakeTime::IsMaking(10));
  EXPECT_EQ(G::dc().GetItems("Wood"), wood);
}

TEST_F(UpgradePanelTest, TheFramingOffsetCentresTheObjectAboveTheSheet) {
  UpgradePanel* p = Open({10});
  UIManager::Instance()->HideUI("UpgradePanel");
  Frames(2);
  p = Open({10});  // the area above the sheet follows the sheet of the last opening
  const float sheet = p->SheetHeight();
  const float centre = sheet + (1334 - sheet) / 2;  // of the area above the sheet, in pixels
  // The centre as a share of the screen height of 1334, measured from the middle. A sheet of 667
  // would give a centre of 1000.5, f = 0.5 - 0.75 = -0.25 and an offset of 2 * 10 * -0.25 = -5
  // along the camera's up axis: the camera moves down, so the object appears higher.
  const float f = 0.5f - centre / 1334;
  const engine::Vec3 offset = p->ScreenResolutionOffset(10);
  // The shift follows the camera's own up axis, so a tilted camera gets parts of it in x, y and z.
  const engine::Vec3 up = engine::Camera::main()->transform()->up();
  EXPECT_NEAR(offset.x, up.x * 2 * 10 * f, 0.05);
  EXPECT_NEAR(offset.y, up.y * 2 * 10 * f, 0.05);
  EXPECT_NEAR(offset.z, up.z * 2 * 10 * f, 0.05);
}

TEST_F(UpgradePanelTest, SelectingALockedPieceShowsItsPreviewAndClosingHidesIt) {
  int piece = 0;
  for (int id : um->GetBuildingData(10)->lstCurrentUnits) {
    // There is no break, so the last unbuilt piece in the id range is used; 0 means that none was
    // found.
    if (id >= 100201 && id <= 100701 && um->GetUnitLevel(id) == 0) piece = id;
  }
  ASSERT_NE(piece, 0) << "a camp furniture piece still to build";
  Open({10, piece});
  EXPECT_EQ(UpgradeTipsMgr::Instance()->ShownTips(), std::vector<int>{piece});
  UIManager::Instance()->GetPanel<UpgradePanel>("UpgradePanel")->CloseBtnOnClick();
  Frames(20);
  EXPECT_TRUE(UpgradeTipsMgr::Instance()->ShownTips().empty());
}

TEST_F(UpgradePanelTest, EveryUnitTheSheetShowsIsFramedByItsOwnTag) {
  for (int building : {10, 11, 12}) {
    BuildingModel* b = um->GetBuildingData(building);
    ASSERT_NE(b, nullptr);
    UpgradePanel* p = Open({building});
    for (int unit : b->lstAllUnits) {
      // Cleared for each unit, so a message found below belongs to the unit just selected.
      engine::Log::Clear();
      p->SelectedUnitOnClick(unit);
      // The camera needs these frames to arrive before its position is compared.
      Frames(50);
      EXPECT_FALSE(engine::Log::Contains("buildingTag 信息没有找到")) << unit;
      engine::Vec3 at{};
      float size = 0;
      // Fills `at` and `size` with the framing stored for this unit's present level, which the
      // camera is then compared against.
      ASSERT_TRUE(ShotManager::Instance()->GetNowLevelPos(unit, CameraPosType::UIShow, at, size)) << unit;
      const engine::Vec3 root = CameraManager::Instance()->cameraRoot->position();
      EXPECT_NEAR(root.x, at.x, 0.05f) << unit << " is framed";
      EXPECT_NEAR(root.z, at.z, 0.05f) << unit;
      EXPECT_NEAR(CameraManager::Instance()->GetCameraSize(), size, 0.05f) << unit;
    }
    UIManager::Instance()->HideUI("UpgradePanel");
    Frames(30);
  }
}

// A level that adds nothing the sheet shows (the raft grows by one place every few levels): the
// sheet shows what the next change brings and at which level, not "1 → 1".
TEST_F(UpgradePanelTest, TheNextValueShowsWhatChangesWhenTheNextLevelShowsTheSame) {
  UpgradePanel* p = Open({10});
  p->SelectedUnitOnClick(IdBuildUnit::CampExpand);
  Frames(3);
  UnitModel* u = um->FindUnitData(IdBuildUnit::CampExpand);
  ASSERT_NE(u, nullptr);
  // The world's table: the first level whose place count differs from this one's.
  auto valueAt = [&](int level) { return um->upgradeData.GetUnitLevelData(IdBuildUnit::CampExpand, level)->value; };
  int change = u->level + 1;
  while (change <= u->maxLevel && valueAt(change) == valueAt(u->level)) ++change;
  // At least two levels must separate this one from the change; otherwise the plain next value
  // would be right and the special text would go untested.
  ASSERT_GT(change, u->level + 1) << "the next level holds as many as this one";
  // The search runs one past the maximum when no level differs, and this assertion catches that.
  ASSERT_LE(change, u->maxLevel);
  const auto [now, next] = u->GetValueText(true);
  // The model's own texts are equal here, which is the case where the sheet has to look further
  // ahead.
  ASSERT_EQ(now, next);
  EXPECT_EQ(p->selectedUnit.txtCurEffect->text, now);
  const std::string changed = engine::ToText(engine::RoundToEven(valueAt(change), 2));
  // The later value is shown with the level that brings it in brackets, so it cannot be read as
  // the gain of the very next level.
  EXPECT_EQ(p->selectedUnit.txtNextEffect->text, changed + " (Lv." + std::to_string(change) + ")");
  // One level before the change, the next value is the plain next one.
  while (u->level < change - 1) um->UpgradeUnit(IdBuildUnit::CampExpand);
  Frames(3);
  // Selected again so that the sheet shows the levels gained since.
  p->SelectedUnitOnClick(IdBuildUnit::CampExpand);
  Frames(3);
  EXPECT_EQ(p->selectedUnit.txtNextEffect->text, changed);
}

// A cost is the type's icon beside the amount, in every language: no resource name in the text.
TEST_F(UpgradePanelTest, ACostShowsItsResourcesIconBesideTheAmount) {
  UpgradePanel* p = Open({10});
  p->SelectedUnitOnClick(IdBuildUnit::CampExpand);
  Frames(3);
  engine::Text* cost = p->selectedUnit.txtCost.get();
  ASSERT_NE(cost, nullptr);
  UnitModel* u = um->FindUnitData(IdBuildUnit::CampExpand);
  // The whole text must equal the shortened amount, so a resource name before or after it would
  // fail.
  EXPECT_EQ(cost->text, u->cost.GetValueOmit());
  // The icon is a child of the cost text and is found by name, so renaming or moving it breaks
  // this lookup.
  engine::Transform* icon = cost->transform()->Find("CostIcon");
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon->gameObject()->GetComponent<engine::Image>()->sprite, "icon_Wood");
}
