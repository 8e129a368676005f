#include "support/GameFixture.h"

#include "engine/Clock.h"
#include "engine/Random.h"
#include "engine/ui/Input.h"
#include "engine/ui/Sprite.h"
#include "game/actors/ActorOutlets.h"
#include "game/actors/CharacterCanvas.h"
#include "game/actors/RaftCharPathManager.h"
#include "game/buildings/BuildingMakeTime.h"
#include "engine/SystemLanguage.h"
#include "game/core/CoreServices.h"
#include "game/core/Currency.h"
#include "game/core/G.h"
#include "game/core/GameManager.h"
#include "game/core/PlayerPrefsDictionary.h"
#include "game/core/WorldScenes.h"
#include "game/net/NetPrefs.h"
#include "game/sdk/SdkServices.h"
#include "game/ui/BillboardUI.h"
#include "game/ui/ClickValidator.h"
#include "game/ui/Icons.h"
#include "game/ui/Toast.h"
#include "game/ui/UiText.h"
#include "game/ui/UIWindown.h"

namespace driftholm::testing {

void ResetGameStatics() {
  PlayerPrefsDictionary::ResetStatics();
  NetPrefs::ResetStatics();
  G::ResetForTests();
  Currency::ResetUnit();
  SDKLog::Events().clear();
  SDKLog::failReports = false;
  BuildingMakeTime::Clear();
  GameManager::perSecondUpdataAction.Clear();
  GameManager::InitFinishAction.Clear();
  GameManager::isInitComplete = false;
  LoadingManager::isLoadSceneFinish = false;
  SetActiveWorld(0);
  UIWindown::Init();
  engine::Clock::UseSystem();
  engine::RealTime::UseSystem();
  engine::Random::Seed(12345);
  engine::Input::Reset();
  engine::Sprites::Clear();
  ToastManager::ResetStatics();
  ClickValidator::Clear();
  Icons::ResetStatics();
  UiText::ResetStatics();
  BillboardUI::ResetStatics();
  engine::DeviceLanguage::Override(std::nullopt);
  RaftCharPathManager::StatusRefreshAction.Clear();
  actor_outlets::Reset();
  CharacterCanvas::Bind(nullptr);
}

void WorldFixture::SetUp() {
  engine::PrefStore::SetCurrent(store.get());
  ResetGameStatics();
  rt = std::make_unique<engine::Runtime>();
  RegisterWorldScenes();
  engine::Log::Clear();
}

void WorldFixture::TearDown() {
  rt.reset();
  ResetGameStatics();
  engine::PrefStore::SetCurrent(nullptr);
}

void WorldFixture::StartWorld(int maxFrames) {
  rt->LoadSceneAsync("Scene_1");
  for (int i = 0; i < maxFrames && !LoadingManager::isLoadSceneFinish; ++i) rt->StepFrame(1.0 / 60.0);
  ASSERT_TRUE(LoadingManager::isLoadSceneFinish) << "the world did not finish loading";
}

void WorldFixture::Frames(int n, double dt) {
  for (int i = 0; i < n; ++i) rt->StepFrame(dt);
}

std::vector<std::string> WorldFixture::StandInCalls() {
  std::vector<std::string> out;
  const std::string prefix = "stand-in: ";
  for (const auto& line : engine::Log::Lines()) {
    if (line.text.rfind(prefix, 0) == 0) out.push_back(line.text.substr(prefix.size()));
  }
  return out;
}

}  // namespace driftholm::testing
