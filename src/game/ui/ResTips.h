#pragma once
// The shortage tip "ResTips": when an unlock or upgrade lacks Wood or Gear it pops up with ways to
// get more (a time machine from the shop, the floating ad wood, the exploration; the fishing game
// for Gear). Each request key tips at most once per cooldown, and not below a configured star
// level. The same file holds the small resource-loading prompt.
#include <map>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/core/Currency.h"
#include "game/core/ResourcesType.h"
#include "game/ui/PanelBase.h"

namespace driftholm {

class ResTips : public PanelBase {
 public:
  engine::Handle<engine::GameObject> tipsObj, maskObj, furnitureTips, woodTips;
  engine::Handle<engine::Button> closeBtn, goBtn, fishBtn;
  engine::Handle<engine::TextGraphic> title, goShop, explain;
  std::vector<engine::Handle<engine::GameObject>> snow;
  bool isUnlock = false;
  std::map<ResourcesType, float> tipsTime;
  std::map<std::string, float> keyTipsTime;
  std::vector<std::string> lstKeys;
  bool init = false;
  bool show = false;
  int tipsOpenLevel = 0;
  bool isHasAdsWood = false;

  void Awake() override { Setup(); }
  // The one-time set-up: a panel's first showing may come before it is first awake.
  void Setup();
  void Update() override;
  void OnCloned(const engine::CloneMap& map) override;
  // [the lacking type, the cost as a Currency, the request key]
  void ShowPanel(const PanelArgs& paramArray) override;
  void ShowPanel() override;
  void HidePanel() override;
  std::string GetName() override { return "ResTips"; }

  void GotoFishing();
  void SetUnlock(bool enable) { isUnlock = enable; }
  void lingshi() {}
  // Whether the ad wood entry is offered; rebuilds its button.
  bool UpdateAdsWoodStatus();

 private:
  void ReadConfig();
  void CloseSoon();
  void ShowProduct(ResourcesType type, const Currency& cost);
  void SetTitle(ResourcesType type);
  void ReloadLanguage();
  engine::GameObject* WoodChild(const char* name) const;
  bool setUp_ = false;
};

// The small prompt shown while resources load.
class ResourceLoadingUI : public engine::Component {
 public:
  engine::Handle<engine::GameObject> panel;
  engine::Handle<engine::Image> loading;
  engine::Handle<engine::Button> noButton, yesbutton;
  engine::Handle<engine::TextGraphic> topText, briefText;
  bool show = false;

  void OnCloned(const engine::CloneMap& map) override;
  void ReloadLanguage();
  void Show();
  void Hide();
};

// The builder of the asset "ResTips".
engine::GameObject* BuildResTips(engine::Transform* parent);

}  // namespace driftholm
