/*
 * Holds the state of each configured boost and moves it through display and cooldown. InitData
 * builds the entries from the game data and adds a per-second save for each. BtnShow starts the
 * display, DisplaySecond counts it out, hides the button and starts the cooldown, and CooldownStep
 * counts that down and sets the length of the next. The step methods add one second per call, so
 * they rely on being called once a second. The show and waiting lists they change belong to
 * AdsCtrl, which may be absent.
 */
#include "game/sdk/ads/AdsData.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/PrefStore.h"
#include "engine/Routine.h"
#include "engine/Runtime.h"
#include "game/core/CoreLinks.h"
#include "game/core/CurrentWorld.h"
#include "game/core/G.h"
#include "game/core/GameManager.h"
#include "game/core/GameSceneData.h"
#include "game/sdk/ads/AdsCtrl.h"
#include "game/sdk/ads/SceneItemRandomManager.h"
#include "game/ui/MainUITag.h"

namespace driftholm {

namespace {
// One table serves both directions. A tag left out of it would be written as "None", and its name
// would not parse.
constexpr struct {
  ADSTag tag;
  const char* name;
} kAdsTags[] = {{ADSTag::None, "None"},
             {ADSTag::Ads_SpeedCook, "Ads_SpeedCook"},
             {ADSTag::Ads_Double, "Ads_Double"},
             {ADSTag::Ads_SpeedSleep, "Ads_SpeedSleep"},
             {ADSTag::Ads_SceneMoney, "Ads_SceneMoney"},
             {ADSTag::Ads_SceneCoin, "Ads_SceneCoin"},
             {ADSTag::Ads_SceneDiamond, "Ads_SceneDiamond"},
             {ADSTag::Ads_SceneFood, "Ads_SceneFood"}};

bool DataNoAds() { return Links().isNoAds && Links().isNoAds(); }

void DataSetRing(AdsTagbutton* b, float fill) {
  if (engine::Image* ring = b ? b->Progress.get() : nullptr) ring->SetFillAmount(fill);
}
void DataShowRing(AdsTagbutton* b, bool show) {
  engine::Image* ring = b ? b->Progress.get() : nullptr;
  // The ring's parent is switched, not the ring itself, so what surrounds the ring goes with it.
  if (ring && ring->transform()->parent()) ring->transform()->parent()->gameObject()->SetActive(show);
}
AdsTagbutton* DataButtonOf(int dataId) {
  AdsCtrl* ctrl = AdsCtrl::Instance;
  return ctrl ? ctrl->Button(dataId) : nullptr;
}

engine::Routine DataRingRoutine(engine::Handle<AdsTagbutton> button, float readingTime, float cur, float target,
                            float duration) {
  // Takes a handle because the button may be destroyed between frames; the fill is then skipped. A
  // duration of zero ends the routine without drawing.
  float t = 0;
  while (t < duration) {
    const float c = std::clamp(duration > 0 ? t / duration : 1.0f, 0.0f, 1.0f);
    // The fill is the share of time left: with a ReadingTime of 10, going from 3 to 4 moves the
    // ring from 0.7 towards 0.6.
    DataSetRing(button.get(), readingTime > 0 ? 1 - (cur + c * (target - cur)) / readingTime : 0);
    co_await engine::NextFrame();
    t += static_cast<float>(engine::Runtime::Current().deltaTime());
  }
}
}  // namespace

const char* ToName(ADSTag tag) {
  for (const auto& t : kAdsTags) {
    if (t.tag == tag) return t.name;
  }
  return "None";
}

std::optional<ADSTag> ParseADSTag(std::string_view name) {
  for (const auto& t : kAdsTags) {
    if (name == t.name) return t.tag;
  }
  return std::nullopt;
}

// Relies on the scene tags standing together in the enum, money first and food last.
bool IsSceneTag(ADSTag tag) { return tag >= ADSTag::Ads_SceneMoney && tag <= ADSTag::Ads_SceneFood; }

int AdsEntry::WatchCount() const { return AdsNumberString.empty() ? 0 : engine::PlayerPrefs::GetInt(AdsNumberString, 0); }

std::string AdsData::Key(ADSTag tag, const char* ending) {
  // The world id comes first, so each world keeps its own timers: in world 2 the cook boost's keys
  // begin "2reward_Ads_SpeedCook".
  return std::to_string(CurrentWorldId()) + "reward_" + ToName(tag) + ending;
}

// The pointer is good only until InitData clears the map, so it should be fetched anew and not
// kept.
AdsEntry* AdsData::Entry(int dataId) {
  auto it = adsMessageDic.find(dataId);
  return it == adsMessageDic.end() ? nullptr : &it->second;
}

void AdsData::InitData() {
  engine::Log::Debug("startup: AdsData.InitData");
  adsMessageDic.clear();
  if (const GameSceneData* gsd = G::dc().gsd.get()) {
    for (const auto& [id, cfg] : gsd->adsmessageDict) {
      const auto tag = ParseADSTag(cfg.AdsType);
      if (!tag) {
        // A boost of an unknown kind cannot be offered: it is left out, the others run.
        engine::Log::Error("adsmessage AdsID " + std::to_string(id) + ": AdsType '" + cfg.AdsType +
                           "' is no ADSTag; the boost is left out");
        continue;
      }
      AdsEntry e;
      e.cfg = cfg;
      e.aDSTag = *tag;
      e.onlyClosePanel = cfg.onlyClosePanel;
      e.isOnShortCd = cfg.isOnShortCd;
      // Both keys are built from the kind and not the data id, so two entries of one kind in the
      // same world would share their saved values.
      e.enableKey = Key(*tag, EnableData);
      e.recordKey = Key(*tag, RecordData);
      adsMessageDic[id] = std::move(e);
    }
  }
  for (const auto& [id, entry] : adsMessageDic) {
    // The listener keeps the id and looks the entry up each second, so it holds no pointer into
    // the map. The copy is there because a structured binding cannot be captured portably in
    // C++17.
    const int dataId = id;
    GameManager::perSecondUpdataAction.Add([this, dataId] { UpdatePlayerPrefs(dataId); }, this);
  }
  // The bags' spawners stand in the world's layout, which is read after the game data.
  Invoke("SceneItemRandomManager.Init", 0, [] { SceneItemRandomManager::Instance()->Init(); });
}

void AdsData::UpdatePlayerPrefs(int DataId) {
  AdsEntry* e = Entry(DataId);
  if (!e) return;
  // Written on change only: most seconds most boosts hold still.
  if (e->ads_timer != e->savedTimer) {
    engine::PlayerPrefs::SetFloat(e->enableKey, e->ads_timer);
    e->savedTimer = e->ads_timer;
  }
  // The effect's time is saved only while the effect runs, so this method does not write a value
  // that changes after it ends.
  if (e->IsEffective && e->effecttimer != e->savedEffect) {
    engine::PlayerPrefs::SetFloat(e->recordKey, e->effecttimer);
    e->savedEffect = e->effecttimer;
  }
}

void AdsData::BtnShow(int dataID) {
  AdsTagbutton* b = DataButtonOf(dataID);
  // Without a button the entry still starts its display time, so the place it holds is given back
  // at the end.
  if (b) {
    if (engine::Button* show = b->buttonShow.get()) show->gameObject()->SetActive(true);
    DataShowRing(b, true);
    DataSetRing(b, 1);
  }
  if (AdsEntry* e = Entry(dataID)) {
    e->isStartProgress = true;
    e->IsBtnShow = true;
  }
}

void AdsData::ProgressFillAmountAni(int dataId, AdsTagbutton* button, float cur, float target, float duration) {
  const AdsEntry* e = Entry(dataId);
  if (!e || !button) return;
  StartCoroutine(DataRingRoutine(engine::Handle<AdsTagbutton>(button), e->cfg.ReadingTime, cur, target, duration));
}

// Gives true only on the second in which the display ends: with a ReadingTime of 10, nine calls
// give false and the tenth gives true. An entry that is missing or not on display gives false and
// does not count.
bool AdsData::DisplaySecond(int DataId) {
  AdsEntry* e = Entry(DataId);
  if (!e || !e->isStartProgress) return false;
  const float old = e->progressTimer;
  e->progressTimer += 1;
  AdsTagbutton* b = DataButtonOf(DataId);
  // The ring glides from the old second to the new one over one second, so it moves smoothly
  // between calls.
  ProgressFillAmountAni(DataId, b, old, e->progressTimer, 1);
  if (e->progressTimer < e->cfg.ReadingTime) return false;
  e->isStartProgress = false;
  e->progressTimer = 0;
  if (b) {
    if (engine::Button* show = b->buttonShow.get()) show->gameObject()->SetActive(false);
    DataShowRing(b, false);
    DataSetRing(b, 1);
  }
  // The short cooldown applies only without the no-ads product; its owner gets the first
  // resurrection time instead.
  e->restime = static_cast<float>(e->isOnShortCd && !DataNoAds() ? e->cfg.ResurrectionTimeShortCd : e->cfg.FirstResurrectionTime);
  e->ads_timer = 0;
  // IsEnable marks a running cooldown here: CooldownStep counts only while it is set.
  e->IsEnable = true;
  return true;
}

bool AdsData::ProgressFillAmount(int DataId) {
  if (!DisplaySecond(DataId)) return false;
  if (AdsCtrl* ctrl = AdsCtrl::Instance) {
    if (auto it = std::find(ctrl->ShowItemList.begin(), ctrl->ShowItemList.end(), DataId); it != ctrl->ShowItemList.end()) {
      // Removing the id frees one of the places that AdsCtrl::Time counts.
      ctrl->ShowItemList.erase(it);
    }
  }
  return true;
}

bool AdsData::ProgressFillAmount_SceneRes(int DataId) {
  if (!DisplaySecond(DataId)) return false;
  AdsCtrl* ctrl = AdsCtrl::Instance;
  // The display has ended even without a controller; there are just no lists to update.
  if (!ctrl) return true;
  auto& shown = ctrl->ShowItemList_SceneRes;
  if (auto it = std::find(shown.begin(), shown.end(), DataId); it != shown.end()) {
    shown.erase(it);
    // While bags of this boost still float, its button comes back.
    const int n = SceneItemRandomManager::IsNull() ? 0 : SceneItemRandomManager::Instance()->CountOf(DataId);
    auto& waiting = ctrl->WaitShowItemList_SceneRes;
    const int q = static_cast<int>(std::count(waiting.begin(), waiting.end(), DataId));
    // One id is queued per ended display, and only while fewer wait than bags float: with three
    // bags and one id waiting a second is added, with three waiting none is.
    if (n >= 1 && q < n) waiting.push_back(DataId);
  }
  return true;
}

bool AdsData::CooldownStep(AdsEntry& e) {
  // A cooldown of zero length, or one that has not been started, does not count and never reports
  // an end.
  if (e.restime <= 0 || !e.IsEnable) return false;
  e.ads_timer += 1;
  if (e.ads_timer < e.restime) return false;
  e.IsEnable = false;
  e.ads_timer = 0;
  const float base = static_cast<float>(DataNoAds() ? e.cfg.noAdsResurrectionTime : e.cfg.ResurrectionTime);
  // Sets the length for the next cooldown, longer with each ad watched: an addition of 30, two
  // watches and a base of 120 give 180 seconds. The no-ads product changes only the base.
  e.restime = e.cfg.ResurrectionTimeAdd * static_cast<float>(e.WatchCount()) + base;
  return true;
}

bool AdsData::CloseStep(AdsEntry& e, bool hideButton) {
  // For these boosts closing the panel does not end the offer: the display time goes on, and false
  // tells the caller that no cooldown began.
  if (e.onlyClosePanel) {
    e.isStartProgress = true;
    return false;
  }
  e.isStartProgress = false;
  e.IsEnable = true;
  e.progressTimer = 0;
  // The button is found by the configured AdsID, so that must equal the id under which the entry
  // is stored.
  if (AdsTagbutton* b = DataButtonOf(e.cfg.AdsID)) {
    DataSetRing(b, 1);
    if (hideButton) {
      b->gameObject()->SetActive(false);
      DataShowRing(b, false);
    }
  }
  // In the other cases restime keeps the value it already had.
  if (e.isOnShortCd && !DataNoAds()) e.restime = static_cast<float>(e.cfg.ResurrectionTimeShortCd);
  return true;
}


}  // namespace driftholm
