#pragma once
// Hint bubbles over the HUD that point the player to something to collect. Features ask for a
// bubble by kind; at most three are visible at a time and the rest wait in a queue, and a bubble
// only shows while the HUD element named as its kind is unlocked.
#include <functional>
#include <map>
#include <string_view>
#include <vector>

#include "engine/GameObject.h"
#include "engine/ui/Selectable.h"
#include "game/core/SingleInstance.h"

namespace driftholm {

enum class TipsType : int {
  None = 0,
  VaultIncomeTips = 1,
  CollectionTips = 2,
  RefurbishTips = 3,
  UnlockBuildTips = 4,
  RatTips = 5,
  LibraryVaultTips = 6,
  MilestoneTips = 7,
  BreedTips = 8,
};
std::string_view ToName(TipsType type);

class ButtonTips : public engine::Component {
 public:
  using TipsType = ::driftholm::TipsType;

  TipsType tipsType = TipsType::None;
  engine::Handle<engine::Button> btn;
  std::function<void()> OnClickCallback, ShowBtnCallback, HideBtnCallback;
  std::function<void()> delayAction;
  bool isInit = false;
  engine::Handle<engine::GameObject> relateObj;
  float delayShowTime = 0;
  float TimeStamp = 0;
  bool intoTimeCount = false;

  inline static std::map<TipsType, engine::Handle<ButtonTips>> dicBtnTips;
  inline static std::vector<TipsType> lstShowNow;
  inline static std::vector<TipsType> lstShowNext;
  static constexpr int showMax = 3;
  inline static bool isInitByPlayUI = false;

  void Awake() override;
  void OnDestroy() override;

  static void ShowQueue(TipsType tipsType, std::function<void()> onclick = {}, engine::GameObject* relateObj = nullptr);
  static void Hide(TipsType tipsType);
  static void HideQueue(TipsType tipsType);
  static bool HaveQueue(TipsType tipsType);
  static void CheckTheSameObj(TipsType tipsType, const engine::GameObject* obj);
  static ButtonTips* GetButtonTips(TipsType tipsType);
  static void Clear();

  void Show();
  void Hide();
  void SetCallback(std::function<void()> onClick, std::function<void()> show, std::function<void()> hide);
  void BtnOnClick();
  // One frame of the delay clock (the manager's).
  void TickDelay(float dt);

 private:
  static void RegisterAll();
  void Register();
  static bool GateUnlocked(TipsType tipsType);
};

// Drives the bubbles' delayed appearance; it sits on the HUD element holding them.
class ButtonTipsManager : public SingleInstance<ButtonTipsManager> {
 public:
  std::vector<engine::Handle<ButtonTips>> buttonTips;
  void Start() override;
  void Update() override;
};

}  // namespace driftholm
