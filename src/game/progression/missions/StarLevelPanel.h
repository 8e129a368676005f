#pragma once
// The star-level panel: the star level, the experience towards the next one, the survivors against
// the camp's room, and one card per survivor of the world, the best first.
#include <vector>

#include "engine/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/ui/PanelBase.h"

namespace driftholm {

class SurvivorItem;
class Character;

// The cards' order: higher quality first, then the lower type.
struct StarComParer {
  bool operator()(const SurvivorItem* a, const SurvivorItem* b) const;
};

class StarLevelPanel : public PanelBase {
 public:
  static constexpr const char* kName = "StarLevelPanel";
  static constexpr int kColumns = 2;
  static constexpr float kCellWidth = 290, kCellHeight = 372;

  engine::Handle<engine::Button> closeBtn, getMoreBtn;
  engine::Handle<engine::GameObject> panel;
  engine::Handle<engine::Transform> contentTrans;
  engine::Handle<engine::Text> starLevelText, starExpValueText, survivorsValueText;
  engine::Handle<engine::Image> starExp1Img, starExp2Img, survivorImg;
  engine::Handle<engine::Text> txtTitle, txtExp, txtSurvivors, txtMore;
  std::vector<engine::Handle<SurvivorItem>> survivorSceneItemList;

  void Init() override;
  void ShowPanel() override;
  void HidePanel() override;
  std::string GetName() override { return kName; }

  void StatusRefresh(Character* character);
  void Sort();

  static void RegisterPrefab();

 private:
  SurvivorItem* NewCard();
  void SetTexts();
};

}  // namespace driftholm
