#pragma once
// The ice-fishing game: its progress between casts (skill level and experience, the six
// upgrade levels, the tries of the day), entering and leaving the game, the fish in the water in
// 10 m bands, and one cast of the hook from the dive to the hand-over of the catch. It owns the
// game's scene: the manager's object holds the "Game" tree with the fishing camera, the hook and
// line, the fish templates and the water's dressing.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/Camera.h"
#include "engine/Routine.h"
#include "engine/SpriteRenderer.h"
#include "game/core/Currency.h"
#include "game/core/SingleInstance.h"
#include "game/minigame/fishing/FishingData.h"
#include "game/minigame/fishing/FishingResult.h"
#include "game/minigame/fishing/FishingTypes.h"

namespace driftholm::engine {
class Animator;
class Material;
class Sprite;
class SpriteAtlas;
}  // namespace driftholm::engine

namespace driftholm::MInigame_Fishing {

class Fish;
class FishingPanel;

// The hook's star trail: how densely it sparkles while it rises.
class FishingStarTrail : public engine::Component {
 public:
  float rateMin = 0, rateMax = 0;
};

// The effects of the hook: its star trail and the splash of a catch.
struct FishingGameFx {
  engine::Handle<engine::GameObject> hangerStar;
  engine::Handle<engine::GameObject> hangeFish;
  void HangerStarUp() { SetRate(2, 3); }
  void HangerStarMaxUp() { SetRate(3, 5); }
  void SetRate(float min, float max);
};

class FishingGameManager : public SingleInstance<FishingGameManager> {
 public:
  // ---- saved keys
  static constexpr const char* kIceFishLevelKey = "FishGame_iceFishLevel";
  static constexpr const char* kIceFishingExpKey = "FishGame_iceFishingExp";
  static constexpr const char* kDepthLevelKey = "FishGame_depthLevel";
  static constexpr const char* kFishCountLevelKey = "FishGame_fishCountLevel";
  static constexpr const char* kProtectLevelKey = "FishGame_protectLevel";
  static constexpr const char* kExpBonusLevelKey = "FishGame_expBonusLevel";
  static constexpr const char* kUpSpeedSlowLevelKey = "FishGame_upSpeedSlowLevel";
  static constexpr const char* kFishRareRatioLevelKey = "FishGame_fishRareRatioLevel";
  static constexpr const char* kFishCountKey = "IceFishing_Count";
  static constexpr const char* kStartCountKey = "FishGame_StartCount";
  static constexpr const char* kFirstGameKey = "log_first_minigame";
  // The panel's daily keys, which the day change resets.
  static constexpr const char* kDiamondRewardKey = "Diamond_Reward_FishingCount";
  static constexpr const char* kAdRewardKey = "Ad_Reward_FishingCount";
  static constexpr const char* kAdExpKey = "Ad_RewardExpCount";
  static constexpr const char* kDailyFirstShowKey = "FishingGame_DailyFistShow";
  static constexpr const char* kFirstCatchKey = "FishingGame_fishHangUp_id_";  // + species id
  static constexpr const char* kAtlasKey = "Assets/zDriftholm/UISprites/SpriteAtlas/FishingGameFish.spriteatlas";
  static constexpr const char* kScenePath = "Prefabs/Fishing/FishingGame";
  // The layer the game's scene is on; only the fishing camera draws it.
  static constexpr int kFishingLayer = 24;

  // The configuration, for the whole process (the handbook reads it too).
  inline static FishingData fishingData;

  // ---- progress
  int iceFishLevel = 1;
  int iceFishingExp = 0;
  int depthLevel = 1, fishCountLevel = 1, protectLevel = 1, expBonusLevel = 1, upSpeedSlowLevel = 1,
      fishRareRatioLevel = 1;
  int iceFishingCount = 5;
  float maxDepth = 500;
  int maxFishCount = 1;
  float protectDepth = 0;
  float expBonus = 0;
  float upSpeedSlow = 0;
  float fishRareRatio = 0;
  float downSpeed = 1, upSpeed = 1;
  int depthLenght = 0;
  bool init = false;
  bool initFish = false;

  // ---- a cast
  GameState gameState = GameState::None;
  float curSpeed = 0;
  float protectSpeed = 1;
  float upMaxFishSpeed = 0;
  float leftRightSpeed = 2;
  float smoothTime = 0.1f;
  engine::Vec3 hangerStartPos{};
  engine::Vec3 hangerPos{};
  float hangePosY = 0;
  engine::Vec3 currentVelocity{};
  int curDepth = 0;
  int dropMaxDepth = 0;
  int fishCount = 0;
  std::vector<engine::Handle<Fish>> hungUpFish;
  bool gameStart = false;
  bool fishFly = false;
  engine::Vec2 leftRightBorder{-4.5f, 4.5f};
  float widthHeightRatio = 0, widthRatio = 1;
  float cameraHeightOffset = 0, cameraStartHeightOffset = 0, cameraHeight = 0;
  engine::Vec2 mouseDownPos{}, mouseLastPos{};
  bool pressed = false;

  // ---- the scene
  engine::Handle<engine::GameObject> game;
  engine::Handle<engine::Camera> fishingCamera;
  engine::Handle<engine::Transform> cord, hanger, hangerPoint, fishingLineEnd, heightCube;
  engine::Handle<engine::Animator> animator, animatorFollow;
  engine::Handle<engine::Transform> animationHanger, animationLineEnd;
  engine::Handle<engine::SpriteRenderer> protectSprite;
  engine::Handle<engine::GameObject> expPrefab;
  FishingGameFx fishingGameFx;
  std::vector<engine::Handle<engine::GameObject>> fishPrefabs;
  std::map<int, std::vector<engine::Handle<Fish>>> fishPosDict;
  std::vector<engine::Handle<Fish>> fishList;
  int startDepth = 10;
  std::vector<std::string> fishSpriteList;
  std::vector<std::string> stars{"fishing_star_1", "fishing_star_2", "fishing_star_3"};
  std::shared_ptr<engine::Material> glowFishMaterial;
  engine::Handle<engine::SpriteAtlas> fishSprite;
  engine::Handle<FishingPanel> fishingPanel;

  // ---- what this run did (the headless summary)
  inline static int castsThisRun = 0;
  inline static int fishCaughtThisRun = 0;

  void Awake() override;
  void Start() override;
  void Update() override;
  void LateUpdate() override;

  // ---- progress, tries and upgrades
  // Loads the configuration and the saved progress; once per manager.
  void Init() override;
  void InFishingGame();
  void ReturnMain();
  void AddFishCount();
  void UseFishCount();
  void GMAddFishCount(int count);
  void DailyRefresh();
  void AddSkillLevelExp(int value);
  bool IceFishSkillLevelUpgrade();
  Currency GetNeedSkillLevelExp() const;
  float GetSkillLevelExpRatio() const;
  const FishingUpgradeData* GetFishingUpgradeData(FishingUpgradeType type) const;
  int Level(FishingUpgradeType type) const;
  bool CanUpgradeFromLimit(FishingUpgradeType type) const;
  bool CanUpgradeFromExp(FishingUpgradeType type) const;
  bool UpgradeCost(FishingUpgradeType type);
  bool UpgradeMaxLevel(FishingUpgradeType type) const;
  // Raises a kind by one level without payment.
  void Upgrade(FishingUpgradeType type);
  void DepthUpgrade() { Upgrade(FishingUpgradeType::depth); }
  void FishCountUpgrade() { Upgrade(FishingUpgradeType::fishCount); }
  void ProtectUpgrade() { Upgrade(FishingUpgradeType::protectDepth); }
  void ExpBonusUpgrade() { Upgrade(FishingUpgradeType::expBonus); }
  void UpSpeedSlowUpgrade() { Upgrade(FishingUpgradeType::upSpeedSlow); }
  void FishRareRatioUpgrade() { Upgrade(FishingUpgradeType::fishRareRatio); }

  // ---- pictures
  // The atlas sprite of that name; null while the atlas has not loaded.
  engine::Sprite* GetFishSprite(const std::string& name) const;
  // The template sprite of a species id (clamped), as a sprite key.
  std::string GetFishSprite(int id) const;
  std::string GetStarSprite(int starCount) const;

  // ---- the fish in the water
  void InitFish();
  void CreateFish();
  void UpdateWeight();
  void FishRareRatioChangeFish();
  // The one-time set-up once the atlas is there (the routine's body; tests call it directly).
  void SetUpFish();
  // Where the catch display throws fish i of n, for a spread of s across: its offset from the
  // hole and its height.
  struct CatchPlace {
    float offset, height;
  };
  static CatchPlace CatchDisplayPlace(int i, int n, float spread);
  float CatchSpread(int n) const;
  // Draws a species for a fish from a row's cumulative weights: the first entry whose weight
  // is above the roll.
  static int DrawSpecies(const FishingDepthData& row, const RollInt& roll);

  // ---- a cast
  void GamePrepare();
  void GameStart();
  void ResetGame();
  void GameEnd();
  void ControlMove(engine::Vec2 position);
  void HangerProtectSlow();
  void HangerDown();
  void HangerUp();
  void HangerMaxFishUp();
  void HangerSlingFish(Fish& fish);
  void SpeedChange(float end, float time);
  void SetCameraHeightOffset(float end, float time);
  // One frame of a cast (the update's body, which reads the pointer first).
  void CastFrame(float dt);
  // The hooking step alone: the fish near the hook at `point`.
  void HookFish(engine::Vec3 point);
  // A result the player has not been paid yet (the saved one).
  const std::optional<FishingResult>& pendingResult() const { return pending_; }
  // The result has been paid: forget it.
  void ResultPaid();
  // Takes up the result the save holds, if any (at start-up: a result left unpaid).
  void LoadPendingResult() { pending_ = FishingResult::Load(); }
  // Whether the speed ramp still runs.
  bool SpeedRamping() const { return speedRamp_.active; }

  // The headless summary's section.
  nlohmann::json Summary() const;

 private:
  struct Ramp {
    bool active = false;
    float start = 0, end = 0, time = 0, remaining = 0;
    bool fresh = false;  // started this frame: its first step is done
  };
  void FindScene();
  void ReadSavedProgress();
  void ApplyLevel(FishingUpgradeType type);
  void UpdateCountRedDots();
  void StepRamps(float dt);
  static float StepRamp(Ramp& ramp, float dt);
  void StartShieldSparkle();
  void StopShieldSparkle();
  void StartShieldBlink();
  void StopShieldBlink();
  void StartCatchDisplay(std::vector<engine::Handle<Fish>> fish, float delay);
  void FollowAnimation();
  void PlaceAtStart(engine::Vec3 offset);
  // The timed sequences of a cast: the fisher's throw and reel with the hook following them, the
  // fish set-up once the atlas is in, the shield's sparkle and blink, the catch display.
  static engine::Routine FollowFor(engine::Handle<FishingGameManager> self, const char* state, float seconds);
  static engine::Routine ThrowRoutine(engine::Handle<FishingGameManager> self);
  static engine::Routine ReelRoutine(engine::Handle<FishingGameManager> self);
  static engine::Routine SetUpFishRoutine(engine::Handle<FishingGameManager> self);
  static engine::Routine SparkleRoutine(engine::Handle<engine::SpriteRenderer> shield);
  static engine::Routine BlinkRoutine(engine::Handle<engine::SpriteRenderer> shield);
  static engine::Routine CatchDisplay(engine::Handle<FishingGameManager> self, std::vector<engine::Handle<Fish>> fish,
                                      float delay);
  Fish* MakeFish(engine::Transform* parent, engine::Vec3 position, bool turned);
  void DressFish(Fish& fish, int species);

  bool fishReady_ = false;  // the templates are dressed and the bands may be made
  Ramp speedRamp_;
  std::vector<Ramp> cameraRamps_;
  Ramp xReturn_;
  engine::RoutineId sparkle_ = 0, blink_ = 0, castRoutine_ = 0;
  std::optional<FishingResult> pending_;
};

}  // namespace driftholm::MInigame_Fishing
