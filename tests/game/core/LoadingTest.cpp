#include <gtest/gtest.h>

#include "engine/Assets.h"
#include "engine/Log.h"
#include "engine/PrefStore.h"
#include "engine/ui/Text.h"
#include "game/core/CoreServices.h"
#include "game/core/GameTimeManager.h"
#include "game/core/LoadingScene.h"
#include "game/core/PlayerPrefsDictionary.h"
#include "game/ui/UIManager.h"
#include "game/sdk/analytics/AbTest.h"
#include "support/GameFixture.h"

using namespace driftholm;

namespace {
class LoadingTest : public driftholm::testing::WorldFixture {
 protected:
  // The A/B groups are known from the start here; waiting for them is the A/B tests' business.
  void SetUp() override {
    WorldFixture::SetUp();
    AbTest::isInit = true;
  }
  // Steps frames until `done` or the frame budget runs out; the seconds it took.
  template <class F>
  double Until(F done, int maxFrames = 2000) {
    double t = 0;
    for (int i = 0; i < maxFrames && !done(); ++i) {
      rt->StepFrame(1.0 / 60.0);
      t += 1.0 / 60.0;
    }
    return t;
  }
  LoadingAnimation* View() const { return rt->FindObjectOfType<LoadingAnimation>(true); }
};

// A screen that only records what the manager asks of it.
class RecordingScreen : public LoadingBase {
 public:
  void StartLoading() override { ++starts; }
  void SetLoadingProgress(float p) override { progress = p; }
  float GetCurProgress() override { return progress; }
  void EndLoading() override { ++ends; }
  int starts = 0, ends = 0;
  float progress = 0;
};
}  // namespace

TEST_F(LoadingTest, AColdStartShowsTheSplashThenTheBarThenTheSavedWorld) {
  rt->LoadSceneAsync(kPrepareScene);
  Until([this] { return rt->FindObjectOfType<LoadingManager>() != nullptr; });
  LoadingManager* lm = LoadingManager::Instance();
  ASSERT_TRUE(lm->SplashScreenLogo);
  EXPECT_TRUE(LoadingManager::isLoadingFinish);
  // The logo fades in and out; the loading screen follows about 1.6 s in.
  const double splash = Until([lm] { return lm->splashDone(); });
  EXPECT_NEAR(splash, 1.6, 0.1);
  EXPECT_FALSE(lm->SplashScreenLogo->transform()->parent()->gameObject()->activeSelf());
  EXPECT_FALSE(LoadingManager::isLoadingFinish);
  EXPECT_TRUE(PlayerPrefsDictionary::HasKey(GameTimeManager::kFirstLoginKey));  // the login marks
  LoadingAnimation* view = View();
  ASSERT_NE(view, nullptr);
  EXPECT_FALSE(view->m_strLoadingTips.empty());
  EXPECT_NE(view->m_strLoadingTips, "Prepareloading_Loading");  // translated
  // The bar moves to 0.8 in 1.5 s after a 0.1 s pause.
  rt->Run(0.8);
  EXPECT_EQ(view->txtLoadTips->text.rfind(view->m_strLoadingTips, 0), 0u);  // then its dots
  EXPECT_NEAR(view->GetCurProgress(), 0.8f * 0.7f / 1.5f, 0.03f);
  EXPECT_FALSE(view->txtLoadDec->text.empty());
  // Without a saved world, world 1 is loaded; the screen ends once the world says it is ready.
  Until([] { return LoadingManager::isLoadSceneFinish; });
  ASSERT_TRUE(LoadingManager::isLoadSceneFinish);
  EXPECT_EQ(rt->activeScene()->name(), "Scene_1");
  engine::Handle<LoadingAnimation> viewHandle(view);
  const double end = Until([] { return LoadingManager::isLoadingFinish; });
  EXPECT_NEAR(end, 1.1, 0.1);
  EXPECT_TRUE(engine::Log::Contains("跳转场景"));
  rt->StepFrame(1.0 / 60.0);
  EXPECT_FALSE(viewHandle);  // the screen is gone
}

TEST_F(LoadingTest, AWorldThatNeverFinishesLeavesTheBarAtNinetyNine) {
  engine::Assets::Current().SetDelay(UIManager::PanelKey("MainPanel"), 1000000);
  rt->LoadSceneAsync(kPrepareScene);
  rt->Run(12);
  EXPECT_FALSE(LoadingManager::isLoadSceneFinish);
  LoadingAnimation* view = View();
  ASSERT_NE(view, nullptr);
  EXPECT_FLOAT_EQ(view->GetCurProgress(), 0.99f);
  EXPECT_EQ(view->txtProgress->text, "99%");
}

TEST_F(LoadingTest, WithoutALogoTheLoadingStartsAtOnce) {
  auto* go = engine::GameObject::Create("LoadingManager");
  go->SetActive(false);
  auto* lm = go->AddComponent<LoadingManager>();
  auto* screen = go->AddComponent<RecordingScreen>();
  lm->mainLoading = engine::Handle<LoadingBase>(screen);
  go->SetActive(true);
  rt->StepFrame(1.0 / 60.0);
  EXPECT_EQ(screen->starts, 1);
  Until([] { return LoadingManager::isLoadSceneFinish; });
  ASSERT_TRUE(LoadingManager::isLoadSceneFinish);
  rt->StepFrame(1.0 / 60.0);
  EXPECT_EQ(screen->ends, 1);
  EXPECT_LE(screen->progress, 0.99f);
}

TEST_F(LoadingTest, AWorldSwitchStoresTheWorldFirstAndAnUnknownWorldFallsBackToTheFirst) {
  rt->LoadSceneAsync(kPrepareScene);
  Until([] { return LoadingManager::isLoadSceneFinish && LoadingManager::isLoadingFinish; });
  ASSERT_TRUE(LoadingManager::isLoadingFinish);
  LoadingManager::Instance()->GotoWorldLoading(7);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("Now_World", 0), 7);
  EXPECT_FALSE(LoadingManager::isLoadingFinish);
  Until([] { return !LoadingManager::isLoadSceneFinish; });
  Until([] { return LoadingManager::isLoadSceneFinish && LoadingManager::isLoadingFinish; });
  EXPECT_TRUE(LoadingManager::isLoadingFinish);
  EXPECT_EQ(rt->activeScene()->name(), "Scene_1");
  EXPECT_TRUE(engine::Log::Contains("Now_World 7 is not a world", engine::LogLevel::Error));
}

TEST(LoadingView, TheSurvivorsStandApartOnWiderScreens) {
  struct Case {
    float w, h, spread;
  };
  const Case cases[] = {{750, 1625, 0}, {600, 1300, 0}, {1080, 1920, 30.29f}, {1536, 2048, 86.54f}, {1000, 1000, 100}};
  for (const auto& c : cases) EXPECT_NEAR(LoadingAnimation::RoleSpread(c.w, c.h), c.spread, 0.01f) << c.w << "x" << c.h;
}
