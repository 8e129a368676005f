#pragma once
// The canvas that stands in the world rather than on the screen: progress bars over building
// seats, hunger and stamina bars over characters, construction timer panels and storage widgets.
// It hands out copies of its templates, turned the way the camera looks; once a frame it moves
// the bars and state bars after the objects they follow.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/FlatMap.h"
#include "engine/GameObject.h"
#include "engine/Gradient.h"
#include "engine/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/core/CallBack.h"
#include "game/core/Currency.h"
#include "game/core/ResourcesType.h"
#include "game/core/SingleInstance.h"
#include "game/ui/Emoji.h"

namespace driftholm {

class MakeTimer;
class GameObjectPool;
class SceneCanvas;

struct BuildSceneUI {
  int id = 0;
  std::vector<engine::Handle<engine::GameObject>> uiObjects;
};

class SceneItemUIBase : public engine::Component {
 public:
  engine::Handle<engine::Transform> self;
  engine::Handle<engine::Transform> followTf;
  engine::Vec3 followPos{};

  void SetFollow(engine::Transform* follow, engine::Vec3 pos) {
    followTf = engine::Handle<engine::Transform>(follow);
    followPos = pos;
  }
  void SetFollowPos(engine::Vec3 pos) {
    followPos = pos;
    transform()->SetPosition(pos);
  }
  virtual void UIUpdate();
  void OnCloned(const engine::CloneMap& map) override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class SceneCanvas;
  static constexpr std::size_t kUnlisted = SIZE_MAX;
  // The canvas that handed it out follows it while it shows.
  engine::Handle<SceneCanvas> canvas_;
  std::size_t shownSlot_ = kUnlisted;
};

class Bar : public SceneItemUIBase {
 public:
  engine::Handle<engine::Image> barImage;

  void OnCloned(const engine::CloneMap& map) override;
  void Awake() override;
  void SetBar(float value);
  void SetBar(float value, float time);
  void SetBar(float start, float end, float time);
  void SetBar(float start, float end, float time, CallBack<> finishcallback);
  void Show() {
    gameObject()->SetActive(true);
    UIUpdate();
  }
  void Hide() { gameObject()->SetActive(false); }
  void Pause();
  void Resume();
  float GetFillAmount();

 private:
  engine::Image* Fill();
  void Animate(float end, float time, std::function<void()> done);
};

class CharStateBar : public SceneItemUIBase {
 public:
  engine::Handle<engine::Image> hungerProgress, staminaProgress;
  void OnCloned(const engine::CloneMap& map) override;
  void Show() {
    gameObject()->SetActive(true);
    UIUpdate();
  }
  void Hide() { gameObject()->SetActive(false); }
  void SetHungerValue(float end, float time, float start) { Set(hungerProgress.get(), end, time, start); }
  void SetStaminaValue(float end, float time, float start) { Set(staminaProgress.get(), end, time, start); }

 private:
  static void Set(engine::Image* image, float end, float time, float start);
};

class BuildUnlockTimeText : public engine::Component {
 public:
  engine::Handle<engine::CanvasGroup> panelRoot;
  engine::Handle<engine::Button> btnFinish, btnAd, btnGuianceAd;
  engine::Handle<engine::Text> txtTitle, txtTime, txtFinishCost, txtSkipAd, txtGuidanceSkipAd, txtCountAd;
  engine::Handle<engine::Image> imgTimeProgress;
  engine::Handle<engine::GameObject> notAdNumber;
  MakeTimer* makeTime = nullptr;
  float uiHeight = 0;
  float border = 30;
  float hideBorder = 25;

  // A copy shows its own texts, bar and buttons, not the template's.
  void OnCloned(const engine::CloneMap& map) override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  void Init(MakeTimer* buildingMake, std::weak_ptr<void> keepAlive = {});
  void UpdateTimer();
  void UpdateAdsCount();
  void UpdateScale();
  float GetAlpha(float size) const;
  void DisplayWindow();
  void GuidanceFinish();
  void ShowCameraGuide();

 private:
  MakeTimer* Timer() const;
  std::weak_ptr<void> timerLife_;
  bool hasLife_ = false;
  engine::EventToken timeToken_ = 0, adsToken_ = 0;
};

class WarehouseRes : public engine::Component {
 public:
  engine::Handle<engine::Text> resValue;
  engine::Handle<engine::Image> sliderValue;
  engine::Handle<engine::Image> icon;
  std::vector<engine::Handle<engine::Image>> bgImgLst;
  bool manyRes = false;
  int unitType = 0;
  float curShowTime = 0;
  float showTime = 3;
  bool full = false;
  bool needHideInterval = true;
  engine::Color fullColor{1, 0.35f, 0.3f, 1}, normalColor = engine::Color::white();
  std::string fullMaterial, normalMaterial;
  engine::Gradient bgColor_WoodHouseware, bgColor_MetalHouseware;

  // The unit selected in the open upgrade panel, 0 when it is not open (the panels set it).
  inline static std::function<int()> selectedUpgradeUnit;

  void OnCloned(const engine::CloneMap& map) override;
  void Update() override;
  void RefreshValue(const Currency& curValue, const Currency& maxValue);
  void RefreshShowStatus();
  void Show();
  void Hide();
  void SetIcon(const std::string& sprite);
  void SetBgImgColor_Wood() { SetBgImgColor(bgColor_WoodHouseware); }
  void SetBgImgColor_Metal() { SetBgImgColor(bgColor_MetalHouseware); }

 private:
  void SetBgImgColor(const engine::Gradient& gradient);
  engine::GameObject* Shown() const;
};

// The gradient an image is coloured by.
class ImageGradient : public engine::Component {
 public:
  engine::Gradient gradient;
};

class SceneCanvas : public SingleInstance<SceneCanvas> {
 public:
  engine::Handle<engine::GameObject> barPrefab, charStateBarPrefab, timeBuildingUnlock, wareResourcePrefab,
      warehouseBuildResourcePrefab, fishBuildResourcePrefab, pileTextPrefab;
  std::vector<BuildSceneUI> buildScenes;
  // Walked every frame: flat, by the object each follows.
  engine::FlatMap<const engine::Transform*, std::pair<engine::Handle<engine::Transform>, engine::Handle<Bar>>> barDict;
  engine::FlatMap<const engine::Transform*, std::pair<engine::Handle<engine::Transform>, engine::Handle<CharStateBar>>>
      charStateBarDict;
  std::map<int, BuildSceneUI> dicBuildScenes;
  std::map<int, engine::Handle<BuildUnlockTimeText>> timeBuildingMakeUnlockDict;

  // The signs of emoji bubbles and floating texts.
  engine::Handle<engine::GameObject> moneyTextObj, municipalObj, x2ani, x4ani, hungerValue, staminaValue, foodValue,
      resTextParent;
  engine::Handle<Emoji> emoji;
  std::shared_ptr<GameObjectPool> moneyTextObjPool, hungerValuePool, staminaValuePool, foodValuePool;

  // The world canvas with its templates, seen through the main camera.
  static SceneCanvas* Create();
  void Awake() override;
  void Update() override;
  // A copy follows and raises nothing of its original's.
  void OnCloned(const engine::CloneMap& map) override;

  Bar* GetBar(engine::Transform* follow, engine::Vec3 pos);
  void RemoveBar(engine::Transform* follow);
  CharStateBar* GetStateBar(engine::Transform* follow, engine::Vec3 pos);
  void RemoveStateBar(engine::Transform* follow);
  BuildUnlockTimeText* GetUnlockBuildTimeText(int buildId, engine::Vec3 pos);
  BuildUnlockTimeText* GetUnlockBuildTimeText(int buildId);
  engine::GameObject* GetWarehouseBuildResource();
  engine::GameObject* GetFishBuildResource();
  engine::GameObject* GetWareResource();
  engine::GameObject* GetPileText();
  BuildSceneUI* GetSceneUI(int id);
  void ChangeBuildSceneUIPos(int id, engine::Vec3 pos);
  void ShowOrHide(const std::string& targetName, bool show);
  // The world size of one pixel of a 1334-pixel-high screen at the camera's zoom.
  static float GetScale(float height);
  // The camera's forward direction (the way every world label faces), and its right.
  static engine::Vec3 CameraForward();
  static engine::Vec3 CameraRight();

  // Emoji bubbles and floating texts.
  engine::GameObject* ShowEmoji(engine::Transform* follow, EmojiType emojiType, engine::Vec3 offset);
  engine::GameObject* ShowEmoji(engine::Transform* follow, EmojiType emojiType, float time, engine::Vec3 offset);
  void HideEmoji(engine::Transform* follow);
  void ShowMoneyText(engine::Vec3 pos, const std::string& money);
  void ShowHungerValue(float value, engine::Transform* character, engine::Vec3 startPos);
  void ShowStaminaValue(float value, engine::Transform* character, engine::Vec3 startPos);
  void ShowFoodValue(float value, engine::Transform* character, engine::Vec3 startPos);
  void GetResText(ResourcesType resourcesType, const std::string& value, engine::Vec3 pos);
  void ShowX2Ani(engine::Transform* parent);
  void ShowX4Ani(engine::Transform* parent);
  void ShowMunicipalProgress(engine::Transform* parent, float value);
  // Makes the templates of the signs under the canvas.
  void BuildSigns();

  // The bars showing now: the only ones a frame moves.
  std::size_t shownBarCount() const { return shown_.size(); }
  // The meter values rising over their characters now.
  std::size_t risingValueCount() const { return rising_.size() + waiting_.size(); }

 private:
  friend class SceneItemUIBase;
  // A meter value rising over its character for a second, then back to its pool a second later.
  struct RisingValue {
    engine::Handle<engine::GameObject> copy;
    engine::Handle<engine::Transform> character;
    engine::Vec3 startPos{};
    std::weak_ptr<GameObjectPool> pool;
    float remaining = 1;
    double backAt = 0;            // once risen: when it goes back
    std::uint64_t steppedAt = 0;  // the frame of its last step
    std::uint64_t order = 0;      // when it came, among the others
    engine::Tween rise{};         // the rise of its local place
    std::uint64_t shownAt = 0;    // the frame it was shown in
  };
  enum class Rise { Rising, Risen, Done };

  engine::GameObject* CopyBeside(engine::GameObject* templ, bool activate);
  void Adopt(SceneItemUIBase* item);
  void Release(SceneItemUIBase* item);
  void List(SceneItemUIBase* item);
  void Unlist(SceneItemUIBase* item);
  template <class Dict>
  void DropGone(Dict& dict);
  void ShowValue(const engine::Handle<engine::GameObject>& templ, const engine::Handle<engine::GameObject>& under,
                 const std::shared_ptr<GameObjectPool>& pool, float value, engine::Transform* character,
                 engine::Vec3 startPos);
  // One step of a rising value; false once it is done.
  static Rise StepRising(RisingValue& v, std::optional<engine::Vec3>& forward);
  void StepRisingValues();
  void Wait(RisingValue&& v);
  static engine::Routine RaiseValues(engine::Handle<SceneCanvas> canvas);

  std::vector<SceneItemUIBase*> shown_;
  std::uint64_t sweptAt_ = UINT64_MAX;  // the destroyed-tree count at the last look for gone objects
  std::vector<RisingValue> rising_;
  // Risen ones waiting to go back, in the order they came; none is due before nextDue_.
  std::vector<RisingValue> waiting_;
  double nextDue_ = 0;
  std::uint64_t risingOrder_ = 0;
  bool raising_ = false;  // the routine that steps them runs
  // The texts of the last few meter values, by their bits: the same few changes come again and again.
  struct ValueTextEntry {
    std::uint32_t bits = 0;
    bool set = false;
    std::string text;
  };
  const std::string& ValueTextOf(float value);
  std::array<ValueTextEntry, 8> valueTexts_{};
  std::size_t nextValueText_ = 0;
};

}  // namespace driftholm
