/*
 * Builds the table that ties each debug button's name, page and label to an action on the panel it
 * is given. Small makers cover the repeated rows, and Build writes out the others and fixes the
 * order. The table is made at the first call of GMControls and shared after that: GMPanelAsset.cpp
 * creates a button per row, and GM::Bind finds each button by name and attaches the row's action.
 * The actions receive the GM as an argument and hold no panel, so the same rows serve a panel made
 * again after a reload.
 */
#include "game/debug/GMControls.h"

#include <vector>

#include "game/core/GameManager.h"
#include "game/debug/DebugSeams.h"
#include "game/debug/GM.h"

namespace driftholm {

namespace {
using R = ResourcesType;

// Type and amount are copied into the action, which runs long after this call has returned.
// GMAddResource also plays the shake.
GMControl Grant(const char* name, const char* label, R type, int amount) {
  return {1, name, label, [type, amount](GM& gm) { gm.GMAddResource(type, Currency(amount)); }};
}
// An amount written as "amount/unit" ("100/K" is 100 K).
GMControl GrantText(const char* name, const char* label, R type, const char* amount) {
  // The action keeps the bare pointer and parses it at each tap, so `amount` must outlive the
  // table. The string literals in Build do.
  return {1, name, label, [type, amount](GM& gm) { gm.GMAddResource(type, Currency(std::string_view(amount), "/")); }};
}
// Opens one chest of the type per tap and shakes here, because this path does not go through
// GMAddResource.
GMControl Chest(const char* name, const char* label, R type) {
  return {1, name, label, [type](GM& gm) {
            debug_seams::OpenChest(type, 1, "GM");
            gm.Shake();
          }};
}

// Names must be unique: the panel files its buttons by name, so a second row with the same name
// would replace the first button and both actions would land on the later one. The page must be 1
// to 4, since the panel uses it as an array index. Within a page the push order is also the grid
// order, three to a row.
std::vector<GMControl> Build() {
  std::vector<GMControl> c;
  // ---- page 1: resources, chests and fishing tries
  c.push_back(Grant("addWood_1000", "木材+1000", R::Wood, 1000));
  // The text form reaches amounts past the range of the `int` that Grant takes, such as 10 AA.
  c.push_back(GrantText("addWood_100K", "木材+100K", R::Wood, "100/K"));
  c.push_back(GrantText("addWood_100M", "木材+100M", R::Wood, "100/M"));
  c.push_back(GrantText("addWood_10AA", "木材+10AA", R::Wood, "10/AA"));
  c.push_back(Grant("addFood_10", "食物+10", R::Food, 10));
  c.push_back(Grant("addFood_100", "食物+100", R::Food, 100));
  c.push_back(Grant("addFood_1000", "食物+1000", R::Food, 1000));
  c.push_back(Grant("addMetal_5", "金属+5", R::Metal, 5));
  c.push_back(Grant("addMetal_10", "金属+10", R::Metal, 10));
  c.push_back(Grant("addMetal_100", "金属+100", R::Metal, 100));
  c.push_back(Grant("addDiamond_100", "钻石+100", R::Diamond, 100));
  c.push_back(Grant("addDiamond_1K", "钻石+1K", R::Diamond, 1000));
  c.push_back(Grant("addDiamond_10K", "钻石+10K", R::Diamond, 10000));
  c.push_back(Grant("addStarExp_10", "星经验+10", R::StarEXP, 10));
  c.push_back(Grant("addStarExp_100", "星经验+100", R::StarEXP, 100));
  c.push_back(Grant("addStarExp_1K", "星经验+1K", R::StarEXP, 1000));
  c.push_back(Grant("addCoin_100", "金币+100", R::Coin, 100));
  c.push_back(Grant("addCoin_1K", "金币+1K", R::Coin, 1000));
  c.push_back(Grant("addCoin_10K", "金币+10K", R::Coin, 10000));
  c.push_back(Chest("openFreeChest", "免费宝箱", R::FreeChest));
  c.push_back(Chest("openRareChest", "稀有宝箱", R::RareChest));
  c.push_back(Chest("openEpicChest", "史诗宝箱", R::EpicChest));
  c.push_back(Chest("openLegendChest", "传说宝箱", R::LegendChest));
  c.push_back(Chest("openCurrenyChest", "货币宝箱", R::CurrenyChest));
  c.push_back(Grant("addBelt_1", "齿轮+1", R::Gear, 1));
  c.push_back(Grant("addBelt_10", "齿轮+10", R::Gear, 10));
  c.push_back(Grant("addBelt_100", "齿轮+100", R::Gear, 100));
  c.push_back(Grant("addFishExp_10", "钓鱼经验+10", R::FishingExp, 10));
  c.push_back(Grant("addFishExp_100", "钓鱼经验+100", R::FishingExp, 100));
  c.push_back(Grant("addFishExp_1000", "钓鱼经验+1000", R::FishingExp, 1000));
  c.push_back({1, "addFishCount_1", "钓鱼次数+1", [](GM& gm) { gm.AddFishCount(1); }});
  c.push_back({1, "addFishCount_10", "钓鱼次数+10", [](GM& gm) { gm.AddFishCount(10); }});
  // ---- page 2: guides, income sums, the log, the ad-ticket switch, unlocks, missions, days
  c.push_back({2, "SkipNoviceGuide", "跳过新手引导", [](GM&) { debug_seams::FinishNoviceGuide(); }});
  c.push_back({2, "SkipAllGuide", "跳过全部引导", [](GM&) { debug_seams::FinishAllGuides(); }});
  c.push_back({2, "OneIncome", "收益公式", [](GM& gm) { gm.OneIncome(); }});
  c.push_back({2, "ShowlogBtn", "日志", [](GM& gm) {
                 debug_seams::OpenLogConsole();
                 gm.Shake();
               }});
  // The label is only a starting text: Bind calls UpdateTicketLabel, which looks the button up by
  // this name. The same goes for "nextDay" below.
  c.push_back({2, "UseTicket", "广告卷(x)", [](GM& gm) { gm.GMOpenTicket(); }});
  c.push_back({2, "AllFuc", "解锁全部功能", [](GM& gm) { gm.AllGuidanceAndUI(); }});
  c.push_back({2, "finishCurMission", "完成当前任务", [](GM& gm) { gm.FinishCurMission(); }});
  c.push_back({2, "nextDay", "下一天(0)", [](GM& gm) { gm.NextDayReload(); }});
  // ---- page 3: what is shown
  c.push_back({3, "uiActive", "显示/隐藏界面", [](GM& gm) { gm.UIActive(); }});
  c.push_back({3, "ShowFps", "帧率", [](GM& gm) { gm.ShowFps(); }});
  // Says "hide" because the overlays count as shown when a panel is made. The handler finds the
  // button by this name to change the text.
  c.push_back({3, "sceneCircleSlider", "隐藏场景读条转圈", [](GM& gm) { gm.SceneCircleSlider(); }});
  c.push_back({3, "sceneEmoji", "隐藏场景Emoji", [](GM& gm) { gm.SceneEmoji(); }});
  // The handle is resolved at the tap, so an object destroyed in the meantime arrives as null and
  // is ignored.
  c.push_back({3, "dayTime", "今日时长", [](GM& gm) { gm.ShowText_dayTime(gm.dayTimeText.get()); }});
  c.push_back({3, "totalTime", "累计时长", [](GM& gm) { gm.ShowText_totalTime(gm.allTimeText.get()); }});
  c.push_back({3, "ShowMemory", "内存", [](GM& gm) { gm.ShowMemory(); }});
  c.push_back({3, "btnSDK1", "广告调试1", [](GM&) {
                 // With no listener registered the tap does nothing.
                 if (GM::OnClickSDK1) GM::OnClickSDK1.Invoke();
               }});
  c.push_back({3, "btnSDK2", "广告调试2", [](GM&) {
                 if (GM::OnClickSDK2) GM::OnClickSDK2.Invoke();
               }});
  // ---- page 4: resets; the speed slider and the A/B buttons are laid out apart
  c.push_back({4, "ResetGameBtn", "重置游戏", [](GM&) {
                 if (!GameManager::IsNull()) GameManager::Instance()->ClearUpGameData();
               }});
  c.push_back({4, "ResetCurrencyBtn", "重置货币", [](GM& gm) { gm.GMResetCurrency(); }});
  // One whole step per tap, sent through the slider so that its position and the game speed change
  // together.
  c.push_back({4, "speedUp", "加速", [](GM& gm) { gm.GameSpeedChange(1); }});
  c.push_back({4, "speedDown", "减速", [](GM& gm) { gm.GameSpeedChange(-1); }});
  return c;
}
}  // namespace

std::span<const GMControl> GMControls() {
  // Built once and not changed afterwards. Bind keeps pointers to the rows inside its listeners,
  // so adding or removing rows later would leave those pointers dangling.
  static const std::vector<GMControl> controls = Build();
  return controls;
}

}  // namespace driftholm
