#pragma once
// The game's button: the platform's button with a colour style from the world's scene data, the
// marks that say how an ad-paid press is paid (by ad, by a ticket, or free with the no-ads
// product), pointer events and a haptic tick on every accepted click.
#include <optional>
#include <string_view>

#include "engine/Event.h"
#include "engine/Routine.h"
#include "engine/ui/Selectable.h"

namespace driftholm {

enum class ButtonColorType : int {
  None = 0,
  GreenShiny = 1,
  YellowShiny = 2,
  Gray = 3,
  Blue = 4,
  PurpleShiny = 5,
  ShopGreen = 6,
  ShopYellow = 7,
  BlueShiny = 8,
  ShopGray = 9,
  Yellow = 10,
  Green = 11,
  DoubleGreenS = 12,
  DoubleYellowS = 13,
};
std::string_view ToName(ButtonColorType type);
std::optional<ButtonColorType> ParseButtonColorType(std::string_view name);

class NaloButton : public engine::Button {
 public:
  bool isAdButton = false;
  engine::Handle<engine::GameObject> adStatus, ticketStatus, freeStatus;
  ButtonColorType adColor = ButtonColorType::None;
  ButtonColorType ticketColor = ButtonColorType::None;
  ButtonColorType freeColor = ButtonColorType::None;
  bool isCustomizeColor = false;
  ButtonColorType buttonColor = ButtonColorType::None;
  bool isStartReset = true;
  engine::Event<> onPointerEnter, onPointerExit, onPointerDown, onPointerUp;
  bool needToUpdate = true;
  engine::Vec2 cacheShadow{};

  // The project button behind a plain button, or null.
  static NaloButton* T(engine::Button* button) { return dynamic_cast<NaloButton*>(button); }

  void UpdateDifferentColor(ButtonColorType color);
  void UpdateButtonColor();
  void SetColor(ButtonColorType color, bool isInit);
  void ShowBtnFreeStatus();
  void SetBtnUpdateStatus(bool value) { needToUpdate = value; }

  void OnEnable() override;
  void Start() override;
  void OnPointerDown(engine::PointerEventData& e) override;
  void OnPointerUp(engine::PointerEventData& e) override;
  void OnPointerEnter(engine::PointerEventData& e) override;
  void OnPointerExit(engine::PointerEventData& e) override;
  void OnPointerClick(engine::PointerEventData& e) override;
  void OnSubmit() override;
  void OnCloned(const engine::CloneMap& map) override;

  // One pass of the payment-mark watch; false once the free mark is final.
  bool RefreshPayMarks();

 private:
  void Tick();
  engine::Routine Watch();
};

}  // namespace driftholm
