/*
 * Runs the building's two jobs: catchers turn drifting debris into wood and metal piles, and
 * porters cart the piles to the warehouse. Each frame Update gives free posts to the front of each
 * line, then advances the occupied ones, a catch post by hookStep and a porter post by tripStep.
 * BuildUpGrade creates the posts locked or binds them to a new level model, and UnitUpGrade opens
 * them, so the model must come first. Walks finish in callbacks that hold weak references and
 * check step and user again, because a survivor can be taken off its post on the way.
 */
#include "game/buildings/catchmaterial/CatchMaterial.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/Tween.h"
#include "engine/anim/Animator.h"
#include "engine/ui/Text.h"
#include "game/actors/CharacterBody.h"
#include "game/actors/LineWalk.h"
#include "game/actors/RaftCharPathManager.h"
#include "game/buildings/BuildAttribute.h"
#include "game/buildings/BuildAttributeMgr.h"
#include "game/buildings/BuildManager.h"
#include "game/core/Ids.h"
#include "game/buildings/ProductionStats.h"
#include "game/buildings/Seat.h"
#include "game/buildings/UpgradeManager.h"
#include "game/buildings/UpgradeTipsMgr.h"
#include "game/buildings/post/HandOver.h"
#include "game/buildings/post/PostWork.h"
#include "game/core/ConditionType.h"
#include "game/core/CurrentWorld.h"
#include "game/core/G.h"
#include "game/core/GameManager.h"
#include "game/core/GameOutlets.h"
#include "game/core/PlayerPrefsDictionary.h"
#include "game/core/CoreLinks.h"
#include "game/ui/SceneCanvas.h"

namespace driftholm {

using engine::Vec3;

DH_SCENE_FIELDS(CatchMaterial, workCQueue, porterCQueue)

void CatchMaterial::OnCloned(const engine::CloneMap& map) { engine::RemapSceneFields(map, *this); }

namespace {
// The pile labels' size on the world canvas, as its other labels.
constexpr float kPileLabelScale = 0.03f;
// StepTrip acts on kChoosePoint and kLoading only. The two walks at the building advance in their
// arrival callbacks, and kAway lasts until PorterReturnCart is called.
enum TripStep { kNoTrip = 0, kToPost, kChoosePoint, kToPoint, kLoading, kAway, kBack };

void SetPullCar(Character* c, bool on) {
  if (engine::Animator* a = c ? c->animator.get() : nullptr) a->SetBool("PullCar", on);
}

// A missing attribute or one that is not above 0 gives the fallback, so times and weights used
// further on are positive unless the caller passes 0 itself.
float Value(const std::shared_ptr<Attribute>& a, float fallback) { return a && a->value > 0 ? a->value : fallback; }

// Null when the post has no point or the point has no Seat, so callers test the result.
engine::GameObject* ToolOf(const PostSeat& post) {
  engine::Transform* point = post.seat.get();
  Seat* s = point ? point->gameObject()->GetComponent<Seat>() : nullptr;
  return s ? s->At(0) : nullptr;
}

Vec3 Flat(Vec3 v) { return {v.x, 0, v.z}; }

void Face(Character* c, Vec3 at) {
  Vec3 d = Flat(at - c->transform()->position());
  // Skips targets within about 0.001 on the ground plane, where there is no usable direction to
  // turn to.
  if (d.x * d.x + d.z * d.z > 1e-6f) c->transform()->SetForward(d);
}

// Searches under the cart's first child, because the cart is a copy of the whole post point and
// the model hangs below it. Null when the cart or the part is absent.
engine::Transform* CartPart(engine::GameObject* cart, const char* path) {
  if (!cart || cart->transform()->childCount() == 0) return nullptr;
  return cart->transform()->GetChild(0)->Find(path);
}

bool Positive(const Currency& c) { return c.CompareTo(Currency()) > 0; }
}  // namespace

std::string CatchMaterial::PileKey(const char* base) {
  // World 1 keeps the keys it always had; another world's piles are its own.
  const int world = CurrentWorldId();
  // In world 3 a base key gets the ending "_World3".
  return world > 1 ? std::string(base) + "_World" + std::to_string(world) : std::string(base);
}

// ---------------------------------------------------------------- the router's questions

bool CatchMaterial::HasWoodAndMater() { return Positive(woodPileCount) || Positive(metalPileCount); }

bool CatchMaterial::CanPorterWarehouseNoFull() {
  auto* w = dynamic_cast<WarehouseSeam*>(BuildManager::Instance()->GetBuild(IdBuildUnit::Warehouse));
  return !w || w->IsWoodFull();
}

// Without a warehouse the answer is no, so porters stay in line. PileRoom answers the opposite way
// and lets the piles grow.
bool CatchMaterial::RoomFor(ResourcesType type) const {
  auto* w = dynamic_cast<WarehouseSeam*>(BuildManager::Instance()->GetBuild(IdBuildUnit::Warehouse));
  return w && !w->IsFull(type);
}

// Pairs each pile with its own room. With 50 wood, a full wood room and no metal it is false, even
// if the metal room is empty.
bool CatchMaterial::HasLoadWithRoom() {
  return (Positive(metalPileCount) && RoomFor(ResourcesType::Metal)) ||
         (Positive(woodPileCount) && RoomFor(ResourcesType::Wood));
}

// What the pile can still take before it reaches the warehouse's capacity for that kind.
Currency CatchMaterial::PileRoom(ResourcesType type) const {
  auto* w = dynamic_cast<WarehouseSeam*>(BuildManager::Instance()->GetBuild(IdBuildUnit::Warehouse));
  const Currency cap = w ? w->Capacity(type) : Currency();
  // Without rooms to measure by, a pile takes what comes.
  if (!(cap > Currency(0))) return Currency(std::numeric_limits<int>::max());
  const Currency& pile = type == ResourcesType::Metal ? metalPileCount : woodPileCount;
  // With a capacity of 200, a pile of 150 leaves 50. A pile already at or above the capacity, say
  // 220, leaves 0 and not a negative amount.
  return pile.Enough(cap) ? Currency() : Currency::GetDistanceValue(cap, pile);
}

// Puts a load back, cut to the pile's room; what does not fit is dropped. With room for 30, a
// return of 50 adds 30. Kinds other than wood and metal change no pile.
void CatchMaterial::ReturnToPile(ResourcesType type, const Currency& amount) {
  if (!Positive(amount)) return;
  Currency put = PileRoom(type);
  if (amount < put) put = amount;
  if (type == ResourcesType::Metal) {
    AddMetal(put);
  } else if (type == ResourcesType::Wood) {
    AddWood(put);
  }
  SavePiles();
  FloatingObjStackingUpdate();
}

void CatchMaterial::Join(Character* c) {
  // Leaving first keeps a survivor from being listed twice when Into and StartTrip both join it.
  Leave(c);
  members_.emplace_back(c);
}

void CatchMaterial::Leave(const Character* c) {
  // Also sweeps out handles whose survivor no longer exists.
  std::erase_if(members_, [c](const auto& h) { return !h || h.get() == c; });
}

bool CatchMaterial::HoldsCharacter(const Character* c) const {
  return std::any_of(members_.begin(), members_.end(), [c](const auto& h) { return h.get() == c; });
}

// ---------------------------------------------------------------- piles

void CatchMaterial::RefreshLabels() {
  auto set = [](const engine::Handle<engine::GameObject>& label, const Currency& pile) {
    engine::GameObject* g = label.get();
    if (!g) return;
    if (auto* text = g->GetComponentInChildren<engine::Text>(true)) text->text = pile.GetValueAllOmit();
  };
  set(woodText, woodPileCount);
  set(metalText, metalPileCount);
}

// Applies no limit of its own: WorkEnd and ReturnToPile cut the amount to PileRoom before they
// call it.
void CatchMaterial::AddWood(const Currency& count) {
  woodPileCount.Add(count);
  RefreshLabels();
}

void CatchMaterial::AddMetal(const Currency& count) {
  metalPileCount.Add(count);
  RefreshLabels();
}

// Takes the whole request or, when the pile is smaller, all that is there, and returns what was
// really taken. A request for 10 from a pile of 7 returns 7 and leaves 0.
Currency CatchMaterial::UseWood(const Currency& count) {
  Currency taken = woodPileCount.Enough(count) ? count : woodPileCount;
  woodPileCount.Use(taken);
  RefreshLabels();
  return taken;
}

// Follows the same rule as UseWood; TakeFromPiles relies on the returned amount to work out the
// room left on the cart.
Currency CatchMaterial::UseMetal(const Currency& count) {
  Currency taken = metalPileCount.Enough(count) ? count : metalPileCount;
  metalPileCount.Use(taken);
  RefreshLabels();
  return taken;
}

// Init reads these values back under the same keys and accepts digits only, so the saved form must
// stay a plain whole number.
void CatchMaterial::SavePiles() {
  PlayerPrefsDictionary::SetString(PileKey(kWoodPileKey), woodPileCount.GetValueIntNumber());
  PlayerPrefsDictionary::SetString(PileKey(kMetalPileKey), metalPileCount.GetValueIntNumber());
}

// One model for each full `weight` of wood, at least 1 and normally at most one less than the
// models there are. With weight 10 and 6 models, 25 wood shows 2, 4 wood shows 1 and 95 wood is
// cut from 9 to 5.
int CatchMaterial::StackingCount(const Currency& pile, float weight, int models) {
  if (!(weight > 0)) return 1;
  const float a = std::floor(pile.GetValueFloat() / weight);
  if (a < 1) return 1;
  return static_cast<int>(std::min(a, static_cast<float>(std::max(0, models - 1))));
}

// Derives the model count from the real pile; between such calls WorkEnd adds one per catch and
// EndLoading takes one off per trip. An empty pile or a building without posts leaves the count
// alone.
void CatchMaterial::RecomputeStacking() {
  engine::GameObject* parent = floatingObjStackingParent.get();
  if (!parent || !Positive(woodPileCount) || catchWorkSeats.empty()) return;
  floatingObjStackingCount = StackingCount(woodPileCount, Value(catchWorkSeats.front()->weight, 0), parent->transform()->childCount());
  FloatingObjStackingUpdate();
}

void CatchMaterial::FloatingObjStackingUpdate() {
  engine::GameObject* parent = floatingObjStackingParent.get();
  if (!parent) return;
  const auto& children = parent->transform()->children();
  for (int i = 0; i < static_cast<int>(children.size()); ++i) {
    engine::GameObject* g = children[static_cast<std::size_t>(i)]->gameObject();
    if (!Positive(woodPileCount)) {
      g->SetActive(false);
    } else if (i < floatingObjStackingCount) {
      // Models below the count are shown. The count moves by catches and trips, so it can reach 0
      // with wood left; model 0 is then left as it is and a pile on show does not disappear.
      g->SetActive(true);
    } else if (i != 0) {
      g->SetActive(false);
    }
  }
}

// ---------------------------------------------------------------- start-up and levels

void CatchMaterial::Init() {
  BuildSceneBase::Init();
  // A fallback for when BuildUpGrade has not already found the spawner of the level model.
  if (!catchFloatingObj && curLevelModel) {
    catchFloatingObj = engine::Handle<CatchFloatingObj>(curLevelModel->GetComponentInChildren<CatchFloatingObj>(true));
  }
  if (CatchFloatingObj* s = catchFloatingObj.get()) s->Init();
  if (const auto* gsd = G::dc().gsd.get()) {
    catchMaterialMetalCount = gsd->baseData.catchMetalNumber;
    // At least 1, so a value of 0 in the data means metal with every catch, the same as 1.
    catchMaterialCount = std::max(1, gsd->baseData.catchMetalCount);
  }
  auto read = [](const std::string& key) {
    const std::string text = PlayerPrefsDictionary::GetString(key, "0");
    // A saved text with anything but digits is logged and counts as 0, so one damaged key costs
    // that pile and does not stop the building.
    if (!text.empty() && !std::all_of(text.begin(), text.end(), [](char ch) { return ch >= '0' && ch <= '9'; })) {
      engine::Log::Error("a saved pile is not a number (" + key + "); it starts from 0");
      return Currency();
    }
    return Currency(std::string_view(text));
  };
  woodPileCount = read(PileKey(kWoodPileKey));
  metalPileCount = read(PileKey(kMetalPileKey));
  // The labels come from the scene canvas, so they are requested only while an engine runtime
  // exists; the code below accepts null labels.
  if (engine::Runtime::TryCurrent()) {
    if (!woodText) woodText = engine::Handle<engine::GameObject>(SceneCanvas::Instance()->GetPileText());
    if (!metalText) metalText = engine::Handle<engine::GameObject>(SceneCanvas::Instance()->GetPileText());
  }
  // The pile labels stand over the piles, at the size of the world canvas's other labels, facing
  // the camera.
  const Vec3 at = transform()->position() + Vec3{0, 2.5f, -2.2f};
  for (auto* label : {woodText.get(), metalText.get()}) {
    if (!label) continue;
    label->transform()->SetLocalScale({kPileLabelScale, kPileLabelScale, kPileLabelScale});
    label->transform()->SetForward(SceneCanvas::CameraForward());
  }
  if (woodText) woodText->transform()->SetPosition(at);
  if (metalText) {
    metalText->transform()->SetPosition(at + Vec3{2.0f, 0, 0});
    metalText->SetActive(materWarehouseUnlock);
  }
  RefreshLabels();
}

void CatchMaterial::Unlock() {
  BuildSceneBase::Unlock();
  if (woodText) woodText->SetActive(true);
  if (metalText) metalText->SetActive(materWarehouseUnlock);
}

void CatchMaterial::MaterWarehouseUnlock() {
  // The flag does more than show the label: WorkEnd adds metal only once it is set.
  materWarehouseUnlock = true;
  if (metalText) metalText->SetActive(true);
}

void CatchMaterial::MaterWarehouseGuidanceShow() {
  if (metalText) {
    metalText->SetActive(true);
    // Starts from nothing so that the label grows to its normal size in half a second.
    metalText->transform()->SetLocalScale({0, 0, 0});
    engine::Tween::DOScale(metalText->transform(), kPileLabelScale, 0.5f);
  }
}

void CatchMaterial::GuidanceWoodSpeedUp() {
  // Lasts for one catch: CompleteCatch clears the flag, removes the bonus under the same key and
  // reports the guide step.
  IsGuidanceSpeedUp = true;
  if (WorkTime) WorkTime->AddValue("GuidanceSpeedUp", -0.8f, BonusType::Doubling);
}

// Binds everything to the new level model. Posts, loading points and rails that already exist keep
// their state and user and only get a new point; further ones are created. The lists match the
// model's children by index, so the child order must stay the same from level to level.
void CatchMaterial::BuildUpGrade(int newLevel) {
  BuildSceneBase::BuildUpGrade(newLevel);
  engine::Transform* model = curLevelModel ? curLevelModel->transform() : nullptr;
  // Each level model brings its own river: the new spawner starts with the nets of the rails.
  if (model) {
    CatchFloatingObj* found = nullptr;
    if (engine::Transform* spawner = model->Find("FloatingObjParent")) found = spawner->gameObject()->GetComponent<CatchFloatingObj>();
    if (found && found != catchFloatingObj.get()) {
      catchFloatingObj = engine::Handle<CatchFloatingObj>(found);
      // Before the building's own Init has run, the spawner is left for Init to start.
      if (init) found->Init();
      const int rails = UpgradeManager::Instance()->GetUnitLevel(IdBuildUnit::CatchMaterialRail) > 0
                            ? static_cast<int>(UpgradeManager::Instance()->GetUnitValue(IdBuildUnit::CatchMaterialRail))
                            : 0;
      // Nets are one fewer than rails: 4 rails open 3 nets. With no rail bought the value is -1,
      // which SetCollectNet raises to 0.
      found->SetCollectNet(rails - 1);
    }
  }
  if (CatchFloatingObj* s = catchFloatingObj.get()) s->SetCatchMaterialCount(newLevel);
  if (!model) return;
  if (engine::Transform* piles = model->Find("FloatingObjStackingParent")) {
    floatingObjStackingParent = engine::Handle<engine::GameObject>(piles->gameObject());
  }
  if (!hookSeat) {
    if (engine::Transform* hook = model->Find("WorkPool/Hook")) hookSeat = engine::Handle<engine::GameObject>(hook->gameObject());
  }
  // Catch posts.
  if (engine::Transform* work = model->Find("Work")) {
    for (int i = 0; i < work->childCount(); ++i) {
      engine::Transform* point = work->GetChild(i);
      if (i < static_cast<int>(catchWorkSeats.size())) {
        CatchMaterialPostSeat& post = *catchWorkSeats[static_cast<std::size_t>(i)];
        post.seat = engine::Handle<engine::Transform>(point);
        if (engine::GameObject* tool = ToolOf(post)) tool->SetActive(true);
        // A survivor holding this post is moved to the new point at once, since the old point
        // belonged to the previous model.
        if (Character* u = CharacterOf(post.user)) u->transform()->SetPosition(point->position());
        point->gameObject()->SetActive(post.seatState != SeatState::Nothing);
      } else {
        auto post = std::make_shared<CatchMaterialPostSeat>();
        post->seat = engine::Handle<engine::Transform>(point);
        post->seatState = SeatState::Nothing;
        // Given while the post is still locked, so that CreateGreenMode can find the place where a
        // purchase would appear.
        post->unitId = IdBuildUnit::CatchMaterialTool1 + i;
        if (post_work::EnsureBar(*post, Vec3::up() * 3, point)) post_work::HideBar(*post);
        if (engine::GameObject* tool = ToolOf(*post)) tool->SetActive(false);
        catchWorkSeats.push_back(post);
      }
    }
  }
  // Porter posts and their carts.
  if (engine::Transform* poter = model->Find("PoterWork")) {
    for (int i = 0; i < poter->childCount(); ++i) {
      engine::Transform* point = poter->GetChild(i);
      point->gameObject()->SetActive(true);
      if (i < static_cast<int>(poterWorkSeats.size())) {
        PoterMaterialPostSeat& post = *poterWorkSeats[static_cast<std::size_t>(i)];
        post.seat = engine::Handle<engine::Transform>(point);
        point->gameObject()->SetActive(post.seatState != SeatState::Nothing);
        // A post in use has its cart out with the porter; parking it would take the cart away in
        // the middle of a trip.
        if (post.seatState != SeatState::Using) ParkCart(post);
      } else {
        auto post = std::make_shared<PoterMaterialPostSeat>();
        post->seat = engine::Handle<engine::Transform>(point);
        post->seatState = SeatState::Nothing;
        post->unitId = IdBuildUnit::CatchMaterialTransport1 + i;
        // The cart is a child of the building and not of the level model, so it can stay with its
        // porter when the model changes.
        engine::GameObject* cart = engine::Instantiate(point->gameObject(), transform());
        cart->SetName("Cart_" + std::to_string(i));
        cart->transform()->SetPosition(point->position());
        cart->transform()->SetRotation(point->rotation());
        cart->SetActive(false);
        post->cart = engine::Handle<engine::GameObject>(cart);
        if (post_work::EnsureBar(*post, Vec3::up() * 3, cart->transform())) post_work::HideBar(*post);
        point->gameObject()->SetActive(false);
        poterWorkSeats.push_back(post);
      }
    }
  }
  // Loading points.
  if (engine::Transform* sorting = model->Find("FloatingObjectSorting")) {
    for (int i = 0; i < sorting->childCount(); ++i) {
      engine::Transform* point = sorting->GetChild(i);
      if (i < static_cast<int>(floatingObjectSortingNode.size())) {
        QueueSeat& q = *floatingObjectSortingNode[static_cast<std::size_t>(i)];
        q.seat = engine::Handle<engine::Transform>(point);
        point->gameObject()->SetActive(q.seatState != SeatState::Nothing);
      } else {
        auto q = std::make_shared<QueueSeat>();
        q->seat = engine::Handle<engine::Transform>(point);
        // Loading points are open from the start; porters compete for them and no unit has to
        // unlock them.
        q->seatState = SeatState::Idle;
        floatingObjectSortingNode.push_back(q);
      }
    }
  }
  // Rails.
  if (engine::Transform* rails = model->Find("CatchMaterialRail")) {
    for (int i = 0; i < rails->childCount(); ++i) {
      engine::Transform* point = rails->GetChild(i);
      if (i < static_cast<int>(catchRailSeats.size())) {
        PostSeat& r = *catchRailSeats[static_cast<std::size_t>(i)];
        r.seat = engine::Handle<engine::Transform>(point);
        point->gameObject()->SetActive(r.seatState != SeatState::Nothing);
      } else {
        auto r = std::make_shared<PostSeat>();
        r->seat = engine::Handle<engine::Transform>(point);
        r->seatState = SeatState::Nothing;
        point->gameObject()->SetActive(false);
        catchRailSeats.push_back(r);
      }
    }
  }
  // During start-up the posts may have no weight yet, so UnitUpGrade works out the stacking there
  // instead.
  if (BuildManager::Instance()->init) RecomputeStacking();
}

// Applies one bought unit. Rails open by value, tools and carts open one post per unit, and the
// remaining ids supply times or bonuses.
void CatchMaterial::UnitUpGrade(int id, int unitLevel) {
  BuildSceneBase::UnitUpGrade(id, unitLevel);
  auto* upgrade = UpgradeManager::Instance();
  // The type is the id without its last two digits, so ids 1201 and 1202 would both give 12.
  const int type = id / 100;
  const bool starting = !BuildManager::Instance()->init;
  const float v = upgrade->GetUnitValue(id);
  if (id == IdBuildUnit::CatchMaterialRail) {
    const int n = static_cast<int>(v);
    for (int i = 0; i < static_cast<int>(catchRailSeats.size()); ++i) {
      PostSeat& r = *catchRailSeats[static_cast<std::size_t>(i)];
      // Opens the first n rails; a smaller value later does not close any of them again.
      if (i < n) {
        r.seatState = SeatState::Idle;
        if (r.seat) r.seat->gameObject()->SetActive(true);
      }
    }
    if (CatchFloatingObj* s = catchFloatingObj.get()) s->SetCollectNet(n - 1);
    return;
  }
  // At start-up a saved unit arrives with its reached level, so any level from 1 opens its post.
  // In play only the step to level 1 does; otherwise each further level would open another post.
  const bool unlocks = starting ? unitLevel >= 1 : unitLevel == 1;
  if (type == TypeId(UnitType::CatchMaterialTool) && unlocks) {
    ++catchWorkCount;
    // Keeps one hook copy per open catch post. HookOf uses the post's index, so both lists have to
    // grow together.
    while (hookSeat && static_cast<int>(hookSeatList.size()) < catchWorkCount) {
      engine::GameObject* copy = engine::Instantiate(hookSeat.get(), hookSeat->transform()->parent());
      copy->SetName("Hook_" + std::to_string(hookSeatList.size()));
      copy->SetActive(false);
      hookSeatList.emplace_back(copy);
    }
    for (int i = 0; i < catchWorkCount && i < static_cast<int>(catchWorkSeats.size()); ++i) {
      CatchMaterialPostSeat& post = *catchWorkSeats[static_cast<std::size_t>(i)];
      // The first locked post within the count is opened, and the loop stops there: one unit, one
      // post.
      if (post.seatState != SeatState::Nothing) continue;
      // Overwrites the id given by position, because units may be bought in another order than the
      // posts stand.
      post.unitId = id;
      post.seatState = SeatState::Idle;
      if (post.seat) post.seat->gameObject()->SetActive(true);
      if (engine::GameObject* tool = ToolOf(post)) tool->SetActive(true);
      post.weight = BuildAttributeMgr::Instance()->GetAttribute(id);
      break;
    }
    RaftCharPathManager::Instance()->UnlockPost(IdBuildUnit::CatchMaterial, IdPost::Wood, catchWorkCount);
    // The saved wood is shown as models here, as soon as the first post has the weight that
    // StackingCount divides by.
    if (starting && Positive(woodPileCount)) {
      engine::GameObject* parent = floatingObjStackingParent.get();
      if (parent && !catchWorkSeats.empty()) {
        floatingObjStackingCount =
            StackingCount(woodPileCount, Value(catchWorkSeats.front()->weight, 0), parent->transform()->childCount());
        FloatingObjStackingUpdate();
      }
    }
    return;
  }
  // Opens a porter post in the same way as a catch post; its cart already exists from
  // BuildUpGrade.
  if (type == TypeId(UnitType::CatchMaterialTransport) && unlocks) {
    ++porterWorkCount;
    for (int i = 0; i < porterWorkCount && i < static_cast<int>(poterWorkSeats.size()); ++i) {
      PoterMaterialPostSeat& post = *poterWorkSeats[static_cast<std::size_t>(i)];
      if (post.seatState != SeatState::Nothing) continue;
      post.unitId = id;
      post.seatState = SeatState::Idle;
      if (post.seat) post.seat->gameObject()->SetActive(true);
      post.weight = BuildAttributeMgr::Instance()->GetAttribute(id);
      break;
    }
    RaftCharPathManager::Instance()->UnlockPost(IdBuildUnit::CatchMaterial, IdPost::MaterialPorter, porterWorkCount);
    return;
  }
  // Fetched once and kept. Until these units arrive, Value lets catching and loading run on 5
  // seconds each.
  if (id == IdBuildUnit::CatchMaterialTime && !WorkTime) WorkTime = BuildAttributeMgr::Instance()->GetAttribute(id);
  if (id == IdBuildUnit::CatchMaterialSortingTime && !SortingTime) SortingTime = BuildAttributeMgr::Instance()->GetAttribute(id);
  if (id == IdBuildUnit::CatchMaterialDiamond1) BuildAttributeMgr::Instance()->UpdateAttributeValue(UnitType::CatchMaterialTransport, "CatchMaterialDiamond1", v, BonusType::Doubling);
  if (id == IdBuildUnit::CatchMaterialDiamond2) BuildAttributeMgr::Instance()->UpdateAttributeValue(UnitType::CatchMaterialTool, "CatchMaterialDiamond2", v, BonusType::Doubling);
  if (id == IdBuildUnit::CatchMaterialDiamond1 || id == IdBuildUnit::CatchMaterialDiamond2) DiamondUnitUpgrade(id, unitLevel);
}

void CatchMaterial::CreateGreenMode(int id) {
  const int type = id / 100;
  if (id == IdBuildUnit::CatchMaterialRail) {
    for (auto& r : catchRailSeats) {
      // Rails share one unit id, so the tip goes to the first one that is still locked.
      if (r->seatState == SeatState::Nothing && r->seat) {
        UpgradeTipsMgr::ShowNextUpgradeTip(id, r->seat->position(), r->seat->eulerAngles());
        return;
      }
    }
    return;
  }
  if (type == TypeId(UnitType::CatchMaterialTool)) {
    for (auto& p : catchWorkSeats) {
      if (p->unitId == id && p->seatState == SeatState::Nothing) {
        engine::GameObject* tool = ToolOf(*p);
        engine::Transform* at = tool ? tool->transform() : p->seat.get();
        if (at) UpgradeTipsMgr::ShowNextUpgradeTip(TypeId(UnitType::CatchMaterialTool), at->position(), at->eulerAngles());
        return;
      }
    }
    return;
  }
  if (type == TypeId(UnitType::CatchMaterialTransport)) {
    for (auto& p : poterWorkSeats) {
      if (p->unitId == id && p->seatState == SeatState::Nothing && p->cart) {
        // Stands at the cart, which was placed on the post point when the post was created.
        UpgradeTipsMgr::ShowNextUpgradeTip(TypeId(UnitType::CatchMaterialTransport), p->cart->transform()->position(), p->cart->transform()->eulerAngles());
        return;
      }
    }
    return;
  }
  if ((type == TypeId(UnitType::CatchMaterialDiamond1) || type == TypeId(UnitType::CatchMaterialDiamond2)) && UpgradeManager::Instance()->GetUnitLevel(id) == 0) {
    UpgradeTipsMgr::ShowNextUpgradeTip(id, transform()->position(), {0, 0, 0});
  }
}

// ---------------------------------------------------------------- survivors coming and going

bool CatchMaterial::Into(Character* c, CharBehaviorType behaviour, WorkType work) {
  // Makes the survivor a member at once, before it reaches the line, so HoldsCharacter already
  // finds it during the walk.
  if (!c) return false;
  BuildSceneBase::Into(c, behaviour, work);
  c->isNowDoing = false;
  c->isNowQueue = false;
  Join(c);
  // Any work other than Wood leads to the porters' line.
  CQueue* line = (work == WorkType::Wood ? workCQueue : porterCQueue).get();
  if (!line) return true;
  engine::Transform* end = LineEntry(*line);
  // Without an entry point the survivor heads for the building's own position.
  WalkIntoLine(c, line, end ? end->position() : transform()->position());
  return true;
}

// Takes a survivor out of whatever it is doing here. It checks both lines, all posts and the
// loading points, since a porter can hold a post and a loading point together.
void CatchMaterial::CharacterStopWork(Character* c) {
  if (!c) return;
  Leave(c);
  for (auto* line : {workCQueue.get(), porterCQueue.get()}) {
    if (line && line->IsHasUser(c->transform())) line->Dequeue(c->transform());
  }
  for (std::size_t i = 0; i < catchWorkSeats.size(); ++i) {
    CatchMaterialPostSeat& post = *catchWorkSeats[i];
    if (post.user.get() != c->transform()) continue;
    post_work::Vacate(post);
    // UpdateCatchPost looks for a new piece only when the sequence is over; left false by a
    // broken-off throw, it would hold up the next catcher.
    post.animationEnd = true;
    post.hookStep = 0;
    if (engine::GameObject* hook = HookOf(static_cast<int>(i))) hook->SetActive(false);
    if (engine::GameObject* tool = ToolOf(post)) tool->SetActive(true);
    if (post.wood) {
      if (engine::Transform* t = post.wood->transform.get()) {
        // Takes the piece out of the queues and the spawner's list if it is still there. Once the
        // hook has landed it has already left them, and only the object remains to be destroyed.
        if (CatchFloatingObj* s = catchFloatingObj.get()) s->DiscardFloatingObj(t);
        // The pull may still be running on this object, so its tweens end before it is destroyed.
        engine::Tween::Kill(t);
        engine::Destroy(t->gameObject());
      }
      post.wood.reset();
    }
    // The hook sequence may have changed the animation speed, which would otherwise follow the
    // survivor to its next job.
    c->SetAnimationSpeed(1);
  }
  for (auto& p : poterWorkSeats) {
    PoterMaterialPostSeat& post = *p;
    if (post.user.get() != c->transform()) continue;
    post_work::Vacate(post);
    post.tripStep = kNoTrip;
    // Removed only if the survivor really carries this post's cart and not another one.
    if (c->cart.get() == post.cart.get()) c->RemoveCart();
    ParkCart(post);
    for (const char* holder : {"WoodPos", "MetalPos"}) {
      if (engine::Transform* h = CartPart(post.cart.get(), holder)) {
        for (engine::Transform* hand : h->children()) hand->gameObject()->SetActive(false);
      }
    }
  }
  for (auto& q : floatingObjectSortingNode) {
    // A loading point held by someone who has left would stay closed to the other porters.
    if (q->user.get() == c->transform()) q->Free();
  }
  c->Clean();
}

// ---------------------------------------------------------------- every frame

void CatchMaterial::Update() {
  // Lines are served before the posts advance, so a porter post filled now is already stepped in
  // this frame.
  DispatchCatchers();
  DispatchPorters();
  const float dt = static_cast<float>(engine::Time::deltaTime());
  for (std::size_t i = 0; i < catchWorkSeats.size(); ++i) {
    if (catchWorkSeats[i]->seatState == SeatState::Using) UpdateCatchPost(*catchWorkSeats[i], static_cast<int>(i), dt);
  }
  for (auto& p : poterWorkSeats) {
    if (p->seatState == SeatState::Using) StepTrip(*p, dt);
  }
}

void CatchMaterial::DispatchCatchers() {
  hand_over::ServeFront(
      workCQueue.get(),
      [&] {
        return hand_over::FirstOpen(catchWorkSeats.size(),
                                    [&](std::size_t i) { return catchWorkSeats[i]->seatState == SeatState::Idle; });
      },
      [&](int i, Character* c) {
        const auto& p = catchWorkSeats[static_cast<std::size_t>(i)];
        CatchMaterialPostSeat& post = *p;
        // Reserved before the walk begins, so the post cannot be handed to the next in line
        // meanwhile.
        post.seatState = SeatState::Going;
        post.user = engine::Handle<engine::Transform>(c->transform());
        std::weak_ptr<CatchMaterialPostSeat> weak = p;
        engine::Handle<Character> h(c);
        c->Clean();
        c->NavMove(post.seat ? post.seat->position() : transform()->position(), [weak, h] {
          auto post = weak.lock();
          // The post may have been vacated or given to someone else during the walk; a late
          // arrival must not start work there.
          if (post && h && post->seatState == SeatState::Going && post->user.get() == h->transform()) {
            post->seatState = SeatState::Using;
            post->time = 0;
          }
        });
      });
}

engine::GameObject* CatchMaterial::HookOf(int index) const {
  return index >= 0 && index < static_cast<int>(hookSeatList.size()) ? hookSeatList[static_cast<std::size_t>(index)].get() : nullptr;
}

// Runs one post's catch: choose a piece, let the timer and the hook sequence run side by side, and
// pay out when both are done.
void CatchMaterial::UpdateCatchPost(CatchMaterialPostSeat& post, int index, float dt) {
  Character* c = CharacterOf(post.user);
  if (!c) {
    engine::Log::Error("工位状态不为空，但user为空");
    return;
  }
  // All three hold between catches. Without a piece in reach the time stays 0, so the search is
  // repeated next frame.
  if (post.time == 0 && !post.wood && post.animationEnd) {
    // The nearest piece that may be hooked, within reach.
    FloatingObj* best = nullptr;
    // Pieces 20 or further away are not considered at all; kHookReach then decides whether the
    // nearest one can be hooked.
    float bestDistance = 20;
    const Vec3 at = post.seat ? post.seat->position() : c->transform()->position();
    if (CatchFloatingObj* s = catchFloatingObj.get()) {
      for (const auto& p : s->floatingObjs) {
        if (p->hangUp || p->noHangUp || !p->transform) continue;
        const float d = (p->transform->position() - at).Length();
        if (d < bestDistance) {
          bestDistance = d;
          best = p.get();
        }
      }
    }
    if (!best || bestDistance > kHookReach) {
      if (!c->IsEmoji()) c->ShowEmoji(EmojiType::woodMaterial);
      return;
    }
    c->HideEmoji();
    for (const auto& p : catchFloatingObj->floatingObjs) {
      // The post takes a share in the piece, which keeps it alive after PickupFloatingObj drops it
      // from the spawner's list.
      if (p.get() == best) post.wood = p;
    }
    post.animationEnd = false;
    // Reserves the piece, since other catchers skip hooked ones. It also stops the bob.
    best->hangUp = true;
    StartHook(post, index);
  }
  if (post.wood) {
    const float total = Value(WorkTime, 5);
    // The bar shows where the catch stood as the frame began.
    post_work::EnsureBar(post, Vec3::up() * 3);
    post_work::ShowBar(post, post_work::Fill(post.time, total));
    post.time += dt;
  }
  if (!post.animationEnd) StepHook(post, index, dt);
  // Time alone is not enough: the hook sequence can outlast the work time, and paying early would
  // drop the piece while it is still being pulled.
  if (post.time >= Value(WorkTime, 5) && post.animationEnd) CompleteCatch(post);
}

void CatchMaterial::StartHook(CatchMaterialPostSeat& post, int index) {
  Character* c = CharacterOf(post.user);
  const float s = HookSpeed(Value(WorkTime, 5));
  // Kept on the post so that the whole sequence runs at one speed, even if the work time changes
  // on the way.
  post.hookSpeed = s;
  post.hookStep = 1;
  post.hookLeft = 0.75f;
  c->SetAnimationSpeed(s);
  if (post.wood && post.wood->transform) Face(c, post.wood->transform->position());
  if (engine::GameObject* tool = ToolOf(post)) tool->SetActive(false);
  c->PlayAnimationNow("ThrowHook");
  if (engine::GameObject* hook = HookOf(index)) {
    hook->SetActive(true);
    hook->transform()->SetPosition(c->transform()->position() + Vec3::up() + c->transform()->forward() * 0.1f);
  }
}

// Advances the throw step by step. hookLeft counts in animation time and falls by dt * s, so at s
// = 1.5 the wind-up of 0.75 takes half a second.
void CatchMaterial::StepHook(CatchMaterialPostSeat& post, int index, float dt) {
  Character* c = CharacterOf(post.user);
  engine::GameObject* hook = HookOf(index);
  // The piece may be gone at any step. The countdown goes on without it, so the sequence still
  // ends and the post is not stuck.
  engine::Transform* debris = post.wood && post.wood->transform ? post.wood->transform.get() : nullptr;
  const float s = post.hookSpeed;
  const Vec3 hand = c->transform()->position() + Vec3::up() + c->transform()->forward() * 0.1f;
  switch (post.hookStep) {
    case 1:  // the wind-up
      if (hook) hook->transform()->SetPosition(hand);
      if (debris) Face(c, debris->position());
      post.hookLeft -= dt * s;
      if (post.hookLeft <= 0) {
        post.hookStep = 2;
        post.hookLeft = 0.5f;
        post.hookFrom = hand;
      }
      return;
    case 2:  // the throw, in a straight line
      post.hookLeft -= dt * s;
      if (hook && debris) {
        // Runs from 0 to 1 over the throw. The end point is read anew each frame, so the hook
        // meets a piece that is still drifting.
        const float k = std::clamp(1 - post.hookLeft / 0.5f, 0.0f, 1.0f);
        hook->transform()->SetPosition(post.hookFrom + (debris->position() - post.hookFrom) * k);
        Face(c, debris->position());
      }
      if (post.hookLeft > 0) return;
      {
        c->PlayAnimationNow("PullBackHook");
        const float catchTime = Value(WorkTime, 5);
        // With a work time of 5 and s = 1 the pull lasts 4. Wind-up, throw and pull then make 5.25
        // seconds, so the catch is paid when the sequence ends and not at 5.
        post.pullTime = catchTime - 1.5f / s + 0.5f;
        if (s == 1) c->SetAnimationSpeed(2 - std::clamp(post.pullTime / 30, 0.0f, 1.0f));
        if (debris) {
          // From here the spawner no longer moves the piece; otherwise its path and the tween
          // below would both set the position.
          if (CatchFloatingObj* spawner = catchFloatingObj.get()) spawner->PickupFloatingObj(post.wood.get());
          engine::Transform* pull = post.seat && post.seat->childCount() > 1 ? post.seat->GetChild(1) : post.seat.get();
          Vec3 to = pull ? pull->position() : c->transform()->position();
          // Keeps the piece at its own height, so it slides in level and does not rise towards the
          // post.
          to.y = debris->position().y;
          engine::Tween::Kill(debris);
          // Divided by s because hookLeft also runs down s times as fast; the piece arrives as
          // step 3 ends.
          engine::Tween::DOMove(debris, to, std::max(0.0f, post.pullTime / s)).SetEase(engine::Ease::Linear);
        }
        post.hookStep = 3;
        post.hookLeft = post.pullTime;
      }
      return;
    case 3:  // the pull
      if (hook && debris) hook->transform()->SetPosition(debris->position());
      post.hookLeft -= dt * s;
      if (post.hookLeft > 0) return;
      c->SetAnimationSpeed(1);
      if (engine::GameObject* tool = ToolOf(post)) tool->SetActive(true);
      if (hook) hook->SetActive(false);
      c->PlayAnimationNow("Idle");
      if (debris) {
        if (post.wood) post.wood->stopMove = true;
        engine::Tween::Kill(debris);
        engine::Tween::DOMove(debris, c->transform()->position() + Vec3::up() * 2, 0.2f);
        engine::Tween::DOScale(debris, debris->localScale() * 1.2f, 0.1f).SetDelay(0.2f);
        engine::Tween::DOScale(debris, 0.0f, 0.2f).SetDelay(0.3f);
        // The hop, the swelling and the shrinking are over after half a second, so the object is
        // already invisible when it is destroyed.
        engine::Destroy(debris->gameObject(), 3);
      }
      post.hookStep = 4;
      return;
    case 4:  // a frame later the sequence is over
      post.hookStep = 0;
      post.animationEnd = true;
      return;
    default:
      // A post with no step but an unfinished sequence is released here and can start again.
      post.animationEnd = true;
      return;
  }
}

// Pays out one catch and decides what the catcher does next. If nothing calls it away it keeps the
// post, and the next frame looks for a new piece.
void CatchMaterial::CompleteCatch(CatchMaterialPostSeat& post) {
  Character* c = CharacterOf(post.user);
  post_work::EndCycle(post);
  post.wood.reset();
  c->SetAnimationSpeed(1);
  auto* router = RaftCharPathManager::Instance();
  if (IsGuidanceSpeedUp) {
    IsGuidanceSpeedUp = false;
    if (WorkTime) WorkTime->RemoveValue("GuidanceSpeedUp");
    if (const auto& step = Links().guideStep) step("Step1_8_1");
  }
  if (c->behaviorType != CharBehaviorType::Work) {
    // Not at work any more: its post is given up before the router sends it on.
    post.Free();
    // Freed and left before the router is asked: if that leads straight back through Into, the new
    // membership must not be removed afterwards.
    Leave(c);
    router->Goto(c, CharBehaviorType::Work, IdBuildUnit::CatchMaterial);
    return;
  }
  c->SpendHungerAndStamina(StaminaSpendMeterType::Cleaner);
  const int w = static_cast<int>(Value(post.weight, 1));
  // The bonus is cut to whole units before it is added: weight 10 with a bonus of 0.25 gives 12.
  const int amount = w + static_cast<int>(c->GetGoodBounus() * w);
  WorkEnd(post.unitId, c, amount);
  ReportMissionProgress(ConditionType::CaughtMaterial, Currency(1), kAnyTarget);
  if (c->IsAbnormalState()) {
    post.Free();
    Leave(c);
    router->Goto(c, c->GetAbnormalState(), IdBuildUnit::CatchMaterial);
  } else if (router->IsNeedLeave(c, IdPost::Wood)) {
    post.Free();
    Leave(c);
    router->CharacterLeavePost(c, IdPost::Wood);
  }
}

// Books one catch into the piles, the totals and the saved data. The markup multiplies the wood
// but not the metal.
void CatchMaterial::WorkEnd(int, Character*, int amount) {
  const int markup = GameManager::IsNull() ? 1 : GameManager::Instance()->GetIncomeMarkup();
  Currency wood(amount * markup);
  // A pile holds no more than the warehouse's rooms of its kind: what a full pile cannot take
  // goes back into the sea.
  if (const Currency room = PileRoom(ResourcesType::Wood); room < wood) wood = room;
  AddWood(wood);
  woodCaught.Add(wood);
  ++woodCatches;
  ProductionStats::Progress();
  ++floatingObjStackingCount;
  if (materWarehouseUnlock) {
    // With a count of 3, every third catch brings metal. The counter restarts even if the metal
    // pile is full and takes nothing.
    if (++catchMaterialCountNow >= catchMaterialCount) {
      catchMaterialCountNow = 0;
      Currency metal(catchMaterialMetalCount);
      if (const Currency room = PileRoom(ResourcesType::Metal); room < metal) metal = room;
      AddMetal(metal);
      metalCaught.Add(metal);
      ++metalCatches;
    }
  }
  SavePiles();
  FloatingObjStackingUpdate();
}

// ---------------------------------------------------------------- porters

void CatchMaterial::ParkCart(PoterMaterialPostSeat& post) {
  engine::GameObject* cart = post.cart.get();
  engine::Transform* point = post.seat.get();
  // The cart is shown by two objects: the model standing at the post and the one a porter pulls.
  // Parking shows the first and hides the second; StartTrip does the reverse.
  if (point && point->childCount() > 0) point->GetChild(0)->gameObject()->SetActive(true);
  if (!cart) return;
  // Back under the building, since a porter may have had it attached, and before it is placed at
  // the post.
  cart->transform()->SetParent(transform(), true);
  if (point) {
    engine::Transform* parked = point->childCount() > 0 ? point->GetChild(0) : point;
    cart->transform()->SetPosition(parked->position());
    cart->transform()->SetRotation(parked->rotation());
  }
  cart->SetActive(false);
}

void CatchMaterial::DispatchPorters() {
  // A porter waits in its line until the piles hold a load the warehouse has room for.
  hand_over::ServeFront(
      porterCQueue.get(), [&] { return HasLoadWithRoom() ? hand_over::Call::Take : hand_over::Call::Wait; },
      [&] {
        return hand_over::FirstOpen(poterWorkSeats.size(),
                                    [&](std::size_t i) { return poterWorkSeats[i]->seatState == SeatState::Idle; });
      },
      [&](int i, Character* c) {
        PoterMaterialPostSeat& post = *poterWorkSeats[static_cast<std::size_t>(i)];
        // In use from the walk on, unlike a catch post. StepTrip does nothing during kToPost, so
        // the early state is harmless and reserves the post.
        post.seatState = SeatState::Using;
        StartTrip(post, c);
      },
      [](Character*) {});
}

// Sends a porter to its post to fetch the cart. It serves both a porter from the line and one that
// has just come back and goes again.
void CatchMaterial::StartTrip(PoterMaterialPostSeat& post, Character* c) {
  // Metal first, while the metal room can take it; else the wood.
  post.metalTrip = metalPileCount.Enough(Currency(1)) && RoomFor(ResourcesType::Metal);
  post.user = engine::Handle<engine::Transform>(c->transform());
  post.tripStep = kToPost;
  post.loadingPoint = -1;
  Join(c);
  std::weak_ptr<PoterMaterialPostSeat> weak;
  for (auto& p : poterWorkSeats) {
    // The callback needs a weak pointer, but only a reference was passed in, so the owning entry
    // is looked up in the list.
    if (p.get() == &post) weak = p;
  }
  engine::Handle<Character> h(c);
  engine::Handle<CatchMaterial> self(this);
  c->Clean();
  c->NavMove(post.seat ? post.seat->position() : transform()->position(), [weak, h, self] {
    auto post = weak.lock();
    Character* who = h.get();
    // The step and the user must both still match; a porter taken off the post during the walk
    // would otherwise be given the cart.
    if (!post || !who || !self || post->tripStep != kToPost || post->user.get() != who->transform()) return;
    if (engine::GameObject* cart = post->cart.get()) {
      who->SetCart(cart, Vec3::forward() * 0.5f, {});
      cart->SetActive(true);
    }
    if (post->seat && post->seat->childCount() > 0) post->seat->GetChild(0)->gameObject()->SetActive(false);
    SetPullCar(who, true);
    post->tripStep = kChoosePoint;
  });
}

// Does the parts of a trip that need time or a choice: finding a free loading point, then filling
// the cart.
void CatchMaterial::StepTrip(PoterMaterialPostSeat& post, float dt) {
  Character* c = CharacterOf(post.user);
  if (!c) return;
  switch (post.tripStep) {
    case kChoosePoint: {
      int best = -1;
      float bestDistance = std::numeric_limits<float>::max();
      for (int i = 0; i < static_cast<int>(floatingObjectSortingNode.size()); ++i) {
        const QueueSeat& q = *floatingObjectSortingNode[static_cast<std::size_t>(i)];
        if (q.seatState != SeatState::Idle || !q.seat) continue;
        const float d = (q.seat->position() - c->transform()->position()).Length();
        if (d < bestDistance) {
          bestDistance = d;
          best = i;
        }
      }
      if (best < 0) return;  // no free loading point: wait with the cart
      QueueSeat& point = *floatingObjectSortingNode[static_cast<std::size_t>(best)];
      // Taken before the walk starts, so two porters cannot head for the same point.
      point.seatState = SeatState::Using;
      point.user = engine::Handle<engine::Transform>(c->transform());
      post.loadingPoint = best;
      post.tripStep = kToPoint;
      std::weak_ptr<PoterMaterialPostSeat> weak;
      for (auto& p : poterWorkSeats) {
        if (p.get() == &post) weak = p;
      }
      engine::Handle<Character> h(c);
      engine::Handle<engine::Transform> at = point.seat;
      engine::Handle<CatchMaterial> self(this);
      c->NavMove(point.seat->position(), [weak, h, at, self] {
        auto post = weak.lock();
        Character* who = h.get();
        if (!post || !who || !self || post->tripStep != kToPoint) return;
        if (engine::Transform* t = at.get()) who->transform()->SetForward(t->forward());
        if (engine::GameObject* cart = post->cart.get()) {
          // Turns the cart beside the porter for loading; EndLoading attaches it again in the
          // pulling position.
          cart->transform()->SetLocalPosition({0.5f, -0.9f, -0.8f});
          cart->transform()->SetLocalEulerAngles({0, -90, 0});
        }
        SetPullCar(who, false);
        who->PlayAnimationNow("PickWood");
        post->loadTotal = std::max(0.0f, Value(self->SortingTime, 5));
        post->loadLeft = post->loadTotal;
        post->tripStep = kLoading;
        // The load group shows, its models still hidden.
        if (engine::Transform* group = CartPart(post->cart.get(), post->metalTrip ? "CartMaterial/Metal" : "CartMaterial/Wood")) {
          group->gameObject()->SetActive(true);
          for (engine::Transform* m : group->children()) m->gameObject()->SetActive(false);
        }
      });
      return;
    }
    case kLoading: {
      post.loadLeft -= dt;
      const float elapsed = post.loadTotal - post.loadLeft;
      post_work::ShowBar(post, post.loadTotal > 0 ? 1 - post.loadLeft / post.loadTotal : 1);
      // The load models come in pairs, every 2 s.
      if (engine::Transform* group = CartPart(post.cart.get(), post.metalTrip ? "CartMaterial/Metal" : "CartMaterial/Wood")) {
        for (int i = 0; i < group->childCount(); ++i) {
          // Models 0 and 1 appear at 1.75 and 1.93 seconds, models 2 and 3 at 3.75 and 3.93. These
          // moments do not follow the loading time.
          const float at = (i % 2 == 0 ? 1.75f : 1.93f) + static_cast<float>(i - i % 2);
          if (elapsed >= at) group->GetChild(i)->gameObject()->SetActive(true);
        }
      }
      if (post.loadLeft <= 0) EndLoading(post, c);
      return;
    }
    default:
      return;
  }
}

// Finishes loading: frees the point, moves goods from the piles to the porter and hands it to the
// warehouse. The post stays in use with the same user, which is how PorterReturnCart finds it
// again.
void CatchMaterial::EndLoading(PoterMaterialPostSeat& post, Character* c) {
  post_work::HideBar(post);
  if (engine::GameObject* cart = post.cart.get()) c->SetCart(cart, Vec3::forward() * 0.5f, {});
  if (engine::Transform* group = CartPart(post.cart.get(), post.metalTrip ? "CartMaterial/Metal" : "CartMaterial/Wood")) {
    // Shows the models whose moment had not come, as happens when loading is shorter than their
    // fixed times.
    for (engine::Transform* m : group->children()) m->gameObject()->SetActive(true);
  }
  SetPullCar(c, true);
  if (post.loadingPoint >= 0 && post.loadingPoint < static_cast<int>(floatingObjectSortingNode.size())) {
    floatingObjectSortingNode[static_cast<std::size_t>(post.loadingPoint)]->Free();
  }
  post.loadingPoint = -1;
  const Currency capacity(static_cast<int>(Value(post.weight, 1)));
  // The piles are reduced here and not at the start of the trip, so a porter who stops before this
  // moment has taken nothing.
  for (const auto& [type, amount] : TakeFromPiles(post.metalTrip, capacity)) c->AddTakeResources(type, amount);
  post.tripStep = kAway;
  ++porterTrips;
  ProductionStats::Progress();
  // Leaves this building's members before the warehouse takes the porter in, so it does not count
  // for both.
  Leave(c);
  if (BuildSceneBase* warehouse = BuildManager::Instance()->GetBuild(IdBuildUnit::Warehouse)) {
    warehouse->Into(c, CharBehaviorType::Work, WorkType::Porter);
  }
  // One model less per trip whatever the load was, and not below 0.
  floatingObjStackingCount = std::max(0, floatingObjStackingCount - 1);
  SavePiles();
  FloatingObjStackingUpdate();
}

// Fills a cart up to its capacity. A metal trip takes metal first and tops up with wood: capacity
// 10 with 4 metal and 20 wood gives 4 and 6. A wood trip takes no metal.
std::map<ResourcesType, Currency> CatchMaterial::TakeFromPiles(bool metalTrip, const Currency& capacity) {
  std::map<ResourcesType, Currency> load;
  Currency room = capacity;
  if (metalTrip) {
    const Currency metal = UseMetal(room);
    if (Positive(metal)) load[ResourcesType::Metal] = metal;
    // Only the amount really taken is deducted, so a small metal pile leaves room for wood.
    room.Use(metal);
  }
  // Wood only while its rooms can take it: a load for full rooms would wait at the warehouse.
  auto* w = dynamic_cast<WarehouseSeam*>(BuildManager::Instance()->GetBuild(IdBuildUnit::Warehouse));
  if (Positive(room) && (!w || !w->IsFull(ResourcesType::Wood))) {
    const Currency wood = UseWood(room);
    if (Positive(wood)) load[ResourcesType::Wood] = wood;
  }
  return load;
}

// Takes a porter back from the warehouse with its empty cart, walks it to its post and settles
// there what it does next.
void CatchMaterial::PorterReturnCart(Character* c) {
  if (!c) return;
  // Marks the porter as belonging to this post again before the router is asked about it below.
  c->postId = IdPost::MaterialPorter;
  c->buildId = IdBuildUnit::CatchMaterial;
  std::shared_ptr<PoterMaterialPostSeat> mine;
  for (auto& p : poterWorkSeats) {
    if (p->user.get() == c->transform()) mine = p;
  }
  if (!mine) {
    // Its post was taken from it meanwhile: the cart is put away and it goes back to work.
    engine::Log::Error("搬运工不正确");
    if (engine::GameObject* cart = c->cart.get()) cart->SetActive(false);
    c->RemoveCart();
    RaftCharPathManager::Instance()->Goto(c, CharBehaviorType::Work, IdBuildUnit::CatchMaterial);
    return;
  }
  Join(c);
  if (engine::Transform* material = CartPart(mine->cart.get(), "CartMaterial")) {
    // Hides the load groups; the next loading shows the one it needs.
    for (engine::Transform* g : material->children()) g->gameObject()->SetActive(false);
  }
  if (engine::GameObject* cart = mine->cart.get()) c->SetCart(cart, Vec3::forward() * 0.5f, {});
  mine->tripStep = kBack;
  std::weak_ptr<PoterMaterialPostSeat> weak = mine;
  engine::Handle<Character> h(c);
  engine::Handle<CatchMaterial> self(this);
  c->Clean();
  c->NavMove(mine->seat ? mine->seat->position() : transform()->position(), [weak, h, self] {
    auto post = weak.lock();
    Character* who = h.get();
    CatchMaterial* m = self.get();
    if (!post || !who || !m || post->tripStep != kBack || post->user.get() != who->transform()) return;
    // Freed before the choice below, so that each way out leaves the post open. Only a new trip
    // takes it again.
    post->Free();
    post->tripStep = kNoTrip;
    who->RemoveCart();
    m->ParkCart(*post);
    SetPullCar(who, false);
    auto* router = RaftCharPathManager::Instance();
    // A survivor's own state comes first, then the router's wish to move it, and only then more
    // work.
    if (who->IsAbnormalState()) {
      m->Leave(who);
      router->Goto(who, who->GetAbnormalState(), IdBuildUnit::CatchMaterial);
    } else if (router->IsNeedLeave(who, IdPost::MaterialPorter)) {
      m->Leave(who);
      router->CharacterLeavePost(who, IdPost::MaterialPorter);
    } else if (m->HasLoadWithRoom()) {
      post->seatState = SeatState::Using;
      m->StartTrip(*post, who);
    } else {
      m->Leave(who);
      router->Goto(who, CharBehaviorType::Work, IdBuildUnit::CatchMaterial);
    }
  });
}

// Makes both component types known to the scene loader under the names given here, so these must
// match the names used in the scenes.
void RegisterCatchMaterialSceneReaders() {
  engine::SceneComponents::Register<CatchMaterial>("CatchMaterial");
  engine::SceneComponents::Register<CatchFloatingObj>("CatchFloatingObj");
}

}  // namespace driftholm
