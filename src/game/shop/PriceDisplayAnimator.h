#pragma once
// The two prices of a discounted offer's buy button: the original price is shown alone, then struck
// through, shrunk, faded and moved up while the price to pay fades in and moves down. Animators
// registered with a product id replay when the shop's price texts change.
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"

namespace driftholm {

class PriceDisplayAnimator : public engine::Component {
 public:
  static constexpr float kShowOriginalSeconds = 0.6f;
  static constexpr float kMoveSeconds = 0.5f;
  // How much wider than the struck price its line is.
  static constexpr float kStrikeOverflow = 10;

  engine::Handle<engine::Text> originalPriceText;
  engine::Handle<engine::Text> discountedPriceText;
  float moveOffset = 15;
  float moveDuration = 0.5f;
  float waitDuration = 1;
  engine::Handle<engine::RectTransform> originalRT, discountRT;
  engine::Vec2 originalStartPos, discountStartPos;
  engine::Handle<engine::CanvasGroup> originGroup, discountGroup;
  std::string originPrice = "loading...";
  std::string discountedPrice = "loading...";
  bool isPlayLoop = false;
  bool isAutoUpdatePrice = false;
  std::string productId;
  engine::Handle<engine::GameObject> originalLineObj;

  // Set up in this order: SetText, SetPrices, PlayLoopAnimation, SetAutoUpdatePrice.
  void SetText(engine::Text* originText, engine::Text* discountText);
  void SetPrices(const std::string& originalPriceStr, const std::string& discountedPriceStr, float offset);
  void PlayLoopAnimation() { isPlayLoop = true; }
  void SetAutoUpdatePrice(const std::string& id);
  // Every registered animator that still lives follows its product's price texts.
  static void UpdateShowPrice();
  void AutoUpdatePrice();
  // Plays the change once from the start; a run already going keeps going beside it.
  void StartAnimation();

  // Runs in progress.
  std::size_t RunningCount() const { return runs_.size(); }
  static std::size_t RegisteredCount();
  static bool IsRegistered(const PriceDisplayAnimator* animator);

  void OnEnable() override;
  // A hidden button's runs end there, as a routine does with its object.
  void OnDisable() override { runs_.clear(); }
  void Update() override;
  void OnDestroy() override;

 private:
  struct Run {
    float waited = 0;
    float timer = 0;
    bool moving = false;
  };
  void ShowOriginalAlone();
  void StrikeOriginal();
  // One frame of a run; false once it has ended.
  bool Step(Run& run, float dt);
  std::vector<Run> runs_;
};

}  // namespace driftholm
