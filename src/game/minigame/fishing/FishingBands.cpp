// The water's fish: bands of 5 to 7 fish every 10 m from 10 m to 100 m below the deepest level,
// made once and dressed again as a species after every cast.
#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "game/minigame/fishing/Fish.h"
#include "game/minigame/fishing/FishingGameManager.h"

namespace driftholm::MInigame_Fishing {

namespace {
constexpr const char* kForcedMark = "(补)";
constexpr float kTemplateScale = 0.5f;
}  // namespace

void FishingGameManager::InitFish() {
  // The flag is set before the routine starts, so a second call during the wait does not start
  // another setup.
  if (initFish) return;
  initFish = true;
  StartCoroutine(SetUpFishRoutine(engine::Handle<FishingGameManager>(this)), engine::RoutinePolicy::SurviveDeactivation);
}

engine::Routine FishingGameManager::SetUpFishRoutine(engine::Handle<FishingGameManager> self) {
  co_await engine::NextFrame{};
  // The wait also ends when the manager is gone. The routine holds a handle instead of `this`
  // because it can resume after the manager's destruction, hence the second check before
  // SetUpFish.
  engine::WaitUntil atlas{[self] { return !self || self->fishSprite; }};
  co_await atlas;
  if (FishingGameManager* m = self.get()) m->SetUpFish();
}

void FishingGameManager::SetUpFish() {
  fishSpriteList.clear();
  for (auto& h : fishPrefabs) {
    engine::GameObject* t = h.get();
    if (!t) continue;
    Fish* fish = t->GetComponent<Fish>();
    std::string key = t->name();
    if (engine::Sprite* sprite = GetFishSprite(t->name())) key = sprite->name();
    if (fish) {
      fish->Init();
      if (engine::SpriteRenderer* r = fish->spriteRenderer.get()) r->sprite = key;
    }
    fishSpriteList.push_back(key);
    t->transform()->SetLocalScale({kTemplateScale, kTemplateScale, kTemplateScale});
  }
  // CreateFish and FishRareRatioChangeFish return early until this is set. The templates are
  // prepared by now, so the copies start with the mouth child removed and the template scale
  // applied; the weights must be updated before the species are drawn.
  fishReady_ = true;
  UpdateWeight();
  CreateFish();
  FishRareRatioChangeFish();
}

Fish* FishingGameManager::MakeFish(engine::Transform* parent, engine::Vec3 position, bool turned) {
  engine::GameObject* first = fishPrefabs.empty() ? nullptr : fishPrefabs.front().get();
  if (!first) return nullptr;
  engine::GameObject* copy = engine::Instantiate(first, parent);
  Fish* fish = copy->GetComponent<Fish>();
  if (!fish) {
    engine::Destroy(copy);
    return nullptr;
  }
  const FishData& one = fishingData.GetFishData(1);
  // The copy looks like the first template, so it starts as species 1. The id has to match the
  // looks, because FishRareRatioChangeFish leaves a fish alone when the drawn species equals its
  // id.
  fish->id = 1;
  fish->expValue = one.expValue;
  fish->skillValue = one.skillValue;
  fish->foodValue = one.food;
  fish->dropValue = one.dropValue;
  copy->SetActive(true);
  // Replaces the pose that OnEnable took from the copy's transform with this fish's own, which is
  // also where ResetFish brings it back to.
  fish->SetStart(position, turned ? engine::Quat::Euler(0, 180, 0) : engine::Quat{});
  return fish;
}

void FishingGameManager::CreateFish() {
  if (!fishReady_ || fishPrefabs.empty() || !fishPrefabs.front()) return;
  engine::Transform* parent = fishPrefabs.front()->transform()->parent();
  const int end = static_cast<int>(maxDepth) + 100;
  bool turned = true;  // neighbours swim in opposite directions, the first one turned
  // Starts where the last call ended, so a greater maxDepth adds only the bands below. With
  // startDepth 10 and maxDepth 0 the keys run from 10 to 90.
  for (int k = startDepth; k < end; k += 10) {
    const int count = FishingRoll(5, 7);
    auto& band = fishPosDict[k];
    for (int n = 1; n <= count; ++n) {
      const float r = static_cast<float>(FishingRoll(0, 1000)) / 1000.0f;
      const float x = leftRightBorder.x + (leftRightBorder.y - leftRightBorder.x) * static_cast<float>(FishingRoll(0, 1000)) / 1000.0f;
      // Each fish has a slot of 10 / count and a random offset within it. For band 10 with 5 fish,
      // the first lies between -12 and -14 and the fifth between -20 and -22, so a band can reach
      // a little below its 10 m.
      const float y = -static_cast<float>(k) - (10.0f / static_cast<float>(count)) * (r + static_cast<float>(n));
      Fish* fish = MakeFish(parent, {x, y, 0}, turned);
      turned = !turned;
      if (!fish) continue;
      // Named by its band and place: its picture says which species it is now.
      fish->gameObject()->SetName("Fish_" + std::to_string(k) + "_" + std::to_string(n));
      engine::Handle<Fish> h(fish);
      band.push_back(h);
      fishList.push_back(h);
    }
  }
  // The maximum keeps the start from moving back up when maxDepth shrinks, which would fill the
  // same bands twice.
  startDepth = std::max(startDepth, end);
}

void FishingGameManager::UpdateWeight() { fishingData.UpdateWeight(fishRareRatio); }

int FishingGameManager::DrawSpecies(const FishingDepthData& row, const RollInt& roll) {
  if (row.fishWeight.empty()) return 0;
  const int total = row.fishWeight.back();
  // Weights are cumulative. For {3, 3, 10} the rolls run from 0 to 9: 0 to 2 pick the first entry,
  // 3 to 9 the third. A total of 0 matches no entry and gives 0, which the caller takes as no
  // change.
  const int r = total > 0 ? roll(0, total - 1) : 0;
  // The first entry whose cumulative weight is above the roll: each entry wins as many of the
  // rolls as its weight, and a weight of 0 never wins.
  for (std::size_t j = 0; j < row.fishWeight.size(); ++j) {
    if (row.fishWeight[j] > r) return row.speciesIds[j];
  }
  return 0;
}

void FishingGameManager::DressFish(Fish& fish, int species) {
  const FishData& data = fishingData.GetFishData(species);
  fish.id = species;
  fish.expValue = data.expValue;
  fish.skillValue = data.skillValue;
  fish.foodValue = data.food;
  fish.dropValue = data.dropValue;
  // Species count from 1 and templates from 0. A species beyond the last template borrows that
  // one's shape: with 12 templates, species 15 uses index 11.
  const int index = std::clamp(species - 1, 0, static_cast<int>(fishPrefabs.size()) - 1);
  Fish* model = fishPrefabs.empty() || !fishPrefabs[static_cast<std::size_t>(index)]
                    ? nullptr
                    : fishPrefabs[static_cast<std::size_t>(index)]->GetComponent<Fish>();
  // Without a model the fish keeps its former mouth point and hit rectangle, though its id and
  // values have already changed.
  if (model) {
    fish.fishMouthPos = model->fishMouthPos;
    // Each species is hooked by its own outline, not by the first template's.
    fish.TakeRect(model->boxCenter, model->boxSize);
  }
  engine::SpriteRenderer* r = fish.spriteRenderer.get();
  if (!r) return;
  const engine::SpriteRenderer* from = model ? model->spriteRenderer.get() : nullptr;
  if (from) {
    r->flipX = from->flipX;
    r->size = from->size;
  }
  engine::Sprite* sprite = GetFishSprite(data.icon);
  r->sprite = sprite ? sprite->name() : data.icon;
  // The material is set for ordinary species too, so a fish that was rare loses its glow when it
  // is dressed as a common one.
  r->sharedMaterial = data.isRare == 1 ? glowFishMaterial : (from ? from->sharedMaterial : std::make_shared<engine::Material>());
}

void FishingGameManager::FishRareRatioChangeFish() {
  if (!fishReady_) return;
  const auto& rows = fishingData.fishingDepthData;
  if (rows.empty()) return;
  std::size_t rowIndex = 0;
  const FishingDepthData* row = nullptr;
  bool rarePlaced = false;
  for (auto& [key, band] : fishPosDict) {
    const FishingDepthData* found = nullptr;
    if (key >= rows.back().depthMax) {
      found = &rows.back();
      rowIndex = rows.size() - 1;
    } else {
      // The search resumes at the last row found, so it relies on bands arriving in ascending
      // depth and rows being sorted the same way.
      for (std::size_t i = rowIndex; i < rows.size(); ++i) {
        if (rows[i].Holds(key)) {
          found = &rows[i];
          rowIndex = i;
          break;
        }
      }
    }
    if (found && found != row) rarePlaced = false;
    // A band that no row holds keeps using the row before it; bands ahead of the first match are
    // skipped.
    if (found) row = found;
    if (!row) continue;
    for (std::size_t n = 0; n < band.size(); ++n) {
      Fish* fish = band[n].get();
      if (!fish) continue;
      // Drawn even for a fish whose species is forced below, so forcing does not change how many
      // rolls are used.
      int candidate = DrawSpecies(*row, FishingRoll);
      // The last band of a row gets one rare fish when none of its fish turned rare.
      if (n + 1 == band.size() && !rarePlaced && key + 10 >= row->depthMax && !row->speciesIds.empty()) {
        bool forced = false;
        for (int species : row->speciesIds) {
          if (species >= 1 && fishingData.GetFishData(species).isRare == 1) {
            // The loop runs on after a match, so of several rare species in the row the last one
            // listed is taken.
            candidate = species;
            forced = true;
          }
        }
        if (forced) {
          rarePlaced = true;
          // Marked once: the mark says the fish was made rare on purpose, not how often.
          std::string name = fish->gameObject()->name();
          if (name.find(kForcedMark) == std::string::npos) fish->gameObject()->SetName(name + kForcedMark);
        }
      }
      if (candidate >= 1 && candidate != fish->id) {
        DressFish(*fish, candidate);
        if (fishingData.GetFishData(candidate).isRare == 1) rarePlaced = true;
      }
    }
  }
}

}  // namespace driftholm::MInigame_Fishing
