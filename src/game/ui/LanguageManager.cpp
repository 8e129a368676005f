/*
 * Chooses a language at start, loads its texts and those of the default language as a fallback,
 * and later switches both texts and font on request. Awake works in dependency order: settings and
 * font names, key tables, packs, then fonts and the cover. ChangeText does its part at once,
 * loading the pack, showing the cover and asking for the font; the WaitChange routine then waits
 * for the font, runs the registered actions and clears InChange. That flag keeps a second change
 * from starting in between.
 */
#include "game/ui/LanguageManager.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/PrefStore.h"
#include "engine/Routine.h"
#include "engine/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "game/core/DataManager.h"
#include "game/core/G.h"
#include "game/core/ResourceMgr.h"

namespace driftholm {

using engine::SystemLanguage;

// ---------------------------------------------------------------- reload list

engine::EventToken ReloadActionList::Add(std::function<void()> action, const engine::Object* owner) {
  // Tokens start at 1, so 0 tells the caller that nothing was added.
  if (!action) return 0;
  // The owner's anchor is kept rather than its pointer, so Live can see that the owner is gone
  // without touching it. The last flag tells an action added without an owner from one whose owner
  // has no anchor.
  entries_.push_back({++next_, std::move(action), owner ? owner->anchor() : nullptr, owner != nullptr});
  return next_;
}

bool ReloadActionList::Remove(engine::EventToken token) {
  auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.token == token; });
  if (it == entries_.end()) return false;
  entries_.erase(it);
  return true;
}

// Dead entries stay in the list until the next Run, so they are left out of the count here.
std::size_t ReloadActionList::size() const {
  return static_cast<std::size_t>(std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.Live(); }));
}

// The copy lets WaitChange go through the list over several frames while entries come and go. An
// action added after the copy is not run in that pass.
std::vector<engine::EventToken> ReloadActionList::Tokens() const {
  std::vector<engine::EventToken> out;
  for (const auto& e : entries_) {
    if (e.Live()) out.push_back(e.token);
  }
  return out;
}

bool ReloadActionList::Run(engine::EventToken token) {
  // Dead entries go before the search, because erasing afterwards would invalidate the iterator.
  std::erase_if(entries_, [](const Entry& e) { return !e.Live(); });
  auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.token == token; });
  if (it == entries_.end()) return false;
  auto action = it->action;  // the action may remove itself
  action();
  return true;
}

bool FontAssetSlot::Holds(const engine::Font* font) const {
  return std::any_of(fallbackFontTable.begin(), fallbackFontTable.end(),
                     [&](const engine::Handle<engine::Font>& f) { return f.get() == font; });
}

// ---------------------------------------------------------------- manager

namespace {

// The asset key under which FontSettled asks whether a load has ended; the name "A" gives the font
// folder followed by "/A.asset".
std::string FontKey(const std::string& fontName) { return ResFolder::FontPath + "/" + fontName + ".asset"; }

// Re-translates every registered text after a change, a batch at a time so that a long list of
// texts does not stall one frame.
engine::Routine WaitChange(engine::Handle<LanguageManager> self) {
  // A named awaiter: GCC 12 frees a temporary one twice when the routine is stopped mid-wait.
  engine::WaitUntil fontReady{[self] {
    LanguageManager* m = self.get();
    return !m || m->FontSettled();
  }};
  co_await fontReady;
  // The manager may be destroyed during a wait, so self is tested again after each one before it
  // is used.
  if (!self) co_return;
  const std::vector<engine::EventToken> tokens = self->ReloadAction.Tokens();
  int count = 0;
  for (engine::EventToken token : tokens) {
    if (!self) co_return;
    // A token whose action was removed or whose owner died does not count towards the batch.
    if (!self->ReloadAction.Run(token)) continue;
    // With 25 live actions the routine pauses after the 10th and the 20th, and the last 5 run
    // without a further pause.
    if (++count == LanguageManager::kReloadBatch) {
      count = 0;
      co_await engine::WaitForSeconds{LanguageManager::kReloadPause};
    }
  }
  if (!self) co_return;
  co_await engine::WaitForSeconds{1.f};
  if (!self) co_return;
  // From here a new change is accepted, though the cover stays for one more second. ChangeText
  // therefore cancels the pending HideOverlay, which would otherwise uncover the new change
  // halfway.
  self->InChange = false;
  if (self->overlay()) {
    self->Invoke("HideOverlay", 1.f, [self] {
      if (self && self->overlay()) self->overlay()->SetActive(false);
    });
  }
}

}  // namespace

LanguageManager* LanguageManager::Instance() {
  if (LanguageManager* cached = instance_.get()) return cached;
  auto* rt = engine::Runtime::TryCurrent();
  if (!rt) {
    engine::Log::Error("没有运行项目就生成单例");
    return nullptr;
  }
  if (auto* found = rt->FindObjectOfType<LanguageManager>()) {
    instance_ = engine::Handle<LanguageManager>(found);
    return found;
  }
  auto* go = engine::GameObject::Create(std::string("Singleton of") + "LanguageManager");
  // instance_ is not set here; Awake does that for the new manager.
  return go->AddComponent<LanguageManager>();
}

bool LanguageManager::IsInstanceNull() { return !instance_; }

void LanguageManager::Awake() {
  // Cached first: the creation steps below reach the manager through Instance().
  if (!instance_) instance_ = engine::Handle<LanguageManager>(this);
  auto& dm = DataManager::GetInstance();
  allLanguageCorresponding = dm.ReadObject<AllLanguageCorresponding>(AllLanguageCorresponding::kPath);
  allLanguageInformation = dm.ReadObject<AllLanguagInformation>(AllLanguagInformation::kPath);
  allLanguageInformation.FillFonts();

  // Starts from a fresh object, so no key from an earlier manager stays. The tables hold keys, not
  // texts, so a change of language does not reload them.
  G::dc().Ltext = LanguageTextData{};
  G::dc().Ltext.Load();

  LanguageDic.clear();
  for (const auto& entry : allLanguageCorresponding.languageCorrespondings) {
    if (!LanguageDic.emplace(entry.Language, entry.LanguageJson).second) {
      engine::Log::Error("language '" + entry.Language + "' is listed twice in " + AllLanguageCorresponding::kPath +
                         "; the first entry is used");
    }
  }

  ChooseLanguageAndLoad();

  // The rich text renderer's main font is the default language's font; other languages add theirs
  // as a fallback.
  if (mainFont.name.empty()) mainFont.name = allLanguageInformation.GetFontName(allLanguageInformation.languageVersion.versionStr);
  mainFont.fallbackFontTable.clear();
  if (defaultFont) mainFont.fallbackFontTable.push_back(defaultFont);
  // Relies on NowLanguageType, set by ChooseLanguageAndLoad above. If this language uses the main
  // font, no load starts.
  ChangeFont(allLanguageInformation.GetFontName(engine::ToString(NowLanguageType)));

  BuildOverlay();
  engine::DontDestroyOnLoad(gameObject());
}

void LanguageManager::OnDestroy() {
  // Only the cached manager clears the cache; destroying a second one leaves the first reachable.
  if (instance_.get() == this) instance_.reset();
}

// Compares two saved names with the device: the language in use and the device language last seen.
// With "French" and "German" saved, a device still on German gives French, while a device now on
// Spanish gives Spanish and overwrites both.
void LanguageManager::ChooseLanguageAndLoad() {
  using engine::PlayerPrefs;
  const std::string saved = PlayerPrefs::GetString(kLanguageKey, "");
  const std::string device = PlayerPrefs::GetString(kSystemLanguageKey, "");
  const SystemLanguage current = engine::DeviceLanguage::systemLanguage();
  const std::string currentName = engine::ToString(current);

  std::optional<SystemLanguage> chosen;
  if (device.empty() || device != currentName) {
    // A new device language overrides the player's earlier choice.
    chosen = current;
    PlayerPrefs::SetString(kLanguageKey, currentName);
    PlayerPrefs::SetString(kSystemLanguageKey, currentName);
  } else if (saved.empty()) {
    chosen = current;
    PlayerPrefs::SetString(kLanguageKey, currentName);
  } else {
    chosen = engine::ParseSystemLanguage(saved);
    // chosen stays empty, which leads to UseDefaultLanguage below.
    if (!chosen) engine::Log::Error("saved language '" + saved + "' is not a language; the default language is used");
  }

  // A language without a pack ends in the default one. UseDefaultLanguage then overwrites the
  // saved language but not the saved device language, so the next start on the same device setting
  // keeps the default.
  if (chosen && LanguageDic.count(engine::ToString(*chosen))) {
    NowLanguageType = *chosen;
    LoadPack(LanguageDic[engine::ToString(*chosen)], LanguagePackDic);
    const std::string& defaultName = allLanguageInformation.languageVersion.versionStr;
    if (auto it = LanguageDic.find(defaultName); it != LanguageDic.end()) {
      // Despite its name, EnglishDic holds the pack of whichever language the settings name as
      // default.
      LoadPack(it->second, EnglishDic);
    } else {
      engine::Log::Error("the default language '" + defaultName + "' has no pack");
      EnglishDic.clear();
    }
    return;
  }
  UseDefaultLanguage();
}

void LanguageManager::UseDefaultLanguage() {
  const std::string& defaultName = allLanguageInformation.languageVersion.versionStr;
  auto parsed = engine::ParseSystemLanguage(defaultName);
  if (!parsed) engine::Log::Error("the default language '" + defaultName + "' is not a language; English is used");
  NowLanguageType = parsed.value_or(SystemLanguage::English);
  engine::PlayerPrefs::SetString(kLanguageKey, engine::ToString(NowLanguageType));
  if (auto it = LanguageDic.find(engine::ToString(NowLanguageType)); it != LanguageDic.end()) {
    LoadPack(it->second, LanguagePackDic);
  } else {
    engine::Log::Error(std::string("the default language '") + engine::ToString(NowLanguageType) + "' has no pack");
    // With both maps empty, lookups give the not-found text, except for the key "-1".
    LanguagePackDic.clear();
  }
  // The current language is the default here, so copying the map saves a second read of the same
  // file.
  EnglishDic = LanguagePackDic;
}

void LanguageManager::LoadPack(const std::string& path, std::unordered_map<std::string, std::string>& into) {
  into.clear();
  NowLanguageData pack = DataManager::GetInstance().ReadObject<NowLanguageData>(path);
  // If a key appears twice in the pack, its last text stays.
  for (auto& data : pack.datas) into[data.Type] = std::move(data.Language);
}

std::string LanguageManager::GetNewLanguage(std::string_view key) const {
  if (key == "-1") return {};
  const std::string k(key);
  // A key with an empty text counts as found, so the empty text is returned and the fallback is
  // not tried.
  if (auto it = LanguagePackDic.find(k); it != LanguagePackDic.end()) return it->second;
  if (auto it = EnglishDic.find(k); it != EnglishDic.end()) return it->second;
  return kLanguageNotFound;
}

void LanguageManager::ChangeText(SystemLanguage language) {
  if (language == NowLanguageType || InChange) return;
  NowLanguageType = language;
  auto it = LanguageDic.find(engine::ToString(language));
  if (it == LanguageDic.end()) {
    // A language without a pack is replaced by English, not by the default language of the
    // settings. NowLanguageType changes with it, so the font and the saved name below follow the
    // pack in use.
    NowLanguageType = SystemLanguage::English;
    it = LanguageDic.find("English");
  }
  // The map is rebuilt, not written over: a key the new pack lacks falls back to the default
  // language instead of keeping the old language's text.
  if (it != LanguageDic.end()) {
    LoadPack(it->second, LanguagePackDic);
  } else {
    engine::Log::Error(std::string("language '") + engine::ToString(NowLanguageType) + "' has no pack");
    LanguagePackDic.clear();
  }
  // Saved after the fallback above, so the next start finds the language really in use, not the
  // one asked for.
  engine::PlayerPrefs::SetString(kLanguageKey, engine::ToString(NowLanguageType));

  if (engine::GameObject* cover = overlay()) {
    cover->SetActive(true);
    CancelInvoke("HideOverlay");
    // The path has to match the object names given in BuildOverlay; a cover with other names is
    // still shown, but its label is not translated.
    if (engine::Transform* t = cover->transform()->Find("Canvas/LoadingText")) {
      if (auto* text = t->gameObject()->GetComponent<engine::TextGraphic>()) {
        // The new pack is loaded by now, so the label is already in the new language.
        text->text = GetNewLanguage(G::dc().Ltext.TextData.Prepareloading_Loading);
      }
    }
  }

  InChange = true;
  // Asked for before the routine starts; the other way round, WaitChange could find no load
  // running and re-translate the texts before the font is there.
  ChangeFont(allLanguageInformation.GetFontName(engine::ToString(NowLanguageType)));
  // InChange is cleared near the end of this routine, so stopping it early would leave later
  // ChangeText calls ignored.
  StartCoroutine(WaitChange(engine::Handle<LanguageManager>(this)), engine::RoutinePolicy::SurviveDeactivation);
}

void LanguageManager::ChangeFont(const std::string& fontName) {
  engine::Log::Info("ChangeFont " + fontName);
  if (fontName == mainFont.name) {
    isLoadingFont = false;
    // Clearing the name makes a load that is still running fail the name check in its callback, so
    // its late font is dropped.
    pendingFont_.clear();
    return;
  }
  // The flag and the name are set before the load is requested, so they are right even if the
  // callback comes before LoadFont returns.
  isLoadingFont = true;
  pendingFont_ = fontName;
  engine::Handle<LanguageManager> self(this);
  ResourceMgr::LoadFont(fontName, [self, fontName](engine::Font* font) {
    LanguageManager* m = self.get();
    // A later request replaced this one.
    if (!m || m->pendingFont_ != fontName) return;
    // The table is rebuilt, so the previous language's font goes, together with fonts added
    // through SetFontAsset. The new font stands ahead of defaultFont.
    m->mainFont.fallbackFontTable.clear();
    m->globalFallbackFontAssets.clear();
    m->mainFont.fallbackFontTable.push_back(engine::Handle<engine::Font>(font));
    if (m->defaultFont) m->mainFont.fallbackFontTable.push_back(m->defaultFont);
    m->isLoadingFont = false;
    m->pendingFont_.clear();
  });
}

// WaitChange polls this. A load that has ended with isLoadingFont still set is taken as failed,
// and the change goes on with the fonts it has.
bool LanguageManager::FontSettled() {
  if (!isLoadingFont) return true;
  // A failed load never calls back; without this the change would wait for ever.
  // So does a load whose loader went away (it went with its scene).
  const bool ended = ResourceMgr::IsNull() || ResourceMgr::Instance()->IsAssetsAsyncCompled(FontKey(pendingFont_));
  if (pendingFont_.empty() || ended) {
    engine::Log::Error("font '" + pendingFont_ + "' did not load; the current font stays");
    isLoadingFont = false;
    pendingFont_.clear();
  }
  return !isLoadingFont;
}

void LanguageManager::SetFontAsset(engine::Font* font) {
  // An empty main font name means the slot is not set up yet, so there is nothing to add to. The
  // Holds test keeps repeated calls from lengthening the table.
  if (!font || mainFont.name.empty() || mainFont.Holds(font)) return;
  mainFont.fallbackFontTable.push_back(engine::Handle<engine::Font>(font));
}

NameConfig* LanguageManager::GetNameConfig() {
  if (nameConfig_) return &*nameConfig_;
  std::optional<NameConfig> table;
  // The current language comes first, then English. A table that is not listed or gives no value
  // passes the turn on.
  for (const std::string& language : {std::string(engine::ToString(NowLanguageType)), std::string("English")}) {
    auto it = nameDic.find(language);
    if (it == nameDic.end()) continue;
    table = DataManager::GetInstance().TryReadObject<NameConfig>(it->second);
    if (table) break;
  }
  // With no table at all an empty one is stored, and its names come out as "Player" and a number.
  nameConfig_ = table.value_or(NameConfig{});
  nameConfig_->Prepare();
  // Points into the manager's own member, so the pointer must not outlive the manager.
  return &*nameConfig_;
}

engine::GameObject* LanguageManager::overlay() const {
  engine::Transform* t = transform();
  // The cover is found by position, so another child placed ahead of it would be shown and hidden
  // in its stead.
  return t && t->childCount() > 0 ? t->GetChild(0)->gameObject() : nullptr;
}

void LanguageManager::BuildOverlay() {
  if (overlay()) return;  // placed in the scene already
  auto* cover = engine::GameObject::Create("LanguageLoading");
  cover->transform()->SetParent(transform(), false);
  auto* canvasObj = engine::GameObject::Create("Canvas", true);
  canvasObj->transform()->SetParent(cover->transform(), false);
  auto* canvas = canvasObj->AddComponent<engine::Canvas>();
  canvas->sortingOrder = 1000;  // above every panel
  canvasObj->AddComponent<engine::CanvasScaler>();
  canvasObj->AddComponent<engine::GraphicRaycaster>();
  // Full screen and tap-absorbing, so nothing is pressed while texts change.
  auto* shade = canvasObj->AddComponent<engine::Image>();
  shade->color = engine::Color{0, 0, 0, 0.6f};
  auto* label = engine::GameObject::Create("LoadingText", true);
  label->transform()->SetParent(canvasObj->transform(), false);
  auto* text = label->AddComponent<engine::Text>();
  text->alignment = engine::TextAnchor::MiddleCenter;
  text->fontSize = 36;
  if (auto* rect = label->rectTransform()) rect->SetSizeDelta({600, 120});
  // Stays hidden until ChangeText switches it on.
  cover->SetActive(false);
}

}  // namespace driftholm

namespace driftholm {

std::string LanguageManager::ResourcesLanguage(ResourcesType resources) {
  // A member pointer only notes which field is wanted; the key itself is read at the end, once the
  // manager exists. Wood picks Text_Wood, and the key stored there is then looked up in the packs.
  std::string UITextData::*field = nullptr;
  switch (resources) {
    case ResourcesType::Wood: field = &UITextData::Text_Wood; break;
    case ResourcesType::Food: field = &UITextData::Text_Food; break;
    case ResourcesType::Diamond: field = &UITextData::Text_Diamond; break;
    default: return std::string(ToName(resources));
  }
  // The manager fills the key tables when it is made, so reach it before reading them.
  LanguageManager* manager = LanguageManager::Instance();
  // Without a runtime there is no manager, so the value name stands in for the text.
  if (!manager) return std::string(ToName(resources));
  return manager->GetNewLanguage(G::dc().Ltext.TextData.*field);
}

}  // namespace driftholm
