/*
 * Runs the timed arrival of the rescue boat and the counters shown with it. A once-a-second tick
 * adds to NowSurvivorTime, and JudgeTime compares it with MaxSurvivorCD: below the limit it
 * refreshes the clock, at the limit it stops the count and sends a boat in along its lane. The
 * boat accepts taps once its path is finished. isSupplementOrUpdate says whether the clock runs,
 * and FinishUpdateOrAddSurvivor must close the round before another boat can come. Init comes
 * first, as it sets the limit, restores the saved time and subscribes the callbacks.
 */
#include "game/actors/SurvivorGameManager.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "engine/Render.h"
#include "engine/Runtime.h"
#include "engine/anim/Animator.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Text.h"
#include "game/actors/ActorOutlets.h"
#include "game/actors/CharacterCanvas.h"
#include "game/actors/CharacterManager.h"
#include "game/actors/LinePath.h"
#include "game/actors/SurvivorManager.h"
#include "game/core/Ids.h"
#include "game/buildings/UpgradeManager.h"
#include "game/core/CameraManager.h"
#include "game/core/CurrentWorld.h"
#include "game/core/G.h"
#include "game/core/GameManager.h"
#include "game/core/GameTimeManager.h"
#include "game/core/PlayerPrefsDictionary.h"
#include "game/ui/RedDot.h"
#include "game/ui/UIManager.h"

namespace driftholm {

using engine::GameObject;
using engine::Vec3;

namespace {
// Searches depth first and returns the first match; the root's own name is not tested. A match
// deep under the first child wins over a direct child further along, so names should be unique
// below the root.
GameObject* FindDeep(engine::Transform* root, std::string_view name) {
  if (!root) return nullptr;
  for (engine::Transform* child : root->children()) {
    if (child->gameObject()->name() == name) return child->gameObject();
    if (GameObject* found = FindDeep(child, name)) return found;
  }
  return nullptr;
}

// Null when the root is null, the name is not found or the object found carries no text, so
// callers need one check only.
engine::TextGraphic* TextUnder(GameObject* root, std::string_view name) {
  GameObject* o = root ? FindDeep(root->transform(), name) : nullptr;
  return o ? o->GetComponent<engine::TextGraphic>() : nullptr;
}

const SurvivorBaseData* BaseData() {
  auto* roster = SurvivorManager::Instance();
  return roster ? &roster->SJD.survivorBaseDatas : nullptr;
}
}  // namespace

// ---------------------------------------------------------------- the person aboard

void DyingPerson::ShowEmoji(EmojiType type) {
  showing = true;
  if (CharacterCanvas* canvas = CharacterCanvas::Current()) canvas->ShowEmoji(transform(), type, {});
}

void DyingPerson::HideEmoji() {
  // The flag makes a hide without an earlier show, or a second hide, do nothing.
  if (!showing) return;
  showing = false;
  if (CharacterCanvas* canvas = CharacterCanvas::Existing()) canvas->HideEmoji(transform());
}

// ---------------------------------------------------------------- the boat

void Boat::Bind() {
  // The methods that use the parts call this first, so it can run before any of them, and the flag
  // keeps the work to one pass.
  if (bound_) return;
  bound_ = true;
  if (auto* c = gameObject()->GetComponentInChildren<engine::Collider>(true)) {
    clickCollider = engine::Handle<engine::Component>(c);
    // The tap target stays off while the boat sails in; the arrival callback in StartMove turns it
    // on.
    c->SetEnabled(false);
  }
  if (auto* t = transform()->Find("effctGold")) effctGold = engine::Handle<GameObject>(t->gameObject());
  if (auto* t = transform()->Find("water")) water = engine::Handle<GameObject>(t->gameObject());
  if (auto* t = transform()->Find("DyingPerson")) {
    dyingPerson = engine::Handle<DyingPerson>(t->gameObject()->GetOrAddComponent<DyingPerson>());
  }
  carTure.model = engine::Handle<GameObject>(gameObject());
  // A handle is captured instead of `this`, so a callback that outlives the boat finds null and
  // does nothing.
  carTure.arriveCallBack = [self = engine::Handle<Boat>(this)] {
    if (Boat* b = self.get()) b->Arrive();
  };
}

// Chooses the lanes among the holder's LinePath children: id 1 is the usual way in, id 3 the outer
// way in, id 2 the way out. The first of each id wins, and a way out that is already set is kept.
void Boat::SetPosition(GameObject* holder) {
  Bind();
  if (!holder) return;
  LinePath* one = nullptr;
  LinePath* three = nullptr;
  for (LinePath* lp : holder->GetComponentsInChildren<LinePath>(true)) {
    if (lp->id == 1 && !one) one = lp;
    if (lp->id == 2 && !leave) leave = engine::Handle<LinePath>(lp);
    if (lp->id == 3 && !three) three = lp;
  }
  bool outer = false;
  if (auto* upgrades = UpgradeManager::Instance()) {
    // The outer lane is wanted once Bedroom4 has a level or CatchFish is above level 1.
    // RrefreshPosByBuild and RrefreshPosByUnit test the same thresholds, so change them together.
    // Without an id 3 lane the boat stays on id 1.
    outer = upgrades->GetUnitLevel(IdBuildUnit::Bedroom4) > 0 || upgrades->GetBuildingLevel(IdBuildUnit::CatchFish) > 1;
  }
  LinePath* lane = outer && three ? three : one;
  enter = engine::Handle<LinePath>(lane);
  if (!lane) {
    engine::Log::Error("the rescue boat has no lane to sail in by");
    return;
  }
  const auto points = lane->GetPath();
  // Lanes are stored from the mooring outwards. With points A, B, C the boat starts at C and faces
  // B, and StartMove then follows the reversed path.
  if (!points.empty()) transform()->SetPosition(points.back());
  if (points.size() >= 2) transform()->SetForward(points[points.size() - 2] - points.back());
}

void Boat::StartMove() {
  Bind();
  if (auto* animator = gameObject()->GetComponentInChildren<engine::Animator>(true)) animator->SetEnabled(true);
  isMove = true;
  if (DyingPerson* person = dyingPerson.get()) person->ShowEmoji(EmojiType::Marvel);
  std::vector<Vec3> points = enter ? enter->GetReversePath() : std::vector<Vec3>{};
  // Without a lane the boat's own position serves as the path, so carTure is not given an empty
  // one.
  if (points.empty()) points.push_back(transform()->position());
  Move(std::move(points),
       [self = engine::Handle<Boat>(this)] {
         Boat* b = self.get();
         if (!b) return;
         // Arrival: the boat becomes tappable, Update stops driving it, the wake is hidden and the
         // glow is shown.
         if (b->clickCollider) b->clickCollider->SetEnabled(true);
         b->isMove = false;
         if (b->water) b->water->SetActive(false);
         if (b->effctGold) b->effctGold->SetActive(true);
       },
       true);
}

// Replaces any callback still pending, so an earlier move that has not arrived yet will not
// report.
void Boat::Move(std::vector<Vec3> points, std::function<void()> arrived, bool frontMove) {
  Bind();
  action = std::move(arrived);
  carTure.SetPath(std::move(points), frontMove);
}

void Boat::Update() {
  if (isMove) carTure.Move(speed * static_cast<float>(stopSpeed));
}

void Boat::Arrive() {
  if (!action) return;
  // The callback is taken out and cleared before it runs. It can then start another Move without
  // having the new action wiped, and a repeated arrival does not run it twice.
  auto once = std::move(action);
  action = nullptr;
  once();
}

void Boat::DestroyBoat() {
  Bind();
  // Destruction is delayed by about a frame, so the bubble, the tap target and the glow are
  // switched off at once.
  if (DyingPerson* person = dyingPerson.get()) person->HideEmoji();
  if (clickCollider) clickCollider->SetEnabled(false);
  if (effctGold) effctGold->SetActive(false);
  // The guide nodes live under the shared parent, not under the boat: they go with it.
  carTure.Destory();
  // The boat is the first child of an instantiated holder; destroying the holder takes both away.
  // A boat without a parent destroys itself.
  engine::Transform* parent = transform()->parent();
  engine::Destroy(parent ? parent->gameObject() : gameObject(), static_cast<float>(engine::Time::deltaTime()));
}

// Also covers a boat destroyed by other means than DestroyBoat. After DestroyBoat it is a second
// call, so Destory has to bear being repeated.
void Boat::OnDestroy() { carTure.Destory(); }

// ---------------------------------------------------------------- the arrival manager

float SurvivorGameManager::CountdownFor(int count, const std::vector<int>& cds) {
  if (cds.empty()) {
    engine::Log::Error("SurvivorsCd is empty; arrivals are timed at " + std::to_string(int(kDefaultSurvivorCd)) + " s");
    return kDefaultSurvivorCd;
  }
  // The list is read as a cycle counted from 1. With {60, 120, 300}, counts 0 and 1 give 60, count
  // 3 gives 300 (remainder 0 becomes 3) and count 4 starts again at 60.
  const int n = static_cast<int>(cds.size());
  const int c = std::max(count, 1);
  int k = c % n;
  if (k == 0) k = n;
  const int cd = cds[static_cast<std::size_t>(k - 1)];
  // A zero or negative entry would make the clock run out at once, so the default time replaces
  // it.
  if (cd <= 0) {
    engine::Log::Error("SurvivorsCd entry " + std::to_string(k) + " is " + std::to_string(cd) + "; the arrival is timed at " +
                       std::to_string(int(kDefaultSurvivorCd)) + " s");
    return kDefaultSurvivorCd;
  }
  return static_cast<float>(cd);
}

// A bound campCapacity outlet decides alone. Otherwise the attribute values of the unlocked camp
// units are summed: unlocked units worth 4 and 2 give 6, and locked ones or those without an
// attribute add nothing.
float SurvivorGameManager::CampCapacity() {
  auto& slots = actor_outlets::Bind();
  if (slots.campCapacity) return slots.campCapacity();
  float total = 0;
  auto* upgrades = UpgradeManager::Instance();
  if (!upgrades) return 0;
  for (int unit : {IdBuildUnit::CampExpand, IdBuildUnit::CampFurniture1, IdBuildUnit::CampFurniture2, IdBuildUnit::CampFurniture3,
                   IdBuildUnit::CampFurniture4, IdBuildUnit::CampFurniture5, IdBuildUnit::CampFurniture6}) {
    const UnitModel* u = upgrades->FindUnitData(unit);
    if (u && u->isUnlock() && u->attribute) total += u->attribute->value;
  }
  return total;
}

// Runs once. The roster is used without a check, so SurvivorManager has to exist by now.
void SurvivorGameManager::Init() {
  if (init) return;
  init = true;
  auto* roster = SurvivorManager::Instance();
  const SurvivorBaseData* base = BaseData();
  MaxSurvivorCD = CountdownFor(roster->survivorCount, base ? base->SurvivorsCd : std::vector<int>{});
  if (auto* ui = UIManager::Instance()) {
    // The panel arrives through a callback, so survivorTips can still be empty after Init returns;
    // the handle covers a manager destroyed in the meantime.
    ui->CreatePanel("SurvivorTips", CallBack<PanelBase*>([self = engine::Handle<SurvivorGameManager>(this)](PanelBase* p) {
                      SurvivorGameManager* m = self.get();
                      if (!m || !p) return;
                      m->survivorTips = engine::Handle<PanelBase>(p);
                      if (ArrivalTips* tips = m->Tips()) tips->Init();
                    }));
  }
  // These callbacks capture a plain `this`, unlike the delayed ones, so the subscriptions must not
  // outlive the manager.
  GameTimeManager::OfflineRefreshAction.Add([this](float s) { offlineTime(s); }, this);
  GameTimeManager::DailyRefreshAction.Add([this] { DailyUpdateSpeedUpNumber(); }, this);
  GameTimeManager::DailyRefreshAction.Add([this] { ResetNoMore(); }, this);
  GameManager::perSecondUpdataAction.Add([this] { SurvivorCome(); }, this);
  NowSurvivorTime = static_cast<float>(PlayerPrefsDictionary::GetInt(Survivors_TimeSave, 0));
  TodaySpeedUpNumber = PlayerPrefsDictionary::GetCount(Survivors_AdsSave, 0);
  if (auto* upgrades = UpgradeManager::Instance()) {
    upgrades->UpgradeBuildingCallback.Add([this](int id, int level) { RrefreshPosByBuild(id, level); }, this);
    upgrades->UnlockUnitCallback.Add([this](int id, int level) { RrefreshPosByUnit(id, level); }, this);
  }
}

// Null until the panel has been created, and also when that panel is not an ArrivalTips; callers
// check.
ArrivalTips* SurvivorGameManager::Tips() const { return dynamic_cast<ArrivalTips*>(survivorTips.get()); }

void SurvivorGameManager::SaveTime() {
  // Whole seconds, cut towards zero; clamped so an absurd total cannot overflow the int.
  const float clamped = std::clamp(NowSurvivorTime, -2.0e9f, 2.0e9f);
  PlayerPrefsDictionary::SetInt(Survivors_TimeSave, static_cast<int>(clamped));
}

void SurvivorGameManager::SurvivorCome() {
  // The clock stands still until the guide is finished and arrivals are unlocked, and again from
  // the moment JudgeTime calls a boat until the round is closed.
  if (!actor_outlets::IsFinishGuide() || !IsUnlock || !isSupplementOrUpdate) return;
  NowSurvivorTime += 1;
  if (GameObject* button = SurvivorButtonObject()) {
    if (auto* t = TextUnder(button, "sur_time")) t->text = (GameTimeManager::GetTimeWithHours_Language(MaxSurvivorCD - NowSurvivorTime));
  }
  SaveTime();
  JudgeTime();
}

// Shows either the clock (counting) or the label, not both. The remaining time is held at zero,
// since offline time can carry the count past the limit.
void SurvivorGameManager::SetButtonTexts(bool counting) {
  GameObject* button = SurvivorButtonObject();
  if (!button) return;
  if (auto* t = TextUnder(button, "sur_time")) {
    t->gameObject()->SetActive(counting);
    if (counting) t->text = (GameTimeManager::GetTimeWithHours_Language(std::max(0.0f, MaxSurvivorCD - NowSurvivorTime)));
  }
  if (auto* t = TextUnder(button, "sur_Text") ? TextUnder(button, "sur_Text") : TextUnder(button, "Label")) {
    t->gameObject()->SetActive(!counting);
  }
}

// The one place that decides whether a boat is due. The tick, both speed-ups and offline time all
// end here, so it has to stand being called again while a boat is waiting.
void SurvivorGameManager::JudgeTime() {
  if (!actor_outlets::IsFinishGuide()) return;
  if (NowSurvivorTime < MaxSurvivorCD) {
    SetButtonTexts(true);
    if (PanelActive) {
      if (ArrivalTips* tips = Tips()) tips->UpdateSurvivorTime();
    }
    isReady = false;
    return;
  }
  isSupplementOrUpdate = false;
  // A boat already listed means this round has been served: a repeated call refreshes the button
  // and flags but sends no second boat.
  if (boats.empty()) {
    ShowBoat();
    if (Boat* b = boatVehicle.get()) b->StartMove();
    ++boatsArrived;
  }
  SetButtonTexts(false);
  // Set as soon as the boat is called, while it may still be sailing in; it does not mean that the
  // boat has moored.
  isReady = true;
  if (auto* dots = RedDotMgr::Instance()) dots->UpdateRedDot(RedDotTag::SurvivorButton);
  if (!PanelActive) return;
  if (ArrivalTips* tips = Tips()) tips->UpdateSurvivorTime();
  // With the tips open, the player is led on in steps: the tips close, after 0.2 s the camera
  // follows the boat, and 1.6 s later SurvivorPanel opens unless it is already showing. Each step
  // looks its objects up again, as they may be gone by then.
  if (auto* ui = UIManager::Instance()) ui->HideUI("SurvivorTips");
  GameManager* gm = GameManager::Instance();
  if (!gm) return;
  gm->DelayAction(0.2f, [self = engine::Handle<SurvivorGameManager>(this)] {
    SurvivorGameManager* m = self.get();
    if (!m) return;
    if (Boat* b = m->boatVehicle.get()) {
      if (auto* camera = CameraManager::Instance()) {
        camera->CameraFollow(b->transform(), true);
        camera->MoveSizeByTime(10, 0.6f, false);
      }
    }
    if (GameManager* g = GameManager::Instance()) {
      g->DelayAction(1.6f, [] {
        auto* ui = UIManager::Instance();
        if (ui && !ui->IsShowPanel("SurvivorPanel")) ui->ShowPopUI("SurvivorPanel", PanelArgs{1});
      });
    }
  });
}

float SurvivorGameManager::GetSurvivorTime(float& fraction) const {
  // At 90 of 120 seconds the fraction is 0.75 and the result 30. Neither is clamped: at 150 they
  // are 1.25 and -30. A limit of zero counts as complete, which avoids the division.
  fraction = MaxSurvivorCD > 0 ? NowSurvivorTime / MaxSurvivorCD : 1.0f;
  return MaxSurvivorCD - NowSurvivorTime;
}

void SurvivorGameManager::SpeedUpCome() {
  // Filling the count to the limit sends JudgeTime down its arrival branch, the same way as a
  // natural arrival.
  NowSurvivorTime = MaxSurvivorCD;
  SaveTime();
  JudgeTime();
}

void SurvivorGameManager::AdsSpeedUpCome() {
  if (TodaySpeedUpNumber <= 0) return;
  GameManager* gm = GameManager::Instance();
  if (!gm) return;
  gm->PlayAd("Survivors_Ads_SpeedUp", [self = engine::Handle<SurvivorGameManager>(this)] {
    SurvivorGameManager* m = self.get();
    if (!m) return;
    const SurvivorBaseData* base = BaseData();
    // The time gained and the use spent are both booked in the advert's callback, so merely asking
    // for one costs nothing. With 600 s per advert, a count of 100 becomes 700; JudgeTime then
    // calls the boat if that reaches the limit.
    m->NowSurvivorTime += base ? base->AdSpeedUpTime : 0.0f;
    m->TodaySpeedUpNumber = std::max(0, m->TodaySpeedUpNumber - 1);
    PlayerPrefsDictionary::SetInt(Survivors_AdsSave, m->TodaySpeedUpNumber);
    m->SaveTime();
    m->JudgeTime();
    if (ArrivalTips* tips = m->Tips()) tips->UpdateAdsSpeedCount();
  });
}

// Closes the round: the boat goes, the count returns to zero and the clock may run again. Time
// gathered while the boat waited is dropped.
void SurvivorGameManager::FinishUpdateOrAddSurvivor() {
  if (Boat* b = boatVehicle.get()) b->DestroyBoat();
  boatVehicle = {};
  NowSurvivorTime = 0;
  SaveTime();
  isSupplementOrUpdate = true;
  isReady = false;
  if (auto* dots = RedDotMgr::Instance()) dots->UpdateRedDot(RedDotTag::SurvivorButton);
  // JudgeTime sends a boat only while this list is empty, so leaving the old entry would block the
  // next arrival.
  boats.clear();
  SetButtonTexts(true);
}

GameObject* SurvivorGameManager::SurvivorButtonObject() {
  // The deep search is done only while the handle is empty or its button has been destroyed.
  if (GameObject* o = survivorButtonTag.get()) return o;
  auto* ui = UIManager::Instance();
  GameObject* root = ui ? ui->RootCanvas() : nullptr;
  if (GameObject* o = root ? FindDeep(root->transform(), "SurvivorButton") : nullptr) {
    survivorButtonTag = engine::Handle<GameObject>(o);
    return o;
  }
  return nullptr;
}

void SurvivorGameManager::UpdateSurvivorCount() {
  GameManager* gm = GameManager::Instance();
  // Until the main UI exists, the update puts itself off by half a second and tries again.
  if (gm && !gm->mainUI) {
    gm->DelayAction(0.5f, [self = engine::Handle<SurvivorGameManager>(this)] {
      if (SurvivorGameManager* m = self.get()) m->UpdateSurvivorCount();
    });
    return;
  }
  GameObject* button = SurvivorButtonObject();
  if (!button) return;
  if (auto* t = TextUnder(button, "curSurvivors")) {
    const auto roster = SurvivorManager::Instance()->GetSurvivors(CurrentWorldId());
    // Survivors in the current world over the capacity cut to a whole number: 7 with a capacity of
    // 12.5 reads "7/12".
    t->text = (std::to_string(roster.size()) + "/" + std::to_string(static_cast<int>(CampCapacity())));
  }
}

void SurvivorGameManager::SpawnSurvivors(bool IsGM) {
  const GameSceneData* gsd = G::dc().gsd.get();
  if (!gsd) return;
  auto* roster = SurvivorManager::Instance();
  const int world = CurrentWorldId();
  std::vector<std::pair<int, int>> made;
  // Unique ids are drawn for the whole list before any survivor is added.
  for (int survivorId : gsd->baseData.survivorsId) made.emplace_back(survivorId, roster->GenerateUniqueRandom());
  for (auto [survivorId, uniqueId] : made) {
    // No id left: the survivor cannot join.
    if (uniqueId <= 0) continue;
    // The roster entry is made before the character, both under the same uniqueId, which ties the
    // person in the scene to the saved record.
    roster->AddSurvivor(world, survivorId, uniqueId);
    CharacterManager::Instance()->AddSurvivor(uniqueId, roster->GetSurvivorType(survivorId),
                                              roster->GetSurvivorName(survivorId),
                                              roster->GetSurvivorModelName(survivorId), !IsGM, false);
  }
  // Counts once per call, however many survivors were added.
  roster->AddCounter();
  roster->ResetCurSurvivorValue();
  UpdateSurvivorCount();
}

nlohmann::json SurvivorGameManager::Summary() const {
  nlohmann::json j;
  // Rounded up, so 29.2 s left is reported as 30; zero while the clock is stopped for a boat.
  j["nextArrivalSeconds"] = isSupplementOrUpdate ? std::max(0, static_cast<int>(std::ceil(MaxSurvivorCD - NowSurvivorTime))) : 0;
  j["roundOpen"] = PlayerPrefsDictionary::GetFlag(SurvivorManager::Survivors_RoundSave, false);
  j["boatWaiting"] = isReady;
  j["recruited"] = recruitedCount;
  return j;
}

void SurvivorGameManager::offlineTime(float seconds) {
  if (!IsUnlock) return;
  // Added even while a boat waits, and kept while the guide is unfinished, although JudgeTime then
  // returns without acting.
  NowSurvivorTime += seconds;
  SaveTime();
  JudgeTime();
}

void SurvivorGameManager::DailyUpdateSpeedUpNumber() {
  const SurvivorBaseData* base = BaseData();
  // Sets the day's allowance afresh; unused speed-ups do not carry over.
  TodaySpeedUpNumber = base ? base->AdSpeedUpNumber : 0;
  PlayerPrefsDictionary::SetInt(Survivors_AdsSave, TodaySpeedUpNumber);
}

void SurvivorGameManager::ResetNoMore() { PlayerPrefsDictionary::SetInt(kNoMoreKey, 0); }

void SurvivorGameManager::RrefreshPosByBuild(int buildId, int level) {
  // Only levels that can switch the boat to the outer lane matter here.
  if (buildId == IdBuildUnit::CatchFish && level > 1) UpdateBoatPosition();
}

void SurvivorGameManager::RrefreshPosByUnit(int unitId, int level) {
  if (unitId == IdBuildUnit::Bedroom4 && level > 0) UpdateBoatPosition();
}

void SurvivorGameManager::UpdateBoatPosition() {
  // Without a called boat there is nothing to move; the next one picks its lane in ShowBoat.
  if (!isReady) return;
  Boat* b = boatVehicle.get();
  if (!b) return;
  b->enter = {};
  // SetPosition keeps a way out that is already set, so it is cleared first to be looked up anew.
  b->leave = {};
  b->SetPosition(BoatPos());
  if (LinePath* lane = b->enter.get()) {
    const auto points = lane->GetPath();
    // SetPosition leaves the boat at the far end, ready to sail in. A boat already called belongs
    // at the mooring, the lane's first point.
    if (!points.empty()) b->transform()->SetPosition(points.front());
  }
}

GameObject* SurvivorGameManager::BoatPos() const {
  engine::Transform* t = transform()->Find("BoatPos");
  // Without a BoatPos child the manager's own object serves as the parent and as the place
  // searched for lanes.
  return t ? t->gameObject() : gameObject();
}

GameObject* SurvivorGameManager::MakeBoatTemplate() {
  // A world without a boat in its layout still gets one: a hull with its tap target, the person
  // aboard, the glow shown on arrival and the wake hidden then.
  GameObject* holder = GameObject::Create("BoatTemplate");
  holder->transform()->SetParent(transform(), false);
  GameObject* boat = GameObject::Create("Boat");
  // The boat has to be the holder's first child, because ShowBoat looks for it there. The part
  // names must match those Boat::Bind looks up.
  boat->transform()->SetParent(holder->transform(), false);
  boat->AddComponent<engine::Renderer>();
  boat->AddComponent<Boat>();
  GameObject* tap = GameObject::Create("Click");
  tap->transform()->SetParent(boat->transform(), false);
  tap->SetTag("Boat");
  auto* box = tap->AddComponent<engine::BoxCollider>();
  box->size = {3, 2, 5};
  for (const char* name : {"DyingPerson", "effctGold", "water"}) {
    GameObject* part = GameObject::Create(name);
    part->transform()->SetParent(boat->transform(), false);
    if (std::string_view(name) == "DyingPerson") part->AddComponent<DyingPerson>();
    if (std::string_view(name) == "effctGold") part->SetActive(false);
  }
  // The template itself stays inactive; ShowBoat activates each copy.
  holder->SetActive(false);
  return holder;
}

void SurvivorGameManager::ShowBoat() {
  GameObject* templ = boatTemplate.get();
  // The template is the assigned one, else a child named BoatTemplate, else a built one. The
  // handle is kept, so later arrivals reuse it.
  if (!templ) {
    if (engine::Transform* t = transform()->Find("BoatTemplate")) templ = t->gameObject();
    if (!templ) templ = MakeBoatTemplate();
    boatTemplate = engine::Handle<GameObject>(templ);
  }
  GameObject* instance = engine::Instantiate(templ, BoatPos()->transform(), false);
  instance->SetActive(true);
  Boat* boat = nullptr;
  if (instance->transform()->childCount() > 0) {
    boat = instance->transform()->GetChild(0)->gameObject()->GetComponent<Boat>();
  }
  if (!boat) {
    engine::Log::Error("the boat template has no Boat on its first child");
    // A copy without a Boat is removed again, and neither boatVehicle nor boats is touched.
    engine::Destroy(instance);
    return;
  }
  boatVehicle = engine::Handle<Boat>(boat);
  // The lanes are looked up under BoatPos, which is also the parent of the new copy, so lanes
  // carried by the template are found too.
  boat->SetPosition(BoatPos());
  boats.push_back(engine::Handle<GameObject>(instance));
}

}  // namespace driftholm
