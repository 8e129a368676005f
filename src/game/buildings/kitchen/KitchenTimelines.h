/*
 * Declares components that hold scene objects and the state of the cook or porter using them.
 * Cutting pairs a director with a set of pieces that its events show and hide. Unloading runs from
 * PlayTimeline to StopTimeline, or to Stop when it is cut short, and uses visit_ to tell one stay
 * from the next.
 */
#pragma once
// The scene pieces that stage the kitchen's work on timelines: the cutting of a fish at each
// stove, the porters' unloading at the fridge.
#include <memory>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/anim/PlayableDirector.h"
#include "engine/scene/SceneReaders.h"

namespace driftholm {

class Character;
class Kitchen;
class LinePath;

class KitchenFlateEvent : public engine::Component {
 public:
  std::vector<engine::Handle<engine::GameObject>> FishCuts;
  KitchenFlateEvent() = default;
  KitchenFlateEvent(const KitchenFlateEvent&) = default;
  void OnCloned(const engine::CloneMap& map) override;
  void ShowFishCut(int index);
  void HideAllFishCut();
};

class KitchenCutFishTimeline : public engine::Component {
 public:
  engine::Handle<engine::PlayableDirector> playableDirector;
  engine::Handle<Character> s_character;
  engine::Handle<KitchenFlateEvent> flateEvent;
  engine::Handle<engine::GameObject> Fish;

  KitchenCutFishTimeline() = default;
  // The cook is not copied, so a clone starts with nobody at its stove.
  KitchenCutFishTimeline(const KitchenCutFishTimeline& o)
      : Component(o), playableDirector(o.playableDirector), flateEvent(o.flateEvent), Fish(o.Fish) {}
  void OnCloned(const engine::CloneMap& map) override;
  void Start() override;

  void PlayTimeline(Character* cook);
  void StopTimeLine();
  void SetTimelineDynamic(const std::string& trackName, engine::Object* target);
};

class KitchenTransportTimeline : public engine::Component {
 public:
  // Length of the unloading loop at speed 1; PlayLoopTimeLine divides it by the wanted time.
  static constexpr float kLoopLength = 3.533f;
  // Delay from the start of the arrival clip to the start of unloading.
  static constexpr float kLeadIn = 2.03f;

  // Arrival, unloading loop, leaving with room in the fridge, leaving it full.
  std::vector<std::string> TimeLineList;
  engine::Handle<engine::GameObject> Cart;
  std::vector<engine::Handle<engine::GameObject>> TimelineFish;
  engine::Handle<engine::PlayableDirector> playableDirector;
  engine::Handle<Kitchen> kitchen;
  engine::Handle<engine::Transform> Char_Pos;
  // The porter's parent before the stay, restored by Release.
  engine::Handle<engine::Transform> parent;
  engine::Handle<Character> s_character;
  // The full load against which TakeFinsh measures what is left; zero or less hides all the fish.
  int MaxFishNumber = 0;
  // Those of TimelineFish that were visible on the porter's cart, in the same order.
  std::vector<engine::Handle<engine::GameObject>> FishList;
  engine::Handle<engine::Transform> FridgeDoor;
  engine::Handle<engine::GameObject> FishMax;
  std::vector<engine::Handle<engine::GameObject>> FridgeFish;
  // While true, SetFishMax leaves the director, door and sign alone.
  bool IsPlaying = false;
  int takenumber = 0;
  bool IsFristTake = true;

  KitchenTransportTimeline() = default;
  // Copies the scene fields only; the porter, the counters and visit_ start fresh.
  KitchenTransportTimeline(const KitchenTransportTimeline& o);
  void OnCloned(const engine::CloneMap& map) override;
  void Start() override;

  void PlayTimeline(Character* porter, LinePath* linePath, int maxfishnumber);
  void StopTimeline(Character* porter, LinePath* linePath);
  void Stop(Character* porter);
  void SetFishMax(bool IsMax);
  void TakeFinsh();
  void ShowFinsh();
  void PlayLoopTimeLine(float time);
  std::shared_ptr<const engine::TimelineAsset> Asset(int index) const;

 private:
  void Arrived(Character* porter);
  void KitchenWarehouseHave();
  void Release(Character* porter);
  void SetTimelineDynamic(const std::string& trackName, engine::Object* target);
  std::uint64_t visit_ = 0;  // each porter's stay; a late step of an earlier one does nothing
};

void RegisterKitchenTimelineReaders();

}  // namespace driftholm
