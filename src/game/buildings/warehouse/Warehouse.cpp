/*
 * Keeps the wood and metal of the wallet divided over storage rooms and lets porters unload their
 * carts there. Changes arrive through the hooks as AddRes and UseRes, which alter the rooms at
 * once but gather redrawing and saving into one flush at the end of the frame. By the frame,
 * Update sends the front of each line to a free post, runs the unloading timers and credits
 * finished loads. UnitUpGrade creates a room together with its post, and InitResData restores the
 * saved division, with the wallet deciding how much there is to divide.
 */
#include "game/buildings/warehouse/Warehouse.h"

#include <algorithm>
#include <map>

#include "engine/EndOfFrame.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/anim/Animator.h"
#include "game/actors/CharacterBody.h"
#include "game/actors/LineWalk.h"
#include "game/actors/RaftCharPathManager.h"
#include "game/buildings/BuildAttributeMgr.h"
#include "game/buildings/BuildManager.h"
#include "game/buildings/BuildingMakeTime.h"
#include "game/core/Ids.h"
#include "game/buildings/Seat.h"
#include "game/buildings/UpgradeManager.h"
#include "game/buildings/UpgradeOutlets.h"
#include "game/buildings/UpgradeTipsMgr.h"
#include "game/buildings/post/HandOver.h"
#include "game/buildings/post/PostWork.h"
#include "game/core/CurrentWorld.h"
#include "game/core/G.h"
#include "game/core/GameManager.h"
#include "game/core/GameOutlets.h"
#include "game/core/PlayerPrefsDictionary.h"
#include "game/ui/SceneCanvas.h"

namespace driftholm {

namespace {
// UnitUpGrade treats an id as a room only if it is in this list; RoomType and RoomSeat rely on
// that and do not check the id themselves.
constexpr int kRoomUnits[4] = {IdBuildUnit::WarehouseWoodRoom1, IdBuildUnit::WarehouseWoodRoom2,
                               IdBuildUnit::WarehouseWoodRoom3, IdBuildUnit::WarehouseMetalRoom1};

ResourcesType RoomType(int unitId) { return unitId == IdBuildUnit::WarehouseMetalRoom1 ? ResourcesType::Metal : ResourcesType::Wood; }
// Wood rooms get their seat from the distance to the first id, so their ids must follow one
// another: the first gives 0, the third 2.
int RoomSeat(int unitId) { return unitId == IdBuildUnit::WarehouseMetalRoom1 ? 0 : unitId - IdBuildUnit::WarehouseWoodRoom1; }

// World 1 keeps the keys it always had; other worlds keep their rooms apart from it.
std::string WorldKey(std::string base) {
  // In world 2 the key X_0 becomes X_0_World2. SaveRoom adds its _text ending after this suffix,
  // and SavedRoom must build the key in the same order.
  const int world = CurrentWorldId();
  if (world > 1) base += "_World" + std::to_string(world);
  return base;
}
std::string RoomKey(ResourcesType type, int seatIndex) {
  return WorldKey(std::string(ToName(type)) + "_" + std::to_string(seatIndex));
}

const Currency& Wallet(ResourcesType type) { return G::dc().GetItems(std::string(ToName(type))); }

// Null when there is no such building or it is of another type, so each caller tests it first.
CatchMaterialSeam* Material() {
  return dynamic_cast<CatchMaterialSeam*>(BuildManager::Instance()->GetBuild(IdBuildUnit::CatchMaterial));
}

void SetPullCar(Character* c, bool on) {
  if (engine::Animator* a = c ? c->animator.get() : nullptr) a->SetBool("PullCar", on);
}
}  // namespace

// Copies the scene references alone. Rooms, posts and the flags of a queued flush are left out, so
// a clone does not share its rooms with the original through their shared pointers; OnCloned then
// maps the references to the clone's own scene.
Warehouse::Warehouse(const Warehouse& o)
    : BuildSceneBase(o),
      woodWorkTransParent(o.woodWorkTransParent),
      metalWorkTransParent(o.metalWorkTransParent),
      workCQueues_Wood(o.workCQueues_Wood),
      workCQueues_Metal(o.workCQueues_Metal) {}

void Warehouse::OnCloned(const engine::CloneMap& map) { engine::RemapSceneFields(map, *this); }

// ---------------------------------------------------------------- rooms

void WarehouseResSeat::RefreshValue() {
  if (WarehouseRes* label = warehouseRes.get()) {
    label->RefreshValue(baseStorageCount, baseStorageSize);
    label->RefreshShowStatus();
  }
  // The highest threshold the stock passes shows its fill-level model.
  const std::vector<int>* levels = G::dc().gd ? &G::dc().gd->globalBase.warehouseShowLevel : nullptr;
  // -1 hides every model. With thresholds 0, 50 and 100, a stock of 60 passes the first two and
  // shows model 1, while a stock of 0 passes none. The last threshold passed wins, so the list has
  // to rise.
  int shown = -1;
  if (levels) {
    for (int i = 0; i < static_cast<int>(showObjs.size()) && i < static_cast<int>(levels->size()); ++i) {
      if (baseStorageCount.CompareTo(Currency((*levels)[static_cast<std::size_t>(i)])) > 0) shown = i;
    }
  }
  for (int i = 0; i < static_cast<int>(showObjs.size()); ++i) {
    if (engine::GameObject* g = showObjs[static_cast<std::size_t>(i)].get()) g->SetActive(i == shown);
  }
}

// Index 0 of the level model holds the wood rooms and index 1 the metal room. Null until
// BuildUpGrade has found modelSeat, and callers skip the model work then.
Seat* Warehouse::RoomsSeat(ResourcesType type) const {
  if (!modelSeat) return nullptr;
  engine::GameObject* holder = modelSeat->At(type == ResourcesType::Metal ? 1 : 0);
  return holder ? holder->GetComponent<Seat>() : nullptr;
}

CQueue* Warehouse::Line(ResourcesType type) const {
  engine::GameObject* g = (type == ResourcesType::Metal ? workCQueues_Metal : workCQueues_Wood).get();
  return g ? g->GetComponent<CQueue>() : nullptr;
}

// A post and its room share an index: CharacterArrive reads place i in this list as SeatIndex i.
// InitRoom appends, so rooms of a kind have to be created in the order of their seats.
std::vector<std::shared_ptr<PostSeat>>& Warehouse::Posts(ResourcesType type) {
  return type == ResourcesType::Metal ? queueWarehouseSeats_Matal : queueWarehouseSeats_Wood;
}

// Collects the fill-level models from the current level model, so it has to run again whenever
// that model is replaced. The old list is cleared first; if the new model lacks the layout, it
// stays empty and RefreshValue has nothing to show.
void Warehouse::FillShowObjs(WarehouseResSeat& room) {
  room.showObjs.clear();
  Seat* rooms = RoomsSeat(room.resourcesType);
  engine::GameObject* model = rooms ? rooms->At(room.SeatIndex) : nullptr;
  Seat* layout = model ? model->GetComponent<Seat>() : nullptr;
  if (!layout) return;
  if (engine::GameObject* fill = layout->At(0)) {
    for (engine::Transform* c : fill->transform()->children()) room.showObjs.emplace_back(c->gameObject());
  }
  if (engine::GameObject* anchor = layout->At(1); anchor && room.warehouseRes) {
    room.warehouseRes->transform()->SetPosition(anchor->transform()->position());
  }
}

void Warehouse::InitRoom(ResourcesType type, int seatIndex, int unitId) {
  auto room = std::make_shared<WarehouseResSeat>();
  room->resourcesType = type;
  room->SeatIndex = seatIndex;
  // A room can exist without a label: then warehouseRes stays empty, and RefreshValue and
  // FillShowObjs pass over it.
  if (!SceneCanvas::IsNull() || engine::Runtime::TryCurrent()) {
    if (engine::GameObject* label = SceneCanvas::Instance()->GetWarehouseBuildResource()) {
      if (auto* res = label->GetComponent<WarehouseRes>()) {
        room->warehouseRes = engine::Handle<WarehouseRes>(res);
        res->unitType = type == ResourcesType::Metal ? TypeId(UnitType::WarehouseMetalRoom) : TypeId(UnitType::WarehouseWoodRoom);
        if (type == ResourcesType::Metal) {
          res->SetBgImgColor_Metal();
        } else {
          res->SetBgImgColor_Wood();
        }
        res->SetIcon(std::string(ToName(type)));
        // The label faces the way the camera looks: this world's camera looks along +z, and a
        // label turned to world +x would stand edge-on to it.
        label->transform()->SetForward(SceneCanvas::CameraForward());
      }
    }
  }
  // Only the starting size; UnitUpGrade replaces it through SetWarehouseSize when the unit has an
  // attribute.
  room->baseStorageSize = Currency(static_cast<int>(UpgradeManager::Instance()->GetUnitValue(unitId)));
  auto post = std::make_shared<PostSeat>();
  post->unitId = unitId;
  post->seatState = SeatState::Idle;
  engine::Transform* parent = (type == ResourcesType::Metal ? metalWorkTransParent : woodWorkTransParent).get();
  // With no child at this index the post has no place of its own, and PostSeatWork sends the
  // porter to the building's position.
  if (parent && seatIndex < parent->childCount()) post->seat = engine::Handle<engine::Transform>(parent->GetChild(seatIndex));
  if (post_work::EnsureBar(*post, engine::Vec3::up() * 3)) post_work::HideBar(*post);
  Posts(type).push_back(post);
  // Runs after the label is set, because it also moves the label to the anchor of the room's
  // model.
  FillShowObjs(*room);
  room->RefreshValue();
  resourceCanvasGroup.push_back(room);
}

// A negative size becomes 0. The stock is not trimmed, so a smaller size can leave a room holding
// more than it should take.
void Warehouse::SetWarehouseSize(int seatIndex, int size, ResourcesType type) {
  for (auto& r : resourceCanvasGroup) {
    if (r->resourcesType == type && r->SeatIndex == seatIndex) {
      r->baseStorageSize = Currency(std::max(0, size));
      r->RefreshValue();
    }
  }
}

WarehouseResSeat* Warehouse::GetWarehouseSeat(ResourcesType type, int seatIndex) {
  for (auto& r : resourceCanvasGroup) {
    if (r->resourcesType == type && r->SeatIndex == seatIndex) return r.get();
  }
  // Without a match the first room of any kind is returned, so a result that is not null may
  // belong to another kind. Null means there are no rooms at all.
  return resourceCanvasGroup.empty() ? nullptr : resourceCanvasGroup.front().get();
}

// Returns the room's own amount by reference, so that UseRes can draw from it directly. With no
// room of the kind the caller gets a shared zero, cleared on every such call so that nothing
// written to it earlier remains.
Currency& Warehouse::FindMaxResStorage(ResourcesType type) {
  WarehouseResSeat* best = nullptr;
  for (auto& r : resourceCanvasGroup) {
    if (r->resourcesType != type) continue;
    // The later of equally full rooms wins.
    if (!best || r->baseStorageCount.Enough(best->baseStorageCount)) best = r.get();
  }
  static Currency none;
  if (!best) {
    none.Clean();
    return none;
  }
  return best->baseStorageCount;
}

bool Warehouse::IsWoodFull() const {
  return std::all_of(resourceCanvasGroup.begin(), resourceCanvasGroup.end(), [](const auto& r) { return r->isFull(); });
}

// Also true when no room of the kind exists, in which case CharacterArrive turns porters away
// instead of letting them wait.
bool Warehouse::IsFull(ResourcesType type) const {
  return std::all_of(resourceCanvasGroup.begin(), resourceCanvasGroup.end(),
                     [type](const auto& r) { return r->resourcesType != type || r->isFull(); });
}

Currency Warehouse::Capacity(ResourcesType type) const {
  Currency sum;
  for (const auto& r : resourceCanvasGroup) {
    if (r->resourcesType == type) sum.Add(r->baseStorageSize);
  }
  return sum;
}

Currency Warehouse::Room(ResourcesType type) const {
  Currency free;
  for (const auto& r : resourceCanvasGroup) {
    // A full room is skipped, not subtracted, because AddRes can push a room past its size. Two
    // rooms of 100 holding 60 and 120 give 40 free, not 20.
    if (r->resourcesType != type || r->isFull()) continue;
    free.Add(Currency::GetDistanceValue(r->baseStorageSize, r->baseStorageCount));
  }
  return free;
}

// Credits no more than the rooms can hold and returns that amount. Say 50 comes in, the given room
// has 20 free and another of its kind 15: fits is 35, of which 20 goes to the given room and 15 to
// the others, and 15 returns to the pile. roomIndex counts in resourceCanvasGroup and is not a
// SeatIndex; the room it names must be of this kind. Any index out of range spreads everything.
Currency Warehouse::CreditWhatFits(ResourcesType type, const Currency& amount, int roomIndex, bool isScene) {
  Currency fits = Room(type);
  if (amount < fits) fits = amount;
  // Into the given room as far as it has space, the rest over the other rooms of the kind.
  Currency here = fits;
  if (roomIndex >= 0 && roomIndex < static_cast<int>(resourceCanvasGroup.size())) {
    const WarehouseResSeat& room = *resourceCanvasGroup[static_cast<std::size_t>(roomIndex)];
    const Currency space =
        room.isFull() ? Currency() : Currency::GetDistanceValue(room.baseStorageSize, room.baseStorageCount);
    if (space < here) here = space;
  } else {
    here = Currency();
  }
  // Both parts are worked out before the first credit, since the rooms' free space may no longer
  // be the same after it.
  const Currency rest = Currency::GetDistanceValue(fits, here);
  if (here > Currency(0)) GameManager::Instance()->AddResource(type, here, "WareHouse", isScene, false, roomIndex);
  if (rest > Currency(0)) GameManager::Instance()->AddResource(type, rest, "WareHouse", isScene, false, -1);
  (type == ResourcesType::Metal ? metalCredited : woodCredited).Add(fits);
  // What the rooms cannot take goes back onto the material building's pile.
  if (fits < amount) {
    if (CatchMaterialSeam* m = Material()) m->ReturnToPile(type, Currency::GetDistanceValue(amount, fits));
  }
  return fits;
}

// Can exceed Capacity, because AddRes and Spread put overflow on the last room of the kind.
Currency Warehouse::Stock(ResourcesType type) const {
  Currency sum;
  for (const auto& r : resourceCanvasGroup) {
    if (r->resourcesType == type) sum.Add(r->baseStorageCount);
  }
  return sum;
}

// ---------------------------------------------------------------- saved rooms

float Warehouse::GetSaveData(int seatIndex, ResourcesType type) const {
  return PlayerPrefsDictionary::GetFloat(RoomKey(type, seatIndex), 0);
}

void Warehouse::SaveData(int seatIndex, ResourcesType type, float value) {
  PlayerPrefsDictionary::SetFloat(RoomKey(type, seatIndex), value);
}

// Writes the amount twice: the float, which SavedRoom falls back on, and the text it prefers. An
// amount of 16777217 would come back from the float as 16777216.
void Warehouse::SaveRoom(const WarehouseResSeat& room) {
  SaveData(room.SeatIndex, room.resourcesType, room.baseStorageCount.GetValueFloat());
  // The float loses digits past 2^24; the text keeps the amount whole.
  const std::string key = RoomKey(room.resourcesType, room.SeatIndex) + "_text";
  const std::string text = room.baseStorageCount.GetValueNumber();
  if (PlayerPrefsDictionary::GetString(key, "") != text) PlayerPrefsDictionary::SetString(key, text);
}

namespace {
// A room's saved amount: its text when there is one, else the float of older saves; never
// negative or unreadable.
Currency SavedRoom(const Warehouse& w, ResourcesType type, int seatIndex) {
  const std::string text = PlayerPrefsDictionary::GetString(RoomKey(type, seatIndex) + "_text", "");
  // Text with any other character, such as a minus sign, is ignored and the float is used instead.
  if (!text.empty() && std::all_of(text.begin(), text.end(), [](char ch) { return (ch >= '0' && ch <= '9') || ch == '.'; })) {
    const auto dot = text.find('.');
    Currency c(std::string_view(text).substr(0, dot));
    if (dot != std::string::npos) {
      // Three decimals are kept, and short ones are filled with zeros so that dividing by 1000 is
      // right: 12.5 gives 500 and so 0.5, 12.05 gives 050 and so 0.05. Without the filling, 12.5
      // would read as 12.005.
      std::string frac = text.substr(dot + 1, 3);
      while (frac.size() < 3) frac += '0';
      c.Add(std::stoi(frac) / 1000.0f);
    }
    return c;
  }
  const float f = w.GetSaveData(seatIndex, type);
  // Written as a negation so that a NaN ends up as zero too, along with zero and negative values.
  if (!(f > 0)) return Currency();
  return Currency(f);
}
}  // namespace

// ---------------------------------------------------------------- storing and taking

void Warehouse::AddRes(ResourcesType type, const Currency& currency, int index) {
  if (type != ResourcesType::Wood && type != ResourcesType::Metal) return;
  Currency left = currency;
  // Fills from the last room to the first. With index -1 and two wood rooms of 100 holding 90 and
  // 70, a credit of 50 puts 30 in the second and 10 in the first; the remaining 10 goes on the
  // second, which then holds 110.
  for (int i = static_cast<int>(resourceCanvasGroup.size()) - 1; i >= 0; --i) {
    WarehouseResSeat& room = *resourceCanvasGroup[static_cast<std::size_t>(i)];
    // A room named by index takes the whole amount whatever its size. CreditWhatFits has already
    // cut its amount down to the space in that room.
    if (i == index) {
      room.baseStorageCount.Add(left);
      left.Clean();
      room.viewStale = true;
    } else if (index == -1 && room.resourcesType == type && !room.isFull() && left.CompareTo(Currency()) > 0) {
      Currency put = Currency::GetDistanceValue(room.baseStorageSize, room.baseStorageCount);
      if (left.CompareTo(put) < 0) put = left;
      room.baseStorageCount.Add(put);
      left.Use(put);
      room.viewStale = true;
    }
  }
  // What found no space is still stored, on the last room of the kind, so that the rooms keep
  // adding up to what was credited. With no room of the kind it stays in no room.
  if (left.CompareTo(Currency()) > 0) {
    for (int i = static_cast<int>(resourceCanvasGroup.size()) - 1; i >= 0; --i) {
      WarehouseResSeat& room = *resourceCanvasGroup[static_cast<std::size_t>(i)];
      if (room.resourcesType != type) continue;
      room.baseStorageCount.Add(left);
      room.viewStale = true;
      break;
    }
  }
  // A credit saves every room, as it always has.
  RoomsChanged(true);
}

// Draws from the fullest room first and goes on to the next fullest while more is needed: with 30
// and 50 in store, a need of 60 empties the second room and leaves 20 in the first.
void Warehouse::UseRes(ResourcesType type, const Currency& currency) {
  if (type != ResourcesType::Wood && type != ResourcesType::Metal) return;
  Currency need = currency;
  Currency* cur = &FindMaxResStorage(type);
  // The limit ends the loop when the rooms hold less than is asked for; otherwise it would keep
  // drawing from empty rooms for ever.
  for (int pass = 0; pass < 10 && need.CompareTo(Currency()) > 0; ++pass) {
    if (cur->Enough(need)) {
      cur->Use(need);
      need.Clean();
    } else {
      need.Use(*cur);
      cur->Clean();
      cur = &FindMaxResStorage(type);
    }
  }
  for (auto& r : resourceCanvasGroup) {
    if (r->resourcesType == type) r->viewStale = true;
  }
  // A spend alone queues no save. If the saved amounts are then higher than the wallet,
  // InitResData cuts them down when it reads them.
  RoomsChanged(false);
}

// However many changes a frame brings, one flush is queued. save is merged before the early
// return, so a spend that follows a credit cannot cancel the credit's save.
void Warehouse::RoomsChanged(bool save) {
  saveQueued_ = saveQueued_ || save;
  if (flushQueued_) return;
  flushQueued_ = true;
  engine::Handle<Warehouse> self(this);
  engine::AtEndOfFrame([self] {
    if (Warehouse* w = self.get()) w->FlushRooms();
  });
}

void Warehouse::FlushRooms() {
  // Cleared first, so that a later change can queue a new flush. InitResData and OnDestroy may
  // flush early; the callback still queued then finds nothing left to do.
  flushQueued_ = false;
  for (auto& r : resourceCanvasGroup) {
    if (!r->viewStale) continue;
    r->viewStale = false;
    r->RefreshValue();
  }
  if (!saveQueued_) return;
  saveQueued_ = false;
  for (int i = static_cast<int>(resourceCanvasGroup.size()) - 1; i >= 0; --i) SaveRoom(*resourceCanvasGroup[static_cast<std::size_t>(i)]);
}

void Warehouse::OnDestroy() {
  // Gone before the frame's end: what it gathered is still shown and saved.
  if (flushQueued_) FlushRooms();
}

// Divides the wallet afresh, overwriting the chosen kinds and leaving the other alone. With 150 in
// the wallet and two rooms of 100 they get 100 and 50; with 250 they get 100 each and the last one
// also takes the 50 over.
void Warehouse::Spread(bool wood, bool metal, bool save) {
  std::map<ResourcesType, Currency> left;
  if (wood) left[ResourcesType::Wood] = Wallet(ResourcesType::Wood);
  if (metal) left[ResourcesType::Metal] = Wallet(ResourcesType::Metal);
  std::vector<WarehouseResSeat*> touched;
  for (auto& r : resourceCanvasGroup) {
    auto it = left.find(r->resourcesType);
    if (it == left.end()) continue;
    Currency put = it->second.CompareTo(r->baseStorageSize) < 0 ? it->second : r->baseStorageSize;
    r->baseStorageCount = put;
    it->second.Use(put);
    touched.push_back(r.get());
  }
  // The overflow lands on the last room of its type.
  for (int i = static_cast<int>(resourceCanvasGroup.size()) - 1; i >= 0; --i) {
    WarehouseResSeat& r = *resourceCanvasGroup[static_cast<std::size_t>(i)];
    auto it = left.find(r.resourcesType);
    if (it == left.end() || !(it->second.CompareTo(Currency()) > 0)) continue;
    r.baseStorageCount.Add(it->second);
    // Once cleared, the amount no longer passes the test above, so only the last room of the kind
    // gets the overflow.
    it->second.Clean();
  }
  // Redrawn only now, so that the labels include the overflow.
  for (WarehouseResSeat* r : touched) r->RefreshValue();
  if (!save) return;
  for (int i = static_cast<int>(resourceCanvasGroup.size()) - 1; i >= 0; --i) SaveRoom(*resourceCanvasGroup[static_cast<std::size_t>(i)]);
  // Marks this world's division as saved; without the mark InitResData divides the wallet anew and
  // does not read the rooms.
  PlayerPrefsDictionary::SetInt(WorldKey(kSaveWarehouseData), 1);
}

void Warehouse::InitRes() { Spread(true, true, true); }

// Divides one kind without saving. UnitUpGrade calls it when the first room of a kind appears.
void Warehouse::InitResData(ResourcesType type) {
  Spread(type == ResourcesType::Wood, type == ResourcesType::Metal, false);
}

void Warehouse::InitResData() {
  // The saved rooms are read back: what a credit of this frame left to save goes in first.
  if (saveQueued_) FlushRooms();
  if (PlayerPrefsDictionary::GetInt(WorldKey(kSaveWarehouseData), 0) != 1) {
    InitRes();
    return;
  }
  std::map<ResourcesType, Currency> left{{ResourcesType::Wood, Wallet(ResourcesType::Wood)},
                                         {ResourcesType::Metal, Wallet(ResourcesType::Metal)}};
  // Each room gets its saved amount as long as the wallet covers it: a wallet of 120 with 80 and
  // 60 saved gives 80 and 40. The corrected amount is saved straight away, so that the two agree
  // again.
  for (auto& r : resourceCanvasGroup) {
    Currency& have = left[r->resourcesType];
    const Currency saved = SavedRoom(*this, r->resourcesType, r->SeatIndex);
    if (have.Enough(saved)) {
      r->baseStorageCount = saved;
      have.Use(saved);
    } else {
      r->baseStorageCount = have;
      have.Clean();
    }
    r->RefreshValue();
    SaveRoom(*r);
  }
  // The wallet holds more than the saved rooms account for, so the saved division is dropped and
  // both kinds are divided anew.
  if (left[ResourcesType::Wood].CompareTo(Currency()) > 0 || left[ResourcesType::Metal].CompareTo(Currency()) > 0) InitRes();
}

// ---------------------------------------------------------------- levels and units

void Warehouse::Init() {
  if (init) return;
  engine::Handle<Warehouse> self(this);
  // The restore is delayed because it can fill only rooms that exist when it runs, and UnitUpGrade
  // creates none before init is set. The handle covers a warehouse that is gone by then.
  GameManager::Instance()->DelayAction(1, [self] {
    if (Warehouse* w = self.get()) {
      w->InitResData();
      w->restored_ = true;
    }
  });
  BuildSceneBase::Init();
}

void Warehouse::MakeUnlockUnit(int unitId) {
  UnitModel* unit = UpgradeManager::Instance()->GetUnitData(unitId);
  if (!unit || unit->isUnlock() || unit->isUnlocking) return;
  // Set before the timer is made, so that a second call during the build returns above and starts
  // no second timer.
  unit->isUnlocking = true;
  // Unit ids are the type times 100 plus a number from 1, and the tips count from 0: unit 1203 of
  // type 12 gives 2.
  const int marker = unitId - static_cast<int>(unit->unitType) * 100 - 1;
  engine::GameObject* tip = nullptr;
  if (curLevelModel) {
    if (engine::Transform* tips = curLevelModel->transform()->Find("UnitUnlockTips")) {
      if (Seat* s = tips->gameObject()->GetComponent<Seat>()) tip = s->At(marker);
    }
  }
  if (tip) tip->SetActive(true);
  engine::Handle<engine::GameObject> tipHandle(tip);
  // The tip belongs to the level model and may vanish while the timer runs, hence the handle; the
  // unit is completed either way.
  BuildingMakeTime::CreateMakeTimer(unit->GetUnlockMakeData(), [tipHandle, unitId] {
    if (engine::GameObject* t = tipHandle.get()) t->SetActive(false);
    UpgradeManager::Instance()->MakeUnitCompleted(unitId);
  });
}

// The new level brings its own models, so whatever pointed into the old one is looked up again:
// first modelSeat, on which RoomsSeat depends, then the models of unlocked rooms, then the
// fill-level models. The stock itself is not touched.
void Warehouse::BuildUpGrade(int newLevel) {
  BuildSceneBase::BuildUpGrade(newLevel);
  modelSeat = curLevelModel ? curLevelModel->GetComponent<Seat>() : nullptr;
  if (!modelSeat && curLevelModel) {
    if (engine::Transform* rooms = curLevelModel->transform()->Find("Rooms")) modelSeat = rooms->gameObject()->GetComponent<Seat>();
  }
  for (int unit : unlockedRooms_) {
    if (Seat* rooms = RoomsSeat(RoomType(unit))) {
      if (engine::GameObject* m = rooms->At(RoomSeat(unit))) m->SetActive(true);
    }
  }
  for (auto& r : resourceCanvasGroup) {
    FillShowObjs(*r);
    r->RefreshValue();
  }
}

void Warehouse::UnitUpGrade(int id, int unitLevel) {
  BuildSceneBase::UnitUpGrade(id, unitLevel);
  auto* upgrade = UpgradeManager::Instance();
  const bool room = std::find(std::begin(kRoomUnits), std::end(kRoomUnits), id) != std::end(kRoomUnits);
  if (room) {
    const bool known = std::find(unlockedRooms_.begin(), unlockedRooms_.end(), id) != unlockedRooms_.end();
    // A room is built once. Later levels of the same unit stop here, and their new size arrives
    // through the attribute's UpdateFinishAction set below.
    if (unitLevel < 1 || !init || known) return;
    const ResourcesType type = RoomType(id);
    const int seatIndex = RoomSeat(id);
    if (Seat* rooms = RoomsSeat(type)) {
      if (engine::GameObject* m = rooms->At(seatIndex)) m->SetActive(true);
    }
    // The room has to be in resourceCanvasGroup before SetWarehouseSize, which looks for it there
    // and does nothing if it is missing.
    InitRoom(type, seatIndex, id);
    unlockedRooms_.push_back(id);
    if (id == IdBuildUnit::WarehouseMetalRoom1) {
      if (CatchMaterialSeam* m = Material()) m->MaterWarehouseUnlock();
    }
    if (auto attribute = BuildAttributeMgr::Instance()->GetAttribute(id)) {
      engine::Handle<Warehouse> self(this);
      attribute->UpdateFinishAction = [self, seatIndex, type](float v) {
        if (Warehouse* w = self.get()) w->SetWarehouseSize(seatIndex, static_cast<int>(v), type);
      };
      SetWarehouseSize(seatIndex, static_cast<int>(attribute->value), type);
    }
    // The first room of a kind takes in what the wallet already holds of it. Later rooms start
    // empty, so the amounts in the existing rooms stay as they are.
    if (id == IdBuildUnit::WarehouseWoodRoom1 || id == IdBuildUnit::WarehouseMetalRoom1) InitResData(type);
    return;
  }
  // Until this attribute is there, ReadTheArticle unloads in 5 seconds.
  if (id == IdBuildUnit::WarehouseTime) {
    if (!workTime) workTime = BuildAttributeMgr::Instance()->GetAttribute(id);
    if (BuildManager::Instance()->init) {
      for (int unit : {IdBuildUnit::WarehouseMetalRoom1, IdBuildUnit::WarehouseWoodRoom1, IdBuildUnit::WarehouseWoodRoom2, IdBuildUnit::WarehouseWoodRoom3}) {
        if (upgrade->GetUnitLevel(unit) > 0) upgrade_outlets::ShowGreenFx(unit);
      }
    }
  }
}

void Warehouse::CreateGreenMode(int id) {
  const int type = id / 100;
  if (type == TypeId(UnitType::WarehouseWoodRoom) || type == TypeId(UnitType::WarehouseMetalRoom)) {
    for (auto& r : resourceCanvasGroup) {
      if (WarehouseRes* res = r->warehouseRes.get()) res->Show();
    }
  }
  auto* upgrade = UpgradeManager::Instance();
  UnitModel* unit = upgrade->FindUnitData(id);
  if (type == TypeId(UnitType::WarehouseMetalRoom)) {
    // Posts are added one for each room, so their number is also the index of the first place
    // still without one, and the tip is put there.
    if (metalWorkTransParent && static_cast<int>(queueWarehouseSeats_Matal.size()) < metalWorkTransParent->childCount()) {
      UpgradeTipsMgr::ShowNextUpgradeTip(TypeId(UnitType::WarehouseMetalRoom), metalWorkTransParent->GetChild(static_cast<int>(queueWarehouseSeats_Matal.size()))->position(), {});
    }
    return;
  }
  if ((id == IdBuildUnit::WarehouseWoodRoom2 || id == IdBuildUnit::WarehouseWoodRoom3) && unit && !unit->isUnlock() && !unit->isUnlocking && woodWorkTransParent &&
      static_cast<int>(queueWarehouseSeats_Wood.size()) < woodWorkTransParent->childCount()) {
    UpgradeTipsMgr::ShowNextUpgradeTip(id, woodWorkTransParent->GetChild(static_cast<int>(queueWarehouseSeats_Wood.size()))->position(), {});
  }
}

// ---------------------------------------------------------------- porters unloading

bool Warehouse::Into(Character* c, CharBehaviorType behaviour, WorkType work) {
  if (!c) return false;
  BuildSceneBase::Into(c, behaviour, work);
  const auto load = c->GetCurResource();
  // A load with any wood in it joins the wood line, even if it holds metal too; everything else,
  // an empty load included, goes to the metal line.
  const bool wood = load.count(ResourcesType::Wood) != 0;
  CQueue* line = Line(wood ? ResourcesType::Wood : ResourcesType::Metal);
  if (!line) return true;
  engine::Transform* end = line->GetLastPos();
  WalkIntoLine(c, line, end ? end->position() : transform()->position());
  return true;
}

// Separates two reasons for not serving. If all rooms of the kind are full the porter is turned
// away; if there is space but no post is free for it, the porter keeps its place and shows an
// emoji. Only the line's own kind is checked, so other goods in the load meet their limit later,
// in CreditWhatFits.
void Warehouse::CharacterArrive(ResourcesType type) {
  CQueue* line = Line(type);
  if (!line) return;
  auto& posts = Posts(type);
  const hand_over::Served served = hand_over::ServeFront(
      line, [&] { return IsFull(type) ? hand_over::Call::TurnAway : hand_over::Call::Take; },
      [&] {
        // A free post whose room of the line's kind has space.
        return hand_over::FirstOpen(posts.size(), [&](std::size_t i) {
          // A post that is Going is already promised to a porter on its way.
          if (posts[i]->seatState != SeatState::Idle) return false;
          WarehouseResSeat* room = nullptr;
          for (auto& r : resourceCanvasGroup) {
            if (r->resourcesType == type && r->SeatIndex == static_cast<int>(i)) room = r.get();
          }
          return room && !room->isFull();
        });
      },
      [&](int i, Character* c) {
        c->HideEmoji();
        PostSeatWork(*posts[static_cast<std::size_t>(i)], c, type, i);
      },
      [&](Character* c) {
        // Every room of the line's kind filled up while the porter was on its way: rather than
        // wait for good it puts its load back on the piles and takes its cart home.
        c->HideEmoji();
        CatchMaterialSeam* m = Material();
        for (const auto& [what, amount] : c->GetTaskResource()) {
          if (m) m->ReturnToPile(what, amount);
        }
        if (m) m->PorterReturnCart(c);
      });
  if (served == hand_over::Served::TurnedAway) return;
  for (const auto& seat : line->queueSeats) {
    // Those still walking to their place in the line show nothing yet.
    if (seat.seatState != SeatState::Using) continue;
    if (Character* c = CharacterOf(seat.user); c && !c->IsEmoji()) c->ShowEmoji(EmojiType::Warehouse);
  }
}

void Warehouse::PostSeatWork(PostSeat& post, Character* c, ResourcesType type, int seatIndex) {
  // Taken before the walk begins, or the next frame would offer the same post to another porter.
  post.seatState = SeatState::Going;
  engine::Handle<Character> h(c);
  engine::Handle<Warehouse> self(this);
  PostSeat* p = &post;
  std::shared_ptr<PostSeat> keep;
  for (auto& s : Posts(type)) {
    if (s.get() == p) keep = s;
  }
  // The callback holds the post weakly, so a walk does not keep alive a post that the warehouse
  // has dropped.
  std::weak_ptr<PostSeat> weak = keep;
  const engine::Vec3 at = post.seat ? post.seat->position() : transform()->position();
  c->Clean();
  c->NavMove(at, [self, h, weak, type, seatIndex] {
    Warehouse* w = self.get();
    Character* who = h.get();
    auto post = weak.lock();
    // A post no longer Going was given up during the walk, and the late arrival must not occupy
    // it.
    if (!w || !who || !post || post->seatState != SeatState::Going) return;
    post->seatState = SeatState::Using;
    post->user = engine::Handle<engine::Transform>(who->transform());
    // The timer starts on arrival, so the steps around the cart below are part of the unloading
    // time.
    post->time = 0;
    engine::GameObject* cart = who->cart.get();
    if (!cart) {
      // Nothing to park and nothing to take back: the porter goes back to work.
      engine::Log::Error("捕捞搬运没有车");
      post->Free();
      RaftCharPathManager::Instance()->Goto(who, CharBehaviorType::Work, IdBuildUnit::Warehouse);
      return;
    }
    cart->transform()->SetParent(w->transform(), true);
    const engine::Vec3 right = who->transform()->right();
    // The porter walks round the parked cart, on its right at seat 0 and on its left at the
    // others, with the animation mirrored to match.
    const engine::Vec3 side = who->transform()->position() + (seatIndex == 0 ? right * 0.75f : right * -0.75f);
    const engine::Vec3 second = side + who->transform()->forward();
    SetPullCar(who, false);
    const std::string animation = seatIndex == 0 ? "PutWarehouseRes" : "PutWarehouseRes_Mirror";
    const PropName prop = type == ResourcesType::Metal ? PropName::MetalRes : PropName::WoodRes;
    who->LineMove(std::vector<engine::Vec3>{side, second}, [h, animation, prop] {
      Character* who = h.get();
      if (!who) return;
      if (CharacterBody* body = who->characterBody.get()) body->ShowProp(prop);
      who->PlayAnimationNow(animation);
    });
    // The room keeps the parked cart so that FinishUnload can hand it back.
    if (WarehouseResSeat* room = w->GetWarehouseSeat(type, seatIndex)) room->car = engine::Handle<engine::GameObject>(cart);
  });
}

void Warehouse::ReadTheArticle(ResourcesType type) {
  const float dt = static_cast<float>(engine::Time::deltaTime());
  const float total = workTime ? workTime->value : 5;
  auto& posts = Posts(type);
  for (std::size_t i = 0; i < posts.size(); ++i) {
    PostSeat& post = *posts[i];
    if (post.seatState != SeatState::Using) continue;
    if (!post_work::Run(post, dt, total, engine::Vec3::up() * 3)) continue;
    FinishUnload(post, type, static_cast<int>(i));
  }
}

void Warehouse::FinishUnload(PostSeat& post, ResourcesType type, int seatIndex) {
  // The user is read before Free() releases the post. From then on the post can be given to the
  // next porter, even while this one is still fetching its cart.
  Character* c = CharacterOf(post.user);
  post.Free();
  if (!c) return;
  ResourcesType credited = ResourcesType::None;
  // A porter that is no longer at Work neither pays stamina nor has its load credited here, but it
  // still collects its cart.
  if (c->behaviorType == CharBehaviorType::Work) {
    c->SpendHungerAndStamina(StaminaSpendMeterType::MaterialPorter);
    credited = CreditLoad(c, seatIndex);
    ++unloads;
  }
  engine::GameObject* cart = nullptr;
  if (WarehouseResSeat* room = GetWarehouseSeat(credited == ResourcesType::None ? type : credited, seatIndex)) {
    cart = room->car.get();
    room->car.reset();
  }
  if (!cart) cart = c->cart.get();
  if (CharacterBody* body = c->characterBody.get()) {
    body->ResetProp(PropName::WoodRes);
    body->ResetProp(PropName::MetalRes);
  }
  // Undoes the path of PostSeatWork. At seat 0, from x = 0 and z = 0 facing +z, the porter went to
  // x = 0.75 and then z = 1; one step back and 0.75 to the left bring it to the start again,
  // provided it still faces the same way.
  const engine::Vec3 back = c->transform()->position() - c->transform()->forward();
  const engine::Vec3 right = c->transform()->right();
  const engine::Vec3 side = back + (seatIndex != 0 ? right * 0.75f : right * -0.75f);
  engine::Handle<Character> h(c);
  engine::Handle<engine::GameObject> cartHandle(cart);
  c->Clean();
  c->LineMove(std::vector<engine::Vec3>{back, side}, [h, cartHandle] {
    Character* who = h.get();
    if (!who) return;
    if (engine::GameObject* cart = cartHandle.get()) {
      who->transform()->SetForward(cart->transform()->forward());
      who->SetCart(cart, engine::Vec3::forward() * 0.5f, {});
    }
    SetPullCar(who, true);
    if (CatchMaterialSeam* m = Material()) m->PorterReturnCart(who);
  });
}

// Returns the last kind it credited, or None for an empty load, in which case FinishUnload goes by
// the kind of the line.
ResourcesType Warehouse::CreditLoad(Character* c, int seatIndex) {
  ResourcesType credited = ResourcesType::None;
  hand_over::ForEachCarried(c->GetTaskResource(), [&](ResourcesType what, const Currency& amount) {
    // Into the room of that type at this post's place; a type with no such room is stored as
    // any credit is.
    int room = -1;
    for (std::size_t k = 0; k < resourceCanvasGroup.size(); ++k) {
      if (resourceCanvasGroup[k]->resourcesType == what && resourceCanvasGroup[k]->SeatIndex == seatIndex) room = static_cast<int>(k);
    }
    CreditWhatFits(what, amount, room, true);
    credited = what;
  });
  return credited;
}

// Arrivals come before unloading, so a post that is freed in this frame is offered in the next
// one.
void Warehouse::Update() {
  CharacterArrive(ResourcesType::Wood);
  CharacterArrive(ResourcesType::Metal);
  ReadTheArticle(ResourcesType::Wood);
  ReadTheArticle(ResourcesType::Metal);
}

void Warehouse::CharacterStopWork(Character* c) {
  if (!c) return;
  for (ResourcesType type : {ResourcesType::Wood, ResourcesType::Metal}) {
    for (auto& post : Posts(type)) {
      if (post->user.get() == c->transform()) {
        // The post is cleared before the load is stored. The load goes in with -1, over all rooms
        // of its kind, and what does not fit returns to the pile through CreditWhatFits.
        post_work::Vacate(*post);
        // What it still carries is stored, every kind of it: a load of metal and wood waits in
        // the wood line, and its metal is no less the player's.
        hand_over::ForEachCarried(c->GetTaskResource(), [this](ResourcesType what, const Currency& amount) {
          CreditWhatFits(what, amount, -1, false);
        });
      } else if (post->seatState == SeatState::Going) {
        post->seatState = SeatState::Idle;
      }
    }
    if (CQueue* line = Line(type); line && line->IsHasUser(c->transform())) {
      c->Clean();
      line->Dequeue(c->transform());
    }
  }
}

// c must not be null. Posts know their user only after arrival, so a porter on its way to one is
// recognised by the last test, on its building and behaviour.
bool Warehouse::HoldsCharacter(const Character* c) const {
  for (const auto* posts : {&queueWarehouseSeats_Wood, &queueWarehouseSeats_Matal}) {
    for (const auto& p : *posts) {
      if (p->user.get() == c->transform()) return true;
    }
  }
  for (const auto& g : {workCQueues_Wood, workCQueues_Metal}) {
    CQueue* line = g ? g->GetComponent<CQueue>() : nullptr;
    if (line && line->IsHasUser(c->transform())) return true;
  }
  // A porter walking between the posts, the line and its cart still belongs here.
  return c->buildId == IdBuildUnit::Warehouse && c->behaviorType == CharBehaviorType::Work;
}

// ---------------------------------------------------------------- wiring

void RegisterWarehouseSceneReaders() { engine::SceneComponents::Register<Warehouse>("Warehouse"); }

namespace {
// Found once per warehouse; the handle empties when its scene goes.
Warehouse* FindWarehouse() {
  // Only a warehouse that was found is remembered; while there is none, each call searches again.
  // Once the handle is empty, the next call finds the warehouse of the new scene.
  static engine::Handle<Warehouse> cached;
  if (Warehouse* w = cached.get()) return w;
  if (!engine::Runtime::TryCurrent()) return nullptr;
  auto* w = dynamic_cast<Warehouse*>(BuildManager::Instance()->GetBuild(IdBuildUnit::Warehouse));
  if (w) cached = engine::Handle<Warehouse>(w);
  return w;
}
}  // namespace

// The hooks look the warehouse up on every call instead of holding one, so they stay valid across
// scenes. Without a warehouse a change reaches no room, and InitResData later divides whatever the
// wallet holds.
void RegisterWarehouseHooks() {
  auto& out = GameOutlets::Get();
  out.findWarehouse = [] { return FindWarehouse(); };
  out.stockAdded = [](ResourcesType type, const Currency& amount, int warehouseIndex) {
    if (Warehouse* w = FindWarehouse()) w->AddRes(type, amount, warehouseIndex);
  };
  out.stockUsed = [](ResourcesType type, const Currency& amount) {
    if (Warehouse* w = FindWarehouse()) w->UseRes(type, amount);
  };
}

}  // namespace driftholm
