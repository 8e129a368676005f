// A player on world 1's raft: repairs the camp through its marker and the repair pop-up, switches
// the game to Simplified Chinese and starts it again, and taps a HUD button that stands over a
// building.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/Camera.h"
#include "engine/PrefStore.h"
#include "engine/physics/Physics.h"
#include "engine/ui/Input.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIDriver.h"
#include "game/buildings/BuildingServices.h"
#include "game/buildings/RepairCtrl.h"
#include "game/buildings/RepairPanel.h"
#include "game/core/G.h"
#include "game/core/GameManager.h"
#include "game/core/LoadingManager.h"
#include "game/core/PlayerPrefsDictionary.h"
#include "game/ui/FlyItem.h"
#include "game/ui/MainUI.h"
#include "game/ui/SettingsUI.h"
#include "game/ui/UIManager.h"
#include "game/world/GameHost.h"
#include "game/panels/UpgradePanel.h"
#include "game/buildings/ToolUpgradePanel.h"
#include "game/buildings/BuildUnit.h"
#include "scenarios/Colony.h"
#include "scenarios/Steps.h"
#include "support/GameFixture.h"

using namespace driftholm;
using engine::Input;
using driftholm::scenarios::FreshSaveDir;
using driftholm::scenarios::StepFor;
using driftholm::scenarios::TapObject;

namespace hud_scenario {

namespace {

// Taps go in as screen points through UIDriver, so these tests also cover which object receives
// the tap, not only what its handler does.
class HudScenario : public driftholm::testing::WorldFixture {
 protected:
  // A finger down and up on the screen point over a world position.
  void TapWorld(engine::Vec3 at) {
    // Only x and y of the projected point are used. The point depends on where the main camera
    // stands at this moment, so project again after any camera move.
    const engine::Vec3 p = engine::Camera::main()->WorldToScreenPoint(at);
    engine::UIDriver(*rt).TapAt({p.x, p.y});
  }
  // Sums flying() over the FlyItem objects the runtime finds, so the result is a momentary count
  // that falls back as flights end.
  int Flying() const {
    int n = 0;
    for (auto* f : rt->FindObjectsOfType<FlyItem>()) n += f->flying();
    return n;
  }
  // Converts seconds to frames at 60 per second. Adding 0.5 before the cast rounds to the nearest
  // frame: 0.7 s gives 42.5, cut to 42, and a product landing just under a whole number does not
  // lose a frame.
  void Seconds(double s) { Frames(static_cast<int>(s * 60 + 0.5)); }
};

// Returns the first restore point of that type, or null if there is none, so callers assert before
// using it. The pointer is borrowed from RepairCtrl's list and must not be deleted.
RestorePoint* PointOf(BuildingType type) {
  for (const auto& h : RepairCtrl::Instance()->restorePoints) {
    if (h && h->buildingType == type) return h.get();
  }
  return nullptr;
}

TEST_F(HudScenario, TapTheCampsRepairMarkerPayAndTakeTheRewardWithItsFlight) {
  StartWorld();
  RestorePoint* camp = PointOf(BuildingType::Camp);
  ASSERT_NE(camp, nullptr);
  Seconds(2.5);  // the point loads its first event two seconds after it registers
  ASSERT_NE(camp->GetRepairEvent(), nullptr);
  // The event is already loaded here, so a hidden marker can only be put down to the star level;
  // raising it to 1 then shows the marker with no frame in between.
  EXPECT_FALSE(camp->IsShowPoint()) << "the first repair wants star level 1";
  driftholm::testing::SetStarLevel(1);
  ASSERT_TRUE(camp->IsShowPoint());

  // The marker above the camp's roof takes the tap before the building under it.
  TapWorld(camp->showPoint->transform()->position());
  Frames(3);
  UIManager* ui = UIManager::Instance();
  ASSERT_TRUE(ui->IsShowPanel("RepairPanel"));
  EXPECT_FALSE(ui->IsShowPanel("UpgradePanel"));
  auto* panel = ui->GetPanel<RepairPanel>("RepairPanel");
  ASSERT_NE(panel, nullptr);
  Seconds(0.3);

  const std::string woodBefore = G::dc().GetItems("Wood").GetValueText("");
  const std::string diamondsBefore = G::dc().GetItems("Diamond").GetValueText("");
  // The exact starting amounts give the later checks their meaning: wood going from 300 to 0 is
  // the price, and diamonds going from 0 to 10 are the reward.
  ASSERT_EQ(woodBefore, "300");
  ASSERT_EQ(diamondsBefore, "0");
  auto at = engine::UIDriver::ScreenCenterOf(panel->repairBtn->gameObject());
  ASSERT_TRUE(at.has_value());
  engine::UIDriver(*rt).TapAt(*at);

  // Paid, rewarded, flown, saved where the cloud save carries it, and the marker gone.
  EXPECT_EQ(G::dc().GetItems("Wood").GetValueText(""), "0");
  EXPECT_EQ(G::dc().GetItems("Diamond").GetValueText(""), "10");
  // This has to be checked before the half second below is played, because the flight is
  // temporary.
  EXPECT_GT(Flying(), 0) << "the diamonds fly to their counter";
  // The default of -1 tells a missing key from a stored 0, which is the value expected after this
  // first repair.
  const std::string key = RestorePoint::SaveKey(1, camp->pointData->id);
  EXPECT_EQ(PlayerPrefsDictionary::GetInt(key, -1), 0);
  EXPECT_TRUE(PlayerPrefsDictionary::Instance().str_int.contains(key)) << "the cloud save's mirror holds it";
  EXPECT_EQ(camp->GetCurLv(), 2);
  EXPECT_FALSE(camp->IsShowPoint()) << "the next repair wants star level 3";
  Seconds(0.5);
  EXPECT_FALSE(ui->IsShowPanel("RepairPanel"));
}

TEST_F(HudScenario, TheTaskArrowOfAVisibleMissionOpensTheUpgradePanelOnItsUnit) {
  StartWorld();
  // World 1's first task raises the salvage rail; once it can be paid its arrow shows over the dock.
  GameManager::Instance()->AddResource(ResourcesType::Wood, Currency(1000), "test");
  Seconds(0.7);
  BuildSceneBase* dock = BuildManager::Instance()->GetBuild(IdBuildUnit::CatchMaterial);
  ASSERT_NE(dock, nullptr);
  ASSERT_NE(dock->taskTipsTag, nullptr);
  ASSERT_TRUE(dock->taskTipsTag->activeInHierarchy());
  auto* sign = dock->taskTipsTag->GetComponent<UpgradeArrowSign>();
  ASSERT_NE(sign, nullptr);
  EXPECT_EQ(sign->targetMission, 101);
  EXPECT_GT(dock->taskTipsTag->transform()->position().y, 3) << "over the roof";
  // The tap is aimed at the arrow and not at the dock, so the selected unit checked below comes
  // from the arrow's mission.
  TapWorld(dock->taskTipsTag->transform()->position());
  Frames(10);
  ASSERT_TRUE(UIManager::Instance()->IsShowPanel("UpgradePanel"));
  auto* panel = UIManager::Instance()->GetPanel<UpgradePanel>("UpgradePanel");
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->GetSelectedUnitId(), 110101);
  EXPECT_TRUE(ToolUpgradePanel::isTaskGuide);
}

// The texts of the HUD a player can see now.
std::vector<std::string> VisibleHudTexts() {
  // Returns copies of the strings, so the result outlives the host it was read from. It is empty
  // when there is no GameManager or HUD yet, so callers must check for that before looping over
  // it.
  std::vector<std::string> out;
  GameManager* gm = GameManager::Instance();
  if (!gm || !gm->mainUI) return out;
  for (auto* t : gm->mainUI->gameObject()->GetComponentsInChildren<engine::TextGraphic>(false)) {
    if (t->gameObject()->activeInHierarchy() && !t->text.empty()) out.push_back(t->text);
  }
  return out;
}

// Looks for ASCII letters only. Chinese characters in UTF-8 consist of bytes from 0x80 up, so they
// never match, and digits and punctuation do not count either.
bool HasLatinLetter(const std::string& s) {
  for (unsigned char c : s) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return true;
  }
  return false;
}

TEST(HudLanguageScenario, SimplifiedChineseChosenInTheSettingsHoldsAfterARestart) {
  const auto dir = FreshSaveDir("scenario-language");
  std::vector<std::string> english;
  {
    // The first run lives in its own scope so that its host is destroyed before the second starts
    // on the same folder. With the statics reset in between, the language has to come back from
    // what was saved.
    driftholm::testing::ResetGameStatics();
    GameOptions options;
    options.saveDir = dir;
    GameHost host(options);
    StepFor(host, 12);
    ASSERT_TRUE(LoadingManager::isLoadSceneFinish);
    // Taken before the settings are opened, so these are the texts from before the language
    // changes.
    english = VisibleHudTexts();
    MainUI* hud = GameManager::Instance()->mainUI;
    ASSERT_NE(hud, nullptr);
    ASSERT_TRUE(TapObject(host, hud->setBtn->gameObject()));
    StepFor(host, 0.6);
    auto* settings = UIManager::Instance()->GetPanel<SettingsUI>("SettingsUI");
    ASSERT_NE(settings, nullptr);
    ASSERT_TRUE(UIManager::Instance()->IsShowPanel("SettingsUI"));
    ASSERT_TRUE(TapObject(host, settings->Language->gameObject()));
    StepFor(host, 0.3);
    engine::GameObject* chinese = settings->Language_content->transform()->Find("ChineseSimplified")->gameObject();
    ASSERT_TRUE(TapObject(host, chinese));
    StepFor(host, 1);
    ASSERT_TRUE(host.Quit());
  }
  ASSERT_FALSE(english.empty());
  // Without this, a first run already in Chinese would let the checks on the second run pass
  // without the switch having done anything.
  EXPECT_TRUE(std::any_of(english.begin(), english.end(), HasLatinLetter)) << "the first run spoke English";

  driftholm::testing::ResetGameStatics();
  GameOptions options;
  options.saveDir = dir;
  GameHost host(options);
  StepFor(host, 12);
  ASSERT_TRUE(LoadingManager::isLoadSceneFinish);
  const auto texts = VisibleHudTexts();
  ASSERT_FALSE(texts.empty());
  for (const auto& t : texts) EXPECT_FALSE(HasLatinLetter(t)) << t;
  // Numbers aside, the labels are there, in Chinese.
  const auto chinese = std::count_if(texts.begin(), texts.end(), [](const std::string& t) {
    // Plain char may be signed, in which case the first byte of "任", 0xE4, would compare as
    // negative. The cast makes it 228, which is at least 128.
    return std::any_of(t.begin(), t.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
  });
  EXPECT_GE(chinese, 4);
  EXPECT_NE(std::find(texts.begin(), texts.end(), "任务"), texts.end());
  // The dashboard names the unlocked HUD elements and each repaired building's points.
  const auto summary = host.Summary();
  const auto& hud = summary["hud"];
  EXPECT_NE(std::find(hud.begin(), hud.end(), "StarText"), hud.end());
  EXPECT_EQ(std::find(hud.begin(), hud.end(), "ShopBtn"), hud.end()) << "the shop waits for its unlock";
  for (const char* building : {"10", "11", "13", "14", "15"}) {
    // Asserted before the lookup because indexing a const json object with a missing key is
    // undefined.
    ASSERT_TRUE(summary["repairs"].contains(building)) << building;
    EXPECT_EQ(summary["repairs"][building], (nlohmann::json{{"done", 0}, {"open", 0}})) << building;
  }
  host.Quit();
  driftholm::testing::ResetGameStatics();
  std::filesystem::remove_all(dir);
}

TEST_F(HudScenario, AHudButtonOverABuildingTakesTheTap) {
  StartWorld();
  Seconds(1);
  MainUI* hud = GameManager::Instance()->mainUI;
  ASSERT_NE(hud, nullptr);
  engine::GameObject* button = hud->setBtn->gameObject();
  auto at = engine::UIDriver::ScreenCenterOf(button);
  ASSERT_TRUE(at.has_value());

  // Slide the view so that the kitchen stands right under the settings button.
  engine::Camera* camera = engine::Camera::main();
  BuildSceneBase* kitchen = BuildManager::Instance()->GetBuild(IdBuildUnit::Kitchen);
  ASSERT_NE(kitchen, nullptr);
  // Aims one unit above the kitchen's origin.
  const engine::Vec3 target = kitchen->transform()->position() + engine::Vec3{0, 1, 0};
  const engine::Vec3 seen = camera->WorldToScreenPoint(target);
  engine::Transform* root = camera->transform()->parent();
  // Each pass moves the camera's parent by the gap between the ray origins at the target's pixel
  // and at the button's. If the target's ray starts 3 units to the right, the camera goes 3 to the
  // right and the target slides left towards the button. The target is projected anew each pass,
  // so later passes correct what is left.
  for (int i = 0; i < 4; ++i) {
    const engine::Vec3 now = camera->WorldToScreenPoint(target);
    const engine::Ray a = camera->ScreenPointToRay({now.x, now.y});
    const engine::Ray b = camera->ScreenPointToRay(*at);
    root->SetPosition(root->position() + (a.origin - b.origin));
  }
  const engine::Vec3 under = camera->WorldToScreenPoint(target);
  ASSERT_NEAR(under.x, at->x, 2) << "from " << seen.x;
  ASSERT_NEAR(under.y, at->y, 2);
  engine::RaycastHit hit;
  // Proves that a ray through the button's centre really meets a building. Otherwise the test
  // could pass merely because nothing stood behind the button.
  ASSERT_TRUE(engine::Physics::Raycast(camera->ScreenPointToRay(*at), hit, 1000));
  ASSERT_EQ(hit.gameObject()->layer(), GameManager::kBuildingsLayer) << "the building is under the button";

  engine::UIDriver(*rt).TapAt(*at);
  Seconds(0.6);
  UIManager* ui = UIManager::Instance();
  EXPECT_TRUE(ui->IsShowPanel("SettingsUI"));
  // The settings panel opening is not enough: the same tap must not also have reached the kitchen
  // and opened one of these.
  for (const char* building : {"BuildingUnlockPanel", "BuildingMakePanel", "UpgradePanel"}) {
    EXPECT_FALSE(ui->IsShowPanel(building)) << building;
  }
}

}  // namespace

}  // namespace hud_scenario
