// What the fishing game subscribes to (the day change, the language change, the one-second tick)
// ends with the objects that subscribed: worlds reloaded twice, then a day change, a language
// switch and ticks reach only the live manager and panel. The sanitizer build runs this too.
#include "game/minigame/fishing/FishingFixture.h"

#include "engine/Clock.h"
#include "game/core/GameTimeManager.h"
#include "game/core/LoadingManager.h"
#include "game/core/PlayerPrefsDictionary.h"
#include "game/minigame/fishing/FishingPanelText.h"
#include "game/ui/LanguageManager.h"

using namespace driftholm;
using namespace driftholm::testing;

namespace {

class FishingLifetimeTest : public FishingWorld {
 protected:
  void Reload() {
    GameManager::Instance()->ReloadLevel();
    for (int i = 0; i < 600 && !LoadingManager::isLoadSceneFinish; ++i) Frames(1);
    ASSERT_TRUE(LoadingManager::isLoadSceneFinish);
    Frames(30);
  }
};

}  // namespace

TEST_F(FishingLifetimeTest, AfterTwoReloadsTheDayChangeTheLanguageAndTheTickReachOnlyTheLiveGame) {
  for (int round = 0; round < 2; ++round) {
    Enter();
    Panel()->show = true;
    Reload();
  }
  Enter();
  FishingGameManager* m = M();
  FishingPanel* p = Panel();
  ASSERT_NE(p, nullptr);
  m->UseFishCount();
  m->UseFishCount();
  GameTimeManager::DailyRefreshAction.Invoke();
  EXPECT_EQ(m->iceFishingCount, 5);
  EXPECT_EQ(PlayerPrefsDictionary::GetInt(FishingGameManager::kFishCountKey), 5);

  // A language switch re-translates the live panel's rows.
  LanguageManager::Instance()->ChangeText(engine::SystemLanguage::ChineseSimplified);
  Frames(120);
  EXPECT_EQ(MInigame_Fishing::FindText(p->depthUpgradeButton->transform(), "FrameImage/Text")->text, "深度");
  EXPECT_EQ(p->iceFishingCountText->text, "次数:5");

  // The countdown runs on the live panel's tick.
  p->adRewardExpCount = 0;
  engine::Clock::SetNow(engine::LocalDateTime(2031, 5, 5, 23, 0, 0));
  Frames(70);
  EXPECT_EQ(MInigame_Fishing::FindText(p->fishCountNoButton->transform(), "CountText")->text, "[01:00:00]");
  LanguageManager::Instance()->ChangeText(engine::SystemLanguage::English);
  Frames(120);
  GameTimeManager::DailyRefreshAction.Invoke();
}
