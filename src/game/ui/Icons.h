#pragma once
// One icon slot that switches between named child images, usually by resource kind: the icon of
// reward, toast, task, shop and tips widgets.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/Graphic.h"
#include "game/core/ResourcesType.h"

namespace driftholm {

// One child of the slot: the key it answers to and its image.
struct ShowIcon {
  std::string iconKey;
  engine::Handle<engine::Image> imgIcon;
};

class Icons : public engine::Component {
 public:
  std::vector<::driftholm::ShowIcon> icons;  // qualified: the method of the same name hides the record
  engine::Handle<engine::Image> curShowIcon;
  ResourcesType showType = ResourcesType::None;
  std::string showKey;

  // The reward value of the shop's time or food machine of a kind, or none when the shop has no
  // such product. The shop wires it; unset means no product.
  inline static std::function<std::optional<int>(ResourcesType)> machineRewardValue;

  void ShowIcon(ResourcesType res);
  // Shows the child whose key matches and hides the others; a non-empty `icon` becomes the
  // shown child's sprite.
  void ShowIcon(const std::string& iconKey, std::string_view icon = {});
  static std::string GetIconsKey(ResourcesType res);
  // The sprite of the child keyed by the kind's name; empty when there is none.
  std::string GetIcons(ResourcesType res) const;
  // Native size, then fitted uniformly into [minWidth, maxWidth] wide.
  void SetIconSizeInWidth(float maxWidth, float minWidth);

  static void ResetStatics() { machineRewardValue = nullptr; }
  void OnCloned(const engine::CloneMap& map) override {
    for (auto& entry : icons) entry.imgIcon = map.Remap(entry.imgIcon);
    curShowIcon = map.Remap(curShowIcon);
  }

 private:
  void UpdateChildeTextShow();
};

}  // namespace driftholm
