/*
 * Builds the registry of directors and keeps buildings, panels and figures in step with it.
 * InitValue fills directorDict from the configuration, indexes the current world's ids by building
 * and effect, and starts a coroutine that waits for the sprite atlas and the roster panel before
 * hooking up the badge. Init must follow it, because the figures are placed from the unlocked
 * entries of directorDict. Queries read the dictionary, its indexes or the raw rows in DJD. Both
 * kinds of upgrade end in AfterUpgrade, which refreshes panels, building values and badge.
 */
#include "game/actors/DirectorManager.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/AssetsTypes.h"
#include "engine/Log.h"
#include "engine/PrefStore.h"
#include "engine/Format.h"
#include "game/actors/CharacterManager.h"
#include "game/actors/DirectorOutlets.h"
#include "game/buildings/BuildManager.h"
#include "game/core/Ids.h"
#include "game/buildings/UpgradeManager.h"
#include "game/core/AudioManager.h"
#include "game/core/DataManager.h"
#include "game/core/G.h"
#include "game/core/GameData.h"
#include "game/core/GameManager.h"
#include "game/core/ResourceMgr.h"
#include "game/ui/RedDot.h"

namespace driftholm {

namespace {
void MissingRow(int id) { engine::Log::Error(engine::Format("经理配置表中,不存在场景配置的经理id {0}", id)); }

// Keeps first-seen order. Index can run twice for one id, for example when it stands in both the
// current world's list and the common one, and must still leave one entry.
template <class V>
void AppendOnce(std::vector<V>& list, const V& v) {
  if (std::find(list.begin(), list.end(), v) == list.end()) list.push_back(v);
}
}  // namespace

// Instance is reached only once an instance is registered or a component of this type is found in
// the running scene; with no runtime the answer is null, so callers must check it.
DirectorManager* DirectorManager::Existing() {
  if (IsNull()) {
    auto* rt = engine::Runtime::TryCurrent();
    if (!rt || !rt->FindObjectOfType<DirectorManager>()) return nullptr;
  }
  return Instance();
}

void DirectorManager::Awake() {
  // The callbacks below may run after this component is gone, so they hold a handle and test it
  // instead of capturing this.
  engine::Handle<DirectorManager> self(this);
  ResourceMgr::LoadSpriteAtlas(kAtlas, CallBack<engine::SpriteAtlas*>([self](engine::SpriteAtlas* atlas) {
    if (DirectorManager* m = self.get()) {
      m->directorAtlas = engine::Handle<engine::SpriteAtlas>(atlas);
      // Set whatever the loader delivered, since the panel coroutine waits on this flag and not on
      // the atlas. GetSpriteByAtlas checks for a null atlas itself.
      m->InitAtlas = true;
    }
  }));
  BuildManager::Instance()->AddInitCompleted(CallBack<>([self] {
    if (DirectorManager* m = self.get()) m->UpdateAll();
  }));
}

void DirectorManager::OnDestroy() {
  directorDict.clear();
  lookups_.clear();
}

// A path given through ChangeReadDataPath wins over the default, but only if it is set before this
// call.
void DirectorManager::InitValue() {
  const std::string& path = resetPath.empty() ? defaultPath : resetPath;
  InitValue(DataManager::GetInstance().ReadObject<DirectorJsonData>(path));
}

void DirectorManager::InitValue(DirectorJsonData data) {
  DJD = std::move(data);
  static const std::vector<DirectorSceneSetting> kNone;
  DJD.Init(G::dc().gd ? G::dc().gd->DirectorSceneSettings : kNone);
  // The dictionary and its indexes are emptied together, because the indexes hold ids that are
  // looked up in the dictionary. Director pointers handed out earlier must not be kept across this
  // call.
  directorDict.clear();
  lookups_.clear();
  dicBuildingDirectors.clear();
  dicEffectDirectors.clear();
  indexed_.clear();
  // Without a game manager, world 1 counts as the current one.
  const int world = GameManager::IsNull() ? 1 : GameManager::Instance()->WorldId;

  for (int scene = 1; scene <= 10; ++scene) {
    const DirectorSceneSetting* setting = DJD.Scene(scene);
    if (!setting) continue;
    for (int id : setting->directorIds) {
      const DirectorData* row = DJD.Row(id);
      if (!row) {
        MissingRow(id);
        continue;
      }
      // An id may be listed by several worlds but gets one Director. With world 3 current and id 7
      // listed in scenes 1 and 3, scene 1 builds it without bonuses, then scene 3 finds it,
      // enables them and indexes it.
      const bool current = scene == world;
      auto it = directorDict.find(row->id);
      if (it == directorDict.end()) {
        directorDict[row->id] = std::make_shared<Director>(*row, current);
      } else if (current) {
        it->second->EnableBonuses();
      }
      if (current) Index(row->id);
    }
  }
  // Scene -1 lists the directors shared by all worlds, so they are built with bonuses and indexed
  // whatever the current world is. An id the loop above already built gets a new Director here;
  // the indexes store ids, so they need no correction.
  if (const DirectorSceneSetting* common = DJD.Scene(-1)) {
    for (int id : common->directorIds) {
      const DirectorData* row = DJD.Row(id);
      if (!row) {
        MissingRow(id);
        continue;
      }
      directorDict[row->id] = std::make_shared<Director>(*row, true);
      Index(row->id);
    }
  }
  // The shop's directors are known (their cards and levels), but belong to no building here.
  for (int id : DJD.ShopDirectorIdList) {
    // A registered id keeps its Director, so a shop listing cannot take its bonuses away. An id
    // without a row is passed over without a log entry.
    if (const DirectorData* row = DJD.Row(id); row && !directorDict.contains(id)) {
      directorDict[id] = std::make_shared<Director>(*row, false);
    }
  }
  StartCoroutine(DirectorPanelSetUp(this));
  IsInit = true;
}

// The id must already be in directorDict, or at() throws. A director with several effects is
// listed under each effect name, but once per name.
void DirectorManager::Index(int id) {
  const Director* d = directorDict.at(id).get();
  AppendOnce(dicBuildingDirectors[d->directorData.OnBuildId], id);
  for (const std::string& name : d->directorData.effect) AppendOnce(dicEffectDirectors[name], id);
  AppendOnce(indexed_, id);
}

// Runs in two waits: the roster panel is requested only after the atlas has arrived, and the badge
// is hooked up only after the panel exists. If no panel slot is bound, CreateRosterPanel runs its
// callback at once, so the second wait still ends.
engine::Routine DirectorPanelSetUp(DirectorManager* self) {
  engine::WaitUntil atlas{[self] { return self->InitAtlas; }};
  co_await atlas;
  engine::Handle<DirectorManager> handle(self);
  director_outlets::CreateRosterPanel([handle] {
    if (DirectorManager* m = handle.get()) m->directorPanelReady = true;
  });
  engine::WaitUntil panel{[self] { return self->directorPanelReady; }};
  co_await panel;
  RedDotMgr::Instance()->AddRedDotCallBack(RedDotTag::DirectorUpgrade, [handle] {
    DirectorManager* m = handle.get();
    return m && m->HasUpgradeDirector();
  });
  // Gaining or spending coins or stars rechecks the badge: two resources times two directions make
  // four registrations. Without a game manager they are skipped.
  if (GameManager* gm = GameManager::IsNull() ? nullptr : GameManager::Instance()) {
    auto refresh = [] { RedDotMgr::Instance()->UpdateRedDot(RedDotTag::DirectorUpgrade); };
    for (ResourcesType type : {ResourcesType::Coin, ResourcesType::Star}) {
      gm->AttachAddResCallback(type, refresh, self);
      gm->AttachUseResCallback(type, refresh, self);
    }
  }
}

void DirectorManager::Init() { InitModel(); }

// Looks among the registered directors first, then the temporary ones, and finally builds a
// temporary one from the row. Null means the id has no row. The registry owns the result, which
// must not be used after the next InitValue or OnDestroy. A temporary director stays out of
// directorDict, so IsContainsDirector still answers false for it, and each lookup of it logs the
// error again.
Director* DirectorManager::GetDiretor(int id) {
  if (auto it = directorDict.find(id); it != directorDict.end()) return it->second.get();
  engine::Log::Error("场景中不存在经理 id:" + std::to_string(id) + ", 请检查配置");
  if (auto it = lookups_.find(id); it != lookups_.end()) return it->second.get();
  const DirectorData* row = DJD.Row(id);
  if (!row) return nullptr;
  // A lookup only reads: the temporary director never touches the building values.
  auto made = std::make_shared<Director>(*row, false);
  Director* out = made.get();
  lookups_[id] = std::move(made);
  return out;
}

bool DirectorManager::IsIndexed(int id) const {
  return std::find(indexed_.begin(), indexed_.end(), id) != indexed_.end();
}

std::vector<Director*> DirectorManager::GetDirectorsByBuilding(int buildingId) const {
  std::vector<Director*> out;
  auto it = dicBuildingDirectors.find(buildingId);
  if (it == dicBuildingDirectors.end()) return out;
  for (int id : it->second) {
    if (auto d = directorDict.find(id); d != directorDict.end()) out.push_back(d->second.get());
  }
  // The stable sort keeps directors with an equal Order in the sequence in which they were
  // indexed.
  std::stable_sort(out.begin(), out.end(), [](const Director* a, const Director* b) { return a->Order() < b->Order(); });
  return out;
}

// An unregistered id answers quality 1, not an error value.
int DirectorManager::GetDirectorQuality(int id) const {
  auto it = directorDict.find(id);
  return it == directorDict.end() ? 1 : it->second->directorData.quality;
}

// For an unregistered id the level comes from a static call, so no temporary Director is built and
// no error is logged.
int DirectorManager::GetDiretorLevel(int id) const {
  auto it = directorDict.find(id);
  return it == directorDict.end() ? Director::GetAnyLevel(id) : it->second->level;
}

std::string DirectorManager::GetDirectorName(int id) const {
  const DirectorData* row = DJD.Row(id);
  return row ? row->NamdLanguageId : "";
}

std::vector<std::string> DirectorManager::GetDiretorEffects(int id) const {
  const DirectorData* row = DJD.Row(id);
  return row ? row->effect : std::vector<std::string>{};
}

engine::Sprite* DirectorManager::GetSpriteByAtlas(const std::string& name) const {
  engine::SpriteAtlas* atlas = directorAtlas.get();
  return atlas ? atlas->GetSprite(name) : nullptr;
}

// The error covers a missing row, a missing sprite and a call made before the atlas has loaded.
engine::Sprite* DirectorManager::GetDiretorIconSprite(int id) const {
  const DirectorData* row = DJD.Row(id);
  engine::Sprite* s = row ? GetSpriteByAtlas(row->headIconName) : nullptr;
  if (!s) engine::Log::Error("获取经理头像失败:" + std::to_string(id));
  return s;
}

std::string DirectorManager::GetDiretorModeName(int id) const {
  const DirectorData* row = DJD.Row(id);
  return row ? row->modelName : "";
}

std::string DirectorManager::GetDiretorIconName(int id) const {
  const DirectorData* row = DJD.Row(id);
  return row ? "UI/Director/" + row->headIconName : "";
}

int DirectorManager::GetDiretorCardCount(int id) const {
  auto it = directorDict.find(id);
  return it == directorDict.end() ? 0 : it->second->exp;
}

int DirectorManager::GetDirectorCardNeedCount(int id) const {
  auto it = directorDict.find(id);
  return it == directorDict.end() ? 0 : it->second->GetCurLevelNeedCardCount();
}

// Refreshes every director's state first, so that IsCanUpGrade is not asked on a stale one; this
// is why the method is not const.
bool DirectorManager::HasUpgradeDirector() {
  UpdateAll();
  return std::any_of(directorDict.begin(), directorDict.end(), [this](const auto& e) {
    // Only this world's directors can be raised from its panels.
    return IsIndexed(e.first) && e.second->IsCanUpGrade();
  });
}

// Gathers gainable directors of one quality from the common list and the opened worlds. GetDiretor
// is used, so an unregistered id is judged through a temporary director. Id 0 is skipped in the
// world lists only, and an id listed twice appears once.
std::vector<int> DirectorManager::GetGainNormalDirector(int quality) {
  std::vector<int> out;
  auto consider = [&](int id, bool skipZero) {
    if ((skipZero && id == 0) || std::find(out.begin(), out.end(), id) != out.end()) return;
    Director* d = GetDiretor(id);
    if (d && d->IsCanGain() && d->directorData.quality == quality) out.push_back(id);
  };
  for (int n = 1; n <= 9; ++n) {
    const int skip = engine::PlayerPrefs::GetInt("world_skip_unlock" + std::to_string(n), 0);
    // World 1 always counts; another world needs a stored value of 1 or 2. World 3 with the
    // default 0 is therefore skipped.
    if (n != 1 && skip != 1 && skip != 2) continue;
    if (const DirectorSceneSetting* s = DJD.Scene(n)) {
      for (int id : s->directorIds) consider(id, true);
    }
  }
  if (const DirectorSceneSetting* s = DJD.Scene(-1)) {
    for (int id : s->directorIds) consider(id, false);
  }
  return out;
}

// Unlike GetGainNormalDirector, this takes every registered director whether or not its world is
// open, in ascending id order.
std::vector<int> DirectorManager::GetGainDirector(int quality) const {
  std::vector<int> out;
  for (const auto& [id, d] : directorDict) {
    if (DJD.Row(id) && d->IsCanGain() && d->directorData.quality == quality) out.push_back(id);
  }
  return out;
}

float DirectorManager::GetDirectorEffect(int unitId) const {
  float sum = 0;
  for (const auto& [id, v] : GetDirectorEffectList(unitId)) sum += v;
  return sum;
}

// The unit's type name is the key both of the index and of EffectValue. Directors without a value
// under that name are left out, so two entries of 0.5 and 0.25 give GetDirectorEffect a sum of
// 0.75, and no entries give 0.
std::vector<std::pair<int, float>> DirectorManager::GetDirectorEffectList(int unitId) const {
  std::vector<std::pair<int, float>> out;
  const std::string name = ToName(static_cast<UnitType>(IdBuildUnit::GetUnitType(unitId)));
  auto it = dicEffectDirectors.find(name);
  if (it == dicEffectDirectors.end()) return out;
  for (int id : it->second) {
    auto d = directorDict.find(id);
    if (d == directorDict.end()) continue;
    auto v = d->second->EffectValue.find(name);
    if (v != d->second->EffectValue.end()) out.emplace_back(id, v->second);
  }
  return out;
}

bool DirectorManager::HaveOneDirector() const {
  return std::any_of(directorDict.begin(), directorDict.end(),
                     [](const auto& e) { return e.second->level > 0 || e.second->exp > 0; });
}

// Counts directors at or above the level: levels 0, 2 and 3 give 2 for level 2. Asking for level 0
// also counts directors not yet raised.
int DirectorManager::GetManagerLevelCount(int level) const {
  return static_cast<int>(std::count_if(directorDict.begin(), directorDict.end(),
                                        [level](const auto& e) { return e.second->level >= level; }));
}

// Works by id through static calls, so the directors need not be registered. Only the given
// scene's list is cleared; an unknown scene changes nothing.
void DirectorManager::ClearDirectorData(int targetScene) {
  const DirectorSceneSetting* s = DJD.Scene(targetScene);
  if (!s) return;
  for (int id : s->directorIds) {
    Director::ClearLevel(id);
    Director::ClearExp(id);
  }
}

void DirectorManager::UpdateAll() {
  for (auto& [id, d] : directorDict) d->UpdateCurState();
}

bool DirectorManager::AddDirectorCards(int id, int count, const std::string& /*placement*/) {
  auto it = directorDict.find(id);
  if (it == directorDict.end()) {
    engine::Log::Error("添加经理卡牌错误，没有这个id " + std::to_string(id));
    return false;
  }
  Director* d = it->second.get();
  // The state leaves Lock before the cards are added, so whatever AddExp runs already sees the
  // director as held.
  if (d->directorState == DirectorState::Lock) d->directorState = DirectorState::HoldButLock;
  d->AddExp(count);
  return true;
}

// The success callback runs only after Upgrade has gone through. A director that fails the check
// is logged, while a refusal by Upgrade itself just returns false.
bool DirectorManager::DirectorUpgrade(int id, CallBack<> success) {
  auto it = directorDict.find(id);
  if (it == directorDict.end()) {
    engine::Log::Error("添加经理卡牌错误，没有这个id " + std::to_string(id));
    return false;
  }
  if (!it->second->IsCanUpGrade()) {
    engine::Log::Error("升级出错，请检查！");
    return false;
  }
  if (!it->second->Upgrade()) return false;
  AfterUpgrade(id, true, std::move(success));
  return true;
}

// Skips the IsCanUpGrade check and runs no callbacks, but still refreshes panels, buildings and
// badge and plays the sound.
bool DirectorManager::DirectorUpgradeFree(int id) {
  auto it = directorDict.find(id);
  if (it == directorDict.end()) {
    engine::Log::Error("添加经理卡牌错误，没有这个id " + std::to_string(id));
    return false;
  }
  if (!it->second->Upgrade()) return false;
  AfterUpgrade(id, false, {});
  return true;
}

// The id must be registered. The callbacks run before the refreshes, and the success callback must
// not rebuild the registry, because the director pointer is used again right after it.
void DirectorManager::AfterUpgrade(int id, bool notify, CallBack<> success) {
  Director* d = directorDict.at(id).get();
  if (notify) {
    if (!success.empty()) success.Invoke();
    if (!DirectorUpdateCallback.empty()) DirectorUpdateCallback.Invoke(d->GetCurLevelEffectName(0));
  }
  director_outlets::UpdateRosterPanel();
  if (!UpgradeManager::IsNull()) UpgradeManager::Instance()->UpdateDirector(id);
  director_outlets::UpdateDirectorUI();
  RedDotMgr::Instance()->UpdateRedDot(RedDotTag::DirectorUpgrade);
  if (AudioManager::instance) AudioManager::instance->Star();
}

void DirectorManager::CreateFigure(int id) {
  auto it = directorDict.find(id);
  // Reading dicDirectorAI this way adds an empty handle for a new id. A handle whose figure is
  // gone also tests false, so that figure can be made again.
  if (it == directorDict.end() || !IsIndexed(id) || dicDirectorAI[id]) return;
  auto set = pointDic.find(it->second->directorData.WalkPathId);
  if (set == pointDic.end() || !set->second) return;
  auto* rt = engine::Runtime::TryCurrent();
  if (CharacterManager::IsNull() && !(rt && rt->FindObjectOfType<CharacterManager>())) return;
  CharacterBase* c = CharacterManager::Instance()->GetDirector(id, it->second->directorData.modelName);
  auto* figure = dynamic_cast<DirectorAI*>(c);
  if (!figure) return;
  if (!set->second->CreateOne(figure)) {
    engine::Log::Warning("director " + std::to_string(id) + ": no free waypoint on path " +
                         std::to_string(set->second->PathId));
    // A figure without a waypoint is destroyed and not recorded, so a later call can try again.
    engine::Destroy(figure->gameObject());
    return;
  }
  dicDirectorAI[id] = engine::Handle<DirectorAI>(figure);
}

void DirectorManager::InitModel() {
  if (auto* rt = engine::Runtime::TryCurrent()) {
    for (DirectorPointParent* set : rt->FindObjectsOfType<DirectorPointParent>()) {
      // Started here because CreateFigure needs the set's points gathered. The set ignores a
      // second Start.
      set->Start();
      pointDic[set->PathId] = engine::Handle<DirectorPointParent>(set);
    }
  }
  for (const auto& [id, d] : directorDict) {
    if (d->IsUnlock()) CreateFigure(id);
  }
}

void DirectorManager::UnlockDirectorCreateModel(int did) { CreateFigure(did); }

// If a live set is registered for the path, it takes over the new set's points and keeps its own
// figures. Otherwise the new set is registered, and this must happen before the loop, because
// CreateFigure finds the set through pointDic.
void DirectorManager::ResetDirectorPos(DirectorPointParent* pointParent) {
  if (!pointParent) return;
  pointParent->Start();
  auto it = pointDic.find(pointParent->PathId);
  if (it == pointDic.end() || !it->second) {
    // The first level model of a building that came after start-up: its set is the path, and
    // the unlocked directors that waited for it step onto it.
    // (A set whose level model is gone hands its figures to the new one.)
    pointDic[pointParent->PathId] = engine::Handle<DirectorPointParent>(pointParent);
    for (const auto& [id, d] : directorDict) {
      if (!d->IsUnlock() || d->directorData.WalkPathId != pointParent->PathId) continue;
      if (DirectorAI* figure = dicDirectorAI[id].get()) {
        if (!pointParent->CreateOne(figure)) engine::Log::Warning("director " + std::to_string(id) + ": no free waypoint");
      } else {
        CreateFigure(id);
      }
    }
    return;
  }
  it->second->ResetPath(pointParent);
}

nlohmann::json DirectorManager::Summary() const {
  nlohmann::json j = nlohmann::json::object();
  for (int id : indexed_) {
    if (auto it = directorDict.find(id); it != directorDict.end()) j[std::to_string(id)] = it->second->level;
  }
  return j;
}

}  // namespace driftholm
