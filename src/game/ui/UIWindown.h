#pragma once
// The panel stack: what the interface shows and in which order. One current full panel with a
// queue behind it, popups above it, UI objects on a top and a bottom layer, and a full-screen
// mask that keeps gestures and taps off the world while a panel or popup is open. It works on UI
// objects with parameterless show and hide actions, so any UI object can be stacked.
//
// The state is class-wide: one stack for the game, reset by Init whenever a new UI manager comes
// up. Records hold their objects weakly; a record whose object has gone is forgotten on sight.
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "game/core/CallBack.h"

namespace driftholm {

class GameManager;

// The world's game manager if the scene has one; the interface never brings one up by asking.
GameManager* ExistingGameManager();

enum class UIStateTag : int { Nothing = 0, Top = 1, Popup = 2, Panel = 3, Buttom = 4 };

// The record of one stacked UI object.
class PanelHaviour {
 public:
  // Stores the object, its parent and place among its siblings, and the two chains; the hide
  // chain gets the record's own Hide as its next step.
  PanelHaviour(engine::GameObject* object, CallBack<> show, CallBack<> hide, UIStateTag tag);
  PanelHaviour(const PanelHaviour&) = delete;
  PanelHaviour& operator=(const PanelHaviour&) = delete;

  engine::Handle<engine::GameObject> panelTransform;
  engine::Handle<engine::Transform> parentTransform;
  CallBack<> showPanel;
  CallBack<> HidePanel;
  UIStateTag uiStateTag = UIStateTag::Nothing;
  int index = 0;
  std::string name;  // the object's name when it was stacked

  // The last step of every hide chain: a stacked panel or popup stops drawing (a "ResourceUI"
  // sinks under the panels instead); the object stays active.
  void Hide();

  engine::GameObject* object() const { return panelTransform.get(); }
  bool alive() const { return panelTransform.alive(); }
  // Its show chain has run since it was stacked. A queued panel that becomes current waits
  // 0.3 s for its show; hidden before that, its show is cancelled and its own hide is skipped.
  bool shown = false;
  bool cancelled = false;
};

using PanelRecord = std::shared_ptr<PanelHaviour>;

class UIWindown : public engine::Component {
 public:
  // Draw orders of the canvases the stack gives its panels.
  static constexpr int buttomLayaer = -101;
  static constexpr int panelLayaer = -100;
  static constexpr int normalLayaer = 100;
  // Seconds between hiding the current panel and showing the next one of the queue.
  static constexpr float kNextPanelDelay = 0.3f;

  // The live component (the object that holds the layers).
  inline static engine::Handle<UIWindown> uIWindown;
  inline static std::vector<PanelRecord> topList;
  inline static std::vector<PanelRecord> buttomList;
  inline static PanelRecord curPanel;
  inline static std::deque<PanelRecord> showQueue;
  inline static std::deque<PanelRecord> awaitQueue;
  inline static std::vector<PanelRecord> popUpList;  // oldest first

  // The layer children, looked up by name when the component is made.
  engine::Handle<engine::GameObject> panel, popup, top, buttom, mask;
  // The frame in which the scene was last found without a game manager.
  std::int64_t noWorldFrame = -1;

  void Awake() override;

  // Forgets everything it holds: the current panel, the queues, the popups and both layers (the
  // objects belong to the scene that is going).
  static void Init();
  static void ShowPanelQueue(engine::GameObject* object, CallBack<> show, CallBack<> hide);
  static PanelRecord GetPanelHaviour(engine::GameObject* object, CallBack<> show, CallBack<> hide);
  static void InsertPanelQueue(engine::GameObject* object, CallBack<> show, CallBack<> hide);
  static void HysteresisPanels();
  static void RecoverHysteresisPanels();
  static void ShowPopQueue(engine::GameObject* object, CallBack<> show, CallBack<> hide);
  static void SetPopupToTop(engine::GameObject* object);
  static void ShowTop(engine::GameObject* object, CallBack<> show, CallBack<> hide);
  static void ShowButtom(engine::GameObject* object, CallBack<> show, CallBack<> hide);
  static void HidePanelOrPopup(engine::GameObject* object);
  // The back key: the newest popup, else the current panel, else the quit panel.
  static void HideCurUI();
  static void HideAllUI();
  // Raises or drops the input mask; `time` is not used.
  static void UIMask(bool show, float time = 0);
  static bool IsMaskShown();

  static bool IsShowPanel(const engine::GameObject* object);
  static bool IsHasShowUI();
  static bool IsHasShowUI_ExcludePop();
  static bool HaveUI();
  static bool HavePanel();
  static int PopUpCount();
  static int PopUpListCount();
  static int UICount();
  static int popupLayaer();

 private:
  static PanelRecord MakeRecord(engine::GameObject* object, CallBack<> show, CallBack<> hide, UIStateTag tag);
  static PanelRecord FindPopup(const engine::GameObject* object);
  static void RemovePopup(PanelHaviour* record);
  static void Renumber(const std::string* removedName);
  static void Advance(PanelHaviour* record);
  static void MakeCurrentLater(PanelRecord record);
  static void RunShow(const PanelRecord& record);
  static void RunHide(const PanelRecord& record);
  static void DropMaskIfIdle();
  static void ForgetDead();
  static void ShowOnLayer(engine::GameObject* object, CallBack<> show, CallBack<> hide, UIStateTag tag);
};

}  // namespace driftholm
