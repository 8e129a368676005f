#pragma once
// The exchange dialog "ResourcesTips": it offers to pay diamonds for the resources a building
// unlock, a building upgrade, a unit unlock or a director upgrade lacks, lists each missing amount
// with its price, shows the total and pays on one tap.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/core/CallBack.h"
#include "game/core/ResData.h"
#include "game/ui/PanelBase.h"

namespace driftholm {

class Icons;

class ResourcesTips : public PanelBase {
 public:
  engine::Handle<engine::GameObject> tipsObj, maskObj;
  engine::Handle<engine::TextGraphic> tipsText, titleText, countText;
  engine::Handle<engine::Button> usedBtn, closeBtn, goBtn;
  engine::Handle<engine::TextGraphic> txtNeedPrefab;
  std::vector<engine::Handle<engine::GameObject>> lstRedeemRes;
  engine::Handle<Icons> replaceIcons;
  std::optional<ResData> curUsed;
  CallBack<> curBtnCallback;
  // The missing amounts that were priced, and so are granted on payment.
  std::vector<ResData> tranformUsed;
  inline static engine::Handle<ResourcesTips> tips;
  int Building = 0;
  std::string GetSaveKey;
  bool isExchange = false;
  std::string log;

  void Awake() override;
  void OnDestroy() override;
  void OnCloned(const engine::CloneMap& map) override;
  void Init() override;
  void ShowPanel() override;
  void HidePanel() override;
  std::string GetName() override { return "ResourcesTips"; }

  // Shows the dialog for `needUsed` (one missing amount per type), paid in `replaceTyoe`.
  void ShowTips(CallBack<> usedCallback, ResourcesType replaceTyoe, const std::string& tipsStr,
                std::vector<ResData> needUsed, const std::string& Log);
  void UsedBtnOnClick();
  void CloseBtnOnClick();
  static std::string GetKey(const std::string& type, int tagId) { return type + "_" + std::to_string(tagId); }
  // The diamonds one need costs, or none when it cannot be exchanged.
  static std::optional<Currency> Price(const ResData& need);
  static void TextBlink(engine::TextGraphic* text, int count);

 private:
  void ReloadLanguage();
  void Close();
};

// The builder of the asset "ResourcesTips".
engine::GameObject* BuildResourcesTips(engine::Transform* parent);

}  // namespace driftholm
