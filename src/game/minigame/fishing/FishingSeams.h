#pragma once
// Every call the ice-fishing game makes to a neighbour that is not its own: the tutorial's
// fishing guide, the missions, the fish handbook, the no-ads product and the analytics reports.
// Each is one function here and nowhere else, so a neighbour that lands is wired in one line.
#include <string>
#include <string_view>

namespace driftholm::MInigame_Fishing::seams {

// The tutorial's fishing guide is finished (the game's upgrade rows, handbook and bonus
// experience show only then).
bool IsFishingGuide();
// A hook of the fishing guide: "FishingGameGuideStar", "FishingEndGuide",
// "FishingGuideRewardClick" or "FishingGuideStep1End".
void GuideHook(std::string_view hook);
bool IsNoAds();
// Mission progress of a cast: the fish it hooked.
void FishingCountMission(int fish);
// The fish handbook: a species caught for the first time unlocks its cell; a claimed cast counts
// towards the handbook's "FishCount" condition; its panel opens on the fish tab.
void HandbookUnlock(int species);
void HandbookCheckFishCount();
bool HandbookAvailable();
void OpenHandbook();
// Analytics.
void FirstEnterFishingGame();
void FishingGameUpgrade(std::string_view type, int level);
void FishingGameCompleted(int count, int depth, const std::string& fish, int value, const std::string& rewards);
void FishingGameLv(int level, int loginDay);
void FishingGameAddCount(int count, const std::string& mode);
// How an extra try was won, for its report: 2 the ad gate's last mode, 3 "UseDiamonds".
std::string MultipleRewardTag(int multiple);

}  // namespace driftholm::MInigame_Fishing::seams
