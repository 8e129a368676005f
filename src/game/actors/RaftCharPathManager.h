#pragma once
// The work-post router: where every survivor goes next, to a work post, to eat, to sleep or to
// the camp. It keeps the table of posts with their capacities and holders, the survivors idling
// in the camp and the meter costs per activity; once a second it sends one camp survivor to a
// post with room; at start-up it places the world's saved survivors. It never walks anyone
// itself: it hands a survivor to a building through the building's Into.
//
// Mended against the survivor being lost: a survivor asked to work while hungry or tired goes to
// eat or sleep instead of holding no post; a building that refuses a survivor (a kitchen or bed
// still locked, a post gone) sends it back to the camp to wait; the kitchen is chosen for a cook
// only when it can take one; a survivor whose walk cannot be planned is brought back to the camp.
// And so that the colony never stalls: a post is open only while it has work (material porters
// while a pile holds what its rooms can take, cooks while someone waits to eat, fishers and fish
// porters while a kitchen has room in its fridge); a hungry or tired survivor that no kitchen or
// bed can take rests in the camp until it is fit; partners trade posts while nobody able to work
// waits in the camp.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Event.h"
#include "engine/GameObject.h"
#include "game/actors/ActorTypes.h"
#include "game/core/Ids.h"
#include "game/core/CallBack.h"
#include "game/core/GameSceneDataRows.h"
#include "game/core/SingleInstance.h"

namespace driftholm {

class BuildSceneBase;
class Character;

struct UnitPostData {
  int buildId = 0;
  int unitId = 0;
  CharBehaviorType charBehaviorType = CharBehaviorType::Work;
  WorkType workType = WorkType::None;
  int postCount = 0;
  int postPeopleCount = 0;
  std::vector<int> charId;
  bool Full() const { return postPeopleCount >= postCount; }
  bool Holds(int id) const;
};

class RaftCharPathManager : public SingleInstance<RaftCharPathManager> {
 public:
  static constexpr int kCampPlace = IdBuildUnit::Camp;
  static constexpr int kSleepPlace = IdBuildUnit::Bedroom;
  static constexpr int kEatPlace = IdPost::Eat;
  // The posts in the order the once-a-second routing scans them.
  static constexpr int kPostOrder[6] = {IdPost::Fishing, IdPost::FishPorter, IdPost::Wood,
                                       IdPost::MaterialPorter, IdPost::Chef, IdPost::Explore};
  // The order a worker's candidates are weighed in.
  static constexpr int kPriority[5] = {IdPost::Chef, IdPost::Fishing, IdPost::Wood, IdPost::FishPorter,
                                      IdPost::MaterialPorter};

  std::vector<std::pair<int, UnitPostData>> unitPostDataDict;
  std::vector<engine::Handle<Character>> campCharacter;
  std::map<StaminaSpendMeterType, SurvivorWorkSpendData> staminaSpendMeter;
  bool init = false;
  bool IsInitPostChar = false;
  // Raised whenever a survivor changes building, work or behaviour.
  inline static CallBack<Character*> StatusRefreshAction;

  RaftCharPathManager();
  void Start() override;
  void OnDestroy() override;

  void Init() override;
  void SecondTime();
  bool PostCanWork(int postId);
  void CampGotoWork(int postId);
  void UnlockPost(int buildId, int unitId, int count);
  void GoOnPost(Character* character, int postId);
  void LeavePost(Character* character, int postId);
  void Goto(Character* character, CharBehaviorType charBehaviorType, int buildId);
  bool IsNeedLeave(Character* character, int postId);
  bool IsNeedChangePost(Character* character, int postId, UnitPostData*& target);
  void CharacterLeavePost(Character* character, int postId);
  void CampOut(Character* character);
  void StopWork(Character* character);
  void DiscardSurvivor(Character* character);
  void ChefGotoEat(Character* character);
  void GotoSea(const std::vector<Character*>& characters);
  float GetPostHungerValue(StaminaSpendMeterType meter) const;
  float GetPostStaminaValue(StaminaSpendMeterType meter) const;
  void FarmedFish(int needCount);
  void GuidanceGotoCamp(Character* character);
  void GuidanceGoto(Character* character);
  Character* GuidanceStopWorkAndGotoReset();
  void InitPostChar(std::vector<Character*> characters);
  // Fills the meter table from the world configuration.
  void LoadMeters(const std::vector<SurvivorWorkSpendData>& work, const std::vector<SurvivorWorkSpendData>& idle);

  static SurvivorType GetSurvivorTypeFromPost(int postId);
  static bool IsWorkPost(int postId);
  UnitPostData* Post(int postId);
  const UnitPostData* Post(int postId) const;
  bool InCamp(const Character* character) const;
  // Someone waits in the camp who could go to work now.
  bool AnyAbleInCamp();

  // The sound fallback of a survivor no building can take: it waits in the camp.
  void SendToCamp(Character* character);
  // A hungry or tired survivor that no kitchen or bed can take rests in the camp instead (`need`
  // is Eat or Sleep): it gets its strength back there and works no more until it has.
  void RestInCamp(Character* character, CharBehaviorType need);
  // The kitchen (Eat) or the bedroom (Sleep) is there to take a survivor in that need.
  bool CanServe(CharBehaviorType need);
  // A survivor's walk could not be planned; true when the router takes it back to the camp
  // (next frame), false when the caller should put it down where it was going.
  bool WalkFailed(Character* character);
  // A survivor whose behaviour names a place that holds it in no list, queue or seat.
  bool IsStranded(const Character* character) const;
  // The survivors' part of the headless summary.
  nlohmann::json Summary() const;

 private:
  BuildSceneBase* Building(int buildId) const;
  bool Into(int buildId, Character* character, CharBehaviorType behaviour, WorkType work);
  bool IsCandidate(int postId);
  engine::EventToken tick_ = 0;
  mutable std::map<StaminaSpendMeterType, bool> missingMeterLogged_;
};

}  // namespace driftholm
