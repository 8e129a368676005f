/*
 * Builds a world's scene and the prefabs of its building levels, measures them against the game
 * data and the nav mesh, and adds a line to a report for each mismatch. CheckWorldLayout drives
 * this: it registers the component readers, sets up a scratch store and runtime where none exist,
 * loads the scene, and hands the building checks a Walker that knows the file's name and the
 * camp's position. The roots stay alive until the ad and guide checks have run. CheckLayoutAssets
 * reads the prop, animator and timeline files, and CheckSurvivorConfig follows the ids that
 * survivor, scene and global data share.
 */
#include "game/world/LayoutCheck.h"

#include <algorithm>
#include <filesystem>
#include <cmath>
#include <map>
#include <memory>
#include <set>

#include "engine/AssetsManifest.h"
#include "engine/GameObject.h"
#include "engine/PrefStore.h"
#include "engine/Runtime.h"
#include "engine/Resources.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/TimelineAsset.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/Collider.h"
#include "engine/scene/SceneLoader.h"
#include "game/progression/collection/DropCtrl.h"
#include "game/sdk/ads/SceneItemRandomManager.h"
#include "game/actors/ActorSceneReaders.h"
#include "game/actors/CQueue.h"
#include "game/actors/Character.h"
#include "game/actors/CharacterBody.h"
#include "game/actors/CharacterManager.h"
#include "game/actors/DirectorPoints.h"
#include "game/actors/LinePath.h"
#include "game/actors/PropManager.h"
#include "game/actors/SurvivorData.h"
#include "game/tutorial/FirstWorldGuide.h"
#include "game/world/GuideCheck.h"
#include "game/buildings/BuildUnit.h"
#include "game/buildings/BuildingTag.h"
#include "game/core/Ids.h"
#include "game/buildings/Seat.h"
#include "game/buildings/warehouse/Warehouse.h"
#include "game/buildings/bedroom/Bedroom.h"
#include "game/buildings/camp/Camp.h"
#include "game/buildings/catchfish/CatchFish.h"
#include "game/buildings/catchmaterial/CatchMaterial.h"
#include "game/buildings/discovery/Discovery.h"
#include "game/buildings/kitchen/Kitchen.h"
#include "game/debug/EditorTools.h"
#include "game/ui/LanguageData.h"

namespace driftholm {

using engine::GameObject;
using engine::Transform;
using engine::Vec3;

namespace {

// A save store and a runtime for a check run outside the game, where there are none; gone, and
// the store unset, when the check ends.
struct ScratchWorld {
  // Set only when this object made the store, which is how the destructor knows whether the
  // current store is its own to unset.
  std::unique_ptr<engine::PrefStore> store;
  std::unique_ptr<engine::Runtime> runtime;
  // The store is made current before the runtime is built. Each is made only when there is none
  // yet, so a check run inside a live game leaves the game's own save and runtime in place.
  ScratchWorld() {
    if (!engine::PrefStore::Current()) {
      store = engine::PrefStore::InMemory();
      engine::PrefStore::SetCurrent(store.get());
    }
    if (!engine::Runtime::TryCurrent()) runtime = std::make_unique<engine::Runtime>();
  }
  // The runtime goes while the store is still current. The store is unset here and freed with the
  // members after the body, so the current pointer is not left on a freed store.
  ~ScratchWorld() {
    runtime.reset();
    if (store) engine::PrefStore::SetCurrent(nullptr);
  }
  ScratchWorld(const ScratchWorld&) = delete;
  ScratchWorld& operator=(const ScratchWorld&) = delete;
};

// Levels run from 1 to this number. It sets both how many _Lv prefabs are loaded per building and
// how many layouts a kitchen must list.
constexpr int kLevels = 5;
constexpr float kCatchReach = 15;  // a hook only reaches debris this close to its post
// Each entry is both the name of a root object in the scene and the stem of a prefab path, so Camp
// at level 2 is read from Prefabs/Build/Camp_Lv2.
constexpr const char* kTypes[] = {"Camp", "CatchMaterial", "Warehouse", "CatchFish", "Kitchen", "Bedroom", "Discovery"};

// Has to run before the first load, and both CheckWorldLayout and CheckLayoutAssets call it there:
// the checks look components up by type, so the readers for them must already be in place.
void RegisterReaders() {
  RegisterActorSceneReaders();
  RegisterBuildingSceneReaders();
  RegisterCampSceneReaders();
  RegisterCatchMaterialSceneReaders();
  RegisterWarehouseSceneReaders();
  RegisterCatchFishSceneReaders();
  RegisterKitchenSceneReaders();
  RegisterBedroomSceneReaders();
  RegisterDiscoverySceneReaders();
  RegisterGuideSceneReaders();
  RegisterCollectionSceneReaders();
  RegisterAdsSceneReaders();
  RegisterEditorToolReaders();
}

// Gives x and z with two decimals. A text over 63 characters would be cut, not written past the
// buffer.
std::string At(Vec3 p) {
  char b[64];
  std::snprintf(b, sizeof b, "(%.2f, %.2f)", p.x, p.z);
  return b;
}

// Starts at the object and puts each parent's name in front, so the root comes first: C under B
// under A gives A/B/C. The transform must not be null.
std::string PathOf(const Transform* t) {
  std::string path = t->gameObject()->name();
  for (const Transform* p = t->parent(); p; p = p->parent()) path = p->gameObject()->name() + "/" + path;
  return path;
}

// The largest value any level of a unit gives, from the upgrade data.
std::map<int, float> UnitMaxima(int world, DataCheckReport& report) {
  // Joins two tables: unitUpgradeData gives a maximum per dataId, and unitData says which dataId a
  // unit uses. If dataId 7 has the values 1, 2 and 3 and unit 42 uses 7, the result maps 42 to 3.
  // A missing or unparsable file gives an empty map, and the callers then take the wanted number
  // as 0.
  std::map<int, float> out;
  const std::string path = "GameData/UpgradeData/upgrade_data_" + std::to_string(world);
  auto text = engine::Resources::LoadText(path);
  if (!text) return out;
  auto j = engine::ParseJson(*text, path);
  if (!j || !j->is_object()) return out;
  std::map<int, float> byData;
  for (const auto& u : j->value("unitUpgradeData", engine::Json::array())) {
    // Starting at 0 means that an entry with no charge rows, or with only negative values, counts
    // as 0.
    float m = 0;
    for (const auto& c : u.value("chargeData", engine::Json::array())) m = std::max(m, c.value("value", 0.0f));
    byData[u.value("dataId", 0)] = m;
  }
  // A dataId without an upgrade row is added by operator[] with the value 0, so its unit is still
  // listed and CheckWorldLayout still asks for its camera tag.
  for (const auto& u : j->value("unitData", engine::Json::array())) out[u.value("id", 0)] = byData[u.value("dataId", 0)];
  (void)report;
  return out;
}

// Ties problems to one file and the reachability tests to one home point. SetHome has to come
// before the first Walkable, because paths start from home_, which otherwise keeps its default
// value. The report is held by reference and must outlive the walker.
class Walker {
 public:
  Walker(std::string file, DataCheckReport& report) : file_(std::move(file)), report_(report) {}

  void SetHome(Vec3 home) { home_ = home; }
  // A place survivors walk to: on the deck, and reachable from the camp.
  void Walkable(const Transform* t, const std::string& what) {
    // A null place adds nothing here, so a caller that needs the place to exist has to test that
    // itself, often through Count.
    if (!t) return;
    const Vec3 p = t->position();
    const auto& area = engine::NavMesh::Current();
    // The deck test comes first and ends the check, so a place off the deck gives one problem and
    // not a second one about its path.
    if (!area.Locate(p)) {
      report_.Problem(file_, what + " " + PathOf(t) + " at " + At(p) + " is off the walkable deck");
      return;
    }
    engine::NavMeshPath path;
    // A path that is found but stops short fails too: only PathComplete shows that survivors can
    // get from the camp all the way to the place.
    if (!area.CalculatePath(home_, p, engine::NavMesh::AllAreas, path) ||
        path.status != engine::NavMeshPathStatus::PathComplete) {
      report_.Problem(file_, what + " " + PathOf(t) + " at " + At(p) + " cannot be reached from the camp");
    }
  }
  // Tests only that the point lies on the deck; unlike Walkable it asks for no path from the camp.
  void WalkablePoint(Vec3 p, const std::string& what) {
    if (!engine::NavMesh::Current().Locate(p)) report_.Problem(file_, what + " at " + At(p) + " is off the walkable deck");
  }
  void Children(const Transform* parent, const std::string& what) {
    if (!parent) return;
    for (const Transform* c : parent->children()) Walkable(c, what);
  }
  void Queue(const CQueue* q, const std::string& what) {
    // A missing line is skipped, while a line that exists without places is reported.
    if (!q) return;
    if (q->queueSeats.empty()) report_.Problem(file_, what + " " + PathOf(q->transform()) + " has no places");
    for (const auto& s : q->queueSeats) Walkable(s.seat.get(), what + " place");
  }
  void Count(int have, int need, const std::string& what) {
    // Only a shortage is a problem, so spare places pass. A need of 0, as when the upgrade data
    // has no entry for a unit, is met by any number.
    if (have < need) {
      report_.Problem(file_, what + ": " + std::to_string(have) + " where the units can ask for " + std::to_string(need));
    }
  }
  void Problem(const std::string& text) { report_.Problem(file_, text); }
  const std::string& file() const { return file_; }

 private:
  std::string file_;
  DataCheckReport& report_;
  Vec3 home_{};
};

// A null parent counts as 0, so a missing parent object shows up in Count as a shortage wherever
// at least one child is needed.
int ChildCount(const Transform* t) { return t ? t->childCount() : 0; }

void CheckCamp(Camp& camp, GameObject* model, Walker& w) {
  auto* area = model->GetComponentInChildren<Camp_Area>(true);
  if (!area) {
    w.Problem("the camp model has no Camp_Area");
    return;
  }
  // Ten areas for the guide's placement, two stools.
  w.Count(static_cast<int>(area->areas.size()), 10, "camp areas");
  w.Count(static_cast<int>(area->stools.size()), 2, "camp stools");
  for (const auto& a : area->areas) w.Walkable(a.get(), "camp area");
  for (const auto& s : area->stools) w.Walkable(s.get(), "camp stool");
  // The model may hold several Seats, so this one is picked by its object's name. If the name
  // occurs twice the last one counts, and if it is absent the count below is 0 and falls short of
  // 6.
  Seat* furniture = nullptr;
  for (auto* s : model->GetComponentsInChildren<Seat>(true)) {
    if (s->gameObject()->name() == "Furniture") furniture = s;
  }
  w.Count(furniture ? static_cast<int>(furniture->gameObjects.size()) : 0, 6, "camp furniture pieces");
  (void)camp;
}

// Posts, rails and debris lines are read from the level model, while the catchers' and porters'
// lines at the end come from the building's own component in the scene.
void CheckMaterial(CatchMaterial& b, GameObject* model, Walker& w, const std::map<int, float>& max) {
  Transform* root = model->transform();
  Transform* work = root->Find("Work");
  Transform* poter = root->Find("PoterWork");
  w.Children(work, "catch post");
  w.Children(poter, "porter post");
  w.Children(root->Find("FloatingObjectSorting"), "loading point");
  w.Count(ChildCount(work), 3, "catch posts");
  w.Count(ChildCount(poter), 3, "porter posts");
  w.Count(ChildCount(root->Find("FloatingObjectSorting")), 1, "loading points");
  // Rounded up, so a maximum of 2.5 asks for 3 rails. A unit absent from the upgrade data asks for
  // none.
  w.Count(ChildCount(root->Find("CatchMaterialRail")),
          static_cast<int>(std::ceil(max.count(IdBuildUnit::CatchMaterialRail) ? max.at(IdBuildUnit::CatchMaterialRail) : 0)), "rails");
  for (const char* name : {"FloatingObjStackingParent", "WorkPool/Hook", "FloatingObjParent"}) {
    if (!root->Find(name)) w.Problem(std::string("the material model lacks ") + name);
  }
  auto* spawner = model->GetComponentInChildren<CatchFloatingObj>(true);
  if (!spawner) {
    w.Problem("the material model has no CatchFloatingObj");
  } else {
    if (!spawner->startPos || !spawner->stopPos || !spawner->OutPos) w.Problem("the debris spawner lacks a line");
    // Every net and storage place lies within a hook's reach of some catch post.
    std::vector<Vec3> posts;
    for (const Transform* c : work ? work->children() : std::vector<Transform*>{}) posts.push_back(c->position());
    // Each line needs 3 places, and each place is measured to its nearest post. With posts 12 and
    // 18 away the best is 12, within the reach of 15, and the place passes; with posts 16 and 18
    // away it is reported. Without any posts the best stays at 1e9, so each place fails.
    auto reach = [&](const std::vector<engine::Handle<CQueue>>& lines, const char* what) {
      w.Count(static_cast<int>(lines.size()), 1, what);
      for (const auto& q : lines) {
        if (!q) continue;
        w.Count(static_cast<int>(q->queueSeats.size()), 3, std::string(what) + " places of " + q->gameObject()->name());
        for (const auto& s : q->queueSeats) {
          if (!s.seat) continue;
          float best = 1e9f;
          for (Vec3 p : posts) best = std::min(best, Vec3::Distance(p, s.seat->position()));
          if (best > kCatchReach) {
            w.Problem(std::string(what) + " place " + PathOf(s.seat.get()) + " is " + std::to_string(best) +
                      " from the nearest catch post (reach " + std::to_string(kCatchReach) + ")");
          }
        }
      }
    };
    reach(spawner->cQueues, "nets");
    reach(spawner->storageCQueues, "storage lines");
  }
  w.Queue(b.workCQueue.get(), "catchers' line");
  w.Queue(b.porterCQueue.get(), "porters' line");
}

// The posts and the porters' lines are reached through the building component's handles; the rooms
// further down are looked up in the level model.
void CheckWarehouse(Warehouse& b, GameObject* model, Walker& w) {
  w.Children(b.woodWorkTransParent.get(), "wood unloading post");
  w.Children(b.metalWorkTransParent.get(), "metal unloading post");
  w.Count(ChildCount(b.woodWorkTransParent.get()), 3, "wood unloading posts");
  w.Count(ChildCount(b.metalWorkTransParent.get()), 1, "metal unloading posts");
  // A porter unloads standing beside its post: 0.75 to either side, and a step ahead of it.
  for (const Transform* parent : {b.woodWorkTransParent.get(), b.metalWorkTransParent.get()}) {
    if (!parent) continue;
    for (const Transform* post : parent->children()) {
      // The offsets follow the post's own axes, so turning a post moves the points to test. A post
      // at x 10 whose right is +x gives side points at x 9.25 and 10.75. The post itself was
      // already tested with a path from the camp; for these points lying on the deck is enough.
      for (float side : {-0.75f, 0.75f}) w.WalkablePoint(post->position() + post->right() * side, "side point of " + PathOf(post));
      w.WalkablePoint(post->position() + post->forward(), "point ahead of " + PathOf(post));
    }
  }
  for (const auto& q : {b.workCQueues_Wood, b.workCQueues_Metal}) {
    if (!q) {
      w.Problem("the warehouse lacks a porters' line");
      continue;
    }
    w.Queue(q->GetComponent<CQueue>(), "warehouse line");
  }
  auto* seat = model->transform()->Find("Rooms") ? model->transform()->Find("Rooms")->gameObject()->GetComponent<Seat>()
                                                 : nullptr;
  if (!seat || seat->gameObjects.size() < 2) {
    w.Problem("the warehouse model's rooms Seat needs its wood and metal rooms");
    return;
  }
  // Indexed like the rooms Seat, where object 0 holds the wood rooms and object 1 the metal rooms.
  // The numbers match the 3 wood and 1 metal unloading posts asked for above.
  const int wants[2] = {3, 1};
  for (int k = 0; k < 2; ++k) {
    Seat* rooms = seat->At(k) ? seat->At(k)->GetComponent<Seat>() : nullptr;
    w.Count(rooms ? static_cast<int>(rooms->gameObjects.size()) : 0, wants[k], k ? "metal rooms" : "wood rooms");
    if (!rooms) continue;
    for (const auto& room : rooms->gameObjects) {
      // Objects 0 and 1 of a room's Seat must both be set: a list of the right length with an
      // empty entry still fails.
      Seat* parts = room ? room->GetComponent<Seat>() : nullptr;
      if (!parts || parts->gameObjects.size() < 2 || !parts->At(0) || !parts->At(1)) {
        w.Problem("room " + (room ? room->name() : std::string("?")) + " needs its fill models and label anchor");
      }
    }
  }
}

void CheckFish(CatchFish& b, GameObject* model, Walker& w, const std::map<int, float>& max) {
  // The first Seat in search order is taken as the layout, so a Seat placed ahead of it in the
  // model would be checked in its stead.
  Seat* seat = nullptr;
  for (auto* s : model->GetComponentsInChildren<Seat>(true)) {
    if (!seat) seat = s;
  }
  if (!seat) {
    w.Problem("the fish model has no Seat");
  } else {
    w.Count(static_cast<int>(seat->gameObjects.size()), 12, "fish model layout objects");
    // The count finds a short list, this loop an empty entry. The index is an object's role, such
    // as 3 for the rod pick-up and 10 for the breeding line, so objects cannot be reordered
    // freely.
    for (int i = 0; i < 12; ++i) {
      if (!seat->At(i)) w.Problem("fish model layout object " + std::to_string(i) + " is missing");
    }
    // An empty entry 10 was reported by the loop above, so this speaks up only for an object that
    // is there but carries no line.
    if (GameObject* q = seat->At(10); q && !q->GetComponent<CQueue>()) w.Problem("layout object 10 is not a line");
    for (const char* name : {"CountBoard", "BreedCollider"}) {
      if (!seat->transform()->Find(name)) w.Problem(std::string("the fish model's Seat object lacks ") + name);
    }
    w.Walkable(seat->At(3) ? seat->At(3)->transform() : nullptr, "rod pick-up");
    if (GameObject* q = seat->At(10)) w.Queue(q->GetComponent<CQueue>(), "breeding line");
  }
  // Rounded down, unlike the rails of the material building: a maximum of 4.5 asks for 4 seats.
  const int seats = static_cast<int>(std::floor(max.count(IdBuildUnit::CatchFishSeat) ? max.at(IdBuildUnit::CatchFishSeat) : 0));
  w.Count(ChildCount(b.workTransParent.get()), seats, "fishing seats");
  w.Children(b.workTransParent.get(), "fishing seat");
  w.Count(ChildCount(b.transportTransParent.get()), 5, "porter slots");
  w.Children(b.transportTransParent.get(), "porter slot");
  if (b.transportTransParent) {
    for (const Transform* slot : b.transportTransParent->children()) {
      // The cart is looked for under the slot's first child. The slot's own child count is tested
      // first, so that GetChild(0) is called only when there is a child.
      if (slot->childCount() == 0 || slot->GetChild(0)->childCount() == 0) w.Problem("porter slot " + PathOf(slot) + " has no cart");
    }
  }
  w.Queue(b.workCQueue.get(), "fishers' line");
  w.Queue(b.transportCQueue.get(), "fish porters' line");
  if (!b.pathManager || !b.pathManager->GetPath(1) || !b.pathManager->GetPath(2)) {
    w.Problem("the fish building needs its paths 1 and 2");
  } else {
    // Points of each listed path are walked, not only those of paths 1 and 2.
    for (const auto& lp : b.pathManager->rubbishPaths) w.Children(lp ? lp->transform() : nullptr, "fish path point");
  }
}

// Runs once for the building and not once per level model, because the layouts of the levels hang
// in the SeatList of the scene's Kitchen. Its problems therefore name the scene file.
void CheckKitchen(Kitchen& b, Walker& w, const std::map<int, float>& max) {
  w.Count(static_cast<int>(b.SeatList.size()), kLevels, "kitchen level layouts");
  for (const auto& layout : b.SeatList) {
    Seat* s = layout.get();
    if (!s) continue;
    // Objects up to index 9 are read below, so a shorter layout is reported once and the rest of
    // its checks are skipped.
    if (s->gameObjects.size() < 10) {
      w.Problem(s->gameObject()->name() + ": a kitchen layout has 10 objects");
      continue;
    }
    auto kids = [s](int i) { return s->At(i) ? s->At(i)->transform() : nullptr; };
    // The number of stoves found, not a fixed one, sets how many cutting places and idle spots are
    // needed: a layout with 4 stoves needs 4 of each. Fewer than 3 stoves is a problem in itself.
    const int stoves = ChildCount(kids(0));
    w.Count(stoves, 3, s->gameObject()->name() + " stove places");
    w.Count(ChildCount(kids(1)), static_cast<int>(std::ceil(max.count(IdBuildUnit::KitchenTable) ? max.at(IdBuildUnit::KitchenTable) : 0)),
            s->gameObject()->name() + " eat places");
    w.Count(ChildCount(kids(2)), stoves, s->gameObject()->name() + " cutting places");
    w.Children(kids(0), "stove place");
    w.Children(kids(1), "eat place");
    w.Children(kids(2), "cutting place");
    w.Walkable(kids(3), "unloading place");
    // The lines stand where survivors walk; the fridge timeline stands inside the kitchen.
    for (int i = 4; i <= 6; ++i) w.Walkable(kids(i), "kitchen line position");
    if (!s->At(8) || !s->At(8)->GetComponent<LinePath>()) w.Problem(s->gameObject()->name() + ": object 8 is not a line path");
    w.Children(kids(8), "out path point");
    // If object 9 is missing this stays 0, and Count reports the shortage against the stoves.
    int idle = 0;
    if (s->At(9)) {
      for (auto* spot : s->At(9)->GetComponentsInChildren<KitchenIdlePos>(true)) {
        ++idle;
        w.Walkable(spot->transform(), "cook's idle spot");
      }
    }
    w.Count(idle, stoves, s->gameObject()->name() + " idle spots");
    if (kids(1)) {
      for (const Transform* eat : kids(1)->children()) {
        if (eat->childCount() == 0) w.Problem("eat place " + PathOf(eat) + " has no meal");
      }
    }
  }
  w.Queue(b.workCQueue.get(), "cooks' line");
  w.Queue(b.eatCQueue.get(), "eaters' line");
  w.Queue(b.TransportCQueue.get(), "kitchen porters' line");
}

void CheckBedroom(Bedroom& b, GameObject* model, Walker& w, const std::map<int, float>& max) {
  Transform* root = model->transform();
  // Beds are found by unit id: 1 to 4 give 150101 to 150104. The same number is the object's name
  // in the model and the key into the upgrade maxima, so each bed's places are held against its
  // own maximum, rounded down.
  for (int bed = 1; bed <= 4; ++bed) {
    const int unit = 150100 + bed;
    Transform* t = root->Find(std::to_string(unit));
    Seat* seat = t ? t->gameObject()->GetComponent<Seat>() : nullptr;
    if (!seat) {
      w.Problem("bed " + std::to_string(unit) + " has no Seat");
      continue;
    }
    w.Count(static_cast<int>(seat->gameObjects.size()), static_cast<int>(std::floor(max.count(unit) ? max.at(unit) : 0)),
            "sleeping places of bed " + std::to_string(unit));
    for (const auto& place : seat->gameObjects) {
      Transform* go = place ? place->transform()->Find("GoPos") : nullptr;
      Transform* sleep = place ? place->transform()->Find("SleepPos") : nullptr;
      if (!go || !sleep) {
        w.Problem("a sleeping place of bed " + std::to_string(unit) + " lacks GoPos or SleepPos");
        continue;
      }
      // Only GoPos has to be on the deck and reachable; for SleepPos it is enough that it exists.
      w.Walkable(go, "bed approach");
    }
  }
  // This is the Seat on the model's root, with one line object per bed. The Seats read above sit
  // on the bed objects and list sleeping places.
  Seat* own = model->GetComponent<Seat>();
  w.Count(own ? static_cast<int>(own->gameObjects.size()) : 0, 4, "bed lines");
  if (own) {
    for (const auto& q : own->gameObjects) {
      if (!q || !q->GetComponent<CQueue>()) {
        w.Problem("a bed line object carries no CQueue");
        continue;
      }
      w.Queue(q->GetComponent<CQueue>(), "sleepers' line");
    }
  }
  for (const char* name : {"Bedroom", "Smoke", "UpgradePropAni", "MakeUpgrade"}) {
    if (!root->Find(name)) w.Problem(std::string("the bedroom model lacks ") + name);
  }
  w.Queue(b.LockWaitQueue.get(), "locked bedroom's line");
}

// Runs for each loaded level of each building type, ahead of the checks for that type. Director
// waypoints are optional: a model with no DirectorPointParent passes, but a set that exists needs
// at least 2 points.
void CheckFrame(GameObject* model, Walker& w) {
  for (const char* name : {"ModelParent", "MakeUpgrade", "UpgradeArrow"}) {
    if (!model->transform()->Find(name)) w.Problem(std::string("the level model lacks ") + name);
  }
  for (auto* set : model->GetComponentsInChildren<DirectorPointParent>(true)) {
    w.Count(static_cast<int>(set->directorPathPoints.size()), 2, "director waypoints");
    for (const auto& pt : set->directorPathPoints) w.Walkable(pt ? pt->transform() : nullptr, "director waypoint");
  }
}

void CheckCharacters(CharacterManager& cm, Walker& w, int world) {
  GameObject* t = cm.characterPrefab.get();
  // Without a Character the other template checks are skipped, because the cart pivot is read
  // through that component.
  if (!t || !t->GetComponent<Character>()) {
    w.Problem("the survivor template has no Character");
  } else {
    for (const char* name : {"ModelParent", "ModelParent/Shadow_CircleBig", "ModelParent/Fx_ZZZ"}) {
      if (!t->transform()->Find(name)) w.Problem(std::string("the survivor template lacks ") + name);
    }
    if (!t->GetComponent<Character>()->cartRotatePos) w.Problem("the survivor template has no cart pivot");
    if (!t->GetComponent<engine::BoxCollider>()) w.Problem("the survivor template has no box collider");
  }
  if (!cm.directorPrefab) w.Problem("there is no director template");
  // Looked up by name in each model's controller, where FindState answers below 0 for a state it
  // lacks. A state that gets a new name in the animator files has to be renamed here as well.
  static const char* kStates[] = {"Idle", "Walk", "Run", "CampIdle1", "CampIdle2", "CampIdle3", "CampIdle4", "CampIdle5",
                                  "SitFire", "Cheering1", "Cheering2", "Cheering3", "Swing", "Twist", "Excited",
                                  "Cheering", "Clapping", "Eat", "SleepDown"};
  for (const auto& m : cm.charModels) {
    if (!m) continue;
    auto* a = m->GetComponentInChildren<engine::Animator>(true);
    auto* body = m->GetComponentInChildren<CharacterBody>(true);
    if (!a || !a->controller()) {
      w.Problem("model " + m->name() + " has no animator controller");
    } else {
      for (const char* s : kStates) {
        if (a->controller()->FindState(s) < 0) w.Problem("model " + m->name() + " cannot play " + s);
      }
    }
    if (!body || !body->LeftHand || !body->RightHand || !body->Head || !body->Body || !body->LeftFoot || !body->RightFoot) {
      w.Problem("model " + m->name() + " lacks a bone");
    }
  }
  SurvivorJsonData data;
  // Read problems go into a throwaway report here; CheckSurvivorConfig reads the same file with
  // the real one.
  DataCheckReport ignore;
  if (ReadForCheck("GameData/survivor_data", data, ignore)) {
    for (const auto& d : data.survivorDatas) {
      // A survivor without a model name is looked up under its head icon's name.
      const std::string name = d.modelName.empty() ? d.headIconName : d.modelName;
      if (!cm.charModelNameDict.count(name)) w.Problem("survivor " + std::to_string(d.id) + "'s model " + name + " does not exist");
    }
  }
  for (const auto& sp : cm.spawnPoints) w.Walkable(sp.get(), "spawn point");
  (void)world;
}

}  // namespace

// The ad boosts: every entry of a known kind with its times, the ids the HUD and its panels open
// (1 cooking, 2 sleeping, 4 double, 14 the wood bags), and every bag spawner on an entry of its
// own scene kind, with a template and spawn points.
void CheckAdBoosts(int worldId, const std::vector<GameObject*>& roots, DataCheckReport& report) {
  GameSceneData gsd;
  if (!ReadForCheck(GameSceneData::PathFor(worldId), gsd, report)) return;
  const std::string scene = GameSceneData::PathFor(worldId);
  // Holds only entries of a known kind and serves two checks: the ids the HUD opens and the
  // spawners in the scene. If an AdsID is listed twice, the later kind wins.
  std::map<int, ADSTag> tags;
  for (const auto& a : gsd.adsmessage) {
    const auto tag = ParseADSTag(a.AdsType);
    if (!tag || *tag == ADSTag::None) {
      report.Problem(scene, "adsmessage " + std::to_string(a.AdsID) + ": AdsType '" + a.AdsType + "' is no ad boost kind");
      continue;
    }
    tags[a.AdsID] = *tag;
    // Only the double boost may do without a ReadingTime. The entry stays in the map either way,
    // so a bad time does not also make its id count as missing.
    if (a.ReadingTime <= 0 && *tag != ADSTag::Ads_Double) report.Problem(scene, "adsmessage " + std::to_string(a.AdsID) + ": ReadingTime must be above 0 (the ring divides by it)");
  }
  for (auto [id, tag] : {std::pair{1, ADSTag::Ads_SpeedCook}, {2, ADSTag::Ads_SpeedSleep}, {4, ADSTag::Ads_Double}, {14, ADSTag::Ads_SceneMoney}}) {
    // The id has to be there and be of the right kind: AdsID 1 listed as a sleeping boost fails
    // just as a missing one does.
    auto it = tags.find(id);
    if (it == tags.end() || it->second != tag) report.Problem(scene, "adsmessage needs AdsID " + std::to_string(id) + " of kind " + ToName(tag));
  }
  if (gsd.adsratiomsg.CookSpeedAdd <= 0) report.Problem(scene, "adsratiomsg.CookSpeedAdd must be above 0");
  const std::string layout = "Scenes/Scene_" + std::to_string(worldId);
  for (GameObject* g : roots) {
    for (RandomMsg* msg : g->GetComponentsInChildren<RandomMsg>(true)) {
      const std::string where = PathOf(msg->transform());
      // An id whose entry was left out above for its unknown kind is not found here either, so one
      // bad AdsType can also be reported for the spawners that use it.
      auto it = tags.find(msg->configId);
      if (it == tags.end() || !IsSceneTag(it->second)) {
        report.Problem(layout, where + ": spawner configId " + std::to_string(msg->configId) + " is no scene ad boost");
        continue;
      }
      const BagOfRes* bag = nullptr;
      const Transform* points = nullptr;
      // Only direct children are looked at, so a bag or a Points object placed deeper is reported
      // as missing. With several bags the last one is tested.
      for (Transform* child : msg->transform()->children()) {
        if (auto* b = child->gameObject()->GetComponent<BagOfRes>()) bag = b;
        if (child->gameObject()->name() == "Points") points = child;
      }
      if (!bag) report.Problem(layout, where + ": the spawner has no bag template");
      if (bag && bag->aDSTag != it->second) report.Problem(layout, where + ": the bag offers another kind than its boost");
      if (bag && !bag->gameObject()->CompareTag("SceneRes")) report.Problem(layout, where + ": the bag is not tagged SceneRes, so no tap reaches it");
      if (ChildCount(points) == 0) report.Problem(layout, where + ": the spawner has no spawn points");
    }
  }
}

void CheckWorldLayout(int worldId, DataCheckReport& report) {
  const std::string scenePath = "Scenes/Scene_" + std::to_string(worldId);
  // A missing scene ends the check before anything is registered or loaded.
  if (!engine::Resources::Exists(scenePath)) {
    report.Problem(scenePath, "file is missing");
    return;
  }
  RegisterReaders();
  // Declared before the roots are loaded so that it outlives them: they are destroyed by hand at
  // the end, while a store and a runtime still exist.
  const ScratchWorld scratch;
  const auto maxima = UnitMaxima(worldId, report);

  // EndRead takes the marker that BeginRead returned, so the two calls have to frame the load and
  // name the same path.
  std::string marker = datacheck_detail::BeginRead(scenePath);
  std::vector<GameObject*> roots = engine::SceneLoader::LoadScene(scenePath);
  datacheck_detail::EndRead(marker, scenePath, report);
  Walker w(scenePath, report);
  // Searches top-level objects only and returns the first with the name, or null. A building moved
  // under another object would therefore be reported as missing.
  auto root = [&roots](std::string_view name) -> GameObject* {
    for (GameObject* g : roots) {
      if (g->name() == name) return g;
    }
    return nullptr;
  };
  // Every unit the upgrade panel can show has its camera tag, so selecting it frames it; every
  // diamond unit has its object, whose models the manifest holds.
  {
    // Both are collected before the level prefabs are loaded, so only tags and unit objects that
    // stand in the scene itself count.
    std::set<int> tagged;
    std::map<int, const BuildUnit*> unitObjects;
    for (GameObject* g : roots) {
      for (auto* tag : g->GetComponentsInChildren<BuildingTag>(true)) tagged.insert(tag->tagId);
      for (auto* unit : g->GetComponentsInChildren<BuildUnit>(true)) unitObjects[unit->unitId] = unit;
    }
    engine::AssetsManifest manifest;
    if (auto text = engine::Resources::LoadText("assets")) {
      // Problems with reading the manifest are dropped here. If its text cannot be loaded the
      // manifest stays empty, and each diamond model is then reported as not being in it.
      DataCheckReport ignore;
      const std::string m = datacheck_detail::BeginRead("assets");
      manifest.Parse(*text, "assets.json");
      datacheck_detail::EndRead(m, "assets", ignore);
    }
    for (const auto& [unit, most] : maxima) {
      // UnitMaxima files a row without an id under 0, so 0 is not a unit to look for.
      if (unit == 0) continue;
      if (!tagged.count(unit)) report.Problem(scenePath, "unit " + std::to_string(unit) + " has no camera tag");
      // Diamond units are told by their type's name: Diamond anywhere in it is enough. The other
      // units are done once their camera tag is checked.
      const std::string type = ToName(static_cast<UnitType>(IdBuildUnit::GetUnitType(unit)));
      if (type.find("Diamond") == std::string::npos) continue;
      auto it = unitObjects.find(unit);
      if (it == unitObjects.end() || it->second->modelNameList.empty()) {
        report.Problem(scenePath, "diamond unit " + std::to_string(unit) + " has no unit object with its models");
        continue;
      }
      for (const auto& key : it->second->modelNameList) {
        if (!manifest.Find(key)) report.Problem(scenePath, "diamond unit " + std::to_string(unit) + "'s model " + key + " is not in the asset manifest");
      }
    }
  }
  auto* camp = root("Camp") ? root("Camp")->GetComponent<Camp>() : nullptr;
  if (!camp || camp->areas.empty() || !camp->areas.front()) {
    report.Problem(scenePath, "the camp and its start-up areas are missing");
  } else {
    // Home has to be set before the first walk test. The first area is thereby measured against
    // itself, and the others must be reachable from it. Without a camp the later tests start from
    // the walker's default point.
    w.SetHome(camp->areas.front()->position());
    for (const auto& a : camp->areas) w.Walkable(a.get(), "camp start-up area");
  }
  if (auto* cm = root("CharacterManager") ? root("CharacterManager")->GetComponent<CharacterManager>() : nullptr) {
    CheckCharacters(*cm, w, worldId);
  } else {
    report.Problem(scenePath, "there is no CharacterManager");
  }
  if (auto* props = root("PropManager") ? root("PropManager")->GetComponent<PropManager>() : nullptr) {
    // Going through the enum's name table means a prop added to it is checked with no change here:
    // it needs a kind in the manager and a file of its name under Prop.
    for (const auto& [value, name] : EnumNames<PropName>::table) {
      if (value == PropName::None) continue;
      if (!props->Find(value)) report.Problem(scenePath, std::string("prop ") + std::string(name) + " has no kind");
      const std::string propPath = "Prop/" + std::string(name);
      if (!engine::Resources::Exists(propPath)) report.Problem(propPath, "file is missing");
    }
  } else {
    report.Problem(scenePath, "there is no PropManager");
  }
  if (auto* paths = root("GlobalPaths") ? root("GlobalPaths")->GetComponent<PathManager>() : nullptr) {
    if (!paths->GetPath(1) || !paths->GetPath(2)) report.Problem(scenePath, "the global paths 1 and 2 are missing");
    for (const auto& lp : paths->rubbishPaths) w.Children(lp ? lp->transform() : nullptr, "global path point");
  } else {
    report.Problem(scenePath, "there are no global paths");
  }
  if (GameObject* arrivals = root("SurvivorGameManager"); !arrivals || !arrivals->transform()->Find("BoatPos")) {
    report.Problem(scenePath, "the boat lanes under SurvivorGameManager/BoatPos are missing");
  } else {
    // Lanes are gathered by id from anywhere under BoatPos, so their order in the scene does not
    // matter and extra lanes pass.
    std::set<int> lanes;
    for (auto* lp : arrivals->transform()->Find("BoatPos")->gameObject()->GetComponentsInChildren<LinePath>(true)) {
      lanes.insert(lp->id);
    }
    for (int id : {1, 2, 3}) {
      if (!lanes.count(id)) report.Problem(scenePath, "boat lane " + std::to_string(id) + " is missing");
    }
  }

  for (const char* type : kTypes) {
    GameObject* building = root(type);
    if (!building) {
      report.Problem(scenePath, std::string("building ") + type + " is missing");
      continue;
    }
    for (int level = 1; level <= kLevels; ++level) {
      const std::string path = "Prefabs/Build/" + std::string(type) + "_Lv" + std::to_string(level);
      marker = datacheck_detail::BeginRead(path);
      // The model is loaded under its building, so its places get the world positions that the nav
      // mesh is asked about. It is destroyed before the next level is loaded, so two levels of a
      // building do not stand there together.
      GameObject* model = engine::SceneLoader::LoadPrefab(path, building->transform());
      datacheck_detail::EndRead(marker, path, report);
      if (!model) continue;
      // A walker of its own makes the problems name the prefab and not the scene. The home point
      // has to be set again, as it belongs to the walker.
      Walker mw(path, report);
      if (camp && !camp->areas.empty() && camp->areas.front()) mw.SetHome(camp->areas.front()->position());
      CheckFrame(model, mw);
      const std::string t = type;
      if (t == "Camp") CheckCamp(*building->GetComponent<Camp>(), model, mw);
      if (t == "CatchMaterial") CheckMaterial(*building->GetComponent<CatchMaterial>(), model, mw, maxima);
      if (t == "Warehouse") CheckWarehouse(*building->GetComponent<Warehouse>(), model, mw);
      if (t == "CatchFish") CheckFish(*building->GetComponent<CatchFish>(), model, mw, maxima);
      if (t == "Bedroom") CheckBedroom(*building->GetComponent<Bedroom>(), model, mw, maxima);
      engine::DestroyImmediate(model);
    }
    if (std::string(type) == "Kitchen") {
      if (auto* k = building->GetComponent<Kitchen>()) CheckKitchen(*k, w, maxima);
    }
  }
  CheckAdBoosts(worldId, roots, report);
  CheckGuideScene(worldId, roots, report);
  // Comes last because the ad and guide checks still read these objects.
  for (GameObject* g : roots) engine::DestroyImmediate(g);
}

// Goes by the files in the data folder and not by what a scene refers to, so a broken file is
// found even if no world uses it.
void CheckLayoutAssets(DataCheckReport& report) {
  RegisterReaders();
  const ScratchWorld scratch;
  // Read afresh: an earlier folder's copies must not answer for this one's.
  engine::SceneLoader::ClearCache();
  // Turns file names into resource paths: Prop/Wood.json becomes Prop/Wood. A folder that cannot
  // be opened sets ec and gives an empty list instead of throwing. Directory order is unspecified,
  // so sorting keeps the order of the report steady.
  const auto files = [](const char* folder) {
    std::vector<std::string> out;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(engine::Resources::DataDir() / folder, ec)) {
      if (e.is_regular_file() && e.path().extension() == ".json") out.push_back(std::string(folder) + "/" + e.path().stem().string());
    }
    std::sort(out.begin(), out.end());
    return out;
  };
  for (const auto& path : files("Prop")) {
    const std::string marker = datacheck_detail::BeginRead(path);
    GameObject* prop = engine::SceneLoader::LoadPrefab(path);
    datacheck_detail::EndRead(marker, path, report);
    // EndRead may already have put a problem under this path. The general one is added only if it
    // has not, so a prop that fails to load is reported either way but not twice.
    if (prop) {
      engine::DestroyImmediate(prop);
    } else if (!report.Mentions(path)) {
      report.Problem(path, "makes no prop");
    }
  }
  // `parse` is called only on text that was loaded, and answers whether something was made of it.
  // Failures follow the same rule as for props.
  const auto readEach = [&report, &files](const char* folder, auto parse) {
    for (const auto& path : files(folder)) {
      const std::string marker = datacheck_detail::BeginRead(path);
      const auto text = engine::Resources::LoadText(path);
      const bool made = text && parse(*text, path);
      datacheck_detail::EndRead(marker, path, report);
      if (!made && !report.Mentions(path)) report.Problem(path, "cannot be read");
    }
  };
  readEach("Animators", [](const std::string& text, const std::string& path) {
    return engine::AnimatorController::Parse(text, path) != nullptr;
  });
  readEach("Timelines", [](const std::string& text, const std::string& path) {
    return engine::TimelineAsset::Parse(text, path) != nullptr;
  });
  // Drops the copies made here, so that later loads in the same process read their files again.
  engine::SceneLoader::ClearCache();
}

void CheckSurvivorConfig(int worldId, DataCheckReport& report) {
  const std::string path = "GameData/survivor_data";
  SurvivorJsonData data;
  if (!ReadForCheck(path, data, report)) return;
  // Filled before the survivors are read, since each survivor's bonus ids are looked up in it.
  // `kinds` is likewise filled before the weights, the starting survivors and the guide's offers
  // are held against it.
  std::set<int> bonuses;
  for (const auto& b : data.survivorBonus) {
    bonuses.insert(b.id);
    if (b.survivorBonusType == SurvivorBonusType::None) report.Problem(path, "bonus " + std::to_string(b.id) + ": '" + b.survivorBonusStr + "' names no bonus");
    if (b.effectValues.empty()) report.Problem(path, "bonus " + std::to_string(b.id) + " has no effect value");
    // The two time bonuses must carry a minus and the other bonuses a plus, so a MulCatchFishTime
    // bonus with the sign + is reported.
    const bool shortens = b.survivorBonusType == SurvivorBonusType::MulCatchFishTime ||
                          b.survivorBonusType == SurvivorBonusType::MulFoodAndCookTime;
    if (b.sign != (shortens ? "-" : "+")) report.Problem(path, "bonus " + std::to_string(b.id) + " has the wrong sign");
  }
  std::set<int> kinds;
  // Text ids of survivors and bonuses, gathered on the way and looked up in the language packs at
  // the end.
  std::vector<std::string> keys;
  for (const auto& d : data.survivorDatas) {
    const std::string id = std::to_string(d.id);
    // `second` is false when the id was already in the set, so duplicates are caught while the set
    // is being filled.
    if (!kinds.insert(d.id).second) report.Problem(path, "survivor " + id + " is listed twice");
    if (d.quality == SurvivorQuality::None) report.Problem(path, "survivor " + id + ": quality " + std::to_string(d.qualityInt) + " is not 1 to 5");
    if (d.survivorType == SurvivorType::None) report.Problem(path, "survivor " + id + ": '" + d.survivorTypeStr + "' names no job");
    for (int b : d.survivorBonusId) {
      if (!bonuses.count(b)) report.Problem(path, "survivor " + id + " names bonus " + std::to_string(b) + " that does not exist");
    }
    keys.push_back(d.nameLanguageId);
  }
  for (const auto& b : data.survivorBonus) keys.push_back(b.effectExplain);
  const auto& base = data.survivorBaseDatas;
  // A single entry of 0 or less is enough to fail: a list of 60 and 0 is reported just like an
  // empty one.
  if (base.SurvivorsCd.empty() || std::any_of(base.SurvivorsCd.begin(), base.SurvivorsCd.end(), [](int s) { return s <= 0; })) {
    report.Problem(path, "SurvivorsCd needs at least one positive countdown");
  }
  if (base.DiamondSpeedUpTime <= 0) report.Problem(path, "DiamondSpeedUpTime must be above 0 (it divides)");
  bool worldHasWeights = false;
  // The weights of each listed world are checked for unknown survivors, not only those of worldId;
  // the flag records just that this world has an entry.
  for (const auto& w : data.worldRefreshWeights) {
    if (w.id == worldId) worldHasWeights = true;
    for (const auto& r : w.refreshWeights) {
      if (!kinds.count(r.id)) report.Problem(path, "world " + std::to_string(w.id) + " weighs survivor " + std::to_string(r.id) + " that does not exist");
      for (int m : r.mutexId) {
        if (!kinds.count(m)) report.Problem(path, "survivor " + std::to_string(r.id) + " excludes survivor " + std::to_string(m) + " that does not exist");
      }
    }
  }
  if (!worldHasWeights) report.Problem(path, "world " + std::to_string(worldId) + " has no refresh weights");

  // The survivors a world starts with and the guide's fixed offers must exist.
  GameSceneData gsd;
  // If the scene data cannot be read, its checks are skipped and the global data below is still
  // checked.
  if (ReadForCheck(GameSceneData::PathFor(worldId), gsd, report)) {
    const std::string scene = GameSceneData::PathFor(worldId);
    for (int id : gsd.baseData.survivorsId) {
      if (!kinds.count(id)) report.Problem(scene, "starting survivor " + std::to_string(id) + " is not in survivor_data");
    }
    const auto& r = gsd.baseData.initRandomDoing;
    // The size is tested first, so the two numbers are read only when they exist. 3 and 8 pass; 5
    // and 5 fail, since the first must be strictly lower.
    if (r.size() != 2 || r[0] >= r[1]) report.Problem(scene, "initRandomDoing needs two numbers, the first below the second");
    std::set<std::string> meters;
    // Rows of both tables go into one set, so an activity is covered as soon as either table has a
    // row for it.
    for (const auto* rows : {&gsd.survivorWorkSpendDatas, &gsd.survivorIdleSupplementDatas}) {
      for (const auto& row : *rows) {
        if (!EnumFromName<StaminaSpendMeterType>(row.postName)) report.Problem(scene, "meter row '" + row.postName + "' names no activity");
        meters.insert(row.postName);
      }
    }
    for (const char* m : {"Camp", "Fish", "Cleaner", "Chef", "FishPorter", "MaterialPorter", "Eat", "Sleep", "Explore", "FishFarm"}) {
      if (!meters.count(m)) report.Problem(scene, std::string("no meter row for ") + m);
    }
    static const std::set<std::string> sorts{"Cooker", "Fishing", "CatchMaterial", "FishTransport", "MaterialTransport"};
    // The list may name some of the posts in any order; only an unknown name is reported.
    for (const auto& s : gsd.baseData.initSort) {
      if (!sorts.count(s)) report.Problem(scene, "initSort '" + s + "' names no post");
    }
  }
  GameData gd;
  if (ReadForCheck("GameData/global_data", gd, report)) {
    for (const auto* list : {&gd.globalBase.GuidanceSurvivorsId1, &gd.globalBase.GuidanceSurvivorsId2}) {
      for (int id : *list) {
        if (!kinds.count(id)) report.Problem("GameData/global_data", "guide offer survivor " + std::to_string(id) + " is not in survivor_data");
      }
    }
    if (gd.globalBase.characterSpeed <= 0 || gd.globalBase.hungerBase <= 0 || gd.globalBase.staminaBase <= 0) {
      report.Problem("GameData/global_data", "characterSpeed, hungerBase and staminaBase must be above 0");
    }
  }
  // Every name and bonus text in both language packs.
  for (const char* pack : {"Language/English", "Language/ChineseSimplified"}) {
    auto text = engine::Resources::LoadText(pack);
    // A pack that cannot be loaded or parsed is passed over, so this loop reports texts only for
    // packs it could read.
    if (!text) continue;
    auto j = engine::ParseJson(*text, pack);
    if (!j) continue;
    std::set<std::string> have;
    for (const auto& e : j->value("datas", engine::Json::array())) have.insert(e.value("Type", std::string()));
    for (const auto& k : keys) {
      if (!have.count(k)) report.Problem(pack, "no text for " + k);
    }
  }
}

}  // namespace driftholm
