#include "game/minigame/fishing/FishingSeams.h"

#include "engine/Assets.h"
#include "engine/Runtime.h"
#include "game/core/CoreLinks.h"
#include "game/core/GameManager.h"
#include "game/core/GameOutlets.h"
#include "game/core/StandIn.h"
#include "game/ui/UIManager.h"

namespace driftholm::MInigame_Fishing::seams {

namespace {
GameOutlets& Out() { return GameOutlets::Get(); }
}  // namespace

bool IsFishingGuide() {
  const auto& done = Out().fishingGuideDone;
  return !done || done();
}

void GuideHook(std::string_view hook) {
  if (const auto& f = Out().fishingGuideHook) {
    f(std::string(hook));
  } else {
    StandInCall("NoviceGuidance." + std::string(hook));
  }
}

bool IsNoAds() { return Links().isNoAds && Links().isNoAds(); }

void FishingCountMission(int fish) { ReportMissionProgress(ConditionType::FishingCount, Currency(fish), -999); }

void HandbookUnlock(int species) {
  if (const auto& unlock = Links().collectionNewUnlock) unlock("Fish", species);
}

void HandbookCheckFishCount() {
  if (Links().checkCollectionCondition) Links().checkCollectionCondition("FishCount");
}

bool HandbookAvailable() { return engine::Assets::Current().manifest().Find(UIManager::PanelKey("CollectionPanel")) != nullptr; }

void OpenHandbook() {
  if (!HandbookAvailable()) {
    StandInCall("CollectionPanel Fish");
    return;
  }
  UIManager::Instance()->ShowPopUI("CollectionPanel", PanelArgs{std::any(), std::any(std::string("Fish"))});
}

void FirstEnterFishingGame() {
  if (const auto& f = Out().fishingFirstEnter) {
    f();
  } else {
    StandInCall("SDKLog.FirstEnterFishingGame");
  }
}

void FishingGameUpgrade(std::string_view type, int level) {
  if (const auto& f = Out().fishingUpgrade) {
    f(std::string(type), level);
  } else {
    StandInCall("SDKLog.FishingGameUpgrade " + std::string(type) + " " + std::to_string(level));
  }
}

void FishingGameCompleted(int count, int depth, const std::string& fish, int value, const std::string& rewards) {
  if (const auto& f = Out().fishingCompleted) {
    f(count, depth, fish, value, rewards);
  } else {
    StandInCall("SDKLog.FishingGameCompleted " + std::to_string(count) + " " + std::to_string(depth) + " " + fish + " " +
                std::to_string(value) + " " + rewards);
  }
}

void FishingGameLv(int level, int loginDay) {
  if (const auto& f = Out().fishingLevel) {
    f(level, loginDay);
  } else {
    StandInCall("SDKLog.FishingGameLv " + std::to_string(level) + " " + std::to_string(loginDay));
  }
}

void FishingGameAddCount(int count, const std::string& mode) {
  if (const auto& f = Out().fishingAddCount) {
    f(count, mode);
  } else {
    StandInCall("SDKLog.FishingGameAddCount " + std::to_string(count) + " " + mode);
  }
}

std::string MultipleRewardTag(int multiple) {
  if (multiple == 2) {
    engine::Runtime* rt = engine::Runtime::TryCurrent();
    const GameManager* gm = rt ? rt->FindObjectOfType<GameManager>() : nullptr;
    return gm ? gm->playAdMode : std::string("ShowAds");
  }
  if (multiple == 3) return "UseDiamonds";
  return "Normal";
}

}  // namespace driftholm::MInigame_Fishing::seams
