/*
 * Dresses a button from the scene's style table and keeps its payment marks current. SetColor
 * writes a style onto the image, gradient, shadow and shine components, and UpdateDifferentColor
 * swaps styles at run time, remembering the choice in buttonColor. On an ad button a coroutine
 * repeats RefreshPayMarks, which picks mark and colour from the no-ads state and the ticket count.
 * Pointer overrides run the base handler first, then raise the event or the haptic tick.
 */
#include "game/ui/NaloButton.h"

#include <array>

#include "engine/Log.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Shadow.h"
#include "game/core/CoreLinks.h"
#include "game/core/G.h"
#include "game/core/PlayerPrefsDictionary.h"
#include "game/core/SceneData.h"
#include "game/ui/HudOutlets.h"
#include "game/ui/UIImageGradient.h"
#include "game/ui/UIShiny.h"
#include "platform/Haptics.h"

namespace driftholm {

namespace {
// Indexed by the enum's value, so the order must match ButtonColorType: 6 gives "ShopGreen".
// SetColor looks styles up by this same text.
constexpr std::array<std::string_view, 14> kNames = {"None",       "GreenShiny",  "YellowShiny",  "Gray",         "Blue",
                                                     "PurpleShiny", "ShopGreen",  "ShopYellow",   "BlueShiny",    "ShopGray",
                                                     "Yellow",      "Green",      "DoubleGreenS", "DoubleYellowS"};

void Show(const engine::Handle<engine::GameObject>& o, bool shown) {
  if (engine::GameObject* g = o.get()) g->SetActive(shown);
}
}  // namespace

std::string_view ToName(ButtonColorType type) {
  const auto i = static_cast<std::size_t>(type);
  return i < kNames.size() ? kNames[i] : std::string_view{};
}

std::optional<ButtonColorType> ParseButtonColorType(std::string_view name) {
  for (std::size_t i = 0; i < kNames.size(); ++i) {
    if (kNames[i] == name) return static_cast<ButtonColorType>(i);
  }
  return std::nullopt;
}

void NaloButton::OnCloned(const engine::CloneMap& map) {
  Button::OnCloned(map);
  adStatus = map.Remap(adStatus);
  ticketStatus = map.Remap(ticketStatus);
  freeStatus = map.Remap(freeStatus);
}

// None, or a name the style table lacks, leaves the button as it was. With isInit the image's
// sprite, tint and slicing are set too; a run-time colour change passes false and keeps them.
void NaloButton::SetColor(ButtonColorType color, bool isInit) {
  if (color == ButtonColorType::None) return;
  const ButtonColor* style = SceneData::Instance().buttonStyleColor.GetButtonColor(ToName(color));
  if (!style) return;
  engine::GameObject* o = gameObject();
  auto* image = o->GetOrAddComponent<engine::Image>();
  if (isInit) {
    image->sprite = SceneData::Instance().buttonStyleColor.buttonSprite;
    image->color = engine::Color::white();
    image->type = engine::Image::Type::Sliced;
    image->pixelsPerUnitMultiplier = style->pixelsPerUnitMultiplier;
  }
  auto* gradient = o->GetOrAddComponent<UIImageGradient>();
  gradient->gradient = style->gradientColor;
  gradient->IsSliced = true;
  gradient->isVertical = false;
  gradient->isMultiplyTextColor = false;
  auto* shadow = o->GetOrAddComponent<engine::Shadow>();
  shadow->effectColor = style->shadow;
  shadow->effectDistance = style->shadowSize;
  // Kept for OnEnable, which writes this distance back to the shadow.
  cacheShadow = style->shadowSize;
  // The shadow under the button is not part of what it takes taps on.
  image->raycastPadding = {0, style->shadowSize.y, 0, 0};
  if (style->isNeedUIShiny) {
    auto* shiny = o->GetOrAddComponent<UIShiny>();
    shiny->SetEnabled(true);
    shiny->width = 0.091f;
    shiny->rotation = 140;
    shiny->softness = 0.01f;
    shiny->brightness = 0.175f;
    shiny->gloss = 0;
    shiny->duration = 1;
    shiny->loop = true;
  } else if (auto* shiny = o->GetComponent<UIShiny>()) {
    engine::DestroyImmediate(shiny);
  }
}

// None is tested before the custom-colour switch, so a plain button whose pay colours stay None
// logs no error on each watch pass. An unchanged colour returns early, which spares rewriting the
// components every half second.
void NaloButton::UpdateDifferentColor(ButtonColorType color) {
  if (color == ButtonColorType::None) return;
  if (!isCustomizeColor) {
    engine::Log::Error("没有开启自定义颜色功能！！");
    return;
  }
  if (color == buttonColor) return;
  buttonColor = color;
  SetColor(color, false);
}

void NaloButton::UpdateButtonColor() {
  if (isCustomizeColor) SetColor(buttonColor, true);
}

// Clears needToUpdate so that the next watch pass does not replace the free mark;
// SetBtnUpdateStatus(true) hands the marks back to the watch.
void NaloButton::ShowBtnFreeStatus() {
  needToUpdate = false;
  Show(adStatus, false);
  Show(ticketStatus, false);
  Show(freeStatus, true);
}

void NaloButton::Start() {
  if (isCustomizeColor && isStartReset) SetColor(buttonColor, true);
}

void NaloButton::OnEnable() {
  Button::OnEnable();
  InstantClearState();
  if (isAdButton) StartCoroutine(Watch());
  if (isCustomizeColor && !(cacheShadow == engine::Vec2{})) {
    if (auto* shadow = gameObject()->GetComponent<engine::Shadow>()) shadow->effectDistance = cacheShadow;
  }
}

// False ends the loop in Watch, as the no-ads state settles the mark for good. With needToUpdate
// off the marks stay untouched, but true is still returned, so a no-ads state that comes later is
// noticed.
bool NaloButton::RefreshPayMarks() {
  if (Links().isNoAds && Links().isNoAds()) {
    Show(adStatus, false);
    Show(ticketStatus, false);
    Show(freeStatus, true);
    UpdateDifferentColor(freeColor);
    return false;
  }
  if (needToUpdate) {
    Show(adStatus, false);
    Show(ticketStatus, false);
    Show(freeStatus, false);
    const bool ticket = G::dc().HasEnoughItems(std::string(ToName(ResourcesType::Ticket)), Currency(1));
    Show(ticket ? ticketStatus : adStatus, true);
    UpdateDifferentColor(ticket ? ticketColor : adColor);
  }
  return true;
}

engine::Routine NaloButton::Watch() {
  while (RefreshPayMarks()) co_await engine::WaitForSeconds{0.5f};
}

void NaloButton::OnPointerDown(engine::PointerEventData& e) {
  Button::OnPointerDown(e);
  onPointerDown.Invoke();
}

void NaloButton::OnPointerUp(engine::PointerEventData& e) {
  Button::OnPointerUp(e);
  onPointerUp.Invoke();
}

void NaloButton::OnPointerEnter(engine::PointerEventData& e) {
  Button::OnPointerEnter(e);
  onPointerEnter.Invoke();
}

void NaloButton::OnPointerExit(engine::PointerEventData& e) {
  Button::OnPointerExit(e);
  onPointerExit.Invoke();
}

// A missing setting reads as 1, so haptics are on until the player's stored value says otherwise.
void NaloButton::Tick() {
  if (PlayerPrefsDictionary::GetInt(G::HAPTICS, 1) == 1) platform::Haptics::Play(platform::HapticEffect::Selection);
}

// The test comes before the base call because the tick must follow accepted clicks only.
void NaloButton::OnPointerClick(engine::PointerEventData& e) {
  if (!gameObject()->activeInHierarchy() || !IsInteractable()) return;
  Button::OnPointerClick(e);
  Tick();
}

void NaloButton::OnSubmit() {
  if (!gameObject()->activeInHierarchy() || !IsInteractable()) return;
  Button::OnSubmit();
  Tick();
}

}  // namespace driftholm
