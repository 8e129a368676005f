#pragma once
// The chest-open window "ChestOpenWindow": before a chest is opened it shows the chest's picture,
// its title, what it may hold and the one button the offer calls for (pay diamonds, watch an ad,
// or claim it free). Its opener describes the offer in a ChestOpenView; the window only reads it.
#include <functional>
#include <string>
#include <vector>

#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/core/ResourcesType.h"
#include "game/ui/PanelBase.h"

namespace driftholm {

class Icons;

struct ChestOpenView {
  std::string icon;
  ResourcesType chestType = ResourcesType::None;
  int cost = 0;
  bool isFree = false;
  // Whether the offer is watched for (an ad claim); unset with a cost: paid with diamonds.
  bool isAd = false;
  std::function<bool()> IsHasEnough;
  std::function<bool()> IsNeedUpdateTips;
  std::function<std::string()> GetAdRefreshTips;
  std::function<void()> BuyOnceProduct;
};

// Which of the three buttons an offer shows (none for a look at the contents only).
enum class ChestOpenButton { None, Once, Ads, Free };
ChestOpenButton ChestOpenButtonFor(const ChestOpenView& view);

class ChestOpenWindow : public PanelBase {
 public:
  static constexpr const char* kName = "ChestOpenWindow";

  engine::Handle<engine::Button> btnClose, btnOnce, btnAds, btnFree;
  engine::Handle<engine::GameObject> rewards;
  engine::Handle<engine::Text> txtOnce, txtTitle, txtChestTips;
  engine::Handle<engine::Image> imgChestIcon;

  ChestOpenView openView;
  ResourcesType curChest = ResourcesType::None;
  std::vector<engine::Handle<engine::GameObject>> lstRewardsItems;

  void Init() override;
  void ShowPanel(const PanelArgs& paramArray) override;
  void HidePanel() override;
  std::string GetName() override { return kName; }
  void Update() override;

  void CloseBtnOnClick();
  void OnceBtnOnClick();
  // The content rows shown now.
  int ShownRows() const;

  static void RegisterPrefab();

 private:
  void FillRows();
  bool tips_ = false;
  std::string tipsText_;
};

}  // namespace driftholm
