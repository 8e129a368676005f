#pragma once
// A static text of a panel that shows a key in the current language and re-translates itself
// after every change of language.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Event.h"
#include "engine/GameObject.h"
#include "engine/ui/Text.h"

namespace driftholm {

// The keys a LanguageText can name by value; each value's name is the key.
enum class UIButtonLanguage {
  Button_Nothing = 0, Button_Upgrade = 1, Button_Max = 2, Button_Unlock = 3, Button_Evolve = 4,
  Button_Claim = 5, Button_GO = 6, Button_Double = 7, Button_Later = 8, Button_NoADS = 9,
  Text_DirectorNeed = 10, Button_Build = 11, Button_Finish = 12, Button_Triple = 13, Button_Free = 14,
  Button_Renovate = 15, Button_ContactUs = 16, Button_Hire = 17, Button_NoThanks = 18, Button_Video = 19,
  Button_WorldTipsGo = 20, Button_Reject = 21, Button_Accept = 22, Button_SpeedUp = 23, Button_ConFirm = 24,
  Button_Replace = 25, Button_Raise = 26, Button_Back = 27, Button_FishingStart = 28, Button_OK = 29,
  Button_Skip = 30
};

const char* ToString(UIButtonLanguage id);
std::optional<UIButtonLanguage> ParseUIButtonLanguage(std::string_view name);
// Every value, in value order.
const std::vector<UIButtonLanguage>& AllUIButtonLanguages();

class LanguageText : public engine::Component {
 public:
  LanguageText() = default;
  // A copy subscribes on its own.
  LanguageText(const LanguageText& other);

  engine::Handle<engine::Text> M_Text;
  engine::Handle<engine::RichText> txtTmp;
  UIButtonLanguage Id = UIButtonLanguage::Button_Nothing;
  std::string NowText;
  bool isUseStringId = false;  // the key is languageId, not the name of Id
  std::string languageId;
  bool isInitLoad = false;

  void Start() override;
  void OnDestroy() override;
  void ReloadLanguage();

 private:
  engine::EventToken reloadToken_ = 0;
};

}  // namespace driftholm
