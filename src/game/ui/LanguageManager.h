#pragma once
// Localisation: every text the player reads is looked up by key in the current language's pack,
// falling back to the default language's pack. The manager chooses the language when it is first
// made (from the player's saved choice and the device language), lives for the whole process,
// and on a change of language reloads the pack, swaps the font, covers the screen and lets every
// registered text re-translate itself in paced batches.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/AssetsTypes.h"
#include "engine/Event.h"
#include "engine/GameObject.h"
#include "engine/SystemLanguage.h"
#include "game/core/ResourcesType.h"
#include "game/ui/LanguageData.h"

namespace driftholm {

// The text of a key no pack holds.
inline constexpr const char* kLanguageNotFound = "没有找到相应配置";

// The ordered re-translate actions run after a change of language. Text owners add theirs when
// they start and remove it when they are destroyed; an action bound to an owner never runs once
// the owner is gone.
class ReloadActionList {
 public:
  engine::EventToken Add(std::function<void()> action, const engine::Object* owner = nullptr);
  bool Remove(engine::EventToken token);
  void Clear() { entries_.clear(); }
  // Live actions.
  std::size_t size() const;
  // The live actions' tokens, in list order.
  std::vector<engine::EventToken> Tokens() const;
  // Runs one action if it is still in the list and its owner lives; false otherwise.
  bool Run(engine::EventToken token);

 private:
  struct Entry {
    engine::EventToken token;
    std::function<void()> action;
    std::shared_ptr<engine::detail::Anchor> owner;
    bool owned;
    bool Live() const { return action && (!owned || (owner && owner->alive)); }
  };
  std::vector<Entry> entries_;
  engine::EventToken next_ = 0;
};

// A font asset slot of the rich text renderer: its own name and its fallback fonts.
struct FontAssetSlot {
  std::string name;
  std::vector<engine::Handle<engine::Font>> fallbackFontTable;
  bool Holds(const engine::Font* font) const;
};

class LanguageManager : public engine::Component {
 public:
  static constexpr const char* kLanguageKey = "Language";
  static constexpr const char* kSystemLanguageKey = "SystemLanguage";
  // The texts re-translated per batch, and the pause between batches.
  static constexpr int kReloadBatch = 10;
  static constexpr float kReloadPause = 0.05f;

  // The live manager; else the first in the loaded scenes; else a new object
  // "Singleton ofLanguageManager" with a manager on it. Null with no runtime.
  static LanguageManager* Instance();
  static bool IsInstanceNull();
  // The localised name of Wood, Food and Diamond; any other type gives its value name. It
  // answers G::GetResourcesLanguage.
  static std::string ResourcesLanguage(ResourcesType resources);

  // The key's text in the current language, else in the default language, else
  // "没有找到相应配置". The key "-1" is the empty text.
  std::string GetNewLanguage(std::string_view key) const;
  // Switches the language; ignored for the current language and while a change runs.
  void ChangeText(engine::SystemLanguage language);
  void ChangeFont(const std::string& fontName);
  // Adds a font to the main font's fallbacks (once).
  void SetFontAsset(engine::Font* font);
  NameConfig* GetNameConfig();

  engine::SystemLanguage NowLanguageType = engine::SystemLanguage::English;
  AllLanguageCorresponding allLanguageCorresponding;
  AllLanguagInformation allLanguageInformation;
  std::unordered_map<std::string, std::string> LanguagePackDic;
  std::unordered_map<std::string, std::string> EnglishDic;
  std::map<std::string, std::string> LanguageDic;  // language name -> pack path
  std::map<std::string, std::string> LogoDic;      // nothing fills it
  std::map<std::string, std::string> nameDic;      // language name -> name table path; nothing fills it
  ReloadActionList ReloadAction;
  std::string textDefaultFont;  // font key of plain texts made from rich ones
  FontAssetSlot mainFont;
  // Every rich text renderer's fallbacks; emptied when a language font arrives.
  std::vector<engine::Handle<engine::Font>> globalFallbackFontAssets;
  engine::Handle<engine::Font> defaultFont;
  bool InChange = false;
  bool isLoadingFont = false;

  LanguageManager() = default;
  LanguageManager(const LanguageManager&) = delete;

  void Awake() override;
  void OnDestroy() override;

  // The child shown while a change runs (the first child of the manager's object).
  engine::GameObject* overlay() const;
  // Resolves a font load that ended without its font (logged; the current font stays). True when
  // no font is loading any more.
  bool FontSettled();

 private:
  void ChooseLanguageAndLoad();
  void UseDefaultLanguage();
  // Replaces `into` by the pack at `path`.
  static void LoadPack(const std::string& path, std::unordered_map<std::string, std::string>& into);
  void BuildOverlay();

  std::string pendingFont_;
  std::optional<NameConfig> nameConfig_;
  inline static engine::Handle<LanguageManager> instance_;
};

}  // namespace driftholm
