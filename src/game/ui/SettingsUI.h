#pragma once
// The settings panel "SettingsUI": switches for sound effects, music and vibration (saved as
// "Audio", "Bgm" and "Haptics", 1 on, 0 off), the language list, the version text and link
// buttons. A switch toggles on a tap, or its knob is dragged and let go on either side.
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/core/GameManager.h"
#include "game/ui/PanelBase.h"

namespace driftholm {

class SettingsUI : public PanelBase {
 public:
  // Knob positions on a track.
  static constexpr engine::Vec2 kKnobOn{52, -1};
  static constexpr engine::Vec2 kKnobOff{4, 0};
  static constexpr float kSlideSeconds = 0.2f;

  engine::Handle<engine::GameObject> panel, LanguagePanel;
  engine::Handle<engine::Button> audioSwitch, hapticsSwitch, bgmSwitch;
  engine::Handle<engine::GameObject> AudioSwith, HapticSwitch, BgmSwitch;
  std::string siwtchON = "switch_on", siwtchOFF = "switch_off";
  bool audioOn = true, hapticsOn = true, bgmOn = true;
  bool audioisdrap = false, hapticdrap = false, bgmisdrap = false;
  engine::Vec3 oldpos{};
  engine::Handle<engine::Button> Language;
  engine::Handle<engine::GameObject> Language_content, Lang_Btn;
  std::vector<engine::Handle<engine::Button>> LanguageList;
  std::string languageON = "language_on", LanguageOFF = "language_off";
  engine::Handle<engine::Button> privacyPolicy, userTerms, gdpr, ContactUsBtn, hidebutton;
  std::vector<engine::Handle<engine::Component>> uIAnimation;
  engine::Handle<engine::TextGraphic> Setting_Text, Language_Text, LanguagePanel_Title_Text, PrivacyPolocy_Text,
      UserTerms_Text, GDPR_Text, RESULT_Text, Music_Text, Sound_Text, Haptic_Text, txtVersion;
  std::vector<SceneIcon> sceneIcons;

  void OnCloned(const engine::CloneMap& map) override;
  void Update() override;
  void ShowPanel() override;
  void HidePanel() override;
  std::string GetName() override { return "SettingsUI"; }

  void ShowUI();
  void InitSet();
  void InitSettingUI();
  void ReloadLanguage();
  void SwitchAudio();
  void SwitchHaptics();
  void SwitchBgm();
  void SwitchAudio(bool on);
  void SwitchHaptics(bool on);
  void SwitchBgm(bool on);
  void LanguageClick();
  void LanguageClose();
  void ChangeLanguageTo(const std::string& language);
  void ControlAnimation(bool enable);

  // The knob of a switch and whether its slide runs (tests).
  engine::Vec2 KnobPosition(const std::string& switchName) const;
  bool isSet = false;

 private:
  enum Which { kAudio = 0, kHaptics = 1, kBgm = 2 };
  struct Slide {
    engine::Vec2 from{}, to{};
    float remaining = 0;
    bool running = false;
  };
  void Set(Which which, bool on, bool fromOpposite);
  void Draw(Which which, bool fromOpposite);
  engine::GameObject* Track(Which which) const;
  engine::Button* Knob(Which which) const;
  bool& State(Which which);
  bool& Dragged(Which which);
  void WireTrack(Which which);
  void BtnInit();
  static bool SameLanguage(const std::string& a, const std::string& b);

  Slide slides_[3];
};

engine::GameObject* BuildSettingsUI(engine::Transform* parent);

}  // namespace driftholm
