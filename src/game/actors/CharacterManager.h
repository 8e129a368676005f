#pragma once
// Makes and keeps the people of the raft: the survivor and director templates and the model
// templates by name, every registered character (stepped once a frame in registration order, then
// their late steps), and the survivors by their unique roster id.
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/scene/SceneReaders.h"
#include "game/actors/ActorTypes.h"
#include "game/buildings/BuildAttribute.h"
#include "game/core/SingleInstance.h"

namespace driftholm {

class Character;
class CharacterBase;

class CharacterManager : public SingleInstance<CharacterManager> {
 public:
  // Where new survivors stand when a scene sets no spawn points.
  static constexpr engine::Vec3 kDefaultSpawnPoints[3] = {{-2, 0, 0}, {0, 0, 0}, {-1, 0, 0}};
  static constexpr const char* kHighestQualityKey = "HighestQualitySurvivor";

  // Set in the scene: the templates as data files (resource paths), and the spawn points.
  std::string characterPrefabPath;
  std::string directorPrefabPath;
  std::vector<std::string> charModelPaths;
  std::vector<std::string> directorModelPaths;
  std::vector<engine::Handle<engine::Transform>> spawnPoints;

  engine::Handle<engine::GameObject> characterPrefab;
  engine::Handle<engine::GameObject> directorPrefab;
  std::map<std::string, engine::Handle<engine::GameObject>, std::less<>> charModelNameDict;
  std::vector<engine::Handle<engine::GameObject>> charModels;
  std::vector<engine::Handle<engine::GameObject>> directorModels;
  std::vector<CharacterBase*> characters;
  std::vector<std::pair<int, engine::Handle<Character>>> characterIdDict;
  int characterIndex = 0;
  int index = 0;

  // The creation hook: loads the templates and fills the model-name map.
  void Awake() override;
  // The characters that outlive it are no longer registered anywhere.
  void OnDestroy() override;
  void Update() override;
  void LateUpdate() override;

  // Spawns a survivor at the next spawn point. An id already on the raft is not spawned twice:
  // the survivor that has it comes back (and an error line says so).
  Character* AddSurvivor(int id, SurvivorType survivorType, const std::string& name, const std::string& modelName,
                         bool raftChar, bool addChar);
  Character* GetCharacter(int id) const;
  // Makes a survivor without placing it or registering its id.
  Character* GetCharacter(int id, SurvivorType survivorType, const std::string& name, const std::string& modelName);
  Character* GuidanceGetCharacter(SurvivorType type) const;
  void DiscardSurvivor(int id);
  // A director figure, or null when no model has that name.
  CharacterBase* GetDirector(int id, const std::string& modelName);
  // A new copy of the named model, or of the first survivor model.
  engine::GameObject* GetModel(const std::string& modelName);
  void AddCharacter(CharacterBase* character);
  void RemoveCharacter(CharacterBase* character);
  // Puts a registered character back among those stepped each frame, in its place; in the
  // middle of the frame's pass it is stepped in that pass when its place is still to come.
  void Wake(CharacterBase* character);
  // How many characters the frame's pass steps (the others are settled).
  std::size_t SteppingCount() const { return stepping_.size(); }
  void AddCharacterSpeed(CharAttributeBonusType type, float value, BonusType bonusType);
  void RemoveCharacterSpeed(CharAttributeBonusType type);

  // Survivors registered by id, in registration order (live ones only).
  std::vector<Character*> Survivors() const;
  engine::Vec3 SpawnPoint(int i) const;

  // Loads the templates named by the paths (Awake does) and indexes the models by name.
  void LoadTemplates();
  void IndexModels();

 private:
  void CountHighestQuality();
  engine::Transform* TemplateHolder();
  engine::Handle<engine::GameObject> holder_;
  int updating_ = 0;
  bool removedWhileUpdating_ = false;
  // The registered characters that may have something to step, in registration order (a
  // removed one leaves a hole until the pass ends); `stepCursor_` is the pass's place in it.
  std::vector<std::pair<std::uint64_t, CharacterBase*>> stepping_;
  std::size_t stepCursor_ = 0;
  bool stepPass_ = false;
  std::uint64_t nextStepOrder_ = 1;
};

DH_SCENE_FIELDS(CharacterManager, characterPrefabPath, directorPrefabPath, charModelPaths, directorModelPaths,
                spawnPoints)

}  // namespace driftholm
