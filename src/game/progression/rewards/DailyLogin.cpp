/*
 * Draws the login panel from DailyLoginManager's state and pays out what the player claims.
 * InitDaily wires the buttons once, and ShowPanel fills the cells from the current week. The cells
 * are copies of the manager's rows, so a claim is written to both: the manager marks its row, then
 * ReceiveReward pays it, updates the matching cell and starts the closing animation. A doubled
 * claim passes through ClickDouble first, which takes a ticket or runs an ad. At the day rollover
 * the manager rebuilds its rows and the panel its copies.
 */
#include "game/progression/rewards/DailyLogin.h"

#include "engine/AssetsPrefabs.h"
#include "engine/Runtime.h"
#include "engine/Tween.h"
#include "game/core/AdGate.h"
#include "game/core/CoreLinks.h"
#include "game/core/G.h"
#include "game/core/GameManager.h"
#include "game/core/GameTimeManager.h"
#include "game/panels/PanelWidgets.h"
#include "game/sdk/analytics/SDKLog.h"
#include "game/ui/LanguageManager.h"
#include "game/ui/Toast.h"
#include "game/ui/UIManager.h"
#include "game/ui/UiBuild.h"

namespace driftholm {

namespace {
using widgets::AddButton;
using widgets::AddText;
using widgets::Rect;

engine::Transform* Find(engine::Component* root, const std::string& path) { return root ? root->transform()->Find(path) : nullptr; }

engine::Text* TextAt(engine::Transform* t, const std::string& path) {
  engine::Transform* at = t ? t->Find(path) : nullptr;
  return at ? at->gameObject()->GetComponent<engine::Text>() : nullptr;
}

void Show(engine::Transform* t, const std::string& child, bool on) {
  if (engine::Transform* c = t ? t->Find(child) : nullptr) c->gameObject()->SetActive(on);
}

// Tickets shown as diamonds under the no-ads product pay the diamonds they show.
bool PaysDiamondsForTicket(const DailyRewardState& row) {
  return row.name == "Ticket" && row.diamondsReplace > 0 && DailyLoginManager::IsNoAds();
}

Currency WoodIncomeMinutes(int minutes) { return GameManager::Instance()->GetWoodIncome() * minutes; }
}  // namespace

void DailyLogin::Awake() { InitDaily(); }

void DailyLogin::InitDaily() {
  // Both Awake and ShowPanel come through here, so the flag keeps the clicks and events from being
  // subscribed twice.
  if (wired_) return;
  wired_ = true;
  auto button = [this](const char* path) {
    engine::Transform* t = Find(this, std::string("Panel/") + path);
    return engine::Handle<engine::Button>(t ? t->gameObject()->GetComponent<engine::Button>() : nullptr);
  };
  closeButton = button("Bg/CloseButton");
  claimButton = button("Bg/GetBtn/ClaimButton");
  doubleButton = button("Bg/GetBtn/DoubleButton");
  grayButton = button("Bg/GetBtn/GrayButton");
  if (auto* b = closeButton.get()) b->onClick.Add([this] { HidePanelUIAnimation(); }, this);
  if (auto* b = claimButton.get()) b->onClick.Add([this] { ReceiveReward(false); }, this);
  if (auto* b = doubleButton.get()) b->onClick.Add([this] { ClickDouble(); }, this);
  GameManager::perSecondUpdataAction.Add([this] { RefreshGray(); }, this);
  DailyLoginManager::dayRolledOver.Add([this] { ResetDailyLoginPanel(); }, this);
  // The texts follow the language once, however often the cells are rebuilt.
  if (auto* language = LanguageManager::Instance()) language->ReloadAction.Add([this] { ReloadLanguage(); }, this);
  if (DailyLoginManager::IsNoAds()) widgets::SetActive(claimButton.get(), false);
}

void DailyLogin::ShowPanel() {
  InitDaily();
  if (!init) InitDailyLogin();
  if (auto* p = panel.get()) {
    p->SetActive(true);
    // Undoes HidePanelUIAnimation, which leaves this image disabled and the first child scaled
    // down to 0.01.
    if (auto* image = p->GetComponent<engine::Image>()) image->SetEnabled(true);
    if (p->transform()->childCount() > 0) p->transform()->GetChild(0)->SetLocalScale({1, 1, 1});
  }
  isShowPanel = true;
  isShowing = true;
  closing_ = false;
  ReloadLanguage();
  RefreshGray();
}

void DailyLogin::HidePanel() {
  if (auto* p = panel.get()) p->SetActive(false);
  isShowing = false;
}

void DailyLogin::InitDailyLogin() {
  init = true;
  dailyLoginStatuses.clear();
  DailyLoginWeekState* week = DailyLoginManager::GetDailyLoginData();
  // Gray is the starting state; the loop switches to the claim buttons only if it meets a
  // claimable row.
  ButtonStatus(false);
  if (!week) return;
  for (std::size_t i = 0; i < week->dailyReward.size() && i < static_cast<std::size_t>(cycle); ++i) {
    DailyLoginItemUI cell;
    // Copies only the DailyRewardState part. InitData clears the manager's rows at rollover, so a
    // cell that kept a pointer to one would be left dangling.
    static_cast<DailyRewardState&>(cell) = week->dailyReward[i];
    // The seventh cell sits outside the group of six: i = 2 gives From_1_To_6_day/Day3, i = 6
    // gives Day7. This is the place in the week, while cell.day counts across the whole table.
    const std::string path = i == 6 ? "Panel/Bg/Day7" : "Panel/Bg/From_1_To_6_day/Day" + std::to_string(i + 1);
    engine::Transform* t = Find(this, path);
    cell.receiveButton = engine::Handle<engine::Button>(t ? t->gameObject()->GetComponent<engine::Button>() : nullptr);
    cell.goodsDes = engine::Handle<engine::Text>(TextAt(t, "GoodsImage/RewardDes"));
    dailyLoginStatuses.push_back(cell);
    DrawCell(dailyLoginStatuses.back());
    if (cell.canReceive && !cell.receive) ButtonStatus(true);
  }
  ReloadLanguage();
}

std::string DailyLogin::AmountText(const DailyRewardState& row) {
  const ResourcesType type = ParseResourcesTypeName(row.name);
  switch (type) {
    case ResourcesType::Income: return WoodIncomeMinutes(row.reward).GetValueText("");
    case ResourcesType::Ticket: return std::to_string(PaysDiamondsForTicket(row) ? row.diamondsReplace : row.reward);
    case ResourcesType::Diamond:
    case ResourcesType::Coin:
    case ResourcesType::Wood:
    case ResourcesType::FreeChest:
    case ResourcesType::RareChest:
    case ResourcesType::EpicChest:
    case ResourcesType::LegendChest: return std::to_string(row.reward);
    default: return "";
  }
}

void DailyLogin::DrawCell(DailyLoginItemUI& cell) {
  engine::Button* button = cell.receiveButton.get();
  if (!button) return;
  engine::Transform* t = button->transform();
  auto* bg = button->gameObject()->GetComponent<engine::Image>();
  const bool claimable = cell.canReceive && !cell.receive;
  Show(t, "ClaimBg", cell.receive);
  Show(t, "fx", claimable);
  if (bg) {
    // Claimed is tested before claimable. The special background goes to a claimable day that ends
    // a week: day 14 gives 14 % 7 = 0, while day 10 gives 3 and gets the usual one.
    bg->sprite = cell.receive ? rewardBgClaimed : claimable ? (cell.day % cycle == 0 ? rewardBgCanClaim7 : rewardBgCanClaim) : rewardBgPlain;
  }
  ResourcesType type = ParseResourcesTypeName(cell.name);
  // Has to come before the icon is chosen, so that the picture matches the diamonds that
  // AmountText shows and ReceiveReward pays.
  if (PaysDiamondsForTicket(cell)) type = ResourcesType::Diamond;
  if (engine::Transform* goods = t->Find("GoodsImage")) {
    if (auto* image = goods->gameObject()->GetComponent<engine::Image>()) image->sprite = "icon_" + std::string(ToName(type));
  }
  engine::Text* amount = TextAt(t, "RewardText");
  if (amount) {
    // The text objects outlive a rebuild of the cells, and an Income cell may have left this one
    // hidden, so each draw starts again with the amount on and the description off.
    amount->gameObject()->SetActive(true);
    amount->text = AmountText(cell);
  }
  widgets::SetActive(cell.goodsDes.get(), false);
  // Income shows its amount only on the day it can be taken; otherwise its minutes.
  if (type == ResourcesType::Income && !claimable) {
    if (amount) amount->gameObject()->SetActive(false);
    widgets::SetActive(cell.goodsDes.get(), true);
  }
}

void DailyLogin::ReloadLanguage() {
  if (engine::Text* t = TextAt(transform(), "Panel/Bg/TopText")) t->text = LinkText("Text_DailyLogin_TopText");
  const std::string day = LinkText("Text_DAY1");
  for (int i = 1; i <= 7; ++i) {
    const std::string path = i == 7 ? "Panel/Bg/Day7/DayText" : "Panel/Bg/From_1_To_6_day/Day" + std::to_string(i) + "/DayText";
    std::string text = day;
    // Only the first '*' is replaced: "DAY *" would become "DAY 3" for i = 3. A text without one
    // is shown unchanged on all seven cells.
    if (auto at = text.find('*'); at != std::string::npos) text.replace(at, 1, std::to_string(i));
    if (engine::Text* t = TextAt(transform(), path)) t->text = text;
  }
  for (DailyLoginItemUI& cell : dailyLoginStatuses) {
    if (engine::Text* t = cell.goodsDes.get()) t->text = std::to_string(cell.reward) + " " + LinkText("Text_Minu");
  }
  if (engine::Text* t = claimButton ? widgets::LabelOf(claimButton.get()) : nullptr) t->text = LinkText("Button_Claim");
  if (engine::Text* t = doubleButton ? widgets::LabelOf(doubleButton.get()) : nullptr) t->text = LinkText("Button_Double");
}

void DailyLogin::ButtonStatus(bool claim) {
  // With the no-ads product the plain claim is not offered, only the doubled one.
  widgets::SetActive(claimButton.get(), claim && !DailyLoginManager::IsNoAds());
  widgets::SetActive(doubleButton.get(), claim);
  widgets::SetActive(grayButton.get(), !claim);
  RefreshGray();
}

void DailyLogin::RefreshGray() {
  engine::Text* t = grayButton ? widgets::LabelOf(grayButton.get()) : nullptr;
  // Tests the manager's flag, not the button's visibility. The manager clears it before
  // ReceiveReward calls ButtonStatus(false), so the countdown appears at once instead of at the
  // next tick.
  if (!t || DailyLoginManager::canTodayReward) return;
  t->text = GameTimeManager::GetTimeWithHours(static_cast<float>(GameTimeManager::GetToNextDayDistanceTime()));
}

void DailyLogin::ReceiveReward(bool doubleReward) {
  // Tested here as well as in ClickDouble, because the claim or the day may have changed while an
  // ad was running.
  if (DailyLoginManager::rewardEnd || DailyLoginManager::TodayRewarded()) return;
  const int multiple = doubleReward ? 2 : 1;
  const std::string channel = doubleReward ? std::string("Double_") + kChannel : std::string(kChannel);
  GameManager* gm = GameManager::Instance();
  // The manager writes the claim first; the payment lands in the same commit.
  for (DailyRewardState* row : DailyLoginManager::ReceiveReward(doubleReward)) {
    ResourcesType type = ParseResourcesTypeName(row->name);
    switch (type) {
      case ResourcesType::Ticket:
        if (PaysDiamondsForTicket(*row)) {
          gm->GetReward(ResourcesType::Diamond, 10, channel, Currency(row->diamondsReplace * multiple));
          break;
        }
        [[fallthrough]];
      case ResourcesType::Wood:
      case ResourcesType::Coin:
      case ResourcesType::Diamond: gm->GetReward(type, 10, channel, Currency(row->reward * multiple)); break;
      case ResourcesType::FreeChest:
      case ResourcesType::RareChest:
      case ResourcesType::EpicChest:
      case ResourcesType::LegendChest: gm->GetReward(type, 1, channel, Currency(row->reward * multiple)); break;
      // The minutes are turned into an income amount first and doubled afterwards, so 30 minutes
      // doubled pays the same as 60. The income is read at payment, not taken from the text drawn
      // earlier.
      case ResourcesType::Income: gm->GetReward(ResourcesType::Income, 10, channel, WoodIncomeMinutes(row->reward) * multiple); break;
      default: break;
    }
    for (DailyLoginItemUI& cell : dailyLoginStatuses) {
      if (cell.day != row->day) continue;
      cell.receive = true;
      cell.canReceive = false;
      DrawCell(cell);
    }
    ButtonStatus(false);
    SDKLog::DailyLogin(row->day, doubleReward);
  }
  StopAllCoroutines();
  StartCoroutine(CloseSequence(engine::Handle<DailyLogin>(this), 0.1f));
}

void DailyLogin::ClickDouble() {
  // Nothing to double today: no ticket is spent and no ad is shown.
  if (DailyLoginManager::rewardEnd || DailyLoginManager::TodayRewarded()) return;
  const std::string placement = kPlacement + std::to_string(DailyLoginManager::rewardIndex);
  // A ticket is the first choice and an ad the fallback. With the no-ads product tickets are left
  // alone and the PlayAd path is taken. If UseResource fails, nothing is claimed and no ad starts.
  if (G::dc().GetItemInt("Ticket") >= 1 && !DailyLoginManager::IsNoAds()) {
    if (GameManager::Instance()->UseResource(ResourcesType::Ticket, Currency(1), placement)) ReceiveReward(true);
    return;
  }
  // The callback may run after the panel is gone, so it tests a handle instead of capturing this.
  // The claim happens only inside the callback.
  engine::Handle<DailyLogin> self(this);
  PlayAd(placement, [self] {
    if (DailyLoginManager::IsNoAds() && Links().showToast) Links().showToast(LinkText("Toast_NoAdsReward"), 1.5f);
    if (DailyLogin* p = self.get()) p->ReceiveReward(true);
  });
}

// Holds a handle because the panel may be destroyed during the wait. The test has to stay between
// co_await and the first use of self.
engine::Routine CloseSequence(engine::Handle<DailyLogin> self, float delay) {
  co_await engine::WaitForSeconds{delay};
  if (!self) co_return;
  self->HidePanelUIAnimation();
}

void DailyLogin::HidePanelUIAnimation() {
  // The close button and the delayed close after a claim can both arrive. The first one wins until
  // ShowPanel clears closing_; otherwise the tween and the delayed HideUI would start twice.
  if (closing_) return;
  closing_ = true;
  isShowPanel = false;
  engine::GameObject* p = panel.get();
  if (p && p->transform()->childCount() > 0) {
    engine::Tween::DOScale(p->transform()->GetChild(0), engine::Vec3{0.01f, 0.01f, 1}, 0.5f);
  }
  if (auto* image = p ? p->GetComponent<engine::Image>() : nullptr) image->SetEnabled(false);
  // The shrink takes 0.5 seconds, so hiding at 0.8 lets it finish. isShowing stays true until
  // HidePanel runs.
  GameManager::Instance()->DelayAction(0.8f, [] { UIManager::Instance()->HideUI(kName); });
}

void DailyLogin::ResetDailyLoginPanel() {
  // Runs after the manager's InitData, so canTodayReward already speaks for the new day. If it is
  // false, for instance because the table is done, an open panel closes.
  if (isShowing && !DailyLoginManager::canTodayReward) {
    GameManager::Instance()->DelayAction(0.3f, [] { UIManager::Instance()->HideUI(kName); });
  }
  // Cleared for a hidden panel too. ShowPanel otherwise keeps the cells it built before, and they
  // would still show the old day.
  init = false;
  // Open across midnight: the new day's cells at once.
  if (isShowing && DailyLoginManager::canTodayReward) ShowPanel();
}

void DailyLogin::RegisterPrefab() {
  // A second call leaves the first registration in place. The child names below are the paths the
  // methods above look up; a renamed child makes those lookups answer null, and its button or text
  // is then skipped silently.
  if (engine::PrefabRegistry::Exists(kName)) return;
  engine::PrefabRegistry::Register(kName, [](engine::Transform* parent) {
    engine::GameObject* root = uibuild::PanelRoot(parent, kName, false);
    engine::GameObject* panelObj = uibuild::Stretch(root->transform(), "Panel");
    uibuild::AddImage(panelObj, "", {0, 0, 0, 0.6f}, true);
    // Bg has to stay the first child of Panel: ShowPanel and HidePanelUIAnimation scale
    // GetChild(0), while the dark backdrop on Panel itself is only switched on and off.
    engine::GameObject* bg = Rect(panelObj->transform(), "Bg", {0, 0}, {680, 980});
    widgets::AddImage(bg, engine::Color::white(), "panel_frame")->type = engine::Image::Type::Sliced;
    engine::GameObject* title = Rect(bg->transform(), "Title", {0, 440}, {440, 76});
    widgets::AddImage(title, engine::Color::white(), "panel_title")->type = engine::Image::Type::Sliced;
    AddText(bg->transform(), "TopText", {0, 440}, {420, 60}, 36);
    engine::Button* close = AddButton(bg->transform(), "CloseButton", {290, 440}, {72, 72}, engine::Color::white(), 1);
    close->gameObject()->GetComponent<engine::Image>()->sprite = "btn_close";
    if (engine::Text* x = widgets::LabelOf(close)) x->gameObject()->SetActive(false);
    auto cell = [](engine::Transform* parent, const std::string& name, engine::Vec2 pos, engine::Vec2 size) {
      engine::GameObject* c = Rect(parent, name.c_str(), pos, size);
      auto* image = widgets::AddImage(c, engine::Color::white(), DailyLogin::rewardBgPlain);
      image->type = engine::Image::Type::Sliced;
      auto* b = c->AddComponent<engine::Button>();
      b->targetGraphic = image;
      // Dark on the cell's pale header, as on today's gold one.
      AddText(c->transform(), "DayText", {0, size.y / 2 - 20}, {size.x - 10, 34}, 22)->color = widgets::Hex("#1F2D3D");
      engine::GameObject* fx = Rect(c->transform(), "fx", {0, 0}, {size.x + 16, size.y + 16});
      widgets::AddImage(fx, engine::Color::white(), "municipal_glow")->raycastTarget = false;
      fx->transform()->SetSiblingIndex(0);
      fx->SetActive(false);
      engine::GameObject* goods = Rect(c->transform(), "GoodsImage", {0, 2}, {64, 64});
      widgets::AddImage(goods, engine::Color::white(), "icon_Wood")->preserveAspect = true;
      engine::Text* des = AddText(goods->transform(), "RewardDes", {0, -52}, {size.x - 10, 30}, 20);
      des->color = widgets::Hex("#2B3A4A");
      des->gameObject()->SetActive(false);
      engine::Text* amount = AddText(c->transform(), "RewardText", {0, -size.y / 2 + 22}, {size.x - 10, 32}, 24);
      amount->color = widgets::Hex("#2B3A4A");
      engine::GameObject* claimed = Rect(c->transform(), "ClaimBg", {0, 0}, size);
      widgets::AddImage(claimed, {0, 0, 0, 0.35f})->raycastTarget = false;
      engine::GameObject* tick = Rect(claimed->transform(), "Tick", {0, 0}, {64, 64});
      widgets::AddImage(tick, engine::Color::white(), "municipal_tick")->raycastTarget = false;
      claimed->SetActive(false);
    };
    engine::GameObject* days = Rect(bg->transform(), "From_1_To_6_day", {0, 140}, {600, 380});
    for (int i = 0; i < 6; ++i) {
      // Three columns and two rows: i = 4 gives column 1, so x = 0, and the lower row at y = -95,
      // which is Day5.
      const float x = -200 + 200.0f * static_cast<float>(i % 3);
      const float y = i < 3 ? 95.0f : -95.0f;
      cell(days->transform(), "Day" + std::to_string(i + 1), {x, y}, {180, 175});
    }
    cell(bg->transform(), "Day7", {0, -170}, {580, 190});
    engine::GameObject* btns = Rect(bg->transform(), "GetBtn", {0, -370}, {600, 100});
    engine::Button* claim = AddButton(btns->transform(), "ClaimButton", {-140, 0}, {240, 90}, engine::Color::white(), 30);
    widgets::Style(claim, widgets::ButtonStyle::BlueShiny);
    engine::Button* dbl = AddButton(btns->transform(), "DoubleButton", {140, 0}, {240, 90}, engine::Color::white(), 30);
    widgets::Style(dbl, widgets::ButtonStyle::GreenShiny);
    engine::GameObject* ad = Rect(dbl->transform(), "Ad", {-96, 28}, {36, 36});
    widgets::AddImage(ad, engine::Color::white(), "ad_video")->raycastTarget = false;
    // Spans x from -150 to 150, while the claim button covers -260 to -20 and the double button 20
    // to 260. They would overlap if shown together, so ButtonStatus shows either this one or the
    // others.
    engine::Button* gray = AddButton(btns->transform(), "GrayButton", {0, 0}, {300, 90}, engine::Color::white(), 30);
    widgets::Style(gray, widgets::ButtonStyle::Gray);
    // Added after the children, so that InitDaily finds the buttons even if Awake runs at once.
    // panel is set only afterwards, so Awake cannot rely on it.
    auto* login = root->AddComponent<DailyLogin>();
    login->panel = engine::Handle<engine::GameObject>(panelObj);
    return root;
  });
}

}  // namespace driftholm
