#pragma once
// The survivor: a CharacterBase with the identity the roster gives it, the routing fields the
// work-post router sets, hunger and stamina meters whose costs come from the router's meter
// table, a state bar and an emoji bubble on the world canvas, a carried load, an optional cart,
// and the survivor's work bonuses.
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/scene/SceneReaders.h"
#include "game/actors/CharacterBase.h"
#include "game/actors/CharacterCanvas.h"
#include "game/core/Currency.h"
#include "game/core/ResourcesType.h"

namespace driftholm {

class Character : public CharacterBase {
 public:
  static constexpr float kBarShowSeconds = 2;

  Character() = default;
  Character(const Character& o);
  void OnCloned(const engine::CloneMap& map) override;

  int id = 0;
  std::string cName;
  SurvivorType survivorType = SurvivorType::None;
  WorkType workType = WorkType::None;
  CharBehaviorType behaviorType = CharBehaviorType::None;
  int postId = 0;
  int buildId = 0;
  SurvivorQuality survivorQuality = SurvivorQuality::White;
  std::weak_ptr<CharStateBarView> characterStateBar;
  AStatIncrease hungerAStat{"Hunger", true};
  AStatIncrease staminaAStat{"Stamina", true};
  AStatIncrease staminaAddAStat{"MultStaminaValue", false};
  AStatIncrease satietyAddAStat{"MultSatietyValue", false};
  // Nothing fills or reads these four.
  AStatIncrease staminaReduceAStat{"StaminaReduce", false};
  AStatIncrease fishGainAStat{"FishGain", false};
  AStatIncrease woodGainAStat{"WoodGain", false};
  AStatIncrease hungerGainAStat{"HungerGain", false};
  AStatIncrease fishGainAStatTime{"MulCatchFishTime", false};
  AStatIncrease goodsGainAStat{"MulGoodValue", false};
  AStatIncrease cookGainAStatTime{"MulFoodAndCookTime", false};
  std::map<ResourcesType, Currency> takeResources;
  // Emoji requests waiting for the state bar to hide: the type, and the seconds of a timed one.
  std::vector<std::pair<EmojiType, float>> showEmojiAction;
  float maxHungerValue = 10;
  float maxStaminaValue = 10;
  bool IsKitchenWait = false;
  bool IsCooking = false;
  bool isNowDoing = false;
  bool isNowQueue = false;
  bool isEmoji = false;
  engine::Handle<engine::Transform> cartRotatePos;
  engine::Handle<engine::GameObject> cart;
  // Eat or Sleep while the survivor rests in the camp for want of a kitchen or a bed.
  CharBehaviorType restingFor = CharBehaviorType::None;
  // When the survivor last finished a job, a meal or a sleep (idling in the camp is none), and
  // its longest stretch without one: the dashboard's measure of standing idle.
  double idleSince = 0;
  double longestIdle = 0;

  void Start() override;
  void OnDestroy() override;
  void Init(engine::GameObject* newModel) override;
  void CharacterUpdate() override;
  void NavMoveFailed(engine::Vec3 target, std::function<void()> action) override;

  void SpendHungerAndStamina(StaminaSpendMeterType meter);
  void SpendHungerAndStamina(float hunger, float stamina);
  void SupplementHungerAndStamina(StaminaSpendMeterType meter);
  void SupplementHungerAndStamina(float hunger, float stamina);
  void AddHungerValue(float value);
  void AddStaminaValue(float value);
  void GetHungerAndStamina(StaminaSpendMeterType meter, float& hunger, float& stamina) const;
  bool IsAbnormalState() const { return hungerAStat.value <= 0 || staminaAStat.value <= 0; }
  CharBehaviorType GetAbnormalState() const;

  void ShowEmoji(EmojiType type);
  void ShowEmoji(EmojiType type, float seconds);
  void HideEmoji();
  bool IsEmoji() const { return isEmoji; }
  void ShowStateBar();
  void HideStateBar();

  void AddTakeResources(ResourcesType type, const Currency& amount);
  // A copy of the load; the load is emptied.
  std::map<ResourcesType, Currency> GetTaskResource();
  std::map<ResourcesType, Currency> GetCurResource() const { return takeResources; }

  float GetfishGainAStatTimeBounus() const { return fishGainAStatTime.value; }
  float GetGoodBounus() const { return goodsGainAStat.value; }
  float GetFoodAndCookTimeBounus() const { return cookGainAStatTime.value; }

  void SetCart(engine::GameObject* newCart, engine::Vec3 localPosition, engine::Vec3 localEulerAngles);
  void RemoveCart();
  void ReloadInitStatus();
  // Puts the character at once at the end of the walk it is given (waits for one if none yet).
  void DirectWork();
  // The game seconds the survivor has stood idle at most, the stretch running now included.
  double IdleSeconds() const;
  // Before the character manager lets a survivor go.
  void Destory() { HideEmoji(); }
  void FlatMaterial() {}
  void OldMaterial() {}

  // Scheduled hides of the state bar not yet run.
  int pendingBarHides() const { return pendingBarHides_; }

 private:
  void ShowEmojiNow(EmojiType type);
  void BarAnimation();
  void MarkDeed(StaminaSpendMeterType meter);
  int pendingBarHides_ = 0;
};

DH_SCENE_FIELDS(Character, cartRotatePos)

}  // namespace driftholm
