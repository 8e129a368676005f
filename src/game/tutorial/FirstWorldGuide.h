#pragma once
// The first world's scripted guide: eighteen steps from the opening scene to the first idle hint.
// The player watches the intro, builds and speeds up the fishing deck, the kitchen, the material
// catcher and the bedroom, sees the first catches, upgrades and claims three tasks, claims the
// first milestone and opens the metal store.
//
// It lives in world 1's scene, which gives it the buildings' tags it points at, the intro and the
// world anchor the hand shows on. Its sequences run on the controller, so the controller's skip
// and finish stop them; the saved index decides where it resumes.
#include <functional>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Routine.h"
#include "game/tutorial/UINoviceFingerTag.h"

namespace driftholm {

class BuildingTag;
class BuildSceneBase;
class Character;
class NoviceGuidance;
class NoviceGuidanceAnimation;
class TaskListPanel;
class UINoviceFinger;
class UINoviceGuidance;

class FirstWorldGuide : public engine::Component {
 public:
  using Action = std::function<void()>;

  // Scene data: the tags of buildings 13, 14, 11 and 15, of the building whose unit the metal
  // store step unlocks, and of the fishing guide's building.
  std::vector<engine::Handle<BuildingTag>> buildingTags;
  engine::Handle<NoviceGuidanceAnimation> GuidanceAnimation;
  // The world anchor the hand shows on over a building (tag Normal).
  engine::Handle<UINoviceFinger> worldAnchor;

  // One mark per guided building, set once its model is there.
  std::vector<bool> ReLoadRead;
  engine::Handle<Character> SleepCharacter;
  engine::Handle<TaskListPanel> tasksPanel;

  static FirstWorldGuide* Find();
  // Starts the routine on the controller; false when the world has no such guide.
  static bool Start(NoviceGuidance& guide);
  // The hooks of this guide other parts call; false for a name that is not one.
  static bool Hook(NoviceGuidance& guide, const std::string& name);

  // The steps, each acting only at its own saved index.
  void Step(int n);
  // The step the routine is on (0 before the first).
  int CurrentStep() const { return step_; }
  bool AllReload() const;
  void GuidanceReload_1();
  void GuidanceReplay_1();
  static void SDKLogStep(int n);
  // Every finger the steps and the idle hint show.
  static std::vector<UINoviceFingerTag> ShownTags();

  void Update() override;
  void OnDestroy() override;

 private:
  friend engine::Routine Guidance_1(engine::Handle<FirstWorldGuide> self);
  void Step1_1();
  void Step1_1_End();
  void BuildStep(int step);
  void BuildShape(int step);
  void SpeedUpStep(int step);
  void Step1_4();
  void Step1_4_1();
  void Step1_8();
  void Step1_8_1();
  void UpgradeStep(int step);
  void TaskOpener(int step);
  void NoviceShowUpgradeFinger();
  void UpgradeEnd(int step);
  void ClaimStep(int step);
  void Step1_16();
  void Step1_16_1();
  void Step1_17();
  void Step1_18();
  void UpgradeJudge();

  BuildingTag* TagOf(int entry) const;
  BuildSceneBase* Scene(int buildingId) const;
  void JumpTo(int entry);
  void FlyTo(int entry, float seconds, Action arrived);
  // Puts the world anchor over the tag's building.
  void PointAt(int entry);
  // Runs `step` after `seconds` unless the guide is through by then.
  void Later(float seconds, Action step);
  void Next();
  NoviceGuidance& G() const;
  UINoviceGuidance* Ov() const;

  // The speed-up step whose end has run (each ends once).
  int speedUpDone_ = 0;
  int step_ = 0;
  engine::RoutineId watcher_ = 0;
};

// The guide, the intro and the anchors as world 1's scene file gives them.
void RegisterGuideSceneReaders();

}  // namespace driftholm
