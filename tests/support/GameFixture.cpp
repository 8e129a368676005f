#include "support/GameFixture.h"

#include <algorithm>

#include "engine/StaticState.h"
#include "game/core/AudioManager.h"
#include "game/core/CoreServices.h"
#include "game/world/GameAssembly.h"
#include "game/world/WorldScenes.h"
#include "game/core/GameManager.h"
#include "game/core/PlayerPrefsDictionary.h"
#include "game/progression/missions/StarLevelManager.h"
#include "game/tutorial/NoviceGuidance.h"

namespace driftholm::testing {

namespace {
// Every game test runs in the game as the program puts it together, whichever test runs first.
class AssembledGame : public ::testing::Environment {
 public:
  void SetUp() override {
    AssembleGame();
    // Game tests are about something else than the guide: a fresh save starts with every guide
    // through, as before the first world had one. The guide's own tests play it (PlayTheGuide).
    NoviceGuidance::newSaveSkipsGuide = true;
  }
};
[[maybe_unused]] ::testing::Environment* const kAssembled = ::testing::AddGlobalTestEnvironment(new AssembledGame);
}  // namespace

PlayTheGuide::PlayTheGuide() { NoviceGuidance::newSaveSkipsGuide = false; }
PlayTheGuide::~PlayTheGuide() { NoviceGuidance::newSaveSkipsGuide = true; }

void ResetGameStatics() { engine::StaticState::ResetAll(); }

void SetStarLevel(int level) {
  PlayerPrefsDictionary::SetInt(StarLevelManager::kStarKey, level);
  PlayerPrefsDictionary::SetInt(StarLevelManager::kStarRewardKey, level);
  if (engine::Runtime::TryCurrent()) {
    StarLevelManager* stars = StarLevelManager::Instance();
    stars->curStarLevel = std::min(level, stars->GetMaxLevel());
  }
  if (!GameManager::IsNull()) {
    GameManager::Instance()->UpdateAddResCallback(ResourcesType::Star);
    GameManager::Instance()->UpdateResourceUI(ResourcesType::Star);
  }
}

void WorldFixture::SetUp() {
  links_ = Links();
  engine::PrefStore::SetCurrent(store.get());
  ResetGameStatics();
  rt = std::make_unique<engine::Runtime>();
  RegisterWorldScenes();
  // What the first scene leaves behind for the world: the sound player.
  AudioManager::Create();
  engine::Log::Clear();
}

void WorldFixture::TearDown() {
  rt.reset();
  Links() = links_;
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

std::vector<std::string> WorldFixture::StartupCalls() {
  std::vector<std::string> out;
  for (const auto& line : engine::Log::Lines()) {
    for (const std::string prefix : {"stand-in: ", "startup: "}) {
      if (line.text.rfind(prefix, 0) == 0) out.push_back(line.text.substr(prefix.size()));
    }
  }
  return out;
}

}  // namespace driftholm::testing
