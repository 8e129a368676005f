#pragma once
// The game manager of a world scene: brings the world up in its fixed order over several frames,
// owns the one-second tick, delayed actions, the back key, reloading, and the resource API. The
// managers of the other subsystems are reached through the start-up phases (StartupPhases.h) and
// the outlets (GameOutlets.h) they bind.
#include <functional>
#include <list>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/Math.h"
#include "game/core/CallBack.h"
#include "game/core/CameraPosType.h"
#include "game/core/Currency.h"
#include "game/core/ResourcesType.h"
#include "game/core/SingleInstance.h"

namespace driftholm {

class MainUI;
struct LevelRelationAdsConfig;
class Warehouse;
class UserInput;

// An icon of the scene that looks different per world (the settings panel's).
struct SceneIcon {
  int worldId = 0;
  std::string sprite;
  engine::GameObject* iconObj = nullptr;  // holds an image
};

// A handler on a type's resource events; Detach takes it back.
struct ResSubscription {
  ResourcesType type = ResourcesType::None;
  engine::EventToken add = 0;
  engine::EventToken use = 0;
};

class GameManager : public SingleInstance<GameManager> {
 public:
  explicit GameManager(int world = 1) : WorldId(world) {}
  ~GameManager() override;

  // Start-up and loop.
  void Awake() override;
  void Start() override;
  void Update() override;
  void FixedUpdate() override;
  void OnDestroy() override;

  inline static CallBack<> perSecondUpdataAction;
  inline static CallBack<> InitFinishAction;
  inline static bool isInitComplete = false;

  int WorldId = 1;
  int worldId = 1;
  bool isUserInput = true;
  bool isInputEnd = true;
  UserInput* userInput = nullptr;
  engine::Vec2 mouseDownPos{}, mouseLastPos{}, mouseFromDownToNowPos{}, mouseUpPos{};
  int fixedUpdataCount = 48;
  int fexidScenedCount = 1;
  MainUI* mainUI = nullptr;
  CallBack<> IncomeCallback;

  // The touch reader's gestures: drags steer the camera, a short press taps the world.
  void ControlStart(engine::Vec2 pos);
  void ControlMove(engine::Vec2 pos);
  void ControlStationary(engine::Vec2 pos);
  void ControlEnd(engine::Vec2 pos);
  void OnClick(engine::Vec2 pos);
  void OnClick(float x, float y) { OnClick(engine::Vec2{x, y}); }
  // The layers and tags taps are routed by.
  static constexpr int kIgnoreTapsLayer = 2;
  static constexpr int kFlotsamLayer = 14;
  static constexpr int kBreedingPoolLayer = 16;
  static constexpr int kBuildingsLayer = 10;
  static constexpr float kTapRayLength = 500;

  // ---- the HUD's unlock lists and view services
  std::vector<std::string> MainUI_MissionList;
  std::vector<std::string> MainUI_StarLvList;
  // The resource bar is up (the shop reads it to choose its own rows).
  bool isShowRes = false;

  void MainUIDataInit();
  void MissionCompleteUpdateUI();
  void StarLvUPUpdateUI();
  void GMMissionCompleteUpdateUI();
  void GMStarLvUPUpdateUI();
  void UpdateCamera(int tagId, CameraPosType cameraPosType, CallBack<> finishCallBack = {}, float duration = 0.6f);
  void BaseSceneReplaceSprite(const std::vector<SceneIcon>& sceneIcons);
  void BaseSceneShowOrHideObj(const std::vector<engine::GameObject*>& objects);
  void UpradePanelShowOrHide(bool isShow);
  void PlayShake();

  void DelayAction(float time, std::function<void()> action);
  void ReloadLevel();
  void ClearUpGameData();
  bool IsFirstInitGame();
  void FirstInitGame();

  // Resource API.
  void AddResource(ResourcesType item, const Currency& currency, const std::string& channel, bool isScene = false,
                   bool isGmManager = false, int wardhouseIndex = -1);
  bool UseResource(ResourcesType item, const Currency& currency, const std::string& channel);
  bool LockResource(ResourcesType item, const Currency& currency);
  bool UnlockResource(ResourcesType item, const Currency& currency, bool IsUse = false, const std::string& channel = "");

  ResSubscription AttachAddResCallback(ResourcesType type, std::function<void()> handler, const engine::Object* owner = nullptr);
  ResSubscription AttachUseResCallback(ResourcesType type, std::function<void()> handler, const engine::Object* owner = nullptr);
  ResSubscription AttachResCallback(ResourcesType type, std::function<void()> handler, const engine::Object* owner = nullptr);
  ResSubscription AttachAddResCallback_CountEvent(ResourcesType type, std::function<void(float)> handler,
                                                  const engine::Object* owner = nullptr);
  ResSubscription AttachUseResCallback_CountEvent(ResourcesType type, std::function<void(float)> handler,
                                                  const engine::Object* owner = nullptr);
  ResSubscription AttachResCallback_CountEvent(ResourcesType type, std::function<void(float)> handler,
                                               const engine::Object* owner = nullptr);
  void DetachAddResCallback(const ResSubscription& s);
  void DetachUseResCallback(const ResSubscription& s);
  void DetachResCallback(const ResSubscription& s);
  void DetachAddResCallback_CountEvent(const ResSubscription& s);
  void DetachUseResCallback_IntEvent(const ResSubscription& s);
  void DetachResCallback_CountEvent(const ResSubscription& s);
  void UpdateAddResCallback(ResourcesType type);
  void UpdateUseResCallback(ResourcesType type);
  void UpdateAddResCallback_CountEvent(ResourcesType type, float count);
  void UpdateUseResCallback_CountEvent(ResourcesType type, float count);
  void UpdateResourceUI(ResourcesType item);
  Warehouse* GetWarehouse();

  std::map<ResourcesType, CallBack<>> dicAddRes;
  std::map<ResourcesType, CallBack<>> dicUseRes;
  std::map<ResourcesType, CallBack<float>> dicAddRes_intEvent;
  std::map<ResourcesType, CallBack<float>> dicUseRes_intEvent;
  std::list<std::pair<ResourcesType, Currency>> LockResList;

  // Rewards, incomes and the rewarded-ad gate.
  // How the last ad reward was earned: "Noads", "UseTicket" or "ShowAds".
  std::string playAdMode = "ShowAds";
  // Rewarded ads started by watching in this run of the program.
  inline static int curPlayAdCount = 0;
  // The last income calculations spelled out, while the debug panel shows them.
  std::string gmWoodIncomeText, gmFoodIncomeText;

  // Pays `currency` of `rewardType` with its flight of `rewardValue` icons and its burst; chests
  // open instead, time and food machines pay their wood and food.
  void GetReward(ResourcesType rewardType, int rewardValue, const std::string& channel, const Currency& currency);
  // Wood for a flotsam pick-up, shown as a rising amount at `pos`.
  void BuildAddMoney(const Currency& currency, engine::Vec3 pos, const std::string& channel);
  // Wood and food per minute of the current world.
  Currency GetWoodIncome();
  Currency GetFoodIncome();
  // 1, 2 with the double-income ad or the income manager, 4 with both.
  int GetIncomeMarkup() const;
  // The ad reward row of the scene level, and the wood and food amounts of a scene resource ad.
  const LevelRelationAdsConfig* GetStarLevelConfig() const;
  Currency AdsMoneyResult();
  Currency AdsFoodResult();
  // The one gate of every rewarded ad: the no-ads product, then a ticket, then a loaded ad, else a
  // toast. `action` runs once, when the reward is earned. While an ad's reward is on its way a
  // second request is refused with the no-ads toast rather than replacing the first.
  void PlayAd(const std::string& placement, std::function<void()> action);
  int GetSceneLevel() const;
  std::string WorldLog() const { return "World_" + std::to_string(WorldId); }

  // Where the start-up has got to.
  enum class StartupState { Created, Started, FeaturesReady, InitComplete, ClockRunning, LoadingFinished };
  StartupState startupState() const { return state_; }

 private:
  void LoadGameData();
  // UseResource, with or without taking the amount out of the warehouse rooms.
  bool Spend(ResourcesType item, const Currency& currency, const std::string& channel, bool fromWarehouse);
  friend engine::Routine StartupSequence(GameManager* gm);

  StartupState state_ = StartupState::Created;
};

}  // namespace driftholm
