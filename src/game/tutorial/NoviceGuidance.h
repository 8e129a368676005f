#pragma once
// The tutorial controller of the world scene: the guide's progress per world and the five feature
// flags, the start, finish and skip of the scripted guide, the dialogues from the world's table,
// and the idle hint once the guide is through. Other parts read its flags through the seams bound
// in TutorialHooks.cpp and call its hooks by name.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/Routine.h"
#include "game/core/GameSceneDataRows.h"
#include "game/core/SingleInstance.h"
#include "game/tutorial/UINoviceFingerTag.h"

namespace driftholm {

class UINoviceGuidance;
class MainUITag;
class Character;
class CameraManager;

class NoviceGuidance : public SingleInstance<NoviceGuidance> {
 public:
  // The step index once the scripted guide is through, and once every guide is done.
  static constexpr int kGuideFinishedIndex = 19;
  static constexpr int kFinishedIndex = 27;

  bool OpenMgr = true;
  bool isFinishGuide = true;
  int GuideIndex = kFinishedIndex;
  bool isCollectionGuide = true, isFishingGuide = true, isSurvivorGuide = true, isChestGuide = true,
       isExploreGuide = true;
  bool isNoviceGuide = false;
  bool isNoviceGuideing = false;
  bool isExploreGuideing = false;
  bool IsFunctionGuide = false;
  bool isNextStep = false;
  // Idle hint.
  bool isNotClickAnymore = false;
  float guideTimeStamp = 0;
  UINoviceFingerTag curUINoviceFingerTag = UINoviceFingerTag::None;
  MainUITag* ShopBtn = nullptr;

  UINoviceGuidance* uINovice = nullptr;
  std::map<int, GuideTall> dicGuideTalls;
  std::string OrvoName, OtherName;
  std::vector<std::string> OrvoSprites, OtherHeadIcon;
  // Run once at the finish; parts that wait for it add theirs while the guide is unfinished.
  std::vector<std::function<void()>> finishedAction;
  int curTaskID = 0;
  bool IsUpgradeJudge = false;
  std::function<void()> UpgradeAction;
  bool FocusTask = true;
  // A save without guide progress starts with every guide through (runs about something else).
  inline static bool newSaveSkipsGuide = false;
  // Feature guides: the HUD finger of the fishing, shop or exploration button has been shown; the
  // exploration panel's finger last shown.
  bool FishingMainUIShow = false, ChestMainUIShow = false, IsShowMainExploreFinger = false;
  UINoviceFingerTag ExploreFinger = UINoviceFingerTag::None;

  void Awake() override;
  void Init() override;
  void Update() override;

  void StartNoviceGuide();
  void NoviceGuidanceFinish();
  void GMFinishGuidance();
  void GMFinishAllGuidance();
  static bool FinishGuideCompled();
  // The world's camera manager, found in the scene when nothing has asked for it yet (none is
  // made): the guides move the camera before anything else may have.
  static CameraManager* WorldCamera();
  void PlayTallGuidanceTallData(int id, std::function<void()> closeAction);
  void ReloadLanguage();

  // Idle hint.
  void OnGuildeClick();
  void StopLeisureTimeGuidanceOnce();
  // The hint the idle check would point at now.
  UINoviceFingerTag ChooseHint() const;

  // Feature guides (FeatureGuides.cpp): the chained guides and the exploration guide beside them.
  void FunctionGuide();
  void ExploreGuide();
  void CollectionGuideStep1();
  void CollectionGuideMove();
  void CollectionGuideStep2();
  void FishingGuideStep1();
  void FishingGuideStep2();
  void SurvivorGuideStep1();
  void SurvivorGuideStep2();
  void ChestGuideStep1();
  void ExploreGuideStep1();
  void ExploreGuideStep2();
  // The feature guides' hooks by name; false for a name that is not one of theirs.
  bool FeatureHook(const std::string& name);
  // The feature guide on show: "collection", "fishing", "survivor", "chest", "explore" or "".
  std::string FeatureGuideName() const;
  void TakeOver();
  void HandBack();
  // Each frame: the anchor of a finger still waiting for its control, once the control is up.
  void PlaceWaitingAnchor();

  // Hooks other parts call by name ("Step1_4_1", "CollectionGuideEnd", ...); unknown names and the
  // hooks of guides not built yet are logged.
  void Hook(const std::string& name);

  // Shows the idle hint on the tag at once.
  void ShowHint(UINoviceFingerTag tag);

  // The dashboard's view: progress, the feature flags, the finger, dialogue and hint on show.
  nlohmann::json Summary() const;
  // The dialogue on show, 0 when none.
  int DialogueOnShow() const;

  // Saves the progress index of this world.
  void SaveIndex(int index);
  static std::string FinishKey(int world) { return "noviceGuidance_" + std::to_string(world); }
  static std::string IndexKey(int world) { return "noviceGuidanceIndex_" + std::to_string(world); }

 private:
  int world_ = 1;
  int dialogueId_ = 0;
  // The chained guide the routine is at (0 none, 1 collection ... 4 chest).
  int featureAt_ = 0;
  friend struct FeatureGuideAccess;
  bool hudMarked_ = false;
};

}  // namespace driftholm
