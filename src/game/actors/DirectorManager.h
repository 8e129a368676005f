#pragma once
// The registry of the directors: it reads their configuration, builds one Director per id of every
// world (so cards, levels and the chest pool know them all), indexes the current world's by
// building and by effect, answers the panels' and the buildings' queries, takes cards, runs
// upgrades, keeps the director badge and places the unlocked directors' figures on their paths.
//
// Only the indexed directors (the current world's and those of every world) touch the building
// values: a director of another world keeps its level and cards but changes nothing here, and a
// lookup never pushes a bonus.
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/GameObject.h"
#include "engine/Routine.h"
#include "game/actors/Director.h"
#include "game/actors/DirectorAI.h"
#include "game/actors/DirectorData.h"
#include "game/actors/DirectorPoints.h"
#include "game/core/CallBack.h"
#include "game/core/SingleInstance.h"

namespace driftholm {

namespace engine {
class Sprite;
class SpriteAtlas;
}  // namespace engine

class DirectorManager : public SingleInstance<DirectorManager> {
 public:
  inline static const std::string defaultPath = "GameData/manager_data";
  inline static const std::string kAtlas = "Directors";

  DirectorJsonData DJD;
  std::map<int, std::shared_ptr<Director>> directorDict;
  std::map<int, std::vector<int>> dicBuildingDirectors;
  std::map<std::string, std::vector<int>> dicEffectDirectors;
  std::map<int, engine::Handle<DirectorPointParent>> pointDic;
  std::map<int, engine::Handle<DirectorAI>> dicDirectorAI;
  CallBack<int> DirectorUnlockCallback;
  CallBack<std::string> DirectorUpdateCallback;
  engine::Handle<engine::SpriteAtlas> directorAtlas;
  bool InitAtlas = false;
  bool directorPanelReady = false;
  std::string resetPath;
  bool IsInit = false;

  // The registry of the running scene, never made on demand.
  static DirectorManager* Existing();

  void Awake() override;
  void OnDestroy() override;
  // Reads and indexes the configuration, then sets up the roster panel and the badge.
  void InitValue();
  // The same from a given configuration (tests, a world without a file).
  void InitValue(DirectorJsonData data);
  // Places the world figures.
  void Init() override;

  // Queries.
  Director* GetDiretor(int id);
  bool IsContainsDirector(int id) const { return directorDict.contains(id); }
  // True when the director belongs to this world (its bonuses reach the building values).
  bool IsIndexed(int id) const;
  std::vector<Director*> GetDirectorsByBuilding(int buildingId) const;
  int GetDirectorQuality(int id) const;
  int GetDiretorLevel(int id) const;
  std::string GetDirectorName(int id) const;
  std::vector<std::string> GetDiretorEffects(int id) const;
  engine::Sprite* GetDiretorIconSprite(int id) const;
  engine::Sprite* GetSpriteByAtlas(const std::string& name) const;
  std::string GetDiretorModeName(int id) const;
  std::string GetDiretorIconName(int id) const;
  int GetDiretorCardCount(int id) const;
  int GetDirectorCardNeedCount(int id) const;
  bool HasUpgradeDirector();
  std::vector<int> GetGainNormalDirector(int quality);
  std::vector<int> GetGainDirector(int quality) const;
  float GetDirectorEffect(int unitId) const;
  std::vector<std::pair<int, float>> GetDirectorEffectList(int unitId) const;
  bool HaveOneDirector() const;
  int GetManagerLevelCount(int level) const;
  void ClearDirectorData(int targetScene);
  static bool IsShopDirector(int /*did*/) { return false; }

  // Changes.
  void UpdateAll();
  // False (and nothing changes) for an id that is not registered.
  bool AddDirectorCards(int id, int count, const std::string& placement = "");
  bool DirectorUpgrade(int id, CallBack<> success = {});
  bool DirectorUpgradeFree(int id);
  void ChangeReadDataPath(const std::string& path) { resetPath = path; }

  // World figures.
  void InitModel();
  void UnlockDirectorCreateModel(int did);
  void ResetDirectorPos(DirectorPointParent* pointParent);

  // Director id (as text) -> level, for the current world's directors; the headless summary.
  nlohmann::json Summary() const;

 private:
  void Index(int id);
  void AfterUpgrade(int id, bool notify, CallBack<> success);
  // A figure for `id` on its path's set, when the set exists and the character manager has its
  // model.
  void CreateFigure(int id);
  friend engine::Routine DirectorPanelSetUp(DirectorManager* self);

  // Unregistered directors a lookup had to build, kept so a second lookup does not build again.
  std::map<int, std::shared_ptr<Director>> lookups_;
  std::vector<int> indexed_;
};

}  // namespace driftholm
