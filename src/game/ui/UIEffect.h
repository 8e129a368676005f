#pragma once
// Reward fly effects: icons of a resource fly across the screen to where it is counted (usually
// its HUD entry), and the entry bursts, at most once per resource within 0.15 s, with a haptic
// tick. It keeps one pool of flying icons per resource, the registry of fly targets (positions or
// objects, each with an optional arrival callback), and turns an amount into 1 to 10 icons with a
// staggered start. A flight never holds up the reward it shows.
#include <map>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "game/core/CallBack.h"
#include "game/core/ResourcesType.h"
#include "game/core/SingleInstance.h"

namespace driftholm {

class FlyItem;

class UIEffect : public SingleInstance<UIEffect> {
 public:
  inline static std::string shopBtnPositionTag = "shopBtnPositionTag";
  inline static std::string AddEatEffectPool = "fly_eat_effect";

  engine::Handle<engine::Transform> wood, metal, coin, food, diamond, gear;
  std::vector<std::string> delayTags;
  float delayTime = 0.15f;
  std::map<std::string, engine::Vec3> dicSignUIPosition;
  std::map<std::string, engine::Handle<engine::Transform>> dicSignUITarget;
  std::map<std::string, CallBack<>> dicSignEndCallback;
  engine::Handle<engine::GameObject> ui_Fx_Money, ui_Fx_MoneyUp;
  engine::Vec3 ui_Fx_MoneyBasePos{};

  // The HUD's effect layer: a screen canvas over the panels with its fly templates and bursts.
  static UIEffect* Create(engine::Transform* parent = nullptr);
  void Awake() override;

  static void FlyResCenter(ResourcesType resources, int amount);
  static void FlyResCenter(const std::string& targetKey, ResourcesType resources, int amount);
  static void FlyResources(ResourcesType resources, engine::Vec3 start, int amount);
  static void FlyResources(const std::string& targetKey, ResourcesType resources, engine::Vec3 start, int amount);
  static void FlyResources(ResourcesType resources, engine::Vec3 start, engine::Vec3 end, int amount);
  static void FlyResources(ResourcesType resources, engine::Vec3 start, engine::Vec3 end, int amount, CallBack<> callBack);
  static void ShowRes(ResourcesType resources);
  static std::string GetFlyTargetKey(ResourcesType type);

  void SignUIEndPosition(const std::string& nameKey, engine::Vec3 position, CallBack<> endCallback = {});
  void SignUIEndPosition(const std::string& nameKey, engine::Transform* target, CallBack<> endCallback = {});
  std::vector<::driftholm::FlyItem*> FlyItem(const std::string& poolName, engine::Vec3 start, engine::Vec3 end,
                                             int amount, CallBack<> endCallback, const std::string& txtValue);
  void FlyItemAndText(const std::string& poolName, engine::Vec3 start, engine::Vec3 end, int amount,
                      const std::string& txtValue, CallBack<> endCallback);
  void InitProjectPool(ResourcesType resType, int Initnumber);
  static std::string GetFlyUIEffectPoolName(ResourcesType type) { return "fly_ui_" + std::string(ToName(type)); }
  void ShowResBurst(ResourcesType resources);
  bool IsCanShow(const std::string& tag);
  void ShowMoneyUpEffect();
  void ShowUI_FxMoneyMove();
  void ShowUI_FxMoneyMove(engine::Vec3 destination);
  void DestoryUIEffectObject(engine::GameObject* obj, float time);

  // Icons for an amount: the amount itself from 1 to 10, and above 10000 its first digit from 3
  // to 10.
  static int IconCount(int amount);
  static float IconDelay(int index) { return std::min(0.1f * static_cast<float>(index), 0.5f); }
  // The name of a type's template child, empty when it has none.
  static std::string TemplateName(ResourcesType type);

 private:
  void FlyToKey(const std::string& key, ResourcesType type, engine::Vec3 start, int amount);
  engine::Transform* BurstOf(ResourcesType type);
};

}  // namespace driftholm
