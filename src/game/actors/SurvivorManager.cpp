/*
 * Loads the survivor kinds, bonuses and refresh weights, restores the roster and the recruit
 * counters from the saved record, and answers lookups by kind or by unique id. Init runs these
 * steps in a fixed order, because the later ones read what the earlier ones built. From then on
 * curWorldSurvivorDic is the live roster, with uniqueIdToSurvivorIdMap and usedUniqueIds_ kept
 * beside it. Adding or removing a survivor changes the live maps first, then rebuilds the roster
 * part of currentSaveData from them and writes the whole record.
 */
#include "game/actors/SurvivorManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/Format.h"
#include "engine/Log.h"
#include "engine/PrefStore.h"
#include "engine/Random.h"
#include "game/actors/ActorOutlets.h"
#include "game/core/DataManager.h"
#include "game/core/PlayerPrefsDictionary.h"
#include "game/core/CurrentWorld.h"
#include "game/ui/LanguageManager.h"

namespace driftholm {

using RosterEntry = SurvivorSaveData::SurvivorInstance;

namespace {
// Without a LanguageManager the key itself comes back, so a text is still shown; an empty key
// gives an empty text without a lookup.
std::string Translate(const std::string& key) {
  if (key.empty()) return {};
  auto* lm = LanguageManager::Instance();
  return lm ? lm->GetNewLanguage(key) : key;
}

void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
  // An empty search text matches at every position, so the loop below would not end.
  if (from.empty()) return;
  // The search resumes behind the inserted text, so a replacement that contains the searched text
  // is not replaced again.
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}
}  // namespace

// ---------------------------------------------------------------- configuration records

void SurvivorBonus::OnAfterRead() {
  // A name the enum does not know becomes None, so one bad row does not stop the load.
  survivorBonusType = EnumFromName<SurvivorBonusType>(survivorBonusStr).value_or(SurvivorBonusType::None);
}

void SurvivorBonus::Localise(const std::string& description) {
  // The first effect value counts hundredths of a percent: 1250 is shown as 12.5 and an empty list
  // as 0.
  const float percent = effectValues.empty() ? 0.0f : static_cast<float>(effectValues[0]) / 100.0f;
  std::string text = description;
  // The colour is written as the literal 000000FF because GetGetBonusesString later finds and
  // replaces exactly those eight digits; change both together.
  ReplaceAll(text, "!*", "<color=#000000FF>" + sign + engine::ToText(percent) + "%</color>");
  effectExplaintxt = std::move(text);
}

void SurvivorData::OnAfterRead() {
  quality = EnumFromValue<SurvivorQuality>(qualityInt).value_or(SurvivorQuality::None);
  survivorType = EnumFromName<SurvivorType>(survivorTypeStr).value_or(SurvivorType::None);
}

// Bonus ids without a configured row are left out, so the result can be shorter than
// survivorBonusId. The pointers lead into the manager's survivorBonusDict and last only until
// LoadConfig clears it.
std::vector<const SurvivorBonus*> SurvivorData::GetBonuses(const SurvivorManager& manager) const {
  std::vector<const SurvivorBonus*> out;
  for (int b : survivorBonusId) {
    if (const SurvivorBonus* bonus = manager.GetSurvivorBonus(b)) out.push_back(bonus);
  }
  return out;
}

std::string SurvivorData::GetGetBonusesString(const std::vector<const SurvivorBonus*>& bonuses, engine::Color colour) {
  // Cuts rather than rounds, so 0.5 becomes 127 (7F). The clamp keeps each channel to two hex
  // digits, which is what lets four channels and the closing zero fit the nine chars of hex.
  auto channel = [](float c) {
    int v = static_cast<int>(c * 255.0f);
    return std::clamp(v, 0, 255);
  };
  char hex[9];
  std::snprintf(hex, sizeof hex, "%02X%02X%02X%02X", channel(colour.r), channel(colour.g), channel(colour.b),
                channel(colour.a));
  std::string out;
  for (const SurvivorBonus* b : bonuses) {
    // Works on a copy, so the bonus keeps its 000000FF marker for the next caller with another
    // colour.
    std::string text = b->effectExplaintxt;
    ReplaceAll(text, "000000FF", hex);
    out += text;
    if (bonuses.size() >= 2) out += ",";
  }
  return out;
}

// ---------------------------------------------------------------- start-up

void SurvivorManager::Init() {
  world_ = CurrentWorldId();
  const std::string path = resetPath.empty() ? defaultPath : resetPath;
  // The configuration comes before the save: ResetCurSurvivorValue and AddCounter below walk
  // curRefreshWeightsDic, which is filled here for this world.
  LoadConfig(DataManager::GetInstance().ReadObject<SurvivorJsonData>(path), world_);
  if (auto* lm = LanguageManager::Instance()) lm->ReloadAction.Add([this] { Localise(); }, this);
  LoadSave();
  InitCurSurvivorValue();
  // Without the round flag the pity, rest and weight counters start from zero; with it, those
  // restored from the record carry on. This has to follow InitCurSurvivorValue, which would
  // otherwise put the saved values back.
  if (!PlayerPrefsDictionary::GetFlag(Survivors_RoundSave, false)) ResetCurSurvivorValue();
  AddCounter();
  // Saved counters below their floors would price refreshes at nothing or index before a table.
  diamondCount = PlayerPrefsDictionary::GetCount(Diamond_Count, 1);
  survivorCount = PlayerPrefsDictionary::GetCount("SurvivorCount", 1);
  NowFreeCount = PlayerPrefsDictionary::GetCount(Free_Count, 0);
  if (diamondCount < 1 || survivorCount < 1 || NowFreeCount < 0) {
    engine::Log::Error("saved recruit counters out of range (Diamond_Count " + std::to_string(diamondCount) +
                       ", SurvivorCount " + std::to_string(survivorCount) + ", Free_Count " +
                       std::to_string(NowFreeCount) + "); their floors are used");
    diamondCount = std::max(diamondCount, 1);
    survivorCount = std::max(survivorCount, 1);
    NowFreeCount = std::max(NowFreeCount, 0);
  }
  init_ = true;
}

// Replaces the whole configuration. Pointers handed out earlier by GetSurvivorData,
// GetSurvivorBonus or ValidCandidates are invalid afterwards. The roster and its counters are not
// touched.
void SurvivorManager::LoadConfig(const SurvivorJsonData& data, int world) {
  SJD = data;
  world_ = world;
  survivorDatasDict.clear();
  survivorBonusDict.clear();
  idRefreshWeightsDic.clear();
  curRefreshWeightsDic.clear();
  // A later row with an id already seen replaces the earlier one.
  for (const auto& d : SJD.survivorDatas) survivorDatasDict[d.id] = d;
  for (const auto& b : SJD.survivorBonus) survivorBonusDict[b.id] = b;
  for (const auto& w : SJD.worldRefreshWeights) idRefreshWeightsDic[w.id] = w;
  if (auto it = idRefreshWeightsDic.find(world); it != idRefreshWeightsDic.end()) {
    for (const auto& r : it->second.refreshWeights) {
      // A vector instead of a map keeps the kinds in the order of the configuration, which the
      // offer code relies on as priority. A repeated id takes the later values but keeps its first
      // place.
      auto at = std::find_if(curRefreshWeightsDic.begin(), curRefreshWeightsDic.end(),
                             [&](const auto& e) { return e.first == r.id; });
      if (at != curRefreshWeightsDic.end()) {
        at->second = r;
      } else {
        curRefreshWeightsDic.emplace_back(r.id, r);
      }
    }
  } else {
    // With no weights the list stays empty, so ValidCandidates finds nothing to offer; the kinds
    // and bonuses still work.
    engine::Log::Error("survivor_data has no refresh weights for world " + std::to_string(world));
  }
  // Has to come last, since it fills in the texts of the rows copied above.
  Localise();
}

// Each run starts again from the language keys, not from the finished texts, so the placeholder is
// still there to fill after a change of language.
void SurvivorManager::Localise() {
  for (auto& [id, d] : survivorDatasDict) d.realName = Translate(d.nameLanguageId);
  for (auto& [id, b] : survivorBonusDict) b.Localise(Translate(b.effectExplain));
}

// Rebuilds the roster, the id map and the used ids from the saved text. The recruit counters are
// only read into currentSaveData here; InitCurSurvivorValue moves them to the live list.
void SurvivorManager::LoadSave() {
  currentSaveData = SurvivorSaveData{};
  if (PlayerPrefsDictionary::HasKey(SAVE_KEY)) {
    const std::string text = PlayerPrefsDictionary::GetString(SAVE_KEY, "");
    if (text.empty()) {
      // Of another type (the store has said so), or empty: the store keeps the row aside.
      engine::PlayerPrefs::Refuse(SAVE_KEY, "is no roster (an empty text or another type); the roster starts empty");
    }
    // All or nothing: a record read in part would be saved back over the whole of it.
    std::string why;
    if (!text.empty() && !engine::ReadRecordStrictly(text, currentSaveData, &why)) {
      // Keep the unreadable text aside once; the roster starts empty but nothing is lost.
      if (engine::PlayerPrefs::GetString(kBrokenSaveKey, "") != text) {
        engine::PlayerPrefs::SetString(kBrokenSaveKey, text);
      }
      engine::Log::Error("SurvivorSaveData could not be read (" + why + "); it is kept under " +
                         std::string(kBrokenSaveKey) + " and the roster starts empty");
      // A failed read may have filled part of the record, so it is reset before the loops below
      // use it.
      currentSaveData = SurvivorSaveData{};
    }
  }
  curWorldSurvivorDic.clear();
  uniqueIdToSurvivorIdMap.clear();
  usedUniqueIds_.clear();
  for (const auto& w : currentSaveData.worldSurvivors) {
    // Two entries for the same world are merged into one list, in saved order.
    auto* list = WorldList(w.worldId);
    if (!list) {
      curWorldSurvivorDic.emplace_back(w.worldId, std::vector<RosterEntry>{});
      list = &curWorldSurvivorDic.back().second;
    }
    for (const auto& s : w.survivorIds) {
      list->push_back(s);
      // Ids out of range or shared are reported but still loaded, so no saved survivor is dropped.
      // For a shared id the map keeps the kind of the last entry.
      if (s.uniqueId <= 0 || s.uniqueId >= _maxRange) {
        engine::Log::Error("saved survivor with unique id " + std::to_string(s.uniqueId) + " (outside 1..999)");
      } else if (usedUniqueIds_.count(s.uniqueId)) {
        engine::Log::Error("saved survivors share the unique id " + std::to_string(s.uniqueId));
      }
      uniqueIdToSurvivorIdMap[s.uniqueId] = s.survivorId;
      usedUniqueIds_.insert(s.uniqueId);
    }
  }
}

// ---------------------------------------------------------------- recruit counters

void SurvivorManager::InitCurSurvivorValue() {
  curSurvivorValueDic.clear();
  for (const auto& v : currentSaveData.curSurvivorValues) {
    auto at = std::find_if(curSurvivorValueDic.begin(), curSurvivorValueDic.end(),
                           [&](const auto& e) { return e.first == v.id; });
    if (at != curSurvivorValueDic.end()) {
      at->second = v;
    } else {
      curSurvivorValueDic.emplace_back(v.id, v);
    }
  }
}

// Gives each kind of the current world a counter set at zero, adding those that are missing.
// Counters of kinds outside this world's weights keep their values.
void SurvivorManager::ResetCurSurvivorValue() {
  for (const auto& [id, w] : curRefreshWeightsDic) {
    auto at = std::find_if(curSurvivorValueDic.begin(), curSurvivorValueDic.end(),
                           [id = id](const auto& e) { return e.first == id; });
    if (at == curSurvivorValueDic.end()) {
      SurvivorSaveData::CurSurvivorValue v;
      v.id = id;
      curSurvivorValueDic.emplace_back(id, v);
    } else {
      at->second.guarantee = 0;
      at->second.minCount = 0;
      at->second.weightValue = 0;
    }
  }
}

void SurvivorManager::InitSurvivorObtainCount() {
  survivorObtainCount.clear();
  for (const auto& [id, w] : curRefreshWeightsDic) survivorObtainCount[id] = 0;
}

// Counts afresh how many of each kind the current world owns, the number ValidCandidates holds
// against getLimit. Roster entries of kinds without weights in this world are not counted.
// AddSurvivor and RemoveSurvivor do not change these counts.
void SurvivorManager::AddCounter() {
  InitSurvivorObtainCount();
  for (const auto& s : GetSurvivors(world_)) {
    if (auto it = survivorObtainCount.find(s.survivorId); it != survivorObtainCount.end()) ++it->second;
  }
}

// ---------------------------------------------------------------- the roster

std::vector<RosterEntry>* SurvivorManager::WorldList(int worldId) {
  for (auto& [w, list] : curWorldSurvivorDic) {
    if (w == worldId) return &list;
  }
  return nullptr;
}

// Returns a copy, so a caller can add or remove survivors while walking it.
std::vector<RosterEntry> SurvivorManager::GetSurvivors(int worldId) const {
  for (const auto& [w, list] : curWorldSurvivorDic) {
    if (w == worldId) return list;
  }
  return {};
}

void SurvivorManager::InitWorld(int worldId) {
  if (!WorldList(worldId)) curWorldSurvivorDic.emplace_back(worldId, std::vector<RosterEntry>{});
}

// Does not check for an id already in use: a second survivor with the same id would take over its
// entry in the map. Inserting an id that GenerateUniqueRandom has already reserved changes
// nothing.
void SurvivorManager::AddSurvivor(int worldId, int survivorId, int uniqueId) {
  auto* list = WorldList(worldId);
  if (!list) {
    curWorldSurvivorDic.emplace_back(worldId, std::vector<RosterEntry>{});
    list = &curWorldSurvivorDic.back().second;
  }
  list->push_back(RosterEntry{survivorId, uniqueId});
  uniqueIdToSurvivorIdMap[uniqueId] = survivorId;
  usedUniqueIds_.insert(uniqueId);
  const int count = static_cast<int>(list->size());
  SaveToDisk();
  actor_outlets::ReportHasSurvivor(count);
}

// Takes the last matching entry off the world's list and saves; an unknown world or id changes
// nothing and writes nothing. The id stays in usedUniqueIds_, so it is not handed out again until
// RemoveGenerateUnique frees it or LoadSave rebuilds the set.
void SurvivorManager::RemoveSurvivor(int worldId, int uniqueId) {
  for (auto w = curWorldSurvivorDic.begin(); w != curWorldSurvivorDic.end(); ++w) {
    if (w->first != worldId) continue;
    auto& list = w->second;
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
      if (it->uniqueId != uniqueId) continue;
      // A reverse iterator's base lies one element further on, hence the step: for the last entry,
      // it.base() is end() and std::next(it).base() is the entry itself.
      list.erase(std::next(it).base());
      uniqueIdToSurvivorIdMap.erase(uniqueId);
      // A world with nobody left loses its entry. This invalidates both w and list, so the
      // function must return without going on with the loop.
      if (list.empty()) curWorldSurvivorDic.erase(w);
      SaveToDisk();
      return;
    }
    return;
  }
}

// Only the roster is taken from the live maps. The recruit counters and the current offer go out
// as currentSaveData last held them; SaveOfflineGuaranteed is what refreshes those.
std::string SurvivorManager::SaveText() {
  currentSaveData.worldSurvivors.clear();
  for (const auto& [w, list] : curWorldSurvivorDic) {
    SurvivorSaveData::WorldSurvivors entry;
    entry.worldId = w;
    entry.survivorIds = list;
    currentSaveData.worldSurvivors.push_back(std::move(entry));
  }
  return engine::WriteRecord(currentSaveData);
}

void SurvivorManager::SaveToDisk() {
  PlayerPrefsDictionary::SetString(SAVE_KEY, SaveText());
  PlayerPrefsDictionary::Save();
}

// ---------------------------------------------------------------- ids

int SurvivorManager::GenerateUniqueRandom() {
  int used = 0;
  // A saved record can bring in ids outside the range; they take none of the 999 places and must
  // not count here.
  for (int id : usedUniqueIds_) used += id > 0 && id < _maxRange ? 1 : 0;
  // Without this check the loop below would never end once the ids had run out.
  if (used >= _maxRange - 1) {
    engine::Log::Error("所有唯一数已生成完毕");
    return -1;
  }
  for (;;) {
    const int id = idRng_.Range(1, _maxRange);
    if (usedUniqueIds_.insert(id).second) return id;
  }
}

int SurvivorManager::FreeUniqueIdCount() const {
  int used = 0;
  for (int id : usedUniqueIds_) used += id > 0 && id < _maxRange ? 1 : 0;
  return _maxRange - 1 - used;
}

void SurvivorManager::RemoveGenerateUnique(int uniqueId) { usedUniqueIds_.erase(uniqueId); }

int SurvivorManager::UniqueIdByGetSurvivorId(int uniqueId) const {
  auto it = uniqueIdToSurvivorIdMap.find(uniqueId);
  if (it == uniqueIdToSurvivorIdMap.end()) {
    // Reading an unknown survivor as kind 1 would give it that kind's quality and bonuses.
    engine::Log::Error("唯一id不存在");
    return -1;
  }
  return it->second;
}

// The quiet counterpart of UniqueIdByGetSurvivorId: an unknown id gives -1 without an error line,
// for callers to whom that is an ordinary case.
int SurvivorManager::GetSurvivorIdByUniqueId(int uniqueId) const {
  auto it = uniqueIdToSurvivorIdMap.find(uniqueId);
  return it == uniqueIdToSurvivorIdMap.end() ? -1 : it->second;
}

// ---------------------------------------------------------------- kinds

const SurvivorData* SurvivorManager::GetSurvivorData(int survivorId) const {
  auto it = survivorDatasDict.find(survivorId);
  return it == survivorDatasDict.end() ? nullptr : &it->second;
}

const SurvivorBonus* SurvivorManager::GetSurvivorBonus(int bonusId) const {
  auto it = survivorBonusDict.find(bonusId);
  return it == survivorBonusDict.end() ? nullptr : &it->second;
}

SurvivorType SurvivorManager::GetSurvivorType(int survivorId) const {
  const SurvivorData* d = GetSurvivorData(survivorId);
  return d ? d->survivorType : SurvivorType::None;
}

std::string SurvivorManager::GetSurvivorName(int survivorId) const {
  const SurvivorData* d = GetSurvivorData(survivorId);
  return d ? d->realName : kPlaceholderName;
}

std::string SurvivorManager::GetSurvivorModelName(int survivorId) const {
  const SurvivorData* d = GetSurvivorData(survivorId);
  if (!d) return kDefaultModel;
  // A kind without a model name of its own uses its head icon's name.
  return d->modelName.empty() ? d->headIconName : d->modelName;
}

int SurvivorManager::GetSurvivorIdToQuality(int survivorId) const {
  const SurvivorData* d = GetSurvivorData(survivorId);
  return d ? static_cast<int>(d->quality) : 1;
}

// An id on no roster counts as quality 1, as does a kind without configuration.
int SurvivorManager::GetSurvivorQuality(int uniqueId) const {
  const int kind = GetSurvivorIdByUniqueId(uniqueId);
  return kind < 0 ? 1 : GetSurvivorIdToQuality(kind);
}

// Multiplies the survivor's bonuses of one type, and for stamina and satiety also the kind's base
// value. Returns 0 when the survivor is unknown or has no such bonus, so 0 means no effect, not a
// factor. For a type outside the multiplying ones a matching bonus gives 1.
float SurvivorManager::CalculateSatietyTotal(int uniqueId, SurvivorBonusType type) const {
  const SurvivorData* d = GetSurvivorData(UniqueIdByGetSurvivorId(uniqueId));
  if (!d) return 0;
  const bool multiplies = type == SurvivorBonusType::MultStaminaValue || type == SurvivorBonusType::MultSatietyValue ||
                          type == SurvivorBonusType::MulCatchFishTime || type == SurvivorBonusType::MulGoodValue ||
                          type == SurvivorBonusType::MulFoodAndCookTime;
  double product = 1;
  int kept = 0;
  for (const SurvivorBonus* b : d->GetBonuses(*this)) {
    if (b->survivorBonusType != type) continue;
    ++kept;
    // Values are ten-thousandths: 12000 and 11000 give 1.2 * 1.1 = 1.32. The divisor is a double
    // because whole-number division would drop the fraction.
    if (multiplies && !b->effectValues.empty()) product *= b->effectValues[0] / 10000.0;
  }
  if (kept == 0) return 0;
  double base = 1;
  if (type == SurvivorBonusType::MultStaminaValue) base = d->baseStaminaValue;
  if (type == SurvivorBonusType::MultSatietyValue) base = d->baseSatietyValue;
  // Cuts to three decimals: 1.2345 becomes 1.234. The small addition keeps a product that lands
  // just under a whole thousandth through floating-point error from losing that thousandth.
  return static_cast<float>(std::floor(product * base * 1000 + 0.0001) / 1000);
}

}  // namespace driftholm
