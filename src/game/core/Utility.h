#pragma once
// Small helpers every subsystem reaches for: time, price and colour texts, a few geometry and
// camera queries, and animator lengths.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/anim/Animator.h"
#include "engine/Math.h"
#include "engine/ui/Text.h"

namespace driftholm {

class Utility {
 public:
  static constexpr engine::Vec3 AxisX{1, 0, 0};
  static constexpr engine::Vec3 AxisY{0, 1, 0};
  static constexpr engine::Vec3 AxisZ{0, 0, 1};
  static constexpr engine::Vec2 AxisX2D{1, 0};
  static constexpr engine::Vec2 AxisY2D{0, 1};
  static constexpr float ONE_DIV_PI = 0.31830987f;
  static constexpr float COS_45 = 0.70710677f;
  static constexpr float COS_60 = 0.49999997f;
  static constexpr float COS_30 = 0.8660254f;
  static constexpr float EPSILON = 0.001f;
  // The grey material of disabled interface parts.
  static const std::string& uiGrayMat();

  // Time texts. Compact: "1h01m01s", "02m05s", "0s"; clock form: "01:01:05" (hours unbounded).
  static std::string FormatTimeHMS(int s, bool isShowHMS);
  static std::string FormatTimeMS(int s, bool isShowMS);
  // Seconds from now (local clock) to local midnight `n` days ahead (1: the coming midnight).
  static double GetTimeUntilMidnight(int n);
  // Milliseconds from 1970 to now in UTC.
  static std::int64_t GetTimeStamp();
  // Milliseconds from 1970 to that date and time, read as it stands (no zone conversion).
  static std::int64_t GetTimeStamp(int year, int month, int day, int hour, int minute, int second, int millisecond);
  // The same for today's UTC date.
  static std::int64_t GetTodayTimeStamp(int hour, int minute, int second, int millisecond);

  // Price texts. The undiscounted price of a discounted store price text ("$4.99" at 0.5 gives
  // "$9.98"); "0" for anything that holds no price.
  static std::string CalculateOriginalPriceFormatted(std::string_view priceStr, double discount);
  // "#,##0.00", "#,##0", "0.00" or "0", independent of the locale.
  static std::string FormatPrice(double price, bool showDecimal, bool showComma);

  // "#RRGGBB" (also "#RGB", "#RGBA", "#RRGGBBAA" and the common colour names) to a colour;
  // transparent black when it does not parse.
  static engine::Color Color16ToColor(std::string_view color16);
  // "RRGGBB", without "#".
  static std::string ColorToColor16(engine::Color color);
  // A line across `text` (its width plus `horizontalOverflow`, `thickness` high, centred) as a
  // child "Strikethrough" with an image of `lineColor`; null for a null text.
  static engine::GameObject* AddStrikethrough(engine::TextGraphic* text, engine::Color lineColor, float thickness,
                                              float horizontalOverflow);
  static void SetUIDray(engine::GameObject* uiObj, bool isGrey);
  static float GetUIScale();

  // Geometry.
  static float GetAngle(engine::Vec3 from, engine::Vec3 to);
  static float GetAngle(engine::Vec3 from, engine::Vec3 to, engine::Vec3 dir);
  static bool IsEqualFloat(float a, float b, float e);
  static bool Guess(float probability);
  static int LoopNext(int cur, int min, int max);
  static int Wrap(int value, int min, int max);
  // (mean x, 0, mean z) of the objects' positions; zero for none.
  static engine::Vec3 CalculateXZCenter(const std::vector<engine::GameObject*>& objects);
  static bool IsInView(const engine::Camera& cam, engine::Vec3 postion, float upadge, float downadge,
                       float leftadge, float rightadge);
  static engine::Vec3 ProjectToScreen(const engine::Camera& cam, engine::Vec3 world);
  static engine::Vec3 ScreenToWorld(const engine::Camera& cam, engine::Vec3 screen);
  static engine::Vec3 ViewToScreen(const engine::Camera& cam, engine::Vec3 viewport);
  static engine::Vec3 WorldToView(const engine::Camera& cam, engine::Vec3 world);

  // Animator lengths: the current state's length, what is left of it, and the length of the
  // controller's first clip of a name (0 without one).
  static float GetCurAnimationDuration(const engine::Animator& an);
  static float GetCurAnimationResidue(const engine::Animator& an);
  static float GetAnimatorDuration(const engine::Animator& animator, std::string_view animatorName);

  // An enumeration value by its name; false for an empty text. `parse` is the enumeration's name
  // table; a text that names no value is an error line and false.
  template <class T, class Parse>
  static bool TrySwitchStrToEnum(std::string_view inStr, T& outEnum, Parse&& parse) {
    if (inStr.empty()) return false;
    std::optional<T> v = parse(inStr);
    if (!v) {
      EnumParseError(inStr);
      return false;
    }
    outEnum = *v;
    return true;
  }
  // A made-up English-sounding surname.
  static std::string GenerateSurname();

 private:
  static void EnumParseError(std::string_view text);
};

}  // namespace driftholm
