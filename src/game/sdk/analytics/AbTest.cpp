/*
 * Saves the group values on the first Init and takes them from the saved keys from then on. Both
 * paths end in Load, which rebuilds the groups in memory and passes two of them to analytics.
 */
#include "game/sdk/analytics/AbTest.h"

#include "engine/StaticState.h"
#include "game/core/PlayerPrefsDictionary.h"
#include "game/sdk/analytics/SDKGAAnalytics.h"

namespace driftholm {

namespace {
// Exists for its initializer, which registers the reset at start-up.
[[maybe_unused]] const bool kAbTestReset = engine::StaticState::Register("AbTest", [] { AbTest::ResetStatics(); });
}  // namespace

int AbData::GetABValue(const std::string& abKey) {
  auto [it, added] = abDataDic.try_emplace(abKey, 0);
  return it->second;
}

bool AbTest::IsAbTest() { return PlayerPrefsDictionary::GetInt(ABTEST_DATA, 0) == 1; }

void AbTest::Init(const AbData* data) {
  if (!data) return;
  isInit = true;
  // Once fixed, the passed data is ignored: a group saved as 1 stays 1 even if 2 arrives.
  if (IsAbTest()) {
    Load();
    return;
  }
  PlayerPrefsDictionary::SetInt(ABTEST_DATA, 1);
  abData = *data;
  for (const auto& [key, value] : abData.abDataDic) PlayerPrefsDictionary::SetInt(std::string(ABTEST) + key, value);
  Load();
}

void AbTest::Load() {
  // Starting from a new AbData, only its default keys are read back; an unsaved one stays 0.
  abData = AbData();
  for (auto& [key, value] : abData.abDataDic) value = PlayerPrefsDictionary::GetInt(std::string(ABTEST) + key, value);
  SDKGAAnalytics::SetCustomDimension01("skip_guidance_" + std::to_string(abData.GetABValue("skip_guidance")));
  SDKGAAnalytics::SetCustomDimension02("weekly_sub_" + std::to_string(abData.GetABValue("weekly_subscription")));
}

void AbTest::GMSetData(const std::string& key, int index) {
  if (!abData.abDataDic.contains(key)) return;
  PlayerPrefsDictionary::SetInt(std::string(ABTEST) + key, index);
  Load();
}

void AbTest::ResetStatics() {
  abData = AbData();
  isInit = false;
}

}  // namespace driftholm
