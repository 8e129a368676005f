/*
 * Keeps the player's fishing progress (skill level, experience, tries and six upgrade levels) and
 * turns it into the limits a cast is played with. Awake binds the scene, Init loads the data table
 * and then the saved levels, and Start measures the start positions and subscribes to the day
 * change. Table lookups depend on that order, since the values are read by level. Later changes
 * update the member and write the saved preference in the same call, then refresh whatever depends
 * on them. Entering and leaving only switch the view, so a running cast keeps its state.
 */
#include "game/minigame/fishing/FishingGameManager.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/AssetsTypes.h"
#include "engine/Log.h"
#include "engine/Render.h"
#include "engine/StaticState.h"
#include "engine/anim/Animator.h"
#include "engine/scene/SceneLoader.h"
#include "game/core/AudioManager.h"
#include "game/core/CameraManager.h"
#include "game/core/DataManager.h"
#include "game/core/G.h"
#include "game/core/GameManager.h"
#include "game/core/GameTimeManager.h"
#include "game/core/PlayerPrefsDictionary.h"
#include "game/core/ResourceMgr.h"
#include "game/core/Varn.h"
#include "game/minigame/fishing/Fish.h"
#include "game/minigame/fishing/FishingPanel.h"
#include "game/minigame/fishing/FishingSeams.h"
#include "game/ui/MainUI.h"
#include "game/ui/RedDot.h"
#include "game/ui/UIManager.h"

namespace driftholm::MInigame_Fishing {

namespace {
// These values are static and would otherwise carry over to the next manager. The constant itself
// is not read; registering the reset is its whole purpose.
[[maybe_unused]] const bool kFishingGameManagerReset = engine::StaticState::Register("FishingGameManager", [] {
  FishingGameManager::fishingData = FishingData{};
  FishingGameManager::castsThisRun = 0;
  FishingGameManager::fishCaughtThisRun = 0;
  Fish::leftRightBorder = {-4.5f, 4.5f};
});

// Both ReadSavedProgress and Upgrade take the key from here, so a level is read back from where it
// was written.
const char* LevelKey(FishingUpgradeType type) {
  switch (type) {
    case FishingUpgradeType::depth: return FishingGameManager::kDepthLevelKey;
    case FishingUpgradeType::fishCount: return FishingGameManager::kFishCountLevelKey;
    case FishingUpgradeType::protectDepth: return FishingGameManager::kProtectLevelKey;
    case FishingUpgradeType::expBonus: return FishingGameManager::kExpBonusLevelKey;
    case FishingUpgradeType::upSpeedSlow: return FishingGameManager::kUpSpeedSlowLevelKey;
    case FishingUpgradeType::fishRareRatio: return FishingGameManager::kFishRareRatioLevelKey;
  }
  return "";
}

// Null when there is no runtime or no manager in it, so callers have to test the result.
GameManager* Gm() {
  engine::Runtime* rt = engine::Runtime::TryCurrent();
  return rt ? rt->FindObjectOfType<GameManager>() : nullptr;
}

// A missing root or path gives an empty handle instead of an error. Transform and GameObject have
// their own branches because they are taken directly, not looked up as components.
template <class T>
engine::Handle<T> Find(engine::Transform* root, std::string_view path) {
  engine::Transform* t = root ? root->Find(path) : nullptr;
  if (!t) return {};
  if constexpr (std::is_same_v<T, engine::Transform>) {
    return engine::Handle<T>(t);
  } else if constexpr (std::is_same_v<T, engine::GameObject>) {
    return engine::Handle<T>(t->gameObject());
  } else {
    return engine::Handle<T>(t->gameObject()->GetComponent<T>());
  }
}
}  // namespace

void FishingGameFx::SetRate(float min, float max) {
  engine::GameObject* star = hangerStar.get();
  // Without a star or its trail the rates are simply not set.
  if (!star) return;
  if (auto* trail = star->GetComponent<FishingStarTrail>()) {
    trail->rateMin = min;
    trail->rateMax = max;
  }
}

// ---------------------------------------------------------------- start-up

void FishingGameManager::Awake() {
  FindScene();
  glowFishMaterial = std::make_shared<engine::Material>();
  glowFishMaterial->shader = "FishGlow";
  glowFishMaterial->SetName("glowFishMaterial");
}

void FishingGameManager::FindScene() {
  engine::Transform* root = transform();
  // The prefab is loaded only if no child named Game exists yet, so a scene that is already in
  // place is used as it is.
  if (!root->Find("Game")) {
    if (!engine::SceneLoader::LoadPrefab(kScenePath, root)) {
      engine::Log::Error("the fishing game's scene (" + std::string(kScenePath) + ") could not be built; the game cannot be played");
    }
  }
  game = Find<engine::GameObject>(root, "Game");
  engine::GameObject* g = game.get();
  // After a failed load the remaining handles stay empty, and the code that uses them has to test
  // them.
  if (!g) return;
  // Goes together with the culling mask set below: the fishing camera draws this layer alone, so
  // an object left on another layer would not appear in it.
  Varn::SetLayerRecursively(g, kFishingLayer);
  fishingCamera = Find<engine::Camera>(root, "Game/CameraRig/FishingCamera");
  heightCube = Find<engine::Transform>(root, "Game/CameraRig/FishingCamera/HeightCube");
  cord = Find<engine::Transform>(root, "Game/Cord");
  hangerPoint = Find<engine::Transform>(root, "Game/Cord/HangerPoint");
  hanger = Find<engine::Transform>(root, "Game/Hanger");
  protectSprite = Find<engine::SpriteRenderer>(root, "Game/Hanger/Protect");
  fishingLineEnd = Find<engine::Transform>(root, "Game/FishingLineEnd");
  animator = Find<engine::Animator>(root, "Game/Fisher");
  animatorFollow = Find<engine::Animator>(root, "Game/Fisher/Rod");
  animationHanger = Find<engine::Transform>(root, "Game/Fisher/AnimationHanger");
  animationLineEnd = Find<engine::Transform>(root, "Game/Fisher/AnimationLineEnd");
  fishingGameFx.hangerStar = Find<engine::GameObject>(root, "Game/Hanger/Star");
  fishingGameFx.hangeFish = Find<engine::GameObject>(root, "Game/Fx/HangeFish");
  expPrefab = Find<engine::GameObject>(root, "Game/Fx/ExpLabel");
  // Emptied first so that a second call does not list the templates twice. The list follows the
  // order of the children in the scene.
  fishPrefabs.clear();
  if (engine::Transform* templates = root->Find("Game/FishTemplates")) {
    for (engine::Transform* t : templates->children()) fishPrefabs.emplace_back(t->gameObject());
  }
  if (fishingCamera) fishingCamera->cullingMask = engine::Camera::LayerBit(kFishingLayer);
  // Switched off last; InFishingGame turns it on when the player enters.
  g->SetActive(false);
}

void FishingGameManager::Init() {
  // Start calls this too, so an earlier call from elsewhere is not repeated and does not load the
  // table again.
  if (init) return;
  init = true;
  fishingData = DataManager::GetInstance().ReadObject<FishingData>(FishingData::kPath);
  // The table has to be prepared before ReadSavedProgress below looks up rows in it.
  fishingData.Init();
  const FishingBase& base = fishingData.fishingBase;
  depthLenght = std::max(0, base.depthLenght);
  downSpeed = static_cast<float>(base.gameDownSpeed);
  upSpeed = static_cast<float>(base.gameUpSpeed);
  ReadSavedProgress();
  RedDotMgr* dots = RedDotMgr::Instance();
  if (!dots) return;
  engine::Handle<FishingGameManager> self(this);
  for (RedDotTag tag : {RedDotTag::FishingGame_FishCount, RedDotTag::FishingGame_FishCount2}) {
    // The callback holds a handle, so once the manager is gone the dot answers false instead of
    // reading a dead object.
    dots->AddRedDotCallBack(tag, [self] { return self && self->iceFishingCount > 0; });
  }
}

// Levels start at 1 when nothing is saved. They are read first because the values below are looked
// up by level; the values themselves are not saved, so a changed table takes effect on the next
// start.
void FishingGameManager::ReadSavedProgress() {
  iceFishLevel = PlayerPrefsDictionary::GetInt(kIceFishLevelKey, 1);
  iceFishingExp = PlayerPrefsDictionary::GetInt(kIceFishingExpKey, 0);
  for (FishingUpgradeType t : kUpgradeTypes) {
    const int level = PlayerPrefsDictionary::GetInt(LevelKey(t), 1);
    switch (t) {
      case FishingUpgradeType::depth: depthLevel = level; break;
      case FishingUpgradeType::fishCount: fishCountLevel = level; break;
      case FishingUpgradeType::protectDepth: protectLevel = level; break;
      case FishingUpgradeType::expBonus: expBonusLevel = level; break;
      case FishingUpgradeType::upSpeedSlow: upSpeedSlowLevel = level; break;
      case FishingUpgradeType::fishRareRatio: fishRareRatioLevel = level; break;
    }
  }
  maxDepth = static_cast<float>(fishingData.GetDepthValue(depthLevel).value);
  maxFishCount = fishingData.GetFishCountValue(fishCountLevel).value;
  protectDepth = static_cast<float>(fishingData.GetProtectDepthValue(protectLevel).value);
  // What was bought stays bought: the three bonuses come back with their saved levels.
  auto restored = [this](FishingUpgradeType type) {
    // An empty table means no bonus, and the row lookup is skipped.
    return fishingData.Table(type).empty() ? 0.0f : static_cast<float>(fishingData.GetUpgradeValue(type, Level(type)).value);
  };
  expBonus = restored(FishingUpgradeType::expBonus);
  upSpeedSlow = restored(FishingUpgradeType::upSpeedSlow);
  fishRareRatio = restored(FishingUpgradeType::fishRareRatio);
}

void FishingGameManager::Start() {
  if (!init) Init();
  gameState = GameState::None;
  if (engine::Transform* end = fishingLineEnd.get()) {
    hangerStartPos = end->position();
    // The start position is flattened to depth zero, whatever depth the line's end has in the
    // scene.
    hangerStartPos.z = 0;
  }
  hangerPos = hangerStartPos;
  hangePosY = hangerStartPos.y;
  PlaceAtStart({});
  if (engine::Camera* cam = fishingCamera.get()) {
    // Measured once the hook has been put at its start, as camera height minus hook height: a
    // camera at 3 over a point at 1 gives 2. If the hook point is missing, the start position
    // stands in for it.
    const float pointY = hangerPoint ? hangerPoint->position().y : hangerStartPos.y;
    cameraHeightOffset = cameraStartHeightOffset = cam->transform()->position().y - pointY;
  }
  if (ResourceMgr* loader = ResourceMgr::Instance()) {
    engine::Handle<FishingGameManager> self(this);
    CallBack<engine::SpriteAtlas*> loaded;
    // The atlas arrives later, possibly after this manager is gone, so the handle is tested. Until
    // then GetFishSprite by name returns null.
    loaded.Add(
        [self](engine::SpriteAtlas* atlas) {
          if (self && atlas) self->fishSprite = engine::Handle<engine::SpriteAtlas>(atlas);
        },
        this);
    loader->LoadAssetsAsync<engine::SpriteAtlas>(kAtlasKey, loaded);
  }
  // The day change ends with this manager: a reloaded world's manager subscribes its own.
  GameTimeManager::DailyRefreshAction.Add([this] { DailyRefresh(); }, this);
  // The daily number applies only when nothing has been saved; a saved zero stays zero.
  iceFishingCount = PlayerPrefsDictionary::GetInt(kFishCountKey, fishingData.fishingBase.dailyFishingCount);
  // The developer's own device (a local setting, never shipped) plays without running out.
  if (iceFishingCount == 0 && Varn::IsMyDevice()) iceFishingCount = 100;
  LoadPendingResult();
}

// ---------------------------------------------------------------- tries

void FishingGameManager::UpdateCountRedDots() {
  // The callbacks registered in Init read iceFishingCount, so the count has to be changed before
  // this is called.
  if (RedDotMgr* dots = RedDotMgr::Instance()) {
    dots->UpdateRedDot(RedDotTag::FishingGame_FishCount);
    dots->UpdateRedDot(RedDotTag::FishingGame_FishCount2);
  }
}

void FishingGameManager::AddFishCount() { GMAddFishCount(fishingData.fishingBase.oneAdRewardFishingCount); }

void FishingGameManager::UseFishCount() {
  // The count stops at zero and the caller is not told, so whether a try is left has to be checked
  // beforehand.
  iceFishingCount = std::max(0, iceFishingCount - 1);
  PlayerPrefsDictionary::SetInt(kFishCountKey, iceFishingCount);
  UpdateCountRedDots();
}

void FishingGameManager::GMAddFishCount(int count) {
  iceFishingCount += count;
  PlayerPrefsDictionary::SetInt(kFishCountKey, iceFishingCount);
  UpdateCountRedDots();
}

void FishingGameManager::DailyRefresh() {
  const FishingBase& base = fishingData.fishingBase;
  // Starts from the saved count, not the one in memory. With 5 daily tries and 3 ads worth 2 each,
  // a saved 2 becomes 5, or 8 with no-ads; a saved 9 stays 9, or becomes 15.
  const int saved = PlayerPrefsDictionary::GetInt(kFishCountKey, base.dailyFishingCount);
  int count = saved;
  if (seams::IsNoAds()) count += base.dailyAdFishingCount * base.oneAdRewardFishingCount;
  // The day change never takes tries away; what it gives, the no-ads bonus included, is saved.
  if (count < base.dailyFishingCount) count = base.dailyFishingCount;
  iceFishingCount = count;
  // A missing key is written even when the count is unchanged, so the default becomes a saved
  // number.
  if (count != saved || !PlayerPrefsDictionary::HasKey(kFishCountKey)) PlayerPrefsDictionary::SetInt(kFishCountKey, count);
  // The daily counters are written before the open panel is told to load them at the end. The ad
  // experience goes back to its table value, the others to zero.
  PlayerPrefsDictionary::SetInt(kDiamondRewardKey, 0);
  PlayerPrefsDictionary::SetInt(kAdRewardKey, 0);
  PlayerPrefsDictionary::SetInt(kAdExpKey, base.oneAdRewardExpCount);
  PlayerPrefsDictionary::SetInt(kDailyFirstShowKey, 0);
  PlayerPrefsDictionary::SetInt(kStartCountKey, 0);
  UpdateCountRedDots();
  // A panel that stays open over the day change takes the new day's counters at once.
  if (FishingPanel* panel = fishingPanel.get()) panel->LoadDailyCounters();
}

// ---------------------------------------------------------------- skill

void FishingGameManager::AddSkillLevelExp(int value) {
  // Only collects experience; the level rises in IceFishSkillLevelUpgrade.
  iceFishingExp += value;
  PlayerPrefsDictionary::SetInt(kIceFishingExpKey, iceFishingExp);
}

bool FishingGameManager::IceFishSkillLevelUpgrade() {
  // The need is taken for the old level, before the level goes up, and that amount is paid. With
  // 250 experience and a need of 100, one call adds a level and leaves 150. Each call gives at
  // most one level, so a caller that wants them all repeats it until it returns false.
  const Currency need = fishingData.GetSkillLevelExp(iceFishLevel);
  if (Currency(iceFishingExp) < need) return false;
  iceFishLevel += 1;
  iceFishingExp -= need.GetValueInt();
  PlayerPrefsDictionary::SetInt(kIceFishLevelKey, iceFishLevel);
  PlayerPrefsDictionary::SetInt(kIceFishingExpKey, iceFishingExp);
  seams::FishingGameLv(iceFishLevel, GameTimeManager::Instance() ? GameTimeManager::Instance()->GetActualDay() : 1);
  return true;
}

Currency FishingGameManager::GetNeedSkillLevelExp() const { return fishingData.GetSkillLevelExp(iceFishLevel); }

float FishingGameManager::GetSkillLevelExpRatio() const {
  const float need = GetNeedSkillLevelExp().GetValueFloat();
  // A need of zero gives 0 instead of a division by zero. The ratio can pass 1 while enough
  // experience is waiting for a level-up.
  return need > 0 ? static_cast<float>(iceFishingExp) / need : 0.0f;
}

// ---------------------------------------------------------------- upgrades

int FishingGameManager::Level(FishingUpgradeType type) const {
  switch (type) {
    case FishingUpgradeType::depth: return depthLevel;
    case FishingUpgradeType::fishCount: return fishCountLevel;
    case FishingUpgradeType::protectDepth: return protectLevel;
    case FishingUpgradeType::expBonus: return expBonusLevel;
    case FishingUpgradeType::upSpeedSlow: return upSpeedSlowLevel;
    case FishingUpgradeType::fishRareRatio: return fishRareRatioLevel;
  }
  return 0;
}

const FishingUpgradeData* FishingGameManager::GetFishingUpgradeData(FishingUpgradeType type) const {
  if (ToName(type).empty() || fishingData.Table(type).empty()) return nullptr;
  // Points into the shared table at the row of the current level, so it must not be kept across a
  // reload of the table. That row holds the cost and the limits for leaving this level.
  return &fishingData.GetUpgradeValue(type, Level(type));
}

bool FishingGameManager::CanUpgradeFromLimit(FishingUpgradeType type) const {
  const FishingUpgradeData* row = GetFishingUpgradeData(type);
  if (!row) return false;
  if (iceFishLevel < row->limitSkillLevel) return false;
  // Levels count from 1, so the number of rows is also the highest level: with 10 rows, level 10
  // cannot be raised.
  if (Level(type) >= static_cast<int>(fishingData.Table(type).size())) return false;
  for (FishingUpgradeType k : kUpgradeTypes) {
    // The row may name another upgrade that has to come first: with limit type depth and limit
    // level 3, a depth level of 2 refuses. A limit type that matches no upgrade name sets no
    // condition.
    if (row->limitType == ToName(k) && Level(k) < row->limitLevel) return false;
  }
  return true;
}

bool FishingGameManager::CanUpgradeFromExp(FishingUpgradeType type) const {
  const FishingUpgradeData* row = GetFishingUpgradeData(type);
  // Compares the balance only; the limits are answered separately by CanUpgradeFromLimit.
  return row && G::dc().HasEnoughItems(ToName(ResourcesType::FishingExp), row->costCur);
}

// Pays first and upgrades second, so a refused payment leaves the level unchanged. The skill and
// level limits are not tested here, so the caller has to ask CanUpgradeFromLimit beforehand.
bool FishingGameManager::UpgradeCost(FishingUpgradeType type) {
  const FishingUpgradeData* row = GetFishingUpgradeData(type);
  if (!row) return false;
  const Currency cost = row->costCur;
  if (G::dc().GetItems(ToName(ResourcesType::FishingExp)) < cost) return false;
  GameManager* gm = Gm();
  if (!gm || !gm->UseResource(ResourcesType::FishingExp, cost, "FishingGame_Upgrade")) return false;
  Upgrade(type);
  if (type == FishingUpgradeType::depth || type == FishingUpgradeType::fishCount || type == FishingUpgradeType::protectDepth) {
    if (AudioManager::instance) AudioManager::instance->UpgradeFish();
  }
  return true;
}

bool FishingGameManager::UpgradeMaxLevel(FishingUpgradeType type) const {
  // The three bonus upgrades return false even on their last row; for them CanUpgradeFromLimit is
  // what reports the end of the table.
  if (type != FishingUpgradeType::depth && type != FishingUpgradeType::fishCount && type != FishingUpgradeType::protectDepth) {
    return false;
  }
  return Level(type) >= static_cast<int>(fishingData.Table(type).size());
}

// Raises the level without any cost or limit test; UpgradeCost is the paid way in. The new level
// is stored before ApplyLevel, which reads it back through Level.
void FishingGameManager::Upgrade(FishingUpgradeType type) {
  if (ToName(type).empty()) return;
  int* level = nullptr;
  switch (type) {
    case FishingUpgradeType::depth: level = &depthLevel; break;
    case FishingUpgradeType::fishCount: level = &fishCountLevel; break;
    case FishingUpgradeType::protectDepth: level = &protectLevel; break;
    case FishingUpgradeType::expBonus: level = &expBonusLevel; break;
    case FishingUpgradeType::upSpeedSlow: level = &upSpeedSlowLevel; break;
    case FishingUpgradeType::fishRareRatio: level = &fishRareRatioLevel; break;
  }
  *level += 1;
  PlayerPrefsDictionary::SetInt(LevelKey(type), *level);
  ApplyLevel(type);
}

void FishingGameManager::ApplyLevel(FishingUpgradeType type) {
  const float value = static_cast<float>(fishingData.GetUpgradeValue(type, Level(type)).value);
  switch (type) {
    case FishingUpgradeType::depth:
      maxDepth = value;
      seams::FishingGameUpgrade(AnalyticsName(type), depthLevel);
      // The greater depth is set before the fish are created, and the rare-ratio pass follows
      // because it works on the fish.
      CreateFish();
      FishRareRatioChangeFish();
      // Worked out again from the table because the old depth may have capped it. A protection of
      // 40 under a depth of 30 counts as 30, and rises to 40 once the depth reaches 50.
      protectDepth = std::min(maxDepth, static_cast<float>(fishingData.GetProtectDepthValue(protectLevel).value));
      break;
    case FishingUpgradeType::fishCount:
      maxFishCount = static_cast<int>(value);
      seams::FishingGameUpgrade(AnalyticsName(type), fishCountLevel);
      break;
    case FishingUpgradeType::protectDepth:
      seams::FishingGameUpgrade(AnalyticsName(type), protectLevel);
      protectDepth = std::min(value, maxDepth);
      break;
    case FishingUpgradeType::expBonus:
      expBonus = value;
      seams::FishingGameUpgrade(AnalyticsName(type), expBonusLevel);
      break;
    case FishingUpgradeType::upSpeedSlow:
      upSpeedSlow = value;
      seams::FishingGameUpgrade(AnalyticsName(type), upSpeedSlowLevel);
      break;
    case FishingUpgradeType::fishRareRatio:
      fishRareRatio = value;
      seams::FishingGameUpgrade(AnalyticsName(type), fishRareRatioLevel);
      // The weights are updated after the new ratio is stored and before the fish are changed by
      // it.
      UpdateWeight();
      FishRareRatioChangeFish();
      break;
  }
}

// ---------------------------------------------------------------- entering and leaving

void FishingGameManager::InFishingGame() {
  GameManager* gm = Gm();
  // ReturnMain gives the input back, so the two calls belong in pairs; the same goes for the gear
  // button and the camera culling below.
  if (gm) gm->isUserInput = false;
  // A cast left running behind a closed panel goes on; only an idle game starts over.
  if (!gameStart && gameState != GameState::End) gameState = GameState::Prepare;
  InitFish();
  // Both objects are switched on, because FindScene leaves the Game child off.
  gameObject()->SetActive(true);
  if (engine::GameObject* g = game.get()) g->SetActive(true);
  if (UIManager* ui = UIManager::Instance()) {
    ui->ShowUI(FishingPanel::kName);
    ui->ShowPopUI("ResPanel", PanelArgs{std::any(std::vector<ResourcesType>{ResourcesType::Diamond, ResourcesType::Gear}),
                                        std::any(std::string(FishingPanel::kName))});
  }
  if (gm && gm->mainUI) gm->mainUI->HideTag("GearAddButton");
  if (CameraManager* cam = engine::Runtime::Current().FindObjectOfType<CameraManager>()) cam->MatchCulling(true);
}

void FishingGameManager::ReturnMain() {
  GameManager* gm = Gm();
  if (gm) gm->isUserInput = true;
  // A running cast keeps its state, which InFishingGame then leaves alone on return. Only the Game
  // child is switched off below; the manager's own object stays active.
  if (!gameStart) gameState = GameState::None;
  if (engine::GameObject* g = game.get()) g->SetActive(false);
  if (UIManager* ui = UIManager::Instance()) ui->HideUI("ResPanel");
  if (gm && gm->mainUI) gm->mainUI->ShowTag("GearAddButton");
  if (CameraManager* cam = engine::Runtime::Current().FindObjectOfType<CameraManager>()) cam->MatchCulling(false);
}

// ---------------------------------------------------------------- pictures

engine::Sprite* FishingGameManager::GetFishSprite(const std::string& name) const {
  const engine::SpriteAtlas* atlas = fishSprite.get();
  return atlas ? atlas->GetSprite(name) : nullptr;
}

std::string FishingGameManager::GetFishSprite(int id) const {
  // Before the set-up has dressed the templates (a result shown at once after a restart), the
  // species' own picture answers.
  if (fishSpriteList.empty()) return fishingData.fishDatas.empty() ? std::string() : fishingData.GetFishData(id).icon;
  // Species ids count from 1 and the list from 0. Ids outside the list take the nearest end: with
  // 12 entries, id 0 gives the first picture and id 15 the last.
  const int last = static_cast<int>(fishSpriteList.size()) - 1;
  return fishSpriteList[static_cast<std::size_t>(std::clamp(id - 1, 0, last))];
}

std::string FishingGameManager::GetStarSprite(int starCount) const {
  if (stars.empty()) return {};
  // Five stars share one picture: 1 to 5 use the first and 6 to 10 the second. Zero also gives the
  // first, and counts beyond the list stay on the last.
  const int tier = std::max(starCount - 1, 0) / 5;
  return stars[static_cast<std::size_t>(std::min(tier, static_cast<int>(stars.size()) - 1))];
}

void FishingGameManager::ResultPaid() {
  // The stored result and the copy in memory are dropped together, so a paid result is not left in
  // either place.
  FishingResult::Clear();
  pending_.reset();
}

// A read-only snapshot of the progress and this run's counters, with the levels listed under their
// upgrade names.
nlohmann::json FishingGameManager::Summary() const {
  nlohmann::json levels = nlohmann::json::object();
  for (FishingUpgradeType t : kUpgradeTypes) levels[std::string(ToName(t))] = Level(t);
  nlohmann::json j;
  j["skillLevel"] = iceFishLevel;
  j["skillExp"] = iceFishingExp;
  j["tries"] = iceFishingCount;
  j["levels"] = std::move(levels);
  j["state"] = std::string(ToName(gameState));
  j["casts"] = castsThisRun;
  j["fishCaught"] = fishCaughtThisRun;
  if (pending_) {
    j["pending"] = {{"fish", pending_->ids}, {"food", pending_->food}, {"exp", pending_->exp},
                    {"skill", pending_->skill}, {"gear", pending_->gear}};
  } else {
    // Written as an explicit null so the key is present even when no result is waiting.
    j["pending"] = nullptr;
  }
  return j;
}

}  // namespace driftholm::MInigame_Fishing
