#pragma once
// The toast: a short message that fades in over the interface, stays a while and fades out, with
// an optional resource icon and an extra line. There is one toast object, beside the panel
// manager's object, and one message at a time: a request while a toast shows is dropped.
#include <string>

#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "game/core/ResourcesType.h"
#include "game/ui/Icons.h"

namespace driftholm {

class Toast : public engine::Component {
 public:
  float fadeDuration = 0.2f;
  engine::Handle<engine::CanvasGroup> cg;
  engine::Handle<engine::RichText> toastText;
  engine::Handle<Icons> icons;
  engine::Handle<engine::GameObject> extraToast;
  engine::Handle<engine::TextGraphic> extraToastText;

  // Makes the toast object under the interface root: inactive and faded out, taking no taps, with
  // its message, an icon slot with one child per icon key, and the extra line.
  static Toast* Build(engine::GameObject* interfaceRoot);
  // Font size of a message: 30, smaller for texts longer than 38 characters.
  static float FontSizeFor(const std::string& text);

  void ShowToast(const std::string& text, float duration, ResourcesType type);
  void ShowExtraToast(const std::string& text);
  // Shows the icon of `type`.
  void SetText(ResourcesType type);

 private:
  friend engine::Routine ShowSequence(engine::Handle<Toast> self, std::string text, float duration);
  engine::RoutineId sequence_ = 0;
};

class ToastManager {
 public:
  static constexpr float kNotEnoughSeconds = 1;

  static void Show(const std::string& text, float duration, ResourcesType type = ResourcesType::None);
  static void ShowNoEnoughtToast(ResourcesType type);
  static void ShowExtra(const std::string& text);
  // Finds the toast object; shows nothing.
  static void ShowDirectorTips(int id, engine::Vec3 position, float duration);
  static void Prepare();
  // The key-table field of a resource's not-enough toast.
  static const char* NotEnoughField(ResourcesType type);

  static engine::GameObject* canvas() { return canvas_.get(); }
  static engine::GameObject* theToast() { return theToast_.get(); }
  static Toast* curToast() { return curToast_.get(); }
  static void ResetStatics();

 private:
  inline static engine::Handle<engine::GameObject> canvas_;
  inline static engine::Handle<engine::GameObject> theToast_;
  inline static engine::Handle<Toast> curToast_;
};

}  // namespace driftholm
