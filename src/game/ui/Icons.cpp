/*
 * Turns one resource kind or key into a visible child image: children whose key matches are
 * switched on, the rest off, and the caption is refreshed afterwards. The kind overload stores
 * showType before it passes the key on, because the caption step reads both showType and showKey.
 * SetIconSizeInWidth works on curShowIcon, which ShowIcon sets only when a child matches and a
 * sprite name was passed.
 */
#include "game/ui/Icons.h"

#include "engine/Format.h"
#include "engine/Log.h"
#include "engine/StaticState.h"
#include "engine/ui/Text.h"
#include "game/ui/UiText.h"

namespace driftholm {

// Values 109 to 111 share one key and 113 to 115 another, so 110 gives "WoodMachine", while 112
// falls through to its own name.
std::string Icons::GetIconsKey(ResourcesType res) {
  const int v = static_cast<int>(res);
  if (v >= 109 && v <= 111) return "WoodMachine";
  if (v >= 113 && v <= 115) return "FoodMachine";
  return std::string(ToName(res));
}

void Icons::ShowIcon(ResourcesType res) {
  showType = res;
  ShowIcon(GetIconsKey(res));
}

void Icons::ShowIcon(const std::string& iconKey, std::string_view icon) {
  showKey = iconKey;
  bool matched = false;
  for (auto& entry : icons) {
    const bool match = entry.iconKey == iconKey;
    // Counted before the image check, so a matching entry without an image hides the others and
    // logs no error.
    matched = matched || match;
    engine::Image* img = entry.imgIcon.get();
    if (!img) continue;
    img->gameObject()->SetActive(match);
    if (match && !icon.empty()) {
      img->sprite = std::string(icon);
      curShowIcon = img;
    }
  }
  UpdateChildeTextShow();
  if (!matched) engine::Log::Error(gameObject()->name() + " 没有正确显示icon " + iconKey);
}

void Icons::UpdateChildeTextShow() {
  auto* caption = gameObject()->GetComponentInChildren<engine::TextGraphic>();
  if (!caption) return;
  if (showKey == "WoodMachine" || showKey == "FoodMachine") {
    // With no hook set, or no value for this kind, the caption keeps the text it had.
    std::optional<int> value = machineRewardValue ? machineRewardValue(showType) : std::nullopt;
    if (value) caption->text = engine::ToText(*value) + UiText::Get("UITextData", "Text_Minu");
  } else if (showKey == "OfflineTime") {
    caption->text = UiText::Get("UITextData", "Text_OfflineTime");
  }
}

std::string Icons::GetIcons(ResourcesType res) const {
  // The plain name is compared here, not the shared key of GetIconsKey.
  const std::string_view name = ToName(res);
  for (const auto& entry : icons) {
    if (entry.iconKey == name) return entry.imgIcon ? entry.imgIcon->sprite : std::string();
  }
  return {};
}

void Icons::SetIconSizeInWidth(float maxWidth, float minWidth) {
  engine::Image* img = curShowIcon.get();
  if (!img) return;
  img->SetNativeSize();
  engine::RectTransform* rt = img->rectTransform();
  const engine::Vec2 size = rt->sizeDelta();
  // A zero width would divide by zero below.
  if (size.x <= 0) return;
  float scale = 1;
  if (size.x > maxWidth) {
    // A 200 by 100 icon with maxWidth 150 gets scale 0.75 and ends at 150 by 75.
    scale = maxWidth / size.x;
  } else if (size.x < minWidth) {
    // Small icons grow to the minimum width rather than shrinking further.
    scale = minWidth / size.x;
  }
  rt->SetSizeDelta({size.x * scale, size.y * scale});
}

namespace {
[[maybe_unused]] const bool kIconsReset = engine::StaticState::Register("Icons", &Icons::ResetStatics);
}  // namespace

}  // namespace driftholm
