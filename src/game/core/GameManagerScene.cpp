// The game manager's HUD unlock lists by mission and star level, and the small view services
// panels ask for.
#include <algorithm>
#include <charconv>
#include <optional>

#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/ui/Graphic.h"
#include "game/core/CameraManager.h"
#include "game/core/G.h"
#include "game/core/GameSceneData.h"
#include "game/core/GameManager.h"
#include "game/core/GameOutlets.h"
#include "game/core/PlayerPrefsDictionary.h"
#include "platform/Haptics.h"

namespace driftholm {

namespace {

GameOutlets& Out() { return GameOutlets::Get(); }

// Empty parts are kept and text without the separator comes back as one part, so the result is
// never empty and callers can judge an entry by its part count. "a::b" gives "a", "" and "b".
std::vector<std::string> Split(const std::string& text, char by) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t at = text.find(by); at != std::string::npos; at = text.find(by, start)) {
    parts.push_back(text.substr(start, at - start));
    start = at + 1;
  }
  parts.push_back(text.substr(start));
  return parts;
}

// The whole text must be a number: "3" passes, while "3x", " 3" and an empty text give nullopt, as
// from_chars skips no leading space and ptr must reach the end.
std::optional<float> Number(const std::string& text) {
  float v = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, v);
  if (ec != std::errc() || ptr != end) return std::nullopt;
  return v;
}

// The bound slot wins. Otherwise the level is the wallet's Star amount, or 0 when MaxInt() holds
// for it.
int StarLevel() {
  if (Out().starLevel) return Out().starLevel();
  const Currency& star = G::dc().GetItems(std::string(ToName(ResourcesType::Star)));
  return star.MaxInt() ? 0 : star.GetValueInt();
}

void Unlock(const std::string& element) {
  if (Out().unlockMainUI) Out().unlockMainUI(element);
}

// Removes each noted entry once (the first equal string each time).
void RemoveNoted(std::vector<std::string>& list, const std::vector<std::string>& noted) {
  // An entry listed twice is also noted twice by the callers, so both copies go.
  for (const auto& entry : noted) {
    if (auto it = std::find(list.begin(), list.end(), entry); it != list.end()) list.erase(it);
  }
}

}  // namespace

// ---------------------------------------------------------------- the HUD's unlock lists

void GameManager::MainUIDataInit() {
  // Copies the entries into the manager's own lists, which shrink as elements unlock while the
  // scene data stays whole. Nothing is cleared first, so a second call would add the entries
  // again.
  const GameSceneData* world = G::dc().gsd.get();
  if (!world) return;
  for (const auto& entry : world->mainUIShowMissionDatas) MainUI_MissionList.push_back(entry);
  for (const auto& entry : world->mainUIShowStarDatas) MainUI_StarLvList.push_back(entry);
}

// Unlocks what the current star level has reached and drops those entries, so each is handed out
// once. At level 3, "3:Shop" unlocks and "4:Shop" waits for a later call. A malformed entry stays
// in the list and is logged again on the next call.
void GameManager::StarLvUPUpdateUI() {
  const int level = StarLevel();
  // Entries are noted first and removed after the loop, since erasing from the vector while
  // iterating would invalidate the loop's iterators.
  std::vector<std::string> noted;
  for (const auto& entry : MainUI_StarLvList) {
    const auto parts = Split(entry, ':');
    const auto need = parts.size() >= 2 ? Number(parts[0]) : std::nullopt;
    if (!need) {
      engine::Log::Error("HUD star unlock entry '" + entry + "' is not \"level:element\"; it is skipped");
      continue;
    }
    if (static_cast<float>(level) >= *need) {
      Unlock(parts[1]);
      noted.push_back(entry);
    }
  }
  RemoveNoted(MainUI_StarLvList, noted);
}

// Two kinds of condition: MissionId asks whether that one mission's rewards were taken,
// MissionNumber whether enough missions are finished. With 5 finished, "MissionNumber:5:Shop"
// unlocks. An entry of another kind stays locked in the list without a log line.
void GameManager::MissionCompleteUpdateUI() {
  const int finished = Out().missionFinishCount ? Out().missionFinishCount() : 0;
  std::vector<std::string> noted;
  for (const auto& entry : MainUI_MissionList) {
    const auto parts = Split(entry, ':');
    const auto number = parts.size() >= 3 ? Number(parts[1]) : std::nullopt;
    if (!number) {
      engine::Log::Error("HUD mission unlock entry '" + entry + "' is not \"kind:number:element\"; it is skipped");
      continue;
    }
    bool unlock = false;
    if (parts[0] == "MissionId") {
      unlock = Out().isMissionGotRewards && Out().isMissionGotRewards(static_cast<int>(*number));
    } else if (parts[0] == "MissionNumber") {
      unlock = static_cast<float>(finished) >= *number;
    }
    if (!unlock) continue;
    noted.push_back(entry);
    Unlock(parts[2]);
  }
  RemoveNoted(MainUI_MissionList, noted);
}

// Unlocks the entries that need level 6 or less, whatever the real star level is. Malformed
// entries are passed over silently and remain.
void GameManager::GMStarLvUPUpdateUI() {
  std::vector<std::string> noted;
  for (const auto& entry : MainUI_StarLvList) {
    const auto parts = Split(entry, ':');
    const auto need = parts.size() >= 2 ? Number(parts[0]) : std::nullopt;
    if (need && *need <= 6) {
      Unlock(parts[1]);
      noted.push_back(entry);
    }
  }
  RemoveNoted(MainUI_StarLvList, noted);
}

// Looser than MissionCompleteUpdateUI: MissionId entries unlock without asking about rewards, and
// MissionNumber is compared with the current mission count instead of the finished count.
void GameManager::GMMissionCompleteUpdateUI() {
  const int current = Out().currentMissionCount ? Out().currentMissionCount() : 0;
  std::vector<std::string> noted;
  for (const auto& entry : MainUI_MissionList) {
    const auto parts = Split(entry, ':');
    const auto number = parts.size() >= 3 ? Number(parts[1]) : std::nullopt;
    if (!number) continue;
    if (parts[0] == "MissionId" || (parts[0] == "MissionNumber" && *number <= static_cast<float>(current))) {
      Unlock(parts[2]);
      noted.push_back(entry);
    }
  }
  RemoveNoted(MainUI_MissionList, noted);
}

// ---------------------------------------------------------------- view services

void GameManager::UpdateCamera(int tagId, CameraPosType cameraPosType, CallBack<> finishCallBack, float duration) {
  // frameTag fills these by reference. The follow branch does not test found, so the size of 20
  // serves there when nothing overwrites it.
  engine::Vec3 point{};
  float size = 20;
  const bool found = Out().frameTag && Out().frameTag(tagId, cameraPosType, point, size);
  auto* camera = engine::Runtime::Current().FindObjectOfType<CameraManager>();
  if (!camera) return;
  // A following tag tracks its target with an offset that depends on the camera size, instead of
  // moving to the stored point. Only the fixed-point move below takes finishCallBack.
  if (cameraPosType == CameraPosType::UIShow && Out().tagFollows && Out().tagFollows(tagId)) {
    const engine::Vec3 offset = Out().upgradePanelOffset ? Out().upgradePanelOffset(size) : engine::Vec3{};
    engine::Transform* follow = Out().tagFollowTarget ? Out().tagFollowTarget(tagId) : nullptr;
    camera->CameraFollow(follow, false);
    camera->offset = offset;
    camera->MoveSizeByTime(size, duration, false);
    return;
  }
  if (!found) return;
  // Lets go of any followed target before the move to a fixed point.
  camera->CameraFollow(nullptr, false);
  camera->MoveToLookatPointByTime(point, duration, std::move(finishCallBack));
  camera->MoveSizeByTime(size, duration, cameraPosType == CameraPosType::UIClose);
}

void GameManager::BaseSceneReplaceSprite(const std::vector<SceneIcon>& sceneIcons) {
  for (const auto& icon : sceneIcons) {
    // The list can hold icons for several worlds; those of other worlds and those without an
    // object are passed over.
    if (icon.worldId != WorldId || !icon.iconObj) continue;
    if (auto* image = icon.iconObj->GetComponent<engine::Image>()) image->sprite = icon.sprite;
  }
}

void GameManager::BaseSceneShowOrHideObj(const std::vector<engine::GameObject*>& objects) {
  // Objects are shown in world 1 and hidden in world 2; in other worlds they keep their state.
  if (WorldId != 1 && WorldId != 2) return;
  for (engine::GameObject* o : objects) {
    if (o) o->SetActive(WorldId == 1);
  }
}

void GameManager::UpradePanelShowOrHide(bool isShow) {
  if (Out().upgradePanelShowOrHide) Out().upgradePanelShowOrHide(isShow);
}

void GameManager::PlayShake() {
  // A player who has never touched the setting counts as 1, so the haptics play by default.
  if (PlayerPrefsDictionary::GetInt(G::HAPTICS, 1) == 1) platform::Haptics::Play(platform::HapticEffect::Selection);
}

}  // namespace driftholm
