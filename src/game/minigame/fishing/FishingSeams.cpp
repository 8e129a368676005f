/*
 * Forwards the fishing game's outside calls to the game outlets, the core links, the UI manager
 * and the analytics log. The outlets and links are optional callbacks, tested before they are
 * called, so each function also works when its neighbour has not been connected.
 */
#include "game/minigame/fishing/FishingSeams.h"

#include "engine/Assets.h"
#include "engine/Log.h"
#include "game/core/CoreLinks.h"
#include "game/core/GameOutlets.h"
#include "game/sdk/analytics/SDKLog.h"
#include "game/ui/UIManager.h"

namespace driftholm::MInigame_Fishing::seams {

namespace {
GameOutlets& Out() { return GameOutlets::Get(); }
}  // namespace

// With no callback set the guide counts as finished, so what waits for it is shown; IsNoAds below
// takes the opposite default, false.
bool IsFishingGuide() {
  const auto& done = Out().fishingGuideDone;
  return !done || done();
}

void GuideHook(std::string_view hook) {
  // A world put together without the tutorial has no guide to tell.
  if (const auto& f = Out().fishingGuideHook) f(std::string(hook));
}

bool IsNoAds() { return Links().isNoAds && Links().isNoAds(); }

void FishingCountMission(int fish) { ReportMissionProgress(ConditionType::FishingCount, Currency(fish), -999); }

void HandbookUnlock(int species) {
  if (const auto& unlock = Links().collectionNewUnlock) unlock("Fish", species);
}

void HandbookCheckFishCount() {
  if (Links().checkCollectionCondition) Links().checkCollectionCondition("FishCount");
}

// The panel exists for the game only if the asset manifest has an entry under its key;
// OpenHandbook asks this first and logs an error instead of opening.
bool HandbookAvailable() { return engine::Assets::Current().manifest().Find(UIManager::PanelKey("CollectionPanel")) != nullptr; }

void OpenHandbook() {
  if (!HandbookAvailable()) {
    engine::Log::Error("CollectionPanel is not in this build: the fish handbook cannot open");
    return;
  }
  // std::any keeps the exact type it is given, so the tab name is wrapped as std::string; a bare
  // literal would be stored as a const char*. The first argument stays empty.
  UIManager::Instance()->ShowPopUI("CollectionPanel", PanelArgs{std::any(), std::any(std::string("Fish"))});
}

void FirstEnterFishingGame() { SDKLog::FirstEnterFishingGame(); }

void FishingGameUpgrade(std::string_view type, int level) { SDKLog::FishingGameUpgrade(std::string(type), level); }

void FishingGameCompleted(int count, int depth, const std::string& fish, int value, const std::string& rewards) {
  SDKLog::FishingGameCompleted(count, depth, fish, value, rewards);
}

void FishingGameLv(int level, int loginDay) { SDKLog::FishingGameLv(level, loginDay); }

void FishingGameAddCount(int count, const std::string& mode) { SDKLog::FishingGameAddCount(count, mode); }

std::string MultipleRewardTag(int multiple) { return SDKLog::GetMultipleRewardTag(multiple); }

}  // namespace driftholm::MInigame_Fishing::seams
