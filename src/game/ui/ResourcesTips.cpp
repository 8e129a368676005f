/*
 * Offers to cover missing resources by paying with another one. ShowTips prices the needs, fills
 * one row per need, keeps the sum in curUsed and opens the window. UsedBtnOnClick charges that
 * sum, grants what was priced and runs the caller's callback. Both that path and the close buttons
 * end in CloseBtnOnClick, which reports the outcome and then lets Close wipe the state, so each
 * offer has to start with ShowTips.
 */
#include "game/ui/ResourcesTips.h"

#include "engine/Log.h"
#include "engine/Tween.h"
#include "game/core/CoreLinks.h"
#include "game/core/G.h"
#include "game/core/GameManager.h"
#include "game/ui/HudOutlets.h"
#include "game/ui/Icons.h"
#include "game/ui/LanguageManager.h"
#include "game/ui/Toast.h"
#include "game/ui/Translate.h"
#include "game/ui/UIManager.h"
#include "game/ui/UiBuild.h"

namespace driftholm {

void ResourcesTips::OnCloned(const engine::CloneMap& map) {
  PanelBase::OnCloned(map);
  tipsObj = map.Remap(tipsObj);
  maskObj = map.Remap(maskObj);
  tipsText = map.Remap(tipsText);
  titleText = map.Remap(titleText);
  countText = map.Remap(countText);
  usedBtn = map.Remap(usedBtn);
  closeBtn = map.Remap(closeBtn);
  goBtn = map.Remap(goBtn);
  txtNeedPrefab = map.Remap(txtNeedPrefab);
  replaceIcons = map.Remap(replaceIcons);
  // These rows belong to the source object. With the list empty, Awake seeds it again from the
  // clone's own template.
  lstRedeemRes.clear();
}

void ResourcesTips::Awake() {
  // The rows: only the template until a showing asks for more.
  if (!lstRedeemRes.empty()) return;
  // The template itself serves as row 0, so copies are needed only from the second need on.
  if (engine::TextGraphic* row = txtNeedPrefab.get()) lstRedeemRes.emplace_back(row->gameObject());
}

void ResourcesTips::OnDestroy() {
  // Another instance may be the registered one, and its registration must survive the end of this
  // one.
  if (tips.get() == this) tips.reset();
}

// Reached from ShowPanel and ShowTips, whichever comes first; the flag keeps the button handlers
// from being added twice. Awake is called directly because the row list must be seeded even if the
// engine has not woken this object yet, and its own guard makes a second run harmless.
void ResourcesTips::Init() {
  if (isInit) return;
  isInit = true;
  Awake();
  if (engine::GameObject* o = tipsObj.get()) o->SetActive(false);
  if (engine::GameObject* o = maskObj.get()) o->SetActive(false);
  if (engine::Button* b = usedBtn.get()) b->onClick.Add([this] { UsedBtnOnClick(); }, this);
  if (engine::Button* b = goBtn.get()) b->onClick.Add([this] { CloseBtnOnClick(); }, this);
  if (engine::Button* b = closeBtn.get()) b->onClick.Add([this] { CloseBtnOnClick(); }, this);
  ReloadLanguage();
  if (auto* language = LanguageManager::Instance()) language->ReloadAction.Add([this] { ReloadLanguage(); }, this);
  // The first instance to get here is registered, and later ones leave it in place.
  if (!tips) tips = engine::Handle<ResourcesTips>(this);
}

void ResourcesTips::ReloadLanguage() {
  if (engine::TextGraphic* t = titleText.get()) t->text = Translate(G::dc().Ltext.TextData.Text_Tips);
}

void ResourcesTips::ShowPanel() {
  if (!isInit) Init();
  if (engine::GameObject* o = maskObj.get()) o->SetActive(true);
  if (engine::GameObject* o = tipsObj.get()) {
    // A tween left from the previous opening would compete with the new one for the scale.
    engine::Tween::Kill(o->transform());
    o->transform()->SetLocalScale({0, 0, 0});
    o->SetActive(true);
    engine::Tween::DOScale(o->transform(), 1.0f, 0.22f);
  }
}

void ResourcesTips::HidePanel() {
  if (engine::GameObject* o = tipsObj.get()) o->SetActive(false);
  if (engine::GameObject* o = maskObj.get()) o->SetActive(false);
}

// The price is the amount times the rate of its type: at a metal rate of 2, 30 Metal cost 60. The
// result does not depend on which resource ShowTips charges. A type without a rate gives nullopt,
// which ShowTips must treat as not for sale, not as free.
std::optional<Currency> ResourcesTips::Price(const ResData& need) {
  const DiamondsValue defaults;
  const DiamondsValue& rates = G::dc().gd ? G::dc().gd->diamondsValue : defaults;
  const Currency& amount = need.GetCurrency();
  switch (need.eType) {
    case ResourcesType::Coin: return amount * rates.coin;
    case ResourcesType::Metal: return amount * rates.metal;
    case ResourcesType::EpicCard: return amount * rates.epicCard;
    case ResourcesType::RareCard: return amount * rates.rareCard;
    default: return std::nullopt;
  }
}

void ResourcesTips::ShowTips(CallBack<> usedCallback, ResourcesType replaceTyoe, const std::string& tipsStr,
                             std::vector<ResData> needUsed, const std::string& Log) {
  if (!isInit) Init();
  log = Log;
  if (engine::Button* b = usedBtn.get()) b->gameObject()->SetActive(true);
  if (engine::Button* b = goBtn.get()) b->gameObject()->SetActive(false);
  // The payment starts at zero and receives the real sum after the rows are priced. From here on
  // curUsed is set, which is what UsedBtnOnClick checks before it acts.
  curUsed = ResData(replaceTyoe, 0, std::string("1"));
  curUsed->SetCurrency(Currency(0));
  curBtnCallback = std::move(usedCallback);
  if (engine::TextGraphic* t = tipsText.get()) t->text = tipsStr;
  if (Icons* icon = replaceIcons.get()) icon->ShowIcon(replaceTyoe);
  // What an earlier showing left is dropped: a need is granted for the showing that priced it.
  tranformUsed.clear();

  engine::TextGraphic* templ = txtNeedPrefab.get();
  if (templ) {
    // Rows are added but not removed: three needs after a single row make two copies, and a later
    // showing with one need hides those two. This has to precede the pricing loop, which walks the
    // rows, so a need without a row would be neither priced nor granted.
    while (lstRedeemRes.size() < needUsed.size()) {
      engine::GameObject* copy = engine::Instantiate(templ->gameObject(), templ->transform()->parent());
      lstRedeemRes.emplace_back(copy);
    }
  }
  Currency total(0);
  for (std::size_t i = 0; i < lstRedeemRes.size(); ++i) {
    engine::GameObject* row = lstRedeemRes[i].get();
    if (!row) continue;
    if (i >= needUsed.size()) {
      row->SetActive(false);
      continue;
    }
    ResData& need = needUsed[i];
    std::string text;
    std::optional<Currency> price = Price(need);
    if (!price) {
      // A need without a price keeps its row and icon with an empty amount, but is neither charged
      // nor granted.
      engine::Log::Error("不存在该资源类型(" + std::string(ToName(need.eType)) + ")的转换!");
    } else {
      // Queuing the need and adding its price belong together, so that what is paid for and what
      // is handed out stay the same set.
      tranformUsed.push_back(need);
      total.Add(*price);
      const bool card = need.eType == ResourcesType::EpicCard || need.eType == ResourcesType::RareCard;
      // Cards show their plain count, the other types a formatted currency amount.
      text = card ? std::to_string(need.value) : need.GetCurrency().GetValueText("");
    }
    if (auto* rowText = row->GetComponent<engine::TextGraphic>()) rowText->text = text;
    if (auto* icon = row->GetComponentInChildren<Icons>(true)) icon->ShowIcon(need.eType);
    row->SetActive(true);
  }
  curUsed->SetCurrency(total);
  if (engine::TextGraphic* t = countText.get()) t->text = total.GetValueIntNumber();
  // The window opens last, when rows, sum and callback are already in place.
  UIManager::Instance()->ShowPopUI("ResourcesTips");
}

// The charge comes before any grant. If it fails, nothing is handed out and the window stays open
// with its offer intact, so the player can try again or close it. After Close, curUsed is empty
// and a further tap does nothing.
void ResourcesTips::UsedBtnOnClick() {
  if (!curUsed) return;
  GameManager* gm = ExistingGameManager();
  if (!gm) return;
  const Currency cost = curUsed->GetCurrency();
  if (!gm->UseResource(curUsed->eType, cost, "exchangeDiamond_Use")) {
    if (curUsed->eType == ResourcesType::Diamond) {
      ToastManager::Show(Translate(G::dc().Ltext.TextData.Toast_NO_DIAMOND), 1, ResourcesType::Diamond);
    }
    // Starting at 2 gives a single blink, since TextBlink stops once the count is above 2.
    TextBlink(countText.get(), 2);
    return;
  }
  for (ResData& need : tranformUsed) {
    const std::string channel = "exchange_" + std::string(ToName(need.eType));
    // ShowTips queues only types that Price accepts. A type newly given a price needs a case here
    // too, or it would be charged and fall through to the empty default.
    switch (need.eType) {
      case ResourcesType::Wood:
      case ResourcesType::Metal:
      case ResourcesType::Coin:
      case ResourcesType::Diamond:
      case ResourcesType::Gear:
      case ResourcesType::Ticket: gm->AddResource(need.eType, need.GetCurrency(), channel); break;
      case ResourcesType::EpicCard:
      case ResourcesType::RareCard:
        if (HudOutlets::Get().addDirectorCards) HudOutlets::Get().addDirectorCards(need.cardId, need.value, channel);
        break;
      default: break;
    }
  }
  Building = 0;
  // The callback runs after the grants, so it can already spend them. It is copied first because
  // Close resets the member, and the callback may itself lead to a close.
  CallBack<> done = curBtnCallback;
  if (!done.empty()) done.Invoke();
  // Has to be set before CloseBtnOnClick, which reports it and then has Close reset it.
  isExchange = true;
  ToastManager::Show(Translate(G::dc().Ltext.ToastData.Toast_RedeemSuccess), 1);
  CloseBtnOnClick();
}

// Plays one blink, white to red and back in 0.3, then calls itself from the completion with the
// raised count. A start at 0 gives three blinks (0, 1 and 2), and the call with 3 returns at once.
void ResourcesTips::TextBlink(engine::TextGraphic* text, int count) {
  if (!text || count > 2) return;
  ++count;
  // A blink that was cut short may have left the text partly red, so each one starts from white.
  text->color = engine::Color::white();
  // The text may be destroyed while the tween runs; the handle then yields null, and the next call
  // ends at the test above.
  engine::Handle<engine::TextGraphic> ref(text);
  const auto colour = [ref](engine::Color c) {
    if (engine::TextGraphic* t = ref.get()) t->color = c;
  };
  const auto read = [ref] { return ref ? ref->color : engine::Color::white(); };
  engine::Sequence seq = engine::Tween::NewSequence(text);
  seq.Append(engine::Tween::To<engine::Color>(text, read, colour, engine::Color(1.1f, 0.1f, 0.1f, 1.1f), 0.15f));
  seq.Append(engine::Tween::To<engine::Color>(text, read, colour, engine::Color::white(), 0.15f));
  seq.OnComplete([ref, count] { TextBlink(ref.get(), count); });
}

void ResourcesTips::CloseBtnOnClick() {
  // Without a key no event is sent. Otherwise the part before the first underscore names the kind:
  // "House_12" in world 1, closed without paying, gives
  // "World_1:UseDiamondWindow:HouseUpgrade:notUseDiamond". A key with no underscore is used whole,
  // and world 1 stands in when there is no game manager.
  if (!GetSaveKey.empty()) {
    GameManager* gm = ExistingGameManager();
    const std::string world = "World_" + std::to_string(gm ? gm->WorldId : 1);
    const std::string kind = GetSaveKey.substr(0, GetSaveKey.find('_')) + "Upgrade";
    const std::string id = world + ":UseDiamondWindow:" + kind + ":" + (isExchange ? "useDiamond" : "notUseDiamond");
    if (Links().designEvent) Links().designEvent(id);
  }
  Close();
}

// Clears what belongs to one offer, so a later tap cannot repeat the purchase. The event in
// CloseBtnOnClick has to be sent first, because it reads GetSaveKey and isExchange.
void ResourcesTips::Close() {
  isExchange = false;
  GetSaveKey.clear();
  tranformUsed.clear();
  curUsed.reset();
  curBtnCallback = {};
  UIManager::Instance()->HideUI("ResourcesTips");
}

engine::GameObject* BuildResourcesTips(engine::Transform* parent) {
  using namespace uibuild;
  auto* root = PanelRoot(parent, "ResourcesTips", false);
  auto* mask = Backdrop(root->transform(), "Mask");
  auto* dialog = At(root->transform(), "Tips", {0.5f, 0.5f}, {0, 0}, {600, 560});
  AddImage(dialog, "panel_frame", engine::Color(0.95f, 0.92f, 0.84f, 1), true);
  auto* title = AddText(At(dialog->transform(), "Title", {0.5f, 1}, {0, -50}, {520, 70}), "", 40,
                        engine::TextAnchor::MiddleCenter, engine::Color(0.2f, 0.15f, 0.1f, 1));
  auto* explain = AddText(At(dialog->transform(), "Explain", {0.5f, 1}, {0, -130}, {540, 80}), "", 26,
                          engine::TextAnchor::MiddleCenter, engine::Color(0.25f, 0.2f, 0.15f, 1));
  auto* list = At(dialog->transform(), "Needs", {0.5f, 0.5f}, {0, 10}, {520, 180});
  auto* row = At(list->transform(), "Need", {0.5f, 1}, {0, -30}, {400, 56});
  // The text sits on the row object itself and the icon on a child, which is where ShowTips looks
  // for them. The row is the template for further rows and stays hidden until a need fills it.
  auto* rowText = AddText(row, "", 30, engine::TextAnchor::MiddleRight, engine::Color(0.2f, 0.15f, 0.1f, 1));
  AddResourceIcons(At(row->transform(), "Icon", {0, 0.5f}, {30, 0}, {48, 48}));
  row->SetActive(false);
  auto* payObj = At(dialog->transform(), "Use", {0.5f, 0}, {0, 90}, {300, 96});
  auto* pay = AddButton(payObj, "button_green", engine::Color(0.3f, 0.75f, 0.3f, 1));
  auto* icon = AddResourceIcons(At(payObj->transform(), "Icon", {0, 0.5f}, {50, 0}, {52, 52}));
  auto* count = AddText(At(payObj->transform(), "Count", {0.5f, 0.5f}, {30, 0}, {180, 80}), "0", 36);
  auto* goObj = At(dialog->transform(), "Go", {0.5f, 0}, {0, 200}, {240, 80});
  auto* go = AddButton(goObj, "button_blue", engine::Color(0.3f, 0.5f, 0.85f, 1));
  // Hidden from the start, and ShowTips hides it again at each showing.
  goObj->SetActive(false);
  auto* closeObj = At(dialog->transform(), "Close", {1, 1}, {-36, -36}, {64, 64});
  auto* close = AddButton(closeObj, "button_close", engine::Color(0.85f, 0.3f, 0.3f, 1));
  Label(closeObj, "X", "X", 34);
  auto* tips = root->AddComponent<ResourcesTips>();
  tips->tipsObj = engine::Handle<engine::GameObject>(dialog);
  tips->maskObj = engine::Handle<engine::GameObject>(mask);
  tips->titleText = engine::Handle<engine::TextGraphic>(title);
  tips->tipsText = engine::Handle<engine::TextGraphic>(explain);
  tips->countText = engine::Handle<engine::TextGraphic>(count);
  tips->usedBtn = engine::Handle<engine::Button>(pay);
  tips->goBtn = engine::Handle<engine::Button>(go);
  tips->closeBtn = engine::Handle<engine::Button>(close);
  tips->txtNeedPrefab = engine::Handle<engine::TextGraphic>(rowText);
  tips->replaceIcons = engine::Handle<Icons>(icon);
  return root;
}

}  // namespace driftholm
