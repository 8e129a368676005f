#pragma once
// The survivor card: portrait, quality frame, career badge, name, bonus text and, for a survivor
// already on the raft, a coloured line saying where it works. It is a toggle, so the recruitment
// panel can pick offered survivors and mark roster survivors with it. Around it: the slot that
// makes its card on first use, the exploration mask of a roster slot, and the HUD survivors
// button.
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/actors/ActorTypes.h"

namespace driftholm {

struct QualityColorData {
  int quality = 0;
  std::string SpriteName;
  engine::Color bgColor{0, 0, 0, 0};
};
struct SurvivorTypeColorData {
  int survivorType = 0;
  engine::Color bgColor{0, 0, 0, 0};
  std::string MaskSpriteName;
};
struct WorkStatusColorData {
  int buildingId = 0;
  engine::Color bgColor{0, 0, 0, 0};
  std::string workName;
};
struct WorkStatusData {
  int buildingId = 0;
  std::string workName;
};

// The tables a card is given by its template.
const std::vector<QualityColorData>& DefaultQualityColors();
const std::vector<SurvivorTypeColorData>& DefaultSurvivorTypeColors();
const std::vector<WorkStatusColorData>& DefaultWorkStatusColors();

class Survivor : public engine::Component {
 public:
  // Status codes of the work line.
  static constexpr int kCooking = 998;
  static constexpr int kAbnormal = 999;

  engine::Handle<engine::Toggle> itemBtn;
  engine::Handle<engine::Image> qualityBg, iconHead, survivorTypeBg, survivorType, survivorType1, curworkType;
  engine::Handle<engine::GameObject> tick;
  engine::Handle<engine::TextGraphic> iconName, bonusText, curWorkText;
  std::vector<QualityColorData> colorDatas = DefaultQualityColors();
  std::vector<SurvivorTypeColorData> survivorTypeDatas = DefaultSurvivorTypeColors();
  std::vector<WorkStatusColorData> workStatusDatas = DefaultWorkStatusColors();
  engine::Handle<engine::GameObject> fx, fx_2;
  bool isAdded = false;
  bool isSelected = false;
  int uniqueId = 0;
  int survivorId = 0;
  SurvivorQuality quality = SurvivorQuality::None;
  SurvivorType type = SurvivorType::None;
  bool IsExplore = false;
  int inBuildId = 10;

  // Builds the card's parts under its object (the template's layout).
  void Awake() override;

  void ShowSurvivorCard(int surId, int uniId, bool isExplore);
  void OnToggleValueChanged(bool isOn);
  void RrefreshWorkStatus(int surId, int uniId);
  void ExploreShowInit(int uid);
  void ExploreRrefresh();
  void HideTickEffect();
  void OpenOrBanButton(bool isOpen);
  bool isScene();
  void OnClick();
  void ShowOrHideTick(bool isShow);
  void Clear();
  WorkStatusColorData GetWorkStatusColorData(int buildingId) const;
  QualityColorData GetColorData(int Quily) const;
  SurvivorTypeColorData GetSurvivorTypeColorData(int SurvivorType) const;
  std::string JudgeGetString(const std::string& explain) const;
  // The tick area: the tick's grandparent.
  engine::GameObject* TickArea() const;
  // The work line's text as shown.
  std::string WorkText() const { return curWorkText ? curWorkText->text : std::string(); }

 private:
  void ShowWorkRecord(const WorkStatusColorData& record, bool buildingName);
  bool built_ = false;
};

// A slot that makes its card from a template on first use and hands refreshes to it.
class SurvivorItem : public engine::Component {
 public:
  engine::Handle<Survivor> survivor;
  engine::Handle<engine::Transform> survivorTrans;

  void Init() {}
  void Start() override { Card(); }
  void RefreshSurvivor(int id);
  void RefreshSurvivorSecene(int id, int unique);
  void RefreshWorkStatus(int id, int unique);
  // The slot's card, made now when it has none yet.
  Survivor* Card();
};

// The part of a roster slot that covers the card while the survivor is away exploring.
class CurSceneItem : public engine::Component {
 public:
  engine::Handle<engine::Button> maskBtn;
  engine::Handle<engine::TextGraphic> maskTxt;
  std::vector<WorkStatusData> workStatusDatas;
  int unique = 0;
  int survivorId = 0;
  bool explore = false;

  void Start() override;
  void Init(int id, int uniqueId);
  void GetWorkStatus();
  WorkStatusData GetWorkStatusColorData(int buildingId) const;
};

// The HUD survivors button: the recruitment panel while a survivor waits, else the tips panel.
class SurvivorButton : public engine::Component {
 public:
  engine::Handle<engine::Button> survivorButton;
  engine::Handle<engine::TextGraphic> sur_Text, sur_time, curSurvivors;

  void Awake() override;
  void BtnClick();
  void ReloadLanguage();
  // Opens what the survivors entry points open: the panel when a survivor is ready, else the tips.
  static void OpenSurvivors();
};

}  // namespace driftholm
