#pragma once
// Thin building popups until the upgrade, unlock and construction panels land. Each is made from
// its asset by name and opened through the panel stack; it keeps what it was shown with. The
// construction panel already shows its timer: title, time left and the skip and finish texts, in
// the current language.
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/Text.h"
#include "game/ui/UiServices.h"

namespace driftholm {

class BuildingMakeTime;

class BuildPopupStandIn : public PanelBase {
 public:
  void ShowPanel() override { ShowPanel(PanelArgs{}); }
  void ShowPanel(const PanelArgs& paramArray) override;
  void HidePanel() override;
  bool isShow = false;
  int showCount = 0;
  // The int arguments it was last shown with.
  std::vector<int> shownWith;
};

class UpgradePanel : public BuildPopupStandIn {};
class BuildingUnlockPanel : public BuildPopupStandIn {};

class BuildingMakePanel : public BuildPopupStandIn {
 public:
  void Awake() override;
  void OnDestroy() override;
  void ShowPanel(const PanelArgs& paramArray) override;
  void HidePanel() override;

  // The texts as shown.
  std::string Title() const { return Shown(title_); }
  std::string Time() const { return Shown(time_); }
  std::string Skip() const { return Shown(skip_); }
  std::string Finish() const { return Shown(finish_); }
  // The timer shown, while it runs.
  std::shared_ptr<BuildingMakeTime> timer() const { return timer_.lock(); }

 private:
  void Build();
  void Refresh();
  void Follow(const std::shared_ptr<BuildingMakeTime>& timer);
  void Unfollow();
  static std::string Shown(const engine::Handle<engine::Text>& text) { return text ? text->text : std::string(); }

  engine::Handle<engine::Text> title_, time_, skip_, finish_;
  std::weak_ptr<BuildingMakeTime> timer_;
  engine::EventToken timeToken_ = 0;
  engine::EventToken languageToken_ = 0;
};

// Makes the panels known to the panel manager under their names (once).
void RegisterBuildPanels();

}  // namespace driftholm
