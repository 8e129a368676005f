/*
 * Maps button ids to language keys and keeps a text component translated. One name table serves
 * conversion in both directions and supplies the id list. When a text starts, it translates itself
 * once and then subscribes to the language manager's reload event, so each reload looks its key up
 * again. The event token it keeps ends that subscription on destruction.
 */
#include "game/ui/LanguageText.h"

#include <array>

#include "engine/Log.h"
#include "game/ui/LanguageManager.h"

namespace driftholm {
namespace {

// Indexed by the numeric enum value, so the order here must match UIButtonLanguage: value 5 yields
// "Button_Claim". The assert below checks the size alone, not the order.
constexpr std::array kButtonNames = {
    "Button_Nothing", "Button_Upgrade", "Button_Max", "Button_Unlock", "Button_Evolve", "Button_Claim",
    "Button_GO", "Button_Double", "Button_Later", "Button_NoADS", "Text_DirectorNeed", "Button_Build",
    "Button_Finish", "Button_Triple", "Button_Free", "Button_Renovate", "Button_ContactUs", "Button_Hire",
    "Button_NoThanks", "Button_Video", "Button_WorldTipsGo", "Button_Reject", "Button_Accept", "Button_SpeedUp",
    "Button_ConFirm", "Button_Replace", "Button_Raise", "Button_Back", "Button_FishingStart", "Button_OK",
    "Button_Skip"};
static_assert(kButtonNames.size() == static_cast<std::size_t>(UIButtonLanguage::Button_Skip) + 1);

}  // namespace

const char* ToString(UIButtonLanguage id) {
  auto i = static_cast<std::size_t>(id);
  return i < kButtonNames.size() ? kButtonNames[i] : "";
}

std::optional<UIButtonLanguage> ParseUIButtonLanguage(std::string_view name) {
  for (std::size_t i = 0; i < kButtonNames.size(); ++i) {
    if (name == kButtonNames[i]) return static_cast<UIButtonLanguage>(i);
  }
  return std::nullopt;
}

const std::vector<UIButtonLanguage>& AllUIButtonLanguages() {
  static const std::vector<UIButtonLanguage> all = [] {
    std::vector<UIButtonLanguage> v;
    for (std::size_t i = 0; i < kButtonNames.size(); ++i) v.push_back(static_cast<UIButtonLanguage>(i));
    return v;
  }();
  return all;
}

// reloadToken_ is left out and stays 0, so destroying the copy cannot remove the source's
// subscription.
LanguageText::LanguageText(const LanguageText& other)
    : engine::Component(other),
      M_Text(other.M_Text),
      txtTmp(other.txtTmp),
      Id(other.Id),
      NowText(other.NowText),
      isUseStringId(other.isUseStringId),
      languageId(other.languageId),
      isInitLoad(other.isInitLoad) {}

void LanguageText::Start() {
  if (isInitLoad) return;
  isInitLoad = true;
  ReloadLanguage();
  if (LanguageManager* manager = LanguageManager::Instance()) {
    reloadToken_ = manager->ReloadAction.Add([this] { ReloadLanguage(); }, this);
  }
}

void LanguageText::OnDestroy() {
  // Token 0 means there is no subscription to end.
  if (reloadToken_ == 0 || LanguageManager::IsInstanceNull()) return;
  LanguageManager::Instance()->ReloadAction.Remove(reloadToken_);
  reloadToken_ = 0;
}

void LanguageText::ReloadLanguage() {
  // The components are looked up while both handles are empty, so a handle assigned beforehand is
  // kept.
  if (!M_Text && !txtTmp) {
    M_Text = engine::Handle<engine::Text>(GetComponent<engine::Text>());
    txtTmp = engine::Handle<engine::RichText>(GetComponent<engine::RichText>());
  }
  if (!isUseStringId) languageId = ToString(Id);
  LanguageManager* manager = LanguageManager::Instance();
  if (!manager) return;
  const std::string text = manager->GetNewLanguage(languageId);
  // A key that was not found is logged for enum ids, but the returned text is still displayed.
  if (!isUseStringId && text == kLanguageNotFound) engine::Log::Error(languageId);
  if (M_Text) M_Text->text = text;
  if (txtTmp) txtTmp->text = text;
}

}  // namespace driftholm
