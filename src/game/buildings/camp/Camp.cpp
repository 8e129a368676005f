/*
 * Keeps survivors who have nothing else to do. Into registers a survivor and seats it on a free
 * stool or lets it wander to a random spot; a tick each second then either spends its meters or,
 * while it rests for a missing service, refills them, and sends it on through the router when a
 * need arises. campCharacters says who is present, and charIdleTime holds a counter for each.
 * Stools are given back separately by Update, which looks for occupants that have left. The
 * remaining code applies unit levels to the furniture, the survivor limit and the level model.
 */
#include "game/buildings/camp/Camp.h"

#include <algorithm>
#include <string>

#include "engine/Random.h"
#include "game/actors/ActorOutlets.h"
#include "game/actors/ActorServices.h"
#include "game/actors/EffectManager.h"
#include "game/actors/RaftCharPathManager.h"
#include "game/buildings/BuildManager.h"
#include "game/buildings/BuildingSeams.h"
#include "game/buildings/Seat.h"
#include "game/buildings/UpgradeManager.h"
#include "game/buildings/UpgradeTipsMgr.h"
#include "game/core/G.h"
#include "game/core/GameManager.h"
#include "engine/Log.h"

namespace driftholm {

DH_SCENE_FIELDS(Camp, areas)

void Camp::OnCloned(const engine::CloneMap& map) { engine::RemapSceneFields(map, *this); }

void Camp::Start() {
  // Without base data idleTime keeps the value it already has.
  if (const auto* gsd = G::dc().gsd.get()) idleTime = static_cast<float>(gsd->baseData.campIdleHungerTime);
  // Bound to the camp, so the static tick lets go of it with the scene.
  GameManager::perSecondUpdataAction.Add([this] { CharacterIdleTime(); }, this);
}

// Searched again in the current level model at each call, so no reference to a replaced model is
// kept. Null without a model, which callers have to check.
Camp_Area* Camp::Area() const { return curLevelModel ? curLevelModel->GetComponentInChildren<Camp_Area>(true) : nullptr; }

Seat* Camp::FurnitureSeat() const { return curLevelModel ? curLevelModel->GetComponentInChildren<Seat>(true) : nullptr; }

// Returns the camp's own area list without its empty handles; RandomArea uses the separate list on
// the level model's Camp_Area.
std::vector<engine::Transform*> Camp::GetAreas() {
  std::vector<engine::Transform*> out;
  for (const auto& a : areas) {
    if (a) out.push_back(a.get());
  }
  return out;
}

// Treats the transform as a flat rectangle whose sides are its local scale. With a scale of 4 by 2
// the point lies up to 2 along its right axis and up to 1 along its forward axis, so a rotated
// area works too.
engine::Vec3 Camp::PathRandom(const engine::Transform* range) {
  const engine::Vec3 s = range->localScale();
  const float x = engine::Random::Range(-0.5f, 0.5f) * s.x;
  const float z = engine::Random::Range(-0.5f, 0.5f) * s.z;
  return range->position() + range->right() * x + range->forward() * z;
}

// Null without areas; WanderTo then heads for the camp's own position, and ChangeModel leaves the
// survivor where it stands.
engine::Transform* Camp::RandomArea() const {
  Camp_Area* area = Area();
  if (!area || area->areas.empty()) return nullptr;
  const int count = static_cast<int>(area->areas.size());
  // The last area is never chosen; with one area it is the one.
  const int i = engine::Random::Range(0, std::max(1, count - 1));
  return area->areas[static_cast<std::size_t>(i)].get();
}

void Camp::RandomCampPose(Character* c) { c->PlayAnimationNow("CampIdle" + std::to_string(engine::Random::Range(1, 6))); }

// The walk's callback keeps only a handle, so a survivor that is gone by the end of the walk is
// skipped.
void Camp::WanderTo(Character* c) {
  engine::Vec3 target = transform()->position();
  if (engine::Transform* t = RandomArea()) target = PathRandom(t);
  engine::Handle<Character> h(c);
  c->NavMove(target, [h] {
    if (Character* who = h.get()) RandomCampPose(who);
  });
}

// ---------------------------------------------------------------- stools

void Camp::InitSeats() {
  // Takes the first two stools of the model. With fewer than two, isFinish stays false and the
  // next arrival tries again; once it is true the list is not extended any more.
  Camp_Area* area = Area();
  if (!area || area->stools.size() < 2) return;
  for (int i = 0; i < 2; ++i) campSeats.push_back({false, area->stools[static_cast<std::size_t>(i)], {}});
  isFinish = true;
}

// Also true while the stool list is still empty, so before InitSeats has succeeded the camp counts
// as full.
bool Camp::IsFull() const {
  return std::all_of(campSeats.begin(), campSeats.end(), [](const CampSeat& s) { return s.isUser; });
}

// Finding and reserving are one step: the stool returned is already marked as used. The caller has
// to record who sits there.
CampSeat* Camp::GotoStool() {
  for (auto& s : campSeats) {
    if (!s.isUser) {
      s.isUser = true;
      return &s;
    }
  }
  return nullptr;
}

// A stool marked as free is passed over even if its character handle still matches.
const CampSeat* Camp::StoolOf(const Character* c) const {
  for (const auto& s : campSeats) {
    if (s.isUser && s.character.get() == c) return &s;
  }
  return nullptr;
}

// Leave does not touch the stools, so they are recovered here by checking whether each occupant is
// still in the camp and not set to work.
void Camp::JudgeGotoWork() {
  for (auto& s : campSeats) {
    if (!s.isUser) continue;
    Character* c = s.character.get();
    // A survivor that is gone, or no longer waiting here, gives its stool up as well.
    const bool inCamp = c && HoldsCharacter(c);
    if (!c || c->behaviorType == CharBehaviorType::Work || !inCamp) {
      s.isUser = false;
      s.character.reset();
      return;  // one stool a frame
    }
  }
}

void Camp::Update() { JudgeGotoWork(); }

// ---------------------------------------------------------------- survivors coming and going

bool Camp::Into(Character* c, CharBehaviorType, WorkType) {
  if (!c) return false;
  // The camp registers a survivor as idle whatever behaviour the caller passed.
  BuildSceneBase::Into(c, CharBehaviorType::Idle, WorkType::None);
  if (!isFinish) InitSeats();
  // During this step of the guide arrivals are also noted in a second list, which
  // NoviceGuidanceCharacterRandomPos later places and empties.
  if (actor_outlets::GuideIndex() == 2) allcampCharacters.emplace_back(c);
  // Removes an earlier entry first, so a survivor sent here twice is listed once and starts its
  // idle count from 0.
  Leave(c);
  charIdleTime[c] = 0;
  campCharacters.emplace_back(c);
  c->Clean();
  CampSeat* stool = nullptr;
  if (UpgradeManager::Instance()->GetUnitLevel(IdBuildUnit::CampFurniture1) > 0) {
    for (auto& s : campSeats) {
      if (!s.isUser) {
        // The name is written just before GotoStool reserves the stool. Both searches take the
        // first free one, so they mean the same stool; changing one search alone would separate
        // the name from the reservation.
        s.character = engine::Handle<Character>(c);
        stool = GotoStool();
        break;
      }
    }
  }
  if (!stool) {
    WanderTo(c);
    return true;
  }
  engine::Handle<Character> h(c);
  // The callback gets the stool's transform handle and not the pointer into campSeats, so it does
  // not depend on what happens to that entry during the walk.
  engine::Handle<engine::Transform> at = stool->transform;
  const engine::Vec3 to = at ? at->position() : transform()->position();
  c->NavMove(to, [h, at] {
    Character* who = h.get();
    if (!who) return;
    if (engine::Transform* t = at.get()) {
      who->transform()->SetRotation(t->rotation());
      who->transform()->SetPosition(t->position());
    }
    who->PlayAnimationNow("SitFire");
  });
  return true;
}

// Clears the list entry and the idle counter together, along with handles whose character is gone.
// It does not stop the character's movement; callers use Clean for that.
void Camp::Leave(Character* c) {
  std::erase_if(campCharacters, [c](const auto& h) { return !h || h.get() == c; });
  charIdleTime.erase(c);
}

// Departure to another building: the router is told as well, which CharacterStopWork leaves out.
void Camp::CharacterLevelCamp(Character* c) {
  if (!c) return;
  RaftCharPathManager::Instance()->CampOut(c);
  c->Clean();
  Leave(c);
}

void Camp::CharacterStopWork(Character* c) {
  if (!c) return;
  c->Clean();
  Leave(c);
}

bool Camp::HoldsCharacter(const Character* c) const {
  return std::any_of(campCharacters.begin(), campCharacters.end(), [c](const auto& h) { return h.get() == c; });
}

void Camp::CharacterIdleTime() {
  // Everyone present at the start of the pass is counted once, also when someone leaves during it.
  std::vector<engine::Handle<Character>> present = campCharacters;
  for (std::size_t i = 0; i < present.size(); ++i) {
    Character* c = present[i].get();
    if (!c) continue;
    // While nobody came or went the survivor is still in its place; the search is for after.
    const bool inPlace = i < campCharacters.size() && campCharacters[i].get() == c;
    if (!inPlace && !HoldsCharacter(c)) continue;
    // This reference becomes invalid when Leave erases the counter, so it must not be used after
    // the calls below that can send the survivor away.
    float& t = charIdleTime[c];
    t += 1;
    // The counter rises by one per tick, so with an idleTime of 10 every tenth tick goes on from
    // here.
    if (t < idleTime) continue;
    t = 0;
    // Until the guide is finished the counter starts over and the meters stay as they are.
    if (!actor_outlets::IsFinishGuide()) continue;
    if (c->restingFor != CharBehaviorType::None) {
      Rest(c);
      continue;
    }
    c->SpendHungerAndStamina(StaminaSpendMeterType::Camp);
    // The survivor leaves the camp before the router sends it on. In the other order, a router
    // that returned it to the camp would have its new entry removed again.
    if (c->IsAbnormalState()) {
      CharacterLevelCamp(c);
      RaftCharPathManager::Instance()->Goto(c, c->GetAbnormalState(), IdBuildUnit::Camp);
    }
  }
}

// One rest step for a survivor whose need could not be served when it came. It ends when the
// service becomes available or when the meters being refilled are full.
void Camp::Rest(Character* c) {
  auto* router = RaftCharPathManager::Instance();
  const CharBehaviorType need = c->restingFor;
  // The kitchen or the bed it wanted is there now: it goes while it still needs it.
  if (router->CanServe(need)) {
    c->restingFor = CharBehaviorType::None;
    // If the need has passed in the meantime, the survivor simply stays and idles as usual from
    // the next step.
    if (c->IsAbnormalState()) {
      CharacterLevelCamp(c);
      router->Goto(c, c->GetAbnormalState(), IdBuildUnit::Camp);
    }
    return;
  }
  // Each idle step of rest gives back a share of the meters that no building restores, so that
  // kRestSteps steps bring an empty meter back to full.
  const bool noKitchen = !router->CanServe(CharBehaviorType::Eat);
  // A meter whose building can serve gets 0 here, so resting does not replace a working kitchen or
  // bed.
  const bool noBed = !router->CanServe(CharBehaviorType::Sleep);
  const float hunger = noKitchen ? c->hungerAStat.maxValue / kRestSteps : 0;
  const float stamina = noBed ? c->staminaAStat.maxValue / kRestSteps : 0;
  c->SupplementHungerAndStamina(hunger, stamina);
  // Only meters without a building must be full. With a kitchen but no bed, full stamina is
  // enough.
  const bool rested = (!noKitchen || c->hungerAStat.value >= c->hungerAStat.maxValue) &&
                      (!noBed || c->staminaAStat.value >= c->staminaAStat.maxValue);
  if (rested) c->restingFor = CharBehaviorType::None;
  // The end of the rest can leave the other meter low, and that need is then passed to the router.
  if (c->restingFor == CharBehaviorType::None && c->IsAbnormalState()) {
    CharacterLevelCamp(c);
    router->Goto(c, c->GetAbnormalState(), IdBuildUnit::Camp);
  }
}

// Spreads the survivors noted during the guide over fixed areas and lets them cheer. Someone whose
// area is absent from the model cheers on the spot.
void Camp::NoviceGuidanceCharacterRandomPos() {
  Camp_Area* area = Area();
  int k = 0;
  for (const auto& h : allcampCharacters) {
    Character* c = h.get();
    if (!c) continue;
    // More survivors than the table names take its areas again from the top.
    const int index = kGuideAreas[k++ % 4];
    c->Clean();
    if (area && index < static_cast<int>(area->areas.size())) {
      if (engine::Transform* t = area->areas[static_cast<std::size_t>(index)].get()) c->transform()->SetPosition(PathRandom(t));
    }
    c->PlayAnimationNow("Cheering" + std::to_string(engine::Random::Range(1, 4)));
  }
  // Emptied so that a second call does not move the same survivors again.
  allcampCharacters.clear();
}

// ---------------------------------------------------------------- levels and units

float Camp::CalculateTotal() const {
  // The limit is the expansion value plus that of each furniture piece: 4 with two pieces of 1
  // each gives 6.
  float total = curCampExpandLimit;
  for (float f : curCampFurnitureLimit) total += f;
  return total;
}

// Shows or hides the piece at this index of the model's furniture seat. An index past its end does
// nothing, so a model may have fewer pieces than there are units.
void Camp::UnlockFurniture(int unitLevel, int index) {
  Seat* seat = FurnitureSeat();
  if (!seat || index >= static_cast<int>(seat->gameObjects.size())) return;
  engine::GameObject* piece = seat->At(index);
  if (!piece) return;
  if (unitLevel <= 0) {
    piece->SetActive(false);
    return;
  }
  piece->SetActive(true);
  // Only level 1 brings the effect. BuildUpGrade passes the current level, so a piece still at
  // level 1 shows it again on the new model.
  if (unitLevel == 1) EffectManager::Instance()->GetLevelUpExp(piece->transform()->position() + engine::Vec3{0, 1, 0});
}

void Camp::UnitUpGrade(int id, int unitLevel) {
  BuildSceneBase::UnitUpGrade(id, unitLevel);
  auto* upgrade = UpgradeManager::Instance();
  const float v = upgrade->GetUnitValue(id);
  // Values are stored, not added, so repeating the call for the same level leaves the total
  // unchanged.
  if (id == IdBuildUnit::CampExpand) curCampExpandLimit = v;
  for (int i = 0; i < 6; ++i) {
    if (id != kFurnitureUnits[i]) continue;
    curCampFurnitureLimit[i] = v;
    UnlockFurniture(unitLevel, i);
  }
  if (id == IdBuildUnit::CampDiamond1) {
    // The camp's diamond unit sets how many free recruit refreshes a round gives.
    SurvivorManager::Instance()->MaxFreeCount = static_cast<int>(v);
  }
  if (id == IdBuildUnit::CampDiamond1 || id == IdBuildUnit::CampDiamond2) DiamondUnitUpgrade(id, unitLevel);
  // Must come after the values above are stored, and before the survivor count is updated.
  totalSurvivor = CalculateTotal();
  SurvivorGameManager::Instance()->UpdateSurvivorCount();
}

void Camp::BuildUpGrade(int newLevel) {
  BuildSceneBase::BuildUpGrade(newLevel);
  // The bedroom's bridge depends on the camp's level. The cast gives null when there is no
  // bedroom, and the step is then skipped.
  if (auto* bedroom = dynamic_cast<BedroomSeam*>(BuildManager::Instance()->GetBuild(IdBuildUnit::Bedroom))) bedroom->RefreshBridge();
  auto* upgrade = UpgradeManager::Instance();
  for (int i = 0; i < 6; ++i) {
    const int unitLevel = upgrade->GetUnitLevel(kFurnitureUnits[i]);
    // Pieces without a level are left as the model has them.
    if (unitLevel > 0) UnlockFurniture(unitLevel, i);
  }
}

// Rebinds the stools to the new model and marks them as free, so those who sat there are treated
// like the others: everyone present is moved to a random area at once, without walking, and takes
// an idle pose.
void Camp::ChangeModel() {
  Camp_Area* area = Area();
  if (isFinish && area && area->stools.size() >= 2) {
    for (int i = 0; i < 2 && i < static_cast<int>(campSeats.size()); ++i) {
      campSeats[static_cast<std::size_t>(i)] = {false, area->stools[static_cast<std::size_t>(i)], {}};
    }
  }
  for (const auto& h : campCharacters) {
    Character* c = h.get();
    if (!c) continue;
    c->Clean();
    if (engine::Transform* t = RandomArea()) c->transform()->SetPosition(PathRandom(t));
    RandomCampPose(c);
  }
}

// Shows a tip for a unit that has no level yet: at the furniture piece itself, or for the two
// diamond units at the child named after the id.
void Camp::CreateGreenMode(int id) {
  auto* upgrade = UpgradeManager::Instance();
  for (int i = 0; i < 6; ++i) {
    if (id != kFurnitureUnits[i] || upgrade->GetUnitLevel(id) > 0) continue;
    Seat* seat = FurnitureSeat();
    if (engine::GameObject* piece = seat ? seat->At(i) : nullptr) {
      UpgradeTipsMgr::ShowNextUpgradeTip(id, piece->transform()->position(), piece->transform()->eulerAngles());
    }
    return;
  }
  if ((id == IdBuildUnit::CampDiamond1 || id == IdBuildUnit::CampDiamond2) && upgrade->GetUnitLevel(id) <= 0) {
    // The camp's own position serves when there is no child of that name.
    engine::Vec3 at = transform()->position();
    if (engine::Transform* unit = transform()->Find(std::to_string(id))) at = unit->position();
    UpgradeTipsMgr::ShowNextUpgradeTip(id, at, {0, 0, 0});
  }
}

void RegisterCampSceneReaders() {
  engine::SceneComponents::Register<Camp>("Camp");
  engine::SceneComponents::Register<Camp_Area>("Camp_Area");
}

}  // namespace driftholm
