#pragma once
// What a character shows on the world canvas: its hunger and stamina bar, one emoji bubble, and
// floating meter and food values. The world canvas offers these through this seam; until it does
// (and for whatever it does not offer) the built-in WorldLabels keep them as plain state that
// follows the characters, which tests and the window read.
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "game/actors/ActorTypes.h"
#include "game/core/SingleInstance.h"

namespace driftholm {

// A character's hunger and stamina bar.
class CharStateBarView {
 public:
  virtual ~CharStateBarView() = default;
  virtual void Show() = 0;
  virtual void Hide() = 0;
  // Stops a running fill of that meter, then fills to `fraction` over `seconds`; with `seconds`
  // > 0 and `start` >= 0 the fill first jumps to `start`; with `seconds` <= 0 it is set at once.
  virtual void SetHungerValue(float fraction, float seconds, float start) = 0;
  virtual void SetStaminaValue(float fraction, float seconds, float start) = 0;
};

class CharacterCanvas {
 public:
  virtual ~CharacterCanvas() = default;

  // One bar per followed transform: an existing bar comes back unchanged.
  virtual std::shared_ptr<CharStateBarView> GetStateBar(engine::Transform* follow, engine::Vec3 offset) = 0;
  virtual void RemoveStateBar(engine::Transform* follow) = 0;
  // Shows, or switches to, the one bubble of `follow`; a zero offset is the default place.
  virtual void ShowEmoji(engine::Transform* follow, EmojiType type, engine::Vec3 offset) = 0;
  // Shrinks the bubble away over 0.2 s.
  virtual void HideEmoji(engine::Transform* follow) = 0;
  virtual void ShowHungerValue(float value, engine::Transform* character, engine::Vec3 startOffset) = 0;
  virtual void ShowStaminaValue(float value, engine::Transform* character, engine::Vec3 startOffset) = 0;
  virtual void ShowFoodValue(float value, engine::Transform* character, engine::Vec3 offset) = 0;

  // The canvas in use: the bound one, else the world's WorldLabels (made on first use).
  static CharacterCanvas* Current();
  // The same, but never makes one (for teardown paths); null when there is none.
  static CharacterCanvas* Existing();
  // The world canvas binds itself here when it can serve characters; null unbinds.
  static void Bind(std::function<CharacterCanvas*()> provider);
};

// The floating meter text: "+" and the value with "#0.##" for values >= 0, else the value.
std::string MeterValueText(float value);

class WorldLabels : public SingleInstance<WorldLabels>, public CharacterCanvas {
 public:
  static constexpr float kEmojiShrinkSeconds = 0.2f;
  static constexpr float kFloatSeconds = 1.0f;
  static constexpr float kFadeAfter = 0.5f;

  struct Fill {
    float value = 0;
    float from = 0, to = 0, elapsed = 0, duration = 0;  // a running fill when duration > 0
    void Set(float fraction, float seconds, float start);
    void Advance(float dt);
  };
  class StateBar : public CharStateBarView {
   public:
    engine::Handle<engine::Transform> follow;
    engine::Vec3 offset{};
    engine::Vec3 position{};
    bool shown = true;
    Fill hunger, stamina;
    void Show() override { shown = true; }
    void Hide() override { shown = false; }
    void SetHungerValue(float fraction, float seconds, float start) override { hunger.Set(fraction, seconds, start); }
    void SetStaminaValue(float fraction, float seconds, float start) override {
      stamina.Set(fraction, seconds, start);
    }
  };
  struct Bubble {
    engine::Handle<engine::Transform> follow;
    EmojiType type = EmojiType::Time;
    engine::Vec3 offset{};
    engine::Vec3 position{};
    float scale = 1;
    float hideElapsed = -1;  // >= 0 while shrinking
  };
  enum class FloatKind { Hunger, Stamina, Food };
  struct FloatingText {
    engine::Handle<engine::Transform> follow;
    FloatKind kind = FloatKind::Hunger;
    std::string text;
    engine::Vec3 startOffset{};
    engine::Vec3 position{};
    float age = 0;
    float alpha = 1;
  };

  void LateUpdate() override;

  std::shared_ptr<CharStateBarView> GetStateBar(engine::Transform* follow, engine::Vec3 offset) override;
  void RemoveStateBar(engine::Transform* follow) override;
  void ShowEmoji(engine::Transform* follow, EmojiType type, engine::Vec3 offset) override;
  void HideEmoji(engine::Transform* follow) override;
  void ShowHungerValue(float value, engine::Transform* character, engine::Vec3 startOffset) override;
  void ShowStaminaValue(float value, engine::Transform* character, engine::Vec3 startOffset) override;
  void ShowFoodValue(float value, engine::Transform* character, engine::Vec3 offset) override;

  // What is shown, for tests and the window.
  const std::map<const engine::Transform*, std::shared_ptr<StateBar>>& stateBars() const { return bars_; }
  const std::map<const engine::Transform*, Bubble>& bubbles() const { return bubbles_; }
  const std::deque<FloatingText>& floatingTexts() const { return texts_; }
  const StateBar* BarOf(const engine::Transform* follow) const;
  const Bubble* BubbleOf(const engine::Transform* follow) const;
  // The bubble's default place over a character: up 2.4, towards the camera 3, left 0.8.
  static engine::Vec3 DefaultEmojiOffset(EmojiType type);

 private:
  void AddText(FloatKind kind, std::string text, engine::Transform* follow, engine::Vec3 startOffset);

  std::map<const engine::Transform*, std::shared_ptr<StateBar>> bars_;
  std::map<const engine::Transform*, Bubble> bubbles_;
  std::deque<FloatingText> texts_;
};

}  // namespace driftholm
