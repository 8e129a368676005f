/*
 * Checks that ResetGameStatics returns the game's and the engine's static state to its defaults. A
 * table pairs an action that dirties one static with a test of whether it is back; all the actions
 * run, then one reset, then all the tests. New static state that tests can change needs a row
 * here.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <optional>

#include "engine/Clock.h"
#include "engine/PrefStore.h"
#include "engine/SystemLanguage.h"
#include "engine/ui/Input.h"
#include "game/buildings/BuildingMakeTime.h"
#include "game/core/CoreServices.h"
#include "game/core/Currency.h"
#include "game/core/CurrentWorld.h"
#include "game/core/G.h"
#include "game/core/GameManager.h"
#include "game/core/PlayerPrefsDictionary.h"
#include "game/debug/GM.h"
#include "game/net/NetPrefs.h"
#include "game/sdk/analytics/SDKLog.h"
#include "platform/AnalyticsSink.h"
#include "game/ui/UIWindown.h"
#include "support/GameFixture.h"

using namespace driftholm;

namespace {

// One piece of static state: what names it in a failure, dirty changes it, and isBack tells
// whether the default has returned.
struct Case {
  const char* what;
  std::function<void()> dirty;
  std::function<bool()> isBack;
};

}  // namespace

// Whatever one test leaves in the statics, the fixture's one call puts back.
TEST(StaticResetTest, OneCallPutsEveryStaticBack) {
  // There is no fixture here, so the test supplies the preference store itself. It must outlive
  // the reset and the isBack checks, which still use it.
  auto store = engine::PrefStore::InMemory();
  engine::PrefStore::SetCurrent(store.get());
  // Copied before anything is changed, as the suffix row compares against it after the reset.
  const std::vector<std::string> defaultUnits = Currency::unit();
  const Case cases[] = {
      {"the one-second tick", [] { GameManager::perSecondUpdataAction.Add([] {}); },
       [] { return GameManager::perSecondUpdataAction.empty(); }},
      {"the init flags", [] { GameManager::isInitComplete = LoadingManager::isLoadSceneFinish = true; },
       [] { return !GameManager::isInitComplete && !LoadingManager::isLoadSceneFinish; }},
      {"the clock's events", [] { GameTimeManager::OfflineRefreshAction.Add([](int) {}); },
       [] { return GameTimeManager::OfflineRefreshAction.empty(); }},
      {"the world played", [] { SetActiveWorld(3); }, [] { return CurrentWorldId() == 1; }},
      {"the wallet", [] { G::dc().AddItem("Diamond", Currency(5)); },
       [] { return !G::dc().HasEntry("Diamond"); }},
      {"the amount suffixes", [] { Currency::SetUnit({".1", "1", "k"}); },
       [&defaultUnits] { return Currency::unit() == defaultUnits; }},
      {"the preference mirrors", [] { PlayerPrefsDictionary::Instance().str_int["k"] = 1; },
       [] { return PlayerPrefsDictionary::Instance().str_int.empty(); }},
      {"the cloud-save records", [] { PlayerPrefsDictionary::SetInt("marked", 1); },
       [&store] {
         store->DeleteAll();  // the records are read back from the store on next use
         return NetPrefs::Keys().empty();
       }},
      {"the analytics reports",
       [] {
         SDKLog::DesignEvent("Test:Event");
         SDKLog::GuidanceEvent("7");
       },
       [] {
         // A missing recording sink counts as a failure as well: the reset must leave one in
         // place, and empty.
         auto* ring = platform::AnalyticsSinks::Recording(platform::AnalyticsService::GameAnalytics);
         return ring && ring->lines().empty() && SDKLog::lastGuidance == "0";
       }},
      {"the construction timers", [] { BuildingMakeTime::CreateMakeTimer({10, "", false, 60}, [] {}); },
       [] { return BuildingMakeTime::GetMakeTime(10) == nullptr; }},
      {"the panel stack", [] { UIWindown::showQueue.push_back({}); }, [] { return UIWindown::showQueue.empty(); }},
      {"the developer switches", [] { GM::GmDay = 2; }, [] { return GM::GmDay == 0; }},
      {"the set clock", [] { engine::Clock::SetNow(engine::LocalDateTime::FromStamp(86400)); },
       [] { return !engine::Clock::IsSet(); }},
      {"the touches", [] { engine::Input::BeginTouch(0, {1, 1}); }, [] { return engine::Input::touchCount() == 0; }},
      {"the device language", [] { engine::DeviceLanguage::Override(engine::SystemLanguage::Hindi); },
       [] {
         // Without an override the language follows LANG, so the expected value is worked out the
         // same way; an unset LANG is read as an empty name.
         const char* lang = std::getenv("LANG");
         return engine::DeviceLanguage::systemLanguage() == engine::DeviceLanguage::FromLocaleName(lang ? lang : "");
       }},
  };
  // Everything is dirtied before the single reset, so a reset step that disturbs another static
  // shows up too. Resetting row by row would hide that.
  for (const auto& c : cases) c.dirty();
  driftholm::testing::ResetGameStatics();
  for (const auto& c : cases) EXPECT_TRUE(c.isBack()) << c.what << " is not back";
  // The store is a local object, so the global pointer has to be cleared before it goes away.
  engine::PrefStore::SetCurrent(nullptr);
}
