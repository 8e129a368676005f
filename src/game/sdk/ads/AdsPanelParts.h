#pragma once
// What the three boost panels share in their assets: a mask that keeps taps off the world, the
// body (its child 1 the box that grows in), the title and explanation, the reward line, the ad
// button and the two ways out.
#include <string>

#include "engine/GameObject.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace driftholm {

struct AdsPanelParts {
  engine::GameObject* root = nullptr;
  engine::GameObject* ui = nullptr;    // Ads_UI
  engine::GameObject* box = nullptr;   // its child 1
  engine::GameObject* mask = nullptr;  // keepoutMask
  engine::GameObject* icons = nullptr;
  engine::Text* title = nullptr;
  engine::Text* explain = nullptr;
  engine::Text* reward = nullptr;
  engine::Button* start = nullptr;
  engine::Button* close = nullptr;
  engine::Button* x = nullptr;
};

AdsPanelParts BuildAdsPanel(engine::Transform* parent, const std::string& name);
// One icon of the panel's icon row, hidden until the panel shows its boost's.
engine::GameObject* AddAdsIcon(const AdsPanelParts& parts, const std::string& name, const std::string& sprite);
// The text follows the player's language: the key's text now and after every change.
void AdsTranslated(engine::Text* text, const std::string& key);
// Every `from` in `text` replaced by `to`.
std::string AdsReplaceAll(std::string text, const std::string& from, const std::string& to);

}  // namespace driftholm
