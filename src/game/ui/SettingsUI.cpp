/*
 * Runs the settings panel with its three sliding switches and its language list, and builds the
 * object tree they live in. BuildSettingsUI creates the objects and fills the component's handles;
 * the first ShowPanel then connects the events and loads the saved states before anything is
 * drawn. Taps and drags on a switch both end in Set, which saves the state, starts the knob's
 * slide through Draw and reports the change, while Update moves the knob. Choosing a language goes
 * through ChangeLanguageTo, and the language manager's reload event brings the new texts in
 * through ReloadLanguage.
 */
#include "game/ui/SettingsUI.h"

#include <cmath>

#include "engine/PrefStore.h"
#include "engine/Runtime.h"
#include "engine/SystemLanguage.h"
#include "engine/ui/EventTrigger.h"
#include "game/core/CoreLinks.h"
#include "game/core/CoreServices.h"
#include "game/core/G.h"
#include "game/core/PlayerPrefsDictionary.h"
#include "game/ui/HudOutlets.h"
#include "game/ui/LanguageManager.h"
#include "game/ui/Translate.h"
#include "game/ui/UIAnimation.h"
#include "game/ui/UIManager.h"
#include "game/ui/UiBuild.h"

namespace driftholm {

namespace {
// Indexed by Which, so the order must stay the same as in Track, Knob and kSwitchNames.
// ReloadLanguage reads the same three keys as literals; a key changed in one place only would lose
// the saved state.
const char* const kSaveKeys[3] = {"Audio", "Haptics", "Bgm"};
const char* const kSwitchNames[3] = {"SwitchAudio", "SwitchHaptics", "SwitchBgm"};

engine::RectTransform* KnobRect(engine::Button* knob) { return knob ? knob->gameObject()->rectTransform() : nullptr; }
}  // namespace

void SettingsUI::OnCloned(const engine::CloneMap& map) {
  PanelBase::OnCloned(map);
  for (auto* h : {&panel, &LanguagePanel, &AudioSwith, &HapticSwitch, &BgmSwitch, &Language_content, &Lang_Btn}) {
    *h = map.Remap(*h);
  }
  for (auto* h : {&audioSwitch, &hapticsSwitch, &bgmSwitch, &Language, &privacyPolicy, &userTerms, &gdpr, &ContactUsBtn,
                  &hidebutton}) {
    *h = map.Remap(*h);
  }
  for (auto* h : {&Setting_Text, &Language_Text, &LanguagePanel_Title_Text, &PrivacyPolocy_Text, &UserTerms_Text,
                  &GDPR_Text, &RESULT_Text, &Music_Text, &Sound_Text, &Haptic_Text, &txtVersion}) {
    *h = map.Remap(*h);
  }
  // The listed buttons and animations belong to the source. With isSet cleared, the clone's first
  // ShowPanel runs InitSet and fills both lists with its own.
  LanguageList.clear();
  uIAnimation.clear();
  isSet = false;
}

engine::GameObject* SettingsUI::Track(Which which) const {
  const engine::Handle<engine::GameObject>* tracks[3] = {&AudioSwith, &HapticSwitch, &BgmSwitch};
  return tracks[which]->get();
}

engine::Button* SettingsUI::Knob(Which which) const {
  const engine::Handle<engine::Button>* knobs[3] = {&audioSwitch, &hapticsSwitch, &bgmSwitch};
  return knobs[which]->get();
}

// State and Dragged return references, so Set and the pointer handlers write the fields through
// them.
bool& SettingsUI::State(Which which) { return which == kAudio ? audioOn : which == kHaptics ? hapticsOn : bgmOn; }
bool& SettingsUI::Dragged(Which which) { return which == kAudio ? audioisdrap : which == kHaptics ? hapticdrap : bgmisdrap; }

// Despite the parameter's name it expects a save key such as "Audio", not "SwitchAudio". An
// unknown key or a missing knob gives the zero position.
engine::Vec2 SettingsUI::KnobPosition(const std::string& switchName) const {
  for (int i = 0; i < 3; ++i) {
    if (switchName == kSaveKeys[i]) {
      engine::RectTransform* r = KnobRect(Knob(static_cast<Which>(i)));
      return r ? r->anchoredPosition() : engine::Vec2{};
    }
  }
  return {};
}

// ---------------------------------------------------------------- showing

void SettingsUI::ShowPanel() {
  // InitSet must run just once, as a second run would add the listeners again and one tap would
  // toggle a switch twice. It also has to come before ShowUI, which draws the states it loads.
  if (!isSet) InitSet();
  ShowUI();
  if (GameManager* gm = ExistingGameManager()) gm->BaseSceneReplaceSprite(sceneIcons);
}

void SettingsUI::HidePanel() {
  if (engine::GameObject* p = panel.get()) p->SetActive(false);
}

void SettingsUI::ShowUI() {
  if (engine::GameObject* p = panel.get()) p->SetActive(true);
  InitSettingUI();
}

void SettingsUI::ControlAnimation(bool enable) {
  for (const auto& h : uIAnimation) {
    if (engine::Component* c = h.get()) c->SetEnabled(enable);
  }
}

void SettingsUI::InitSet() {
  isSet = true;
  if (engine::Button* close = hidebutton.get()) {
    uIAnimation.clear();
    for (UIAnimation* a : close->gameObject()->GetComponents<UIAnimation>()) uIAnimation.emplace_back(a);
    // The hide runs a quarter of a second after the tap, so it goes through a handle, which tells
    // whether the panel still exists by then.
    engine::Handle<SettingsUI> self(this);
    close->onClick.Add(
        [self] {
          SettingsUI* s = self.get();
          if (!s) return;
          // The close button's animations play during the delay and are switched off again just
          // before the panel is hidden, ready for the next tap.
          s->ControlAnimation(true);
          const auto hide = [self] {
            if (SettingsUI* x = self.get()) x->ControlAnimation(false);
            UIManager::Instance()->HideUI("SettingsUI");
          };
          if (GameManager* gm = ExistingGameManager()) {
            gm->DelayAction(0.25f, hide);
          } else {
            // Without a game manager to keep the time, the panel delays the call itself.
            s->Invoke("close", 0.25f, hide);
          }
        },
        this);
  }
  if (engine::Button* b = audioSwitch.get()) b->onClick.Add([this] { SwitchAudio(); }, this);
  if (engine::Button* b = hapticsSwitch.get()) b->onClick.Add([this] { SwitchHaptics(); }, this);
  // The music knob toggles like the other two, so every part of the switch answers a tap.
  if (engine::Button* b = bgmSwitch.get()) b->onClick.Add([this] { SwitchBgm(); }, this);
  if (engine::Button* b = Language.get()) b->onClick.Add([this] { LanguageClick(); }, this);
  for (engine::Button* b : {privacyPolicy.get(), userTerms.get(), gdpr.get(), ContactUsBtn.get()}) {
    if (b) b->onClick.Add([] {}, this);
  }
  for (Which w : {kAudio, kHaptics, kBgm}) WireTrack(w);
  BtnInit();
  // Besides the texts this loads the saved switch states, which the first drawing depends on.
  ReloadLanguage();
  if (auto* language = LanguageManager::Instance()) language->ReloadAction.Add([this] { ReloadLanguage(); }, this);
  if (engine::TextGraphic* t = txtVersion.get()) {
    // Without a version code source the number is 1, which gives "V0.1.0(1)".
    t->text = "V" + std::string("0.1.0") + "(" + std::to_string(Links().appVersionCode ? Links().appVersionCode() : 1) + ")";
  }
  if (engine::Button* b = gdpr.get()) b->gameObject()->SetActive(false);
}

// Connects one switch's track. A press clears the drag mark and a move sets it. Releasing after a
// drag settles the switch by the knob's position, while a plain tap is left to the click handler.
void SettingsUI::WireTrack(Which which) {
  engine::GameObject* track = Track(which);
  if (!track) return;
  auto* events = track->GetOrAddComponent<engine::EventTrigger>();
  events->onPointerClick.Add(
      [this, which](const engine::PointerEventData&) {
        // A click can follow the release that ends a drag, and by then the release has set the
        // switch. The mark stays set until the next press so that this click does not toggle it
        // back.
        if (Dragged(which)) return;
        Set(which, !State(which), true);
      },
      this);
  events->onPointerDown.Add(
      [this, which](const engine::PointerEventData& e) {
        Dragged(which) = false;
        // oldpos is shared by the three switches and holds the last pointer position, from which
        // the next drag event measures.
        oldpos = {e.position.x, e.position.y, 0};
      },
      this);
  // A drag that starts on the knob begins where the press did.
  events->onBeginDrag.Add(
      [this, which](const engine::PointerEventData& e) {
        if (!Dragged(which)) oldpos = {e.pressPosition.x, e.pressPosition.y, 0};
      },
      this);
  events->onDrag.Add(
      [this, which](const engine::PointerEventData& e) {
        Dragged(which) = true;
        if (engine::RectTransform* knob = KnobRect(Knob(which))) {
          engine::Vec2 p = knob->anchoredPosition();
          // The knob moves by the pointer's step and stops at the track's ends. The clamp needs
          // kKnobOff.x to be no greater than kKnobOn.x.
          p.x = std::clamp(p.x + (e.position.x - oldpos.x), kKnobOff.x, kKnobOn.x);
          knob->SetAnchoredPosition(p);
        }
        // Moved along after each event, or the distance already covered would be added again at
        // the next one.
        oldpos = {e.position.x, e.position.y, 0};
      },
      this);
  events->onPointerUp.Add(
      [this, which](const engine::PointerEventData&) {
        if (!Dragged(which)) return;
        engine::RectTransform* knob = KnobRect(Knob(which));
        const float x = knob ? knob->anchoredPosition().x : kKnobOn.x;
        // The nearer end wins and a tie counts as on: if the ends were 0 and 60, 30 would turn the
        // switch on and 29 off. Passing false lets the knob slide on from where it was released.
        Set(which, std::fabs(x - kKnobOff.x) >= std::fabs(x - kKnobOn.x), false);
      },
      this);
}

void SettingsUI::InitSettingUI() {
  // On showing, each knob starts at the opposite end and slides to its state.
  for (Which w : {kBgm, kAudio, kHaptics}) Draw(w, true);
}

void SettingsUI::Draw(Which which, bool fromOpposite) {
  const bool on = State(which);
  engine::GameObject* track = Track(which);
  if (track) {
    if (auto* image = track->GetComponent<engine::Image>()) image->sprite = on ? siwtchON : siwtchOFF;
    // The first child is the off label and the second the on label, in the order BuildSettingsUI
    // makes them.
    if (track->transform()->childCount() > 1) {
      track->transform()->GetChild(0)->gameObject()->SetActive(!on);
      track->transform()->GetChild(1)->gameObject()->SetActive(on);
    }
  }
  engine::Button* knob = Knob(which);
  engine::RectTransform* rect = KnobRect(knob);
  if (!rect) return;
  Slide& s = slides_[which];
  s.to = on ? kKnobOn : kKnobOff;
  // A tap starts the slide at the other end, while a finished drag starts it where the knob is
  // now.
  s.from = fromOpposite ? (on ? kKnobOff : kKnobOn) : rect->anchoredPosition();
  s.remaining = kSlideSeconds;
  s.running = true;
  rect->SetAnchoredPosition(s.from);
  // The knob takes no taps while it slides; Update gives it back at the end. The track's own
  // events are not held off by this.
  knob->SetInteractable(false);
}

void SettingsUI::Update() {
  const float dt = static_cast<float>(engine::Runtime::Current().deltaTime());
  for (Which w : {kAudio, kHaptics, kBgm}) {
    Slide& s = slides_[w];
    if (!s.running) continue;
    s.remaining -= dt;
    // The way is covered in the last 0.2 seconds: with 0.2 remaining t is 0, with 0.1 it is 0.5
    // and at 0 it is 1. A longer slide would first stand still at its start.
    const float t = std::clamp(1 - 5 * s.remaining, 0.0f, 1.0f);
    if (engine::RectTransform* rect = KnobRect(Knob(w))) {
      rect->SetAnchoredPosition({engine::Lerp(s.from.x, s.to.x, t), engine::Lerp(s.from.y, s.to.y, t)});
    }
    // By now t has reached 1, so the knob rests exactly on its target before it becomes usable
    // again.
    if (s.remaining <= 0) {
      s.running = false;
      if (engine::Button* knob = Knob(w)) knob->SetInteractable(true);
    }
  }
}

// The one way a switch changes by hand or by call. The state is written first because Draw reads
// it, and it is saved before the report goes out.
void SettingsUI::Set(Which which, bool on, bool fromOpposite) {
  State(which) = on;
  PlayerPrefsDictionary::SetInt(kSaveKeys[which], on ? 1 : 0);
  Draw(which, fromOpposite);
  if (which == kBgm && AudioManager::instance) AudioManager::instance->BothBgm();
  // Turning the music off reports "Setting:SwitchBgm:off".
  const std::string id = std::string("Setting:") + kSwitchNames[which] + ":" + (on ? "on" : "off");
  if (Links().designEvent) Links().designEvent(id);
}

// The versions without an argument toggle and slide from the far end; those with one set a given
// state and slide from the knob's present place.
void SettingsUI::SwitchAudio() { Set(kAudio, !audioOn, true); }
void SettingsUI::SwitchHaptics() { Set(kHaptics, !hapticsOn, true); }
void SettingsUI::SwitchBgm() { Set(kBgm, !bgmOn, true); }
void SettingsUI::SwitchAudio(bool on) { Set(kAudio, on, false); }
void SettingsUI::SwitchHaptics(bool on) { Set(kHaptics, on, false); }
void SettingsUI::SwitchBgm(bool on) { Set(kBgm, on, false); }

void SettingsUI::ReloadLanguage() {
  const auto& k = G::dc().Ltext.TextData;
  // A text that was not connected is skipped, so a panel with fewer labels still works.
  const auto set = [](const engine::Handle<engine::TextGraphic>& t, const std::string& key) {
    if (engine::TextGraphic* text = t.get()) text->text = Translate(key);
  };
  set(Setting_Text, k.SettingsUI_Setting_Text);
  set(Language_Text, k.SettingsUI_Language_Text);
  set(LanguagePanel_Title_Text, k.SettingsUI_Language_Text);
  set(PrivacyPolocy_Text, k.SettingsUI_PrivacyPolocy_Text);
  set(UserTerms_Text, k.SettingsUI_UserTerms_Text);
  set(GDPR_Text, k.SettingsUI_GDPR_Text);
  set(RESULT_Text, k.SettingsUI_RESULT);
  set(Music_Text, k.SettingsUI_Music);
  set(Sound_Text, k.SettingsUI_Sound);
  set(Haptic_Text, k.SettingsUI_Haptics);
  for (Which w : {kAudio, kHaptics, kBgm}) {
    engine::GameObject* track = Track(w);
    if (!track || track->transform()->childCount() < 2) continue;
    for (int i = 0; i < 2; ++i) {
      // The child's index picks the word, so the off label must stay in front of the on label.
      // Inside the track the knob comes after both.
      if (auto* t = track->transform()->GetChild(i)->gameObject()->GetComponentInChildren<engine::TextGraphic>(true)) {
        t->text = Translate(i == 0 ? k.SettingsUI_OFF : k.SettingsUI_ON);
      }
    }
  }
  // A switch that was never saved counts as on. Only a stored 1 means on, so another number reads
  // as off. This also runs on a language change, where it gives back the same states because Set
  // saves them at once.
  audioOn = PlayerPrefsDictionary::GetInt("Audio", 1) == 1;
  hapticsOn = PlayerPrefsDictionary::GetInt("Haptics", 1) == 1;
  bgmOn = PlayerPrefsDictionary::GetInt("Bgm", 1) == 1;
}

// ---------------------------------------------------------------- languages

bool SettingsUI::SameLanguage(const std::string& a, const std::string& b) {
  // "Chinese" and "ChineseSimplified" count as the same language, so a choice stored under either
  // name marks the same button.
  const auto norm = [](const std::string& n) { return n == "Chinese" ? std::string("ChineseSimplified") : n; };
  return norm(a) == norm(b);
}

namespace {
// A language's button as chosen or not: its picture, and its label white on the chosen blue,
// dark on the others' white.
void ShowChosen(engine::GameObject* button, bool selected, const std::string& on, const std::string& off) {
  if (auto* image = button->GetComponent<engine::Image>()) image->sprite = selected ? on : off;
  if (button->transform()->childCount() == 0) return;
  if (auto* t = button->transform()->GetChild(0)->gameObject()->GetComponentInChildren<engine::TextGraphic>(true)) {
    t->color = selected ? engine::Color::white() : engine::Color(0.2f, 0.15f, 0.1f, 1);
  }
}
}  // namespace

// Fills the list with one copy of the template per language. It adds to LanguageList without
// clearing it, so it relies on InitSet calling it once.
void SettingsUI::BtnInit() {
  LanguageManager* manager = LanguageManager::Instance();
  engine::GameObject* templ = Lang_Btn.get();
  engine::GameObject* content = Language_content.get();
  if (!manager || !templ || !content) return;
  // When no choice is stored, the version string from the language data decides which button is
  // marked.
  const std::string current = engine::PlayerPrefs::GetString(LanguageManager::kLanguageKey,
                                                             manager->allLanguageInformation.languageVersion.versionStr);
  int index = 0;
  for (const auto& entry : manager->allLanguageInformation.languageInformation) {
    engine::GameObject* copy = engine::Instantiate(templ, content->transform());
    // ChangeLanguageTo compares this name with the chosen language to find the button to mark.
    copy->SetName(entry.LanguageName);
    // The entries stand 100 units apart: -50, -150, -250 and so on down from the top of the
    // content.
    if (engine::RectTransform* r = copy->rectTransform()) r->SetAnchoredPosition({0, -50 - 100.0f * static_cast<float>(index++)});
    copy->SetActive(true);
    auto* button = copy->GetComponent<engine::Button>();
    if (!button) continue;
    LanguageList.emplace_back(button);
    const bool selected = SameLanguage(entry.LanguageName, current);
    ShowChosen(copy, selected, languageON, LanguageOFF);
    if (selected) {
      if (engine::Button* lang = Language.get()) {
        if (auto* t = lang->gameObject()->GetComponentInChildren<engine::TextGraphic>(true)) t->text = entry.des;
      }
    }
    // The click handler outlives the loop, so it captures a copy of the name.
    const std::string name = entry.LanguageName;
    button->onClick.Add([this, name] { ChangeLanguageTo(name); }, this);
    if (copy->transform()->childCount() > 0) {
      if (auto* t = copy->transform()->GetChild(0)->gameObject()->GetComponentInChildren<engine::TextGraphic>(true)) {
        t->text = entry.des;
      }
    }
  }
}

void SettingsUI::LanguageClick() {
  // The two panels take turns: this shows the list in place of the settings, and LanguageClose
  // swaps them back.
  if (engine::GameObject* p = LanguagePanel.get()) p->SetActive(true);
  if (engine::GameObject* p = panel.get()) p->SetActive(false);
}

void SettingsUI::LanguageClose() {
  if (engine::GameObject* p = panel.get()) p->SetActive(true);
  if (engine::GameObject* p = LanguagePanel.get()) p->SetActive(false);
}

void SettingsUI::ChangeLanguageTo(const std::string& language) {
  // A name that does not parse leaves the texts as they are, but the list still closes and the
  // button is still marked.
  if (auto parsed = engine::ParseSystemLanguage(language)) {
    if (LanguageManager* manager = LanguageManager::Instance()) manager->ChangeText(*parsed);
  }
  LanguageClose();
  for (const auto& h : LanguageList) {
    engine::Button* b = h.get();
    if (!b) continue;
    // The plain comparison is enough here, since the click passes the very name its button was
    // given.
    const bool selected = b->gameObject()->name() == language;
    ShowChosen(b->gameObject(), selected, languageON, LanguageOFF);
    if (!selected || b->transform()->childCount() == 0) continue;
    auto* label = b->transform()->GetChild(0)->gameObject()->GetComponentInChildren<engine::TextGraphic>(true);
    engine::Button* lang = Language.get();
    auto* target = lang ? lang->gameObject()->GetComponentInChildren<engine::TextGraphic>(true) : nullptr;
    // The settings panel's language button takes over the chosen entry's own label, the same text
    // BtnInit writes there at the start.
    if (label && target) target->text = label->text;
  }
}

// ---------------------------------------------------------------- the asset

engine::GameObject* BuildSettingsUI(engine::Transform* parent) {
  using namespace uibuild;
  using engine::Color;
  const Color ink(0.2f, 0.15f, 0.1f, 1);
  const Color frame(0.95f, 0.92f, 0.84f, 1);
  auto* root = PanelRoot(parent, "SettingsUI", false);
  auto* settings = At(root->transform(), "Panel", {0.5f, 0.5f}, {0, 0}, {620, 820});
  AddImage(settings, "panel_frame", frame, true);
  // The component sits on the root, above both panels, so hiding either of them does not switch
  // off the component itself.
  auto* ui = root->AddComponent<SettingsUI>();
  const auto text = [&](engine::GameObject* parentObj, const char* name, engine::Vec2 anchor, engine::Vec2 pos,
                        engine::Vec2 size, int fontSize) {
    return engine::Handle<engine::TextGraphic>(
        AddText(At(parentObj->transform(), name, anchor, pos, size), "", fontSize, engine::TextAnchor::MiddleCenter, ink));
  };
  // The title and the version stand on the frame's dark rim: light ink there.
  const Color rimInk(1, 0.96f, 0.86f, 1);
  ui->Setting_Text = text(settings, "Title", {0.5f, 1}, {0, -50}, {500, 70}, 42);
  ui->Setting_Text->color = rimInk;
  // The three switches: a track with its off and on labels, and the knob riding on it.
  struct Row {
    // Each row points at the component's handles, so the loop below can build a switch and fill in
    // the matching fields in one go.
    const char* name;
    engine::Handle<engine::TextGraphic>* label;
    engine::Handle<engine::GameObject>* track;
    engine::Handle<engine::Button>* knob;
  } rows[] = {{"Music", &ui->Music_Text, &ui->BgmSwitch, &ui->bgmSwitch},
              {"Sound", &ui->Sound_Text, &ui->AudioSwith, &ui->audioSwitch},
              {"Haptic", &ui->Haptic_Text, &ui->HapticSwitch, &ui->hapticsSwitch}};
  for (int i = 0; i < 3; ++i) {
    // The rows lie at -150, -250 and -350 from the panel's top.
    const float y = -150 - 100.0f * static_cast<float>(i);
    *rows[i].label = text(settings, (std::string(rows[i].name) + "Text").c_str(), {0.5f, 1}, {-120, y}, {300, 60}, 32);
    auto* track = At(settings->transform(), std::string(rows[i].name) + "Switch", {0.5f, 1}, {170, y}, {110, 56});
    AddImage(track, "switch_on", Color::white(), true);
    // The labels must be made in this order and before the knob, because Draw and ReloadLanguage
    // take them by index. Each sits on the half its knob leaves free: off to the right, on to the
    // left.
    AddText(At(track->transform(), "Off", {0.5f, 0.5f}, {18, 0}, {50, 40}), "", 20, engine::TextAnchor::MiddleCenter, ink);
    AddText(At(track->transform(), "On", {0.5f, 0.5f}, {-18, 0}, {50, 40}), "", 20);
    auto* knobObj = Rect(track->transform(), "Knob", {0, 0.5f}, {0, 0.5f}, SettingsUI::kKnobOn, {52, 52});
    // With anchor and pivot both at the left, the knob's x is the distance from the track's left
    // edge to its own. The position is set again because the pivot has changed.
    knobObj->rectTransform()->SetPivot({0, 0.5f});
    knobObj->rectTransform()->SetAnchoredPosition(SettingsUI::kKnobOn);
    *rows[i].knob = engine::Handle<engine::Button>(AddButton(knobObj, "switch_knob", Color::white()));
    *rows[i].track = engine::Handle<engine::GameObject>(track);
  }
  auto* langObj = At(settings->transform(), "Language", {0.5f, 1}, {0, -470}, {420, 80});
  ui->Language = engine::Handle<engine::Button>(AddButton(langObj, "button_blue", Color::white()));
  Label(langObj, "Text", "", 30);
  ui->Language_Text = text(settings, "LanguageText", {0.5f, 1}, {0, -410}, {420, 40}, 26);
  const struct {
    const char* name;
    engine::Handle<engine::Button>* button;
    engine::Handle<engine::TextGraphic>* label;
  } links[] = {{"PrivacyPolicy", &ui->privacyPolicy, &ui->PrivacyPolocy_Text},
               {"UserTerms", &ui->userTerms, &ui->UserTerms_Text},
               {"GDPR", &ui->gdpr, &ui->GDPR_Text},
               {"ContactUs", &ui->ContactUsBtn, &ui->RESULT_Text}};
  for (int i = 0; i < 4; ++i) {
    // Two columns and two rows: i = 0 to 3 gives (-150, 200), (150, 200), (-150, 120) and (150,
    // 120).
    auto* o = At(settings->transform(), links[i].name, {0.5f, 0}, {-150 + 300.0f * static_cast<float>(i % 2), 200 - 80.0f * static_cast<float>(i / 2)}, {270, 64});
    // White on the plain grey button, as on the other buttons.
    *links[i].button = engine::Handle<engine::Button>(AddButton(o, "button_plain", Color::white()));
    *links[i].label = engine::Handle<engine::TextGraphic>(Label(o, "Text", "", 22, Color::white()));
  }
  ui->txtVersion = text(settings, "Version", {0.5f, 0}, {0, 40}, {400, 36}, 22);
  ui->txtVersion->color = rimInk;
  auto* closeObj = At(settings->transform(), "Close", {1, 1}, {-36, -36}, {64, 64});
  ui->hidebutton = engine::Handle<engine::Button>(AddButton(closeObj, "button_close", Color(0.85f, 0.3f, 0.3f, 1)));
  AddPressPulse(closeObj);

  auto* languages = At(root->transform(), "LanguagePanel", {0.5f, 0.5f}, {0, 0}, {620, 820});
  AddImage(languages, "panel_frame", frame, true);
  ui->LanguagePanel_Title_Text = text(languages, "Title", {0.5f, 1}, {0, -50}, {500, 70}, 42);
  ui->LanguagePanel_Title_Text->color = rimInk;
  auto* content = Rect(languages->transform(), "Content", {0.5f, 1}, {0.5f, 1}, {0, -140}, {500, 600});
  // With the pivot on its top edge the content hangs down from 140 below the panel's top, and
  // BtnInit can count its entries downward from there.
  content->rectTransform()->SetPivot({0.5f, 1});
  content->rectTransform()->SetAnchoredPosition({0, -140});
  ui->Language_content = engine::Handle<engine::GameObject>(content);
  // The template for the language entries. It stays inactive and outside the content, so it is not
  // counted among the copies BtnInit puts there. Its label has to be the first child, where
  // BtnInit and ShowChosen look for it.
  auto* entry = At(languages->transform(), "LangBtn", {0.5f, 1}, {0, -200}, {420, 80});
  AddButton(entry, "language_off", Color::white());
  Label(entry, "Label", "", 30, ink);
  entry->SetActive(false);
  ui->Lang_Btn = engine::Handle<engine::GameObject>(entry);
  // The list starts hidden until LanguageClick opens it.
  languages->SetActive(false);
  ui->LanguagePanel = engine::Handle<engine::GameObject>(languages);
  ui->panel = engine::Handle<engine::GameObject>(settings);
  return root;
}

}  // namespace driftholm
