#pragma once
// Thin building popups until the upgrade, unlock and construction panels land. Each is made from
// its asset by name and opened through the panel stack; it keeps what it was shown with and
// shows, in the current language, what it is about: the building's name and level, the unlock's
// introduction, or the construction timer (title, time left, the skip and finish texts). The back
// key or its close button closes it.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/ui/Text.h"
#include "game/ui/UiServices.h"

namespace driftholm {

class BuildingMakeTime;

class BuildPopupStandIn : public PanelBase {
 public:
  void Awake() override;
  void OnDestroy() override;
  void ShowPanel() override { ShowPanel(PanelArgs{}); }
  void ShowPanel(const PanelArgs& paramArray) override;
  void HidePanel() override;

  bool isShow = false;
  int showCount = 0;
  // The int arguments it was last shown with.
  std::vector<int> shownWith;

  // The texts as shown.
  std::string Title() const { return Shown(title_); }
  std::string Body() const { return Shown(body_); }

 protected:
  // The title and body for the arguments shown with.
  virtual std::pair<std::string, std::string> Describe() const { return {}; }
  // Puts the texts of the moment on the panel.
  virtual void Refresh();
  // Lines a popup adds under its title and body, once.
  virtual void AddLines() {}
  engine::Handle<engine::Text> AddLine(const char* name, float y, int size);
  static std::string Shown(const engine::Handle<engine::Text>& text) { return text ? text->text : std::string(); }

 private:
  void Build();
  engine::Handle<engine::GameObject> window_;
  engine::Handle<engine::Text> title_, body_, close_;
  engine::EventToken languageToken_ = 0;
};

class BuildingUnlockPanel : public BuildPopupStandIn {
 protected:
  std::pair<std::string, std::string> Describe() const override;
};

class BuildingMakePanel : public BuildPopupStandIn {
 public:
  void OnDestroy() override;
  void ShowPanel(const PanelArgs& paramArray) override;
  void HidePanel() override;

  std::string Time() const { return Shown(time_); }
  std::string Skip() const { return Shown(skip_); }
  std::string Finish() const { return Shown(finish_); }
  // The timer shown, while it runs.
  std::shared_ptr<BuildingMakeTime> timer() const { return timer_.lock(); }

 protected:
  std::pair<std::string, std::string> Describe() const override;
  void Refresh() override;
  void AddLines() override;

 private:
  void Follow(const std::shared_ptr<BuildingMakeTime>& timer);
  void Unfollow();

  engine::Handle<engine::Text> time_, skip_, finish_;
  std::weak_ptr<BuildingMakeTime> timer_;
  engine::EventToken timeToken_ = 0;
};

// Makes the panels known to the panel manager under their names (once).
void RegisterBuildPanels();

}  // namespace driftholm
