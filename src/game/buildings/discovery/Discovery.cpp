/*
 * Runs the expedition boat: it seats the crew on deck, sends the boat to sea, lets the cargo pile
 * up with the trip's progress, sails home and sends the crew ashore. Trip figures come in and
 * upgrade values go out through the function slots of ExploreLink, and an unset slot is skipped or
 * read as zero. A trip starts with Seat, then AtSea; AdsBackHome ends it and GoHome empties
 * CharacterList. The flags sailing_, homeward_ and IsGoExplore say which stage the boat is in, so
 * a new trip must first settle an unfinished return through FinishReturn.
 */
#include "game/buildings/discovery/Discovery.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <utility>

#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/Tween.h"
#include "engine/scene/SceneReaders.h"
#include "game/actors/Actor.h"
#include "game/actors/Character.h"
#include "game/actors/CharacterBody.h"
#include "game/actors/CharacterManager.h"
#include "game/actors/RaftCharPathManager.h"
#include "game/buildings/BuildAttributeMgr.h"
#include "game/core/Ids.h"
#include "game/buildings/Seat.h"
#include "game/buildings/UpgradeManager.h"
#include "game/buildings/UpgradeOutlets.h"
#include "game/buildings/UpgradeTipsMgr.h"
#include "game/core/GameManager.h"
#include "game/core/PlayerPrefsDictionary.h"

namespace driftholm {

// One link is shared by the whole program and built on first use. Its slots may be empty, so
// callers test a slot before calling it.
ExploreLink& ExploreLink::Get() {
  static ExploreLink link;
  return link;
}

namespace {
// Progress of the trip, held within 0 to 1. Without a source it is 0, which ChangeWoodFoodChild
// takes as nothing to change.
float TimePecent() {
  auto& f = ExploreLink::Get().GetTimePecent;
  return f ? std::clamp(f(), 0.0f, 1.0f) : 0.0f;
}
// An unset slot counts as no cargo of that kind, and Seat then gives nobody the matching job.
Currency Cargo(bool wood) {
  auto& f = wood ? ExploreLink::Get().BaseWoodCurrency : ExploreLink::Get().BaseFishCurrency;
  return f ? f() : Currency(0);
}
void Show(const engine::Handle<engine::GameObject>& o, bool on) {
  if (engine::GameObject* g = o.get()) g->SetActive(on);
}
// Gives null for a missing parent or an index out of range, so callers can pass an unchecked
// handle and test only the result.
engine::GameObject* ChildAt(engine::GameObject* o, int i) {
  if (!o || i < 0 || i >= o->transform()->childCount()) return nullptr;
  return o->transform()->GetChild(i)->gameObject();
}
}  // namespace

// ---------------------------------------------------------------- the cargo display

void DiscoveryFishWood::HideAll() {
  for (engine::GameObject* group : {WoodObj.get(), FishObj.get()}) {
    if (!group) continue;
    for (int i = 0; i < group->transform()->childCount(); ++i) group->transform()->GetChild(i)->gameObject()->SetActive(false);
  }
}

// Picks one of the layouts 0 to 10 for both groups and then hides the pieces inside it, so the
// display starts empty. ChangeWoodFoodChild must follow to bring pieces back.
void DiscoveryFishWood::InitChangePecent(int pecent) {
  CurFoodPecent = std::clamp(pecent, 0, 10);
  ChangeFoodFish();
  for (engine::GameObject* group : {WoodObj.get(), FishObj.get()}) {
    engine::GameObject* layout = ChildAt(group, CurFoodPecent);
    if (!layout) continue;
    for (int i = 0; i < layout->transform()->childCount(); ++i) layout->transform()->GetChild(i)->gameObject()->SetActive(false);
  }
}

// Both groups use the same index, so exactly one layout at most stays active in each; a group with
// too few children shows none.
void DiscoveryFishWood::ChangeFoodFish() {
  for (engine::GameObject* group : {WoodObj.get(), FishObj.get()}) {
    if (!group) continue;
    for (int i = 0; i < group->transform()->childCount(); ++i) {
      group->transform()->GetChild(i)->gameObject()->SetActive(i == CurFoodPecent);
    }
  }
}

// Shows piece i once count * pecent reaches i. With 10 pieces at 0.25 the limit is 2.5, so pieces
// 0, 1 and 2 show; at 1 all of them do. Zero returns early and leaves the display as it was,
// because 0 >= 0 would otherwise show the first piece.
void DiscoveryFishWood::ChangeWoodFoodChild(float pecent) {
  if (pecent == 0) return;
  for (engine::GameObject* group : {WoodObj.get(), FishObj.get()}) {
    engine::GameObject* layout = ChildAt(group, CurFoodPecent);
    if (!layout) continue;
    const auto c = static_cast<float>(layout->transform()->childCount());
    for (int i = 0; i < layout->transform()->childCount(); ++i) {
      layout->transform()->GetChild(i)->gameObject()->SetActive(c * pecent >= static_cast<float>(i));
    }
  }
}

// Counts the pieces switched on in the current layout, going by their own flags. A hidden layout
// counts as 0 even if its pieces are still switched on, as after HideAll.
int DiscoveryFishWood::ShownPieces(bool wood) const {
  engine::GameObject* layout = ChildAt((wood ? WoodObj : FishObj).get(), CurFoodPecent);
  int n = 0;
  if (!layout || !layout->activeSelf()) return 0;
  for (int i = 0; i < layout->transform()->childCount(); ++i) n += layout->transform()->GetChild(i)->gameObject()->activeSelf();
  return n;
}

// ---------------------------------------------------------------- a place on deck

void DiscoveryPos::Start() {
  if (engine::PlayableDirector* t = FishingTimeLine.get()) {
    // When two outputs share a stream name, the first one is kept.
    for (const auto& o : t->outputs()) bindingDict.try_emplace(o.streamName, o);
  }
}

// A track name that is not in bindingDict is ignored, so a timeline without one of the tracks
// still plays with the others bound.
void DiscoveryPos::SetFishingTimelineDynamic(const std::string& trackName, engine::Object* target) {
  engine::PlayableDirector* t = FishingTimeLine.get();
  if (!t || !bindingDict.contains(trackName)) return;
  t->SetGenericBinding(trackName, target);
}

// Puts the explorer to work at this place. The character must already be a child of the place,
// since zeroing the local position is what moves it there, and IsCatchMaterial must be set because
// it chooses between the net and the fishing timeline.
void DiscoveryPos::GoToEnd() {
  Character* c = character.get();
  if (!c) return;
  c->transform()->SetLocalPosition({0, 0, 0});
  c->transform()->SetLocalEulerAngles({0, 0, 0});
  c->PlayAnimationNow("Idle");
  CharacterBody* body = c->characterBody.get();
  if (IsCatchMaterial) {
    if (body) {
      body->ShowProp(PropName::ExploreNet);
      body->HideAllProp();
    }
    if (engine::Animator* a = c->animator.get()) a->Rebind();
    c->PlayAnimationNow("ExploreCatchMaterial");
    return;
  }
  engine::PlayableDirector* t = FishingTimeLine.get();
  if (!t) return;
  engine::GameObject* rod = body ? body->GetProp(PropName::FishingRod) : nullptr;
  if (body) body->ShowProp(PropName::FishingRod);
  if (rod) {
    // The first object of the rod's seat drives both fish tracks. Without it those tracks keep the
    // binding they had.
    if (auto* seat = rod->GetComponentInChildren<driftholm::Seat>(); seat && !seat->gameObjects.empty()) {
      SetFishingTimelineDynamic("FishObj", seat->gameObjects[0].get());
      SetFishingTimelineDynamic("FishAnimation", seat->gameObjects[0].get());
    }
    SetFishingTimelineDynamic("FishingRod", rod);
  }
  // All bindings are made before Play, so the timeline starts on this explorer and this rod.
  if (engine::Animator* a = c->animator.get()) SetFishingTimelineDynamic("Character", a->gameObject());
  t->Play();
}

// Ends the work but leaves the explorer sitting here, so it can ride home. The character handle is
// kept too, which is why ReadPositions checks the parent before it counts someone as aboard.
void DiscoveryPos::Stop() {
  Character* c = character.get();
  if (!c) return;
  // A tween still running on the transform would overwrite the position reset below.
  engine::Tween::Kill(c->transform());
  if (engine::PlayableDirector* t = FishingTimeLine.get()) t->Stop();
  c->transform()->SetLocalPosition({0, 0, 0});
  c->transform()->SetLocalEulerAngles({0, 0, 0});
  c->PlayAnimationNow("Idle");
  if (CharacterBody* body = c->characterBody.get()) body->HideAllProp();
  if (engine::Animator* a = c->animator.get()) a->Rebind();
}

// ---------------------------------------------------------------- the boat

void Discovery::OnCloned(const engine::CloneMap& map) {
  // The handles are moved over to the clone's own objects; one left out would keep pointing into
  // the source boat. The list has to grow with each new handle field that refers to the boat's own
  // objects.
  BuildSceneBase::OnCloned(map);
  for (auto& h : PosList) h = map.Remap(h);
  for (auto* h : {&UI_Camera, &ModelParent, &ShipParent, &outSide}) *h = map.Remap(*h);
  for (auto* h : {&ModelPref, &Fx1, &Fx2, &RepairObj}) *h = map.Remap(*h);
  BackLinePath = map.Remap(BackLinePath);
  GotoSleepPath = map.Remap(GotoSleepPath);
  ShipAnimator = map.Remap(ShipAnimator);
  Sky = map.Remap(Sky);
  FishWood = map.Remap(FishWood);
  crewDeck_ = map.Remap(crewDeck_);
}

void Discovery::Start() {
  BuildSceneBase::Start();
  // Without a ModelParent there is no mover, and Sail then treats every leg as already completed.
  if (engine::Transform* root = ModelParent.get()) mover_ = std::make_shared<Actor>(root);
}

void Discovery::OnDestroy() {
  mover_.reset();
  BuildSceneBase::OnDestroy();
}

// The boat moves each frame while it sails, at sea or homeward. The cargo is refreshed only during
// a trip, once per kCargoRefresh, because it walks over every piece of the layout.
void Discovery::Update() {
  BuildSceneBase::Update();
  if (sailing_ && mover_) mover_->ActorMove(kSailSpeed);
  if (!IsGoExplore) return;
  UpdateTime += static_cast<float>(engine::Runtime::Current().deltaTime());
  if (UpdateTime < kCargoRefresh) return;
  UpdateTime = 0;
  if (DiscoveryFishWood* cargo = FishWood.get()) cargo->ChangeWoodFoodChild(TimePecent());
}

// Takes the crew places out of the new level model and hangs them on the boat. The order matters:
// note who is aboard, refill PosList, move the crew across, and only then destroy the old deck,
// since characters still parented to it would go with it.
void Discovery::ReadPositions() {
  if (!curLevelModel) return;
  engine::Transform* crew = curLevelModel->transform()->Find("ExplorePos");
  if (!crew) return;
  // Whoever sits on the old deck moves over before it goes.
  std::vector<std::pair<engine::Handle<Character>, bool>> aboard;
  for (const auto& h : PosList) {
    const DiscoveryPos* pos = h ? h->gameObject()->GetComponent<DiscoveryPos>() : nullptr;
    // Only who still sits there: a place keeps its last explorer after they went ashore.
    if (pos && pos->character && pos->character->transform()->parent() == h.get()) {
      aboard.emplace_back(pos->character, pos->IsCatchMaterial);
    }
  }
  // The places ride on the boat, so the crew sail out and home with it; placed as they stand in
  // the level model at the berth.
  if (engine::Transform* boat = ModelParent.get()) crew->SetParent(boat, false);
  PosList.clear();
  for (int i = 0; i < crew->childCount(); ++i) {
    engine::Transform* at = crew->GetChild(i);
    // Places that come without the component get one here, so the rest of the code can fetch it
    // from any entry of PosList unchecked.
    if (!at->gameObject()->GetComponent<DiscoveryPos>()) at->gameObject()->AddComponent<DiscoveryPos>();
    PosList.emplace_back(at);
  }
  for (std::size_t i = 0; i < aboard.size() && i < PosList.size(); ++i) {
    Character* c = aboard[i].first.get();
    auto* pos = PosList[i]->gameObject()->GetComponent<DiscoveryPos>();
    c->transform()->SetParent(PosList[i].get(), false);
    pos->IsCatchMaterial = aboard[i].second;
    pos->character = aboard[i].first;
    // At sea the work has to start again on the new place; otherwise the explorer is only moved
    // over.
    if (IsGoExplore) pos->GoToEnd();
  }
  // The comparison keeps the deck just installed from being destroyed if it is the same object as
  // before.
  if (engine::GameObject* old = crewDeck_.get(); old && old != crew->gameObject()) engine::Destroy(old);
  crewDeck_ = engine::Handle<engine::GameObject>(crew->gameObject());
}

void Discovery::ChangeModel() {
  BuildSceneBase::ChangeModel();
  // The hull is moved under ShipParent below, out of the level model, so the old one is removed by
  // hand. The handle is cleared at once because the returns that follow may leave the boat without
  // a new hull.
  if (engine::GameObject* old = ModelPref.get()) engine::Destroy(old);
  ModelPref.reset();
  ReadPositions();
  if (!curLevelModel) return;
  auto* seat = curLevelModel->GetComponentInChildren<driftholm::Seat>(true);
  engine::GameObject* boat = seat && !seat->gameObjects.empty() ? seat->gameObjects[0].get() : nullptr;
  if (!boat) return;
  ModelPref = boat;
  if (engine::Transform* holder = ShipParent.get()) {
    boat->transform()->SetParent(holder, false);
    boat->transform()->SetLocalPosition({0, 0, 0});
    boat->transform()->SetLocalEulerAngles({0, 0, 0});
  }
  // A hull swapped in mid-trip must match what AtSea did to the old one, which hid the first
  // child; AdsBackHome shows it again.
  if (IsGoExplore) {
    if (engine::GameObject* deck = ChildAt(boat, 0)) deck->SetActive(false);
  }
}

void Discovery::Unlock() {
  BuildSceneBase::Unlock();
  if (auto& f = ExploreLink::Get().UnlockMgr) f();
}

// Passes the unit's new attribute value on to the exploration side. The base call comes first, and
// a unit without data or attribute changes nothing here.
void Discovery::UnitUpGrade(int unitId, int level) {
  BuildSceneBase::UnitUpGrade(unitId, level);
  UpgradeManager* um = UpgradeManager::IsNull() ? nullptr : UpgradeManager::Instance();
  UnitModel* unit = um ? um->FindUnitData(unitId) : nullptr;
  if (!unit || !unit->attribute) return;
  auto& link = ExploreLink::Get();
  const float v = unit->attribute->value;
  switch (static_cast<UnitType>(IdBuildUnit::GetUnitType(unitId))) {
    case UnitType::DiscoveryCabin:
      if (link.SetSurvivorNumber) link.SetSurvivorNumber(static_cast<int>(v));
      break;
    case UnitType::DiscoveryPower:
      // The attribute is taken over only once; one with an empty name counts as not yet set. The
      // callback looks the slot up each time it runs, so a slot filled in later is still reached.
      if (!ExplorTime || ExplorTime->name.empty()) {
        ExplorTime = unit->attribute;
        ExplorTime->UpdateFinishAction = [](float value) {
          if (auto& f = ExploreLink::Get().SetMaxExplorTime) f(value);
        };
      }
      // The current value is also sent directly here, so this upgrade does not depend on the
      // callback.
      if (link.SetMaxExplorTime) link.SetMaxExplorTime(ExplorTime->value);
      break;
    case UnitType::DiscoveryWarehouse:
      if (!Warehouse || Warehouse->name.empty()) {
        Warehouse = unit->attribute;
        Warehouse->UpdateFinishAction = [](float value) {
          if (auto& f = ExploreLink::Get().SetWarehouseNumber) f(static_cast<int>(value));
        };
      }
      if (link.SetWarehouseNumber) link.SetWarehouseNumber(static_cast<int>(Warehouse->value));
      break;
    case UnitType::DiscoveryKitchen:
      // Nothing is sent out for the kitchen: GoHome reads the value when the crew return.
      if (!Kitchen || Kitchen->name.empty()) Kitchen = unit->attribute;
      break;
    case UnitType::DiscoveryDiamond1:
      // The bonus goes onto the warehouse's attribute rather than straight to the link. The
      // callback stored in the warehouse case carries a changed capacity onward.
      BuildAttributeMgr::Instance()->UpdateAttributeValue(UnitType::DiscoveryWarehouse, "DiscoveryDiamond1", v,
                                                           BonusType::Doubling);
      DiamondUnitUpgrade(unitId, level);
      break;
    default: break;
  }
}

void Discovery::CreateGreenMode(int Id) {
  // Only the diamond unit has a preview, and only while it is still at level 0. IsNull is tested
  // before Instance is used.
  if (Id != IdBuildUnit::DiscoveryDiamond1 || UpgradeManager::IsNull() || UpgradeManager::Instance()->GetUnitLevel(Id) != 0) return;
  // The diamond unit's preview stands where its object stands (the boat's place without one).
  engine::Vec3 at = transform()->position();
  if (engine::Transform* unit = transform()->Find(std::to_string(Id))) at = unit->position();
  UpgradeTipsMgr::ShowNextUpgradeTip(Id, at, {0, 0, 0});
}

// The share of wood is stored per world, under a key such as World_1curWoordPecent. The spelling
// is part of the saved key, so changing it would lose the stored value. With nothing stored the
// share is 0.
int Discovery::WoodPercent() const {
  const int world = GameManager::IsNull() ? 1 : GameManager::Instance()->WorldId;
  return PlayerPrefsDictionary::GetCount("World_" + std::to_string(world) + "curWoordPecent", 0);
}

// Decides whether crew member index fishes or catches material. One kind of cargo gives everyone
// the same job, and with both kinds a lone explorer fishes. Otherwise the fishers are rounded up
// and take the first places: 5 crew at 30 percent wood gives 3.5, so indexes 0 to 3 fish and 4
// catches.
bool Discovery::Fishes(int index, int count, int woodPercent, bool woodCargo, bool fishCargo) {
  if (!woodCargo) return true;
  if (!fishCargo) return false;
  if (count <= 1) return true;
  // The small subtraction absorbs floating point error. At 70 percent wood and 10 crew the product
  // can land just above 3, and rounding up would make that 4 fishers instead of 3.
  const int fishers = static_cast<int>(std::ceil((1.0 - woodPercent / 100.0) * count - 1e-9));
  return index < fishers;
}

// More wood means a lower layout: 0 percent gives 10, 30 gives 7, 100 gives 0. Under the default
// rounding mode halves go to the even number, so 25 gives 8 and 35 gives 6.
int Discovery::CargoLayout(int woodPercent) { return 10 - static_cast<int>(std::nearbyint(woodPercent / 10.0)); }

float Discovery::SkyAlpha() const {
  engine::Renderer* sky = Sky.get();
  return sky ? sky->sharedMaterial->GetFloat("_AlphaFinal") : 0;
}

// Builds the crew from the ids and puts each member to work on a place. Unknown ids are logged and
// dropped, so the split between fishing and catching counts only those found. CharacterList is
// replaced here, so an earlier crew must have gone home first.
void Discovery::Seat(const std::vector<int>& IdList) {
  CharacterList.clear();
  std::vector<Character*> crew;
  CharacterManager* cm = CharacterManager::IsNull() ? nullptr : CharacterManager::Instance();
  for (int id : IdList) {
    Character* c = cm ? cm->GetCharacter(id) : nullptr;
    if (!c) {
      engine::Log::Info("没找到Id:" + std::to_string(id) + "的幸存者");
      continue;
    }
    CharacterList.emplace_back(c);
    crew.push_back(c);
  }
  RaftCharPathManager::Instance()->GotoSea(crew);
  const bool wood = Cargo(true) > Currency(0), fish = Cargo(false) > Currency(0);
  const int p = WoodPercent();
  const int n = static_cast<int>(crew.size());
  // Crew beyond the number of places get no seat but remain in CharacterList, so GoHome still
  // handles them.
  for (int i = 0; i < n && i < static_cast<int>(PosList.size()); ++i) {
    Character* c = crew[i];
    c->Clean();
    c->PlayAnimation("Idle");
    c->transform()->SetParent(PosList[i].get(), true);
    c->HideEmoji();
    auto* pos = PosList[i]->gameObject()->GetComponent<DiscoveryPos>();
    // GoToEnd reads both the job and the character, so both are set before it is called.
    pos->IsCatchMaterial = !Fishes(i, n, p, wood, fish);
    pos->character = engine::Handle<Character>(c);
    pos->GoToEnd();
  }
}

void Discovery::CargoInit() {
  DiscoveryFishWood* cargo = FishWood.get();
  if (!cargo) return;
  // The layout is chosen first because this empties it; the second call then fills it to the
  // trip's present progress.
  cargo->InitChangePecent(CargoLayout(WoodPercent()));
  cargo->ChangeWoodFoodChild(TimePecent());
}

// Sends the boat along the way and calls arrived at the end. With no mover or an empty way,
// arrived runs before this method returns, so callers must have their state ready beforehand. An
// empty callback is allowed.
void Discovery::Sail(const std::vector<engine::Vec3>& way, std::function<void()> arrived) {
  if (mover_) mover_->Clean();
  if (!mover_ || way.empty()) {
    sailing_ = false;
    if (arrived) arrived();
    return;
  }
  // The heading is set by whoever sends the boat: it holds it the whole way.
  mover_->SetMoveRotate(false);
  mover_->SetPath(std::span<const engine::Vec3>(way), true);
  engine::Handle<Discovery> self(this);
  // The handle makes the callback do nothing once the boat is gone. sailing_ is cleared before
  // arrived runs, so a callback that starts another leg does not have its flag wiped afterwards.
  mover_->action = [self, arrived = std::move(arrived)] {
    if (Discovery* d = self.get()) {
      d->sailing_ = false;
      if (arrived) arrived();
    }
  };
  sailing_ = true;
}

// Places the boat at the last point of the way home, with the heading AdsBackHome gives it for the
// whole leg, so a return cut short ends in the same pose as one that was sailed.
void Discovery::Berth() {
  engine::Transform* root = ModelParent.get();
  if (!root || !BackLinePath) return;
  root->SetEulerAngles(BackLinePath->GetFirstDirection());
  const auto path = BackLinePath->GetPath();
  if (!path.empty()) root->SetPosition(path.back());
}

// Completes a return in progress at once and does nothing otherwise. Clearing homeward_ matters
// beyond this call: the delayed step in AdsBackHome checks it, and would otherwise send a crew
// ashore a second time.
void Discovery::FinishReturn() {
  if (!homeward_) return;
  homeward_ = false;
  sailing_ = false;
  if (mover_) mover_->Clean();
  Berth();
  GoHome();
}

// Sets up the trip's scene. With animate the boat sails out and the sky fades in; without it the
// boat, sky and effects jump to their final state, as GoExploreInit needs.
void Discovery::AtSea(bool animate) {
  if (mover_) mover_->Clean();
  sailing_ = false;
  if (engine::Transform* root = ModelParent.get()) {
    root->SetEulerAngles({0, 0, 0});
    if (engine::Transform* sea = outSide.get()) {
      if (animate) {
        Sail({sea->position()}, {});
      } else {
        root->SetPosition(sea->position());
      }
    }
  }
  Show(Fx1, true);
  engine::Renderer* sky = Sky.get();
  if (animate) {
    // Rocking and the second effect wait for the one second sky fade, not for the boat's arrival.
    // The sky runs from -0.7 to -0.25, the same value the other branch sets directly.
    rocking = false;
    if (sky) sky->material().SetFloat("_AlphaFinal", -0.7f);
    engine::Handle<Discovery> self(this);
    engine::Handle<engine::Renderer> skyHandle(sky);
    engine::Tween::To<float>(
        this, [skyHandle] { return skyHandle ? skyHandle->sharedMaterial->GetFloat("_AlphaFinal") : -0.25f; },
        [skyHandle](float v) {
          if (engine::Renderer* r = skyHandle.get()) r->material().SetFloat("_AlphaFinal", v);
        },
        -0.25f, 1.0f)
        .OnComplete([self] {
          if (Discovery* d = self.get()) {
            Show(d->Fx2, true);
            d->rocking = true;
          }
        });
  } else {
    Show(Fx2, true);
    rocking = true;
    if (sky) sky->material().SetFloat("_AlphaFinal", -0.25f);
  }
  if (engine::Transform* cam = UI_Camera.get()) {
    cam->SetLocalPosition({-25.97f, 15.77f, 0});
    cam->SetLocalEulerAngles({40, 90, 0});
  }
  if (engine::GameObject* deck = ChildAt(ModelPref.get(), 0)) deck->SetActive(false);
  IsGoExplore = true;
  CargoInit();
}

void Discovery::GoExplore(const std::vector<int>& IdList) {
  FinishReturn();  // the last crew go ashore before the next one boards
  Seat(IdList);
  AtSea(true);
}

// Like GoExplore, but the boat is already out. FinishReturn must come before Seat, which clears
// the list that GoHome works from.
void Discovery::GoExploreInit(const std::vector<int>& IdList) {
  FinishReturn();
  Seat(IdList);
  AtSea(false);
}

// Ends the trip and starts the way home. The explorers stop working but stay parented to their
// places, so the boat carries them. Without a boat or path the way stays empty and Sail reports
// arrival at once.
void Discovery::AdsBackHome() {
  if (mover_) mover_->Clean();
  sailing_ = false;
  std::vector<engine::Vec3> way;
  if (engine::Transform* root = ModelParent.get(); root && BackLinePath) {
    root->SetEulerAngles(BackLinePath->GetFirstDirection());
    way = BackLinePath->GetPath();
  }
  for (const auto& h : PosList) {
    if (auto* pos = h ? h->gameObject()->GetComponent<DiscoveryPos>() : nullptr) pos->Stop();
  }
  if (engine::Transform* cam = UI_Camera.get()) {
    cam->SetLocalPosition({-19.39f, 21.34f, 11.16f});
    cam->SetLocalEulerAngles({50, 120, 0});
  }
  if (engine::GameObject* deck = ChildAt(ModelPref.get(), 0)) deck->SetActive(true);
  IsGoExplore = false;
  rocking = false;
  if (engine::Transform* ship = ShipParent.get()) {
    ship->SetLocalPosition({-0.44f, -0.22f, 0.44f});
    ship->SetLocalEulerAngles({1.256f, 0.003f, -0.299f});
  }
  // A full share shows every piece of the layout, however far the trip had come.
  if (DiscoveryFishWood* cargo = FishWood.get()) cargo->ChangeWoodFoodChild(1);
  // The boat sails its way home with the crew on deck; they go ashore a frame after it berths.
  homeward_ = true;
  engine::Handle<Discovery> self(this);
  Sail(way, [self] {
    GameManager* gm = upgrade_outlets::ExistingGameManager();
    auto ashore = [self] {
      // Checked again after the delay, because FinishReturn may have landed this crew in the
      // meantime.
      if (Discovery* d = self.get(); d && d->homeward_) {
        d->homeward_ = false;
        d->GoHome();
      }
    };
    if (gm) {
      gm->DelayAction(static_cast<float>(engine::Runtime::Current().deltaTime()), ashore);
    } else {
      ashore();
    }
  });
}

// Sends the crew ashore: each one pays the trip's hunger and stamina, gets the kitchen's value
// back as food, walks the path and is then routed on. Without a kitchen attribute the meal is 0.
void Discovery::GoHome() {
  CharacterManager* cm = CharacterManager::IsNull() ? nullptr : CharacterManager::Instance();
  const float hunger = Kitchen ? Kitchen->value : 0;
  std::vector<engine::Vec3> path = GotoSleepPath ? GotoSleepPath->GetPath() : std::vector<engine::Vec3>{};
  for (const auto& h : CharacterList) {
    Character* c = h.get();
    if (!c) continue;  // gone before the return
    c->Clean();
    // Leaving the boat's hierarchy while keeping the world position lets them walk from where they
    // stand. It also tells ReadPositions that the place is empty.
    if (cm) c->transform()->SetParent(cm->transform(), true);
    c->SpendHungerAndStamina(StaminaSpendMeterType::Explore);
    c->AddHungerValue(hunger);
    engine::Handle<Character> who(c);
    auto arrived = [who] {
      // The state is read on arrival, not on departure, so the route fits the character's
      // condition at that moment. The handle covers a character that disappears during the walk.
      if (Character* x = who.get()) RaftCharPathManager::Instance()->Goto(x, x->GetAbnormalState(), IdBuildUnit::Discovery);
    };
    if (path.empty()) {
      arrived();
    } else {
      c->LineMove(path, arrived);
    }
  }
  // From here HoldsCharacter answers false for them, even while they are still walking.
  CharacterList.clear();
}

// Shows the boat at its berth with a full cargo without sailing there. A return still in progress
// is completed first, so its crew get ashore.
void Discovery::ExploreRewardInit() {
  FinishReturn();
  if (mover_) mover_->Clean();
  sailing_ = false;
  Berth();
  if (engine::Transform* cam = UI_Camera.get()) {
    cam->SetLocalPosition({-19.39f, 21.34f, 11.16f});
    cam->SetLocalEulerAngles({50, 120, 0});
  }
  if (DiscoveryFishWood* cargo = FishWood.get()) {
    cargo->InitChangePecent(CargoLayout(WoodPercent()));
    cargo->ChangeWoodFoodChild(1);
  }
}

// The cargo disappears as the reward is taken, and the repair object takes its turn.
void Discovery::GetReward() {
  if (DiscoveryFishWood* cargo = FishWood.get()) cargo->HideAll();
  Show(RepairObj, true);
}

void Discovery::SetRepair(bool isshow) { Show(RepairObj, isshow); }

// The boat hosts no work post: the router sends nobody here.
bool Discovery::Into(Character*, CharBehaviorType, WorkType) { return false; }

// True from Seat until GoHome, for seated and unseated crew alike.
bool Discovery::HoldsCharacter(const Character* character) const {
  for (const auto& h : CharacterList) {
    if (h.get() == character) return true;
  }
  return false;
}

// ModelPref and crewDeck_ are absent because they are not scene data: ChangeModel and
// ReadPositions fill them from the level model.
DH_SCENE_FIELDS(Discovery, PosList, UI_Camera, ModelParent, ShipParent, outSide, Fx1, Fx2, RepairObj, BackLinePath,
                GotoSleepPath, ShipAnimator, Sky, FishWood)
DH_SCENE_FIELDS(DiscoveryFishWood, WoodObj, FishObj)

void RegisterDiscoverySceneReaders() {
  engine::SceneComponents::Register<Discovery>("Discovery");
  engine::SceneComponents::Register<DiscoveryFishWood>("DiscoveryFishWood");
  // This reader only adds the component and takes nothing from the scene's data for it.
  engine::SceneComponents::Register("DiscoveryPos", [](engine::GameObject& o, const engine::Json&, engine::SceneReadContext&) {
    return static_cast<engine::Component*>(o.AddComponent<DiscoveryPos>());
  });
}

}  // namespace driftholm
