#pragma once
// The characters' canvas once the world canvas is in: hunger and stamina bars, bubbles and
// floating values are the world canvas's own; without a world canvas the built-in WorldLabels
// stand in.
#include <map>
#include <memory>

#include "game/actors/CharacterCanvas.h"

namespace driftholm {

class SceneCanvas;

class SceneCanvasCharacters : public CharacterCanvas {
 public:
  std::shared_ptr<CharStateBarView> GetStateBar(engine::Transform* follow, engine::Vec3 offset) override;
  void RemoveStateBar(engine::Transform* follow) override;
  void ShowEmoji(engine::Transform* follow, EmojiType type, engine::Vec3 offset) override;
  void HideEmoji(engine::Transform* follow) override;
  void ShowHungerValue(float value, engine::Transform* character, engine::Vec3 startOffset) override;
  void ShowStaminaValue(float value, engine::Transform* character, engine::Vec3 startOffset) override;
  void ShowFoodValue(float value, engine::Transform* character, engine::Vec3 offset) override;

  // The world's canvas, when one runs.
  static SceneCanvas* Canvas();
  // Binds the characters to the world canvas whenever one runs (the game's assembly does this).
  static void BindToWorldCanvas();

 private:
  class Bar;
  std::map<const engine::Transform*, std::shared_ptr<Bar>> bars_;
};

}  // namespace driftholm
