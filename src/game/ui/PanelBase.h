#pragma once
// The base of every panel. A panel is a UI object made from its asset with one component derived
// from PanelBase; the panel stack runs the show variant it was opened with and the hide.
#include <any>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/ui/Canvas.h"

namespace driftholm {

// The untyped argument list a panel is opened with.
using PanelArgs = std::vector<std::any>;

// Load state of a panel name in the manager's registry.
enum class PlaneState : int { Nothing = 0, Notload = 1, Loading = 2, Using = 3, Unload = 4 };

class PanelBase : public engine::Component {
 public:
  // The panel object's group fader, added on first use and kept.
  engine::CanvasGroup* CanvasGroup() {
    if (engine::CanvasGroup* g = canvasGroup.get()) return g;
    engine::CanvasGroup* g = gameObject()->GetOrAddComponent<engine::CanvasGroup>();
    canvasGroup = engine::Handle<engine::CanvasGroup>(g);
    return g;
  }

  // For the panels' own use; the framework leaves them alone.
  bool isInit = false;
  bool isActive = false;

  // One-time set-up, called by the panel's owner (never by the framework).
  virtual void Init() {}
  // Run by the stack when the panel is opened without, or with, arguments. The variant with
  // arguments does not fall back to the plain one: a panel overrides the one it is opened with.
  virtual void ShowPanel() {}
  virtual void ShowPanel(const PanelArgs& paramArray) { (void)paramArray; }
  virtual void HidePanel() {}
  virtual std::string GetName() { return "Null"; }

  void OnCloned(const engine::CloneMap& map) override { canvasGroup = map.Remap(canvasGroup); }

 private:
  engine::Handle<engine::CanvasGroup> canvasGroup;
};

}  // namespace driftholm
