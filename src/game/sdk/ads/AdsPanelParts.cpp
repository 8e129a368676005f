/*
 * Builds the common body of the boost panels and offers small helpers for their texts and icons.
 * BuildAdsPanel creates the objects in a fixed hierarchy and returns raw pointers to them, leaving
 * the caller to fill in texts and icons and to wire the buttons. It calls AdsTranslated for labels
 * that have a language key.
 */
#include "game/sdk/ads/AdsPanelParts.h"

#include "game/core/CoreLinks.h"
#include "game/panels/PanelWidgets.h"
#include "game/sdk/ads/AdButton.h"
#include "game/ui/LanguageText.h"
#include "game/ui/UiBuild.h"

namespace driftholm {

void AdsTranslated(engine::Text* text, const std::string& key) {
  // Lets callers pass a label lookup straight in, even if it found none.
  if (!text) return;
  auto* language = text->gameObject()->AddComponent<LanguageText>();
  language->isUseStringId = true;
  language->languageId = key;
}

AdsPanelParts BuildAdsPanel(engine::Transform* parent, const std::string& name) {
  AdsPanelParts p;
  p.root = uibuild::PanelRoot(parent, name, false);
  p.mask = uibuild::Backdrop(p.root->transform(), "keepoutMask", 0.55f);
  p.ui = widgets::Rect(p.root->transform(), "Ads_UI", {0, 0}, {750, 1334});
  // An empty object that takes child index 0, so that the box becomes child 1 of the body;
  // removing it or adding another before the box would shift that index.
  widgets::Rect(p.ui->transform(), "Shade", {0, 0}, {0, 0});
  p.box = widgets::Rect(p.ui->transform(), "Box", {0, 40}, {600, 640});
  widgets::AddImage(p.box, widgets::Hex("#1C3A5C"));
  engine::Transform* box = p.box->transform();
  p.title = widgets::AddText(box, "UI_AdsTitle", {0, 270}, {540, 60}, 40);
  p.icons = widgets::Rect(box, "Icons", {0, 130}, {200, 160});
  p.explain = widgets::AddText(box, "UI_AdsExplain", {0, -10}, {520, 110}, 26);
  p.reward = widgets::AddText(box, "UI_AdsReward", {0, -90}, {520, 50}, 36);
  p.start = widgets::AddButton(box, "Btn_StartAds", {0, -220}, {300, 100}, widgets::Hex("#6BD739"), 30);
  // The three looks below bring their own text, which the button's own label would overlap.
  if (engine::Text* label = widgets::LabelOf(p.start)) label->text.clear();
  // How the gate will pay: a video, a ticket or nothing with the no-ads product.
  auto look = [&p](const char* name, const char* sprite, const std::string& key, const std::string& text) {
    engine::GameObject* o = widgets::Rect(p.start->transform(), name, {0, 0}, {300, 100});
    if (sprite) widgets::AddImage(widgets::Rect(o->transform(), "Icon", {-90, 0}, {56, 56}), engine::Color::white(), sprite);
    engine::Text* label = widgets::AddText(o->transform(), "Text", {sprite ? 30.0f : 0.0f, 0}, {200, 80}, 30);
    label->text = text;
    if (!key.empty()) AdsTranslated(label, key);
    o->SetActive(false);
    return o;
  };
  auto* adButton = p.start->gameObject()->AddComponent<AdButton>();
  adButton->adStatus = engine::Handle<engine::GameObject>(look("adStatus", "ad_video", "Text_Video", LinkText("Text_Video")));
  adButton->ticketStatus = engine::Handle<engine::GameObject>(look("ticketStatus", "icon_Ticket", "", "-1"));
  adButton->freeStatus = engine::Handle<engine::GameObject>(look("freeStatus", nullptr, "Text_Free", LinkText("Text_Free")));
  // Runs last, once all three looks exist and are assigned, because each of them was built
  // inactive.
  adButton->UpdateBtnStatus();
  // A child of the root and not of Ads_UI, so whatever is done to the body leaves this button
  // alone.
  p.close = widgets::AddButton(p.root->transform(), "Btn_close", {0, -400}, {240, 70}, widgets::Hex("#5597FF"), 26);
  if (engine::Text* label = widgets::LabelOf(p.close)) {
    label->text = LinkText("Button_NoThanks");
    AdsTranslated(label, "Button_NoThanks");
  }
  p.x = widgets::AddButton(box, "XreturnBtn", {260, 280}, {64, 64}, widgets::Hex("#FDB70D"), 30);
  if (engine::Text* label = widgets::LabelOf(p.x)) label->text = "X";
  return p;
}

engine::GameObject* AddAdsIcon(const AdsPanelParts& parts, const std::string& name, const std::string& sprite) {
  // Icons added to one panel all lie on the same spot, so no more than one should be active.
  engine::GameObject* o = widgets::Rect(parts.icons->transform(), name.c_str(), {0, 0}, {150, 150});
  widgets::AddImage(o, engine::Color::white(), sprite);
  o->SetActive(false);
  return o;
}

std::string AdsReplaceAll(std::string text, const std::string& from, const std::string& to) {
  // An empty search string matches at every position, so the loop would never end.
  if (from.empty()) return text;
  // The search resumes behind the inserted text, so a replacement that contains the search string
  // is not replaced again: "a" to "aa" turns "aba" into "aabaa" and stops.
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

}  // namespace driftholm
