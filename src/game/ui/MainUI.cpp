/*
 * Runs the main HUD: counters, star bar, feature buttons, unlocks, offers and the sliding groups.
 * Awake indexes the tagged elements by name and waits for the game's init event; Init then places
 * the groups, wires the buttons, subscribes to changes and replays unlocks asked for earlier.
 * Text, image and button requests made before Init has finished retry after half a second. Game
 * features are reached through optional functions in HudOutlets, so each one is tested before it
 * is called. When other panels open or close, a table decides which groups slide in or out.
 */
#include "game/ui/MainUI.h"

#include <algorithm>
#include <any>
#include <cmath>

#include "engine/Assets.h"
#include "engine/Clock.h"
#include "engine/EndOfFrame.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/Tween.h"
#include "game/core/G.h"
#include "game/core/GameManager.h"
#include "game/core/PlayerPrefsDictionary.h"
#include "game/ui/HudOutlets.h"
#include "game/ui/LanguageManager.h"
#include "game/ui/RedDot.h"
#include "game/ui/ResPanel.h"
#include "game/ui/ResTips.h"
#include "game/ui/Toast.h"
#include "game/ui/UIAnimation.h"
#include "game/ui/UIEffect.h"
#include "game/ui/UIManager.h"

namespace driftholm {

namespace {

HudOutlets& Out() { return HudOutlets::Get(); }

// The shop's product types the HUD's buttons pass to the shop.
enum ProductTypeArg : int { kNone = 0, kDiamond = 2, kTimeMachine = 3, kDailyDeal = 4, kFoodMachine = 6, kDiscount = 7 };

// The value is stored as an int, not as the enum. std::any demands the exact type when it is read,
// so the other ShopPanel calls in this document cast to int as well.
PanelArgs ShopArgs(int productType) { return PanelArgs{std::any(productType)}; }

UIManager* Ui() { return UIManager::Instance(); }

// A panel missing from the game's assets answers a tap with one error line (a game assembled
// without it); once its asset is in the manifest the same tap opens it.
bool PanelBuilt(const std::string& name) {
  // With no asset system present the panel counts as missing, so Open logs an error and does not
  // call the UI manager.
  engine::Assets* assets = engine::Assets::TryCurrent();
  return assets && assets->manifest().Find(UIManager::PanelKey(name));
}
void Open(const std::string& name, const PanelArgs* args = nullptr, bool popup = false) {
  if (!PanelBuilt(name)) {
    engine::Log::Error("HUD: the panel \"" + name + "\" is not among the game's assets; the tap opens nothing");
    return;
  }
  if (popup) {
    args ? Ui()->ShowPopUI(name, *args) : Ui()->ShowPopUI(name);
  } else {
    args ? Ui()->ShowUI(name, *args) : Ui()->ShowUI(name);
  }
}
void OpenPopup(const std::string& name, const PanelArgs& args) { Open(name, &args, true); }

}  // namespace

// With no mission outlet the answer is false, which keeps the task list at its full height.
bool TasksPanel::isAllFinish() { return Out().allMissionsFinished && Out().allMissionsFinished(); }

// ---------------------------------------------------------------- creation

void MainUI::Awake() {
  Index();
  // The flag keeps a second Awake from subscribing twice, which would also overwrite the token
  // needed to unsubscribe.
  if (!subscribedInitFinish_) {
    subscribedInitFinish_ = true;
    initFinishToken_ = GameManager::InitFinishAction.Add([this] { Init(); }, this);
  }
}

void MainUI::OnDestroy() {
  if (initFinishToken_) GameManager::InitFinishAction.Remove(initFinishToken_);
}

// Handles copied from the source still point into the source's tree, so they are remapped to the
// clone's own objects. The name tables are emptied for Index to rebuild, and IsInit is reset so
// the clone runs its own Init. Zeroing the token keeps the clone's OnDestroy from removing the
// source's subscription.
void MainUI::OnCloned(const engine::CloneMap& map) {
  PanelBase::OnCloned(map);
  safeArea = map.Remap(safeArea);
  StarIcon = map.Remap(StarIcon);
  setBtn = map.Remap(setBtn);
  StarExp = map.Remap(StarExp);
  StarExpText = map.Remap(StarExpText);
  collectionTrans = map.Remap(collectionTrans);
  finger = map.Remap(finger);
  uITags.clear();
  TagDic.clear();
  PanelDic.clear();
  mainPanelShow = nullptr;
  tasksPanel = nullptr;
  IsInit = false;
  subscribedInitFinish_ = false;
  initFinishToken_ = 0;
}

// Rebuilds the lookup tables from the tree, inactive objects included, since many elements start
// hidden. Names should be unique: for two tags of one name the later one wins in TagDic. A slide
// group is entered in both TagDic and PanelDic.
void MainUI::Index() {
  uITags.clear();
  TagDic.clear();
  PanelDic.clear();
  for (MainUITag* tag : gameObject()->GetComponentsInChildren<MainUITag>(true)) {
    uITags.emplace_back(tag);
    const std::string& name = tag->gameObject()->name();
    if (tag->IsPanel) PanelDic[name] = engine::Handle<MainUITag>(tag);
    TagDic[name] = engine::Handle<MainUITag>(tag);
  }
  mainPanelShow = gameObject()->GetComponent<MainPanelShow>();
  // The table's index stores pointers into its row vector, so rows must not be added or removed
  // afterwards without indexing again.
  if (mainPanelShow) mainPanelShow->Index();
  tasksPanel = gameObject()->GetComponentInChildren<TasksPanel>(true);
}

// ---------------------------------------------------------------- start-up

void MainUI::Init() {
  // The init event may fire again; a second run would add the click handlers and subscriptions
  // twice.
  if (IsInit) return;
  if (MainUITag* icon = GetTag("StarIcon")) StarIcon = engine::Handle<engine::RectTransform>(icon->gameObject()->rectTransform());
  for (const auto& h : uITags) {
    MainUITag* tag = h.get();
    if (!tag || tag->IsPanel) continue;
    // Sets the starting visibility of plain elements. Ad elements stay off even when unlocked, and
    // groups were skipped above because they are positioned rather than switched.
    tag->MainObj()->SetActive(tag->IsUnlock && !tag->IsAds);
  }
  // IsInit is still false here, so these texts are not written now but retried by SetText half a
  // second later.
  for (const char* item : {"Wood", "Metal", "Diamond", "Coin", "Star", "Food", "Gear", "StarEXP"}) UpdateUI(item);
  UpdateTaskPanelSize();
  // Runs after the task panel has its height, because the start positions are sums of group
  // heights. The loop below then puts the groups there without animation.
  EndChangeStartPos();
  for (const auto& [name, group] : PanelDic) {
    if (MainUITag* g = group.get()) g->MoveToStarPosImmediately();
  }
  // IsInit is still false, so SetButton defers these handlers: the buttons respond about half a
  // second after Init.
  WireButtons();
  // Rewards of these kinds fly to their counters, where those stand now.
  if (auto* effects = engine::Runtime::Current().FindObjectOfType<UIEffect>()) {
    const std::pair<const char*, const char*> targets[] = {{"Wood", "WoodText"},     {"Income", "WoodText"},
                                                           {"Metal", "MetalText"},   {"Diamond", "DiamondText"},
                                                           {"Coin", "CoinText"},     {"Food", "FoodText"},
                                                           {"Gear", "GearText"},     {"StarEXP", "StarExpText"}};
    for (const auto& [key, element] : targets) {
      // The position is read once, so the groups must already be in place. "Wood" and "Income" end
      // at the same counter.
      if (MainUITag* tag = GetTag(element)) effects->SignUIEndPosition(key, tag->transform()->position());
    }
  }
  if (engine::Button* settings = setBtn.get()) {
    engine::Handle<MainUI> self(this);
    // The tap plays the button's animations for 0.25 seconds, stops them and then opens the
    // settings. The handle is checked at both steps, since the HUD may be destroyed in between.
    settings->onClick.Add(
        [self] {
          MainUI* hud = self.get();
          if (!hud) return;
          hud->ControlAnimation(true);
          hud->Later(0.25f, [self] {
            if (MainUI* h = self.get()) h->ControlAnimation(false);
            Ui()->ShowUI("SettingsUI");
          });
        },
        this);
    uIAnimation.clear();
    uIAnimation1.clear();
    // Collects the animations on the button and on its first child, the two sets that
    // ControlAnimation switches.
    for (UIAnimation* a : settings->gameObject()->GetComponents<UIAnimation>()) uIAnimation.emplace_back(a);
    if (settings->transform()->childCount() > 0) {
      for (UIAnimation* a : settings->transform()->GetChild(0)->gameObject()->GetComponents<UIAnimation>()) {
        uIAnimation1.emplace_back(a);
      }
    }
  }
  if (MainUITag* bar = GetTag("StarExp")) StarExp = bar->UIImage;
  if (MainUITag* text = GetTag("StarExpText")) StarExpText = text->UIText;
  SetButton("Star", [] { Open("StarLevelPanel"); });
  // The dot is lit while the stored value is 1. Tapping AllinOneButton writes 0 and asks for a new
  // evaluation.
  RedDotMgr::Instance()->AddRedDotCallBack(RedDotTag::AllinOneRedDot, [] {
    return PlayerPrefsDictionary::GetInt("allinone_ads_reddot", 0) == 1;
  });
  if (Out().adsCtrlInit) Out().adsCtrlInit(*this);
  // From here on SetText, SetImage and SetButton act at once, and UnlockMainUI no longer queues.
  IsInit = true;
  if (auto* language = LanguageManager::Instance()) language->ReloadAction.Add([this] { ReloadLanguage(); }, this);
  engine::Handle<MainUI> self(this);
  // The counters are refreshed once the panel exists, because UpdateUI passes amounts to ResPanel
  // only when it finds it.
  Ui()->CreatePanel("ResPanel", CallBack<PanelBase*>([self](PanelBase*) {
                      if (MainUI* hud = self.get()) {
                        for (const char* item : {"Wood", "Metal", "Diamond", "Coin", "Star", "Food", "Gear", "StarEXP"}) {
                          hud->UpdateUI(item);
                        }
                      }
                    }));
  if (GameManager* gm = ExistingGameManager()) gm->IncomeCallback.Add([this] { RefreshAddMoneyText(); }, this);
  RefreshAddMoneyText();
  UpdateStar(HudStarLevel());
  if (Out().onStarLevelChanged) {
    Out().onStarLevelChanged([self](int level) {
      if (MainUI* hud = self.get()) hud->UpdateStar(level);
    }, this);
  }
  // Unlocks asked for before the HUD was ready run once, now.
  std::vector<std::string> pending;
  // Swapped into a local list first, so the loop owns what it walks and the member is already
  // empty.
  pending.swap(pendingUnlocks_);
  for (const auto& name : pending) UnlockNow(name);
}

void MainUI::WireButtons() {
  struct Route {
    const char* element;
    std::function<void()> action;
  };
  // The returned function keeps the bare pointer, not a copy of the text. This works because the
  // callers pass string literals, which live as long as the program.
  const auto show = [](const char* panel) { return [panel] { Open(panel); }; };
  const auto shop = [](int type) {
    return [type] {
      // Open takes a pointer to the arguments, so they are built inside the handler and live until
      // Open returns.
      const PanelArgs args = ShopArgs(type);
      Open("ShopPanel", &args);
    };
  };
  const auto fishing = [] {
    if (Out().inFishingGame) Out().inFishingGame();
  };
  engine::Handle<MainUI> self(this);
  const Route routes[] = {
      {"ExplorBtn", show("ExplorePanel")},
      {"FishingBtn", fishing},
      {"DirectorBtn",
       [] {
         engine::Log::Info("点击");
         Open("DirectorPanel");
       }},
      {"collectionBtn", show("CollectionPanel")},
      {"ShopBtn", shop(kNone)},
      {"StarLevelBtnBg", show("StarLevelPanel")},
      {"WoodAddButton", shop(kTimeMachine)},
      {"CoinAddButton", shop(kDailyDeal)},
      {"DiamondAddButton", shop(kDiamond)},
      {"FoodAddButton", shop(kFoodMachine)},
      {"MetalAddButton", show("ExplorePanel")},
      {"GearAddButton", fishing},
      {"MunicipalBtn", show("MunicipalPanel")},
      {"DailyLoginButton", show("DailyLogin")},
      {"AllinOneButton",
       [] {
         Open("AllinOnePanel", nullptr, true);
         // The value is cleared before UpdateRedDot, because the dot's callback reads it to decide
         // whether to stay lit.
         PlayerPrefsDictionary::SetInt("allinone_ads_reddot", 0);
         RedDotMgr::Instance()->UpdateRedDot(RedDotTag::AllinOneRedDot);
       }},
      {"NoviceGiftButton", [] { Open("NoviceGiftPanel", nullptr, true); }},
      {"StarPackageButton",
       [] {
         const std::string id = Out().offerProductId ? Out().offerProductId(HudOffer::MaterialBundle) : std::string();
         // The shop gets two arguments: the product type as an int and the id of the product on
         // offer.
         OpenPopup("ShopPanel", PanelArgs{std::any(static_cast<int>(kDiscount)), std::any(id)});
       }},
      {"WeeklyPackageButton", [] { Open("WeeklyPackagePanel", nullptr, true); }},
      {"AdvancedPackButton",
       [] {
         const std::string id = Out().offerProductId ? Out().offerProductId(HudOffer::AdvancedPack) : std::string();
         OpenPopup("ShopPanel", PanelArgs{std::any(static_cast<int>(kDiscount)), std::any(id)});
       }},
  };
  for (const Route& r : routes) SetButton(r.element, r.action);
  WireCounters();
}

void MainUI::WireCounters() {
  // A tap on a resource's counter does what its add button does once that is unlocked; before,
  // a toast names the resource and the amount held.
  for (const ResourcesType type : {ResourcesType::Wood, ResourcesType::Food, ResourcesType::Metal, ResourcesType::Gear,
                                   ResourcesType::Coin, ResourcesType::Diamond}) {
    const std::string name(ToName(type));
    // This path must match the tree made by the asset builder, for example
    // "SafeArea/ResPlane/WoodCell". A cell that is not found is skipped.
    engine::Transform* cell = transform()->Find("SafeArea/ResPlane/" + name + "Cell");
    engine::Button* button = cell ? cell->gameObject()->GetComponent<engine::Button>() : nullptr;
    if (!button) continue;
    engine::Handle<MainUI> self(this);
    button->onClick.Add(
        [self, type, name] {
          MainUI* hud = self.get();
          if (!hud) return;
          // Looked up at the time of the tap, so an add button unlocked later takes effect without
          // wiring the cell again.
          MainUITag* add = hud->GetTag(name + "AddButton");
          if (add && add->IsUnlock && add->UIButton) {
            add->UIButton->onClick.Invoke();
            return;
          }
          LanguageManager* language = LanguageManager::Instance();
          // The label comes from a key such as "Text_Wood". Without a language manager, the
          // resource's own name is shown.
          const std::string label = language ? language->GetNewLanguage("Text_" + name) : name;
          ToastManager::Show(label + " " + G::dc().GetItems(name).GetValueOmit(), 1.5f, type);
        },
        this);
  }
}

// ---------------------------------------------------------------- elements

MainUITag* MainUI::GetTag(const std::string& name) const {
  auto it = TagDic.find(name);
  // Null for an unknown name and also when the element behind the handle is gone, so callers test
  // the result.
  return it == TagDic.end() ? nullptr : it->second.get();
}

bool MainUI::IsUnlock(const std::string& name) const {
  MainUITag* tag = GetTag(name);
  return tag && tag->IsUnlock;
}

void MainUI::Later(float seconds, std::function<void()> action) {
  // The delay runs on the game manager when there is one, and the handle drops the action if the
  // HUD is gone by then. Otherwise the HUD's own Invoke is used.
  if (GameManager* gm = ExistingGameManager()) {
    engine::Handle<MainUI> self(this);
    gm->DelayAction(seconds, [self, action = std::move(action)] {
      if (self) action();
    });
    return;
  }
  Invoke("later", seconds, std::move(action));
}

void MainUI::SetText(const std::string& name, const std::string& text) {
  // Each call takes a higher serial. Say call 1 is deferred because the HUD is not ready, and call
  // 2 comes after Init and writes at once, recording 2. When the retry of call 1 arrives, it sees
  // 2 > 1 and gives up.
  const std::uint64_t serial = ++textSerial_;
  if (!IsInit) {
    engine::Handle<MainUI> self(this);
    Later(0.5f, [self, name, text, serial] {
      MainUI* hud = self.get();
      if (!hud) return;
      // A text written at once since this one was asked for is newer: the retry would put an
      // old amount back over it.
      if (auto it = hud->shownTextSerial_.find(name); it != hud->shownTextSerial_.end() && it->second > serial) return;
      hud->SetText(name, text);
    });
    return;
  }
  shownTextSerial_[name] = serial;
  if (MainUITag* tag = GetTag(name)) tag->ChangeText(text);
}

void MainUI::SetImage(const std::string& name, const std::string& sprite) {
  if (!IsInit) {
    engine::Handle<MainUI> self(this);
    Later(0.5f, [self, name, sprite] {
      if (MainUI* hud = self.get()) hud->SetImage(name, sprite);
    });
    return;
  }
  if (MainUITag* tag = GetTag(name)) tag->ChangeImage(sprite);
}

// Before Init has finished, the action is copied into a retry; afterwards it is moved into the
// tag. A name without a tag is ignored silently.
void MainUI::SetButton(const std::string& name, std::function<void()> action) {
  if (!IsInit) {
    engine::Handle<MainUI> self(this);
    Later(0.5f, [self, name, action] {
      if (MainUI* hud = self.get()) hud->SetButton(name, action);
    });
    return;
  }
  if (MainUITag* tag = GetTag(name)) tag->AddButtonClickAction(std::move(action));
}

void MainUI::ShowTag(const std::string& name) {
  // Changes visibility alone and leaves IsUnlock as it was, as HideTag does too.
  if (MainUITag* tag = GetTag(name)) tag->MainObj()->SetActive(true);
}

void MainUI::HideTag(const std::string& name) {
  if (MainUITag* tag = GetTag(name)) tag->MainObj()->SetActive(false);
}

std::vector<std::string> MainUI::UnlockedNames() const {
  std::vector<std::string> out;
  for (const auto& h : uITags) {
    // Slide groups are left out: their unlock flag is set by the asset and is no feature the
    // player has unlocked.
    if (MainUITag* tag = h.get(); tag && tag->IsUnlock && !tag->IsPanel) out.push_back(tag->gameObject()->name());
  }
  return out;
}

// ---------------------------------------------------------------- counters and the star bar

void MainUI::UpdateUI(const std::string& item) {
  ++refreshes;
  DataCenter& dc = G::dc();
  // The branches differ in which DataCenter call formats the amount; the element name is the item
  // name plus "Text". The star level goes to two texts, one in the bottom bar and one in the
  // resource bar.
  if (item == "Coin" || item == "Diamond") {
    SetText(item + "Text", dc.GetItemAmountString(item));
  } else if (item == "Wood" || item == "Food") {
    SetText(item + "Text", dc.GetItems(item).GetValueOmit());
  } else if (item == "Metal" || item == "Gear") {
    SetText(item + "Text", dc.GetItemAmountText(item));
  } else if (item == "Star") {
    const std::string level = std::to_string(HudStarLevel());
    SetText("StarBtnText", level);
    SetText("StarText", level);
  } else if (item == "StarEXP") {
    AnimateStarExp();
  }
  if (Ui()->IsExistPanel("ResPanel")) {
    // Item names that do not convert to a resource type skip this second display.
    if (auto type = ResourcesTypeFromName(item)) {
      if (auto* bar = Ui()->GetPanel<ResPanel>("ResPanel")) bar->UpdateUI(*type);
    }
  }
}

namespace {
// The position in this array is the item's bit in amountsWaiting_, so it must have no more entries
// than an unsigned has bits.
constexpr const char* kFrameEndCounters[] = {"Wood", "Food", "Metal", "Gear", "Coin", "Diamond"};
}

// Gathers changes of one frame into a single refresh per counter. Wood sets bit 0 and Coin bit 4,
// so Wood, Coin, Wood in one frame gives the mask 17 and two updates instead of three. Items
// outside the list are refreshed immediately.
void MainUI::ShowAmount(const std::string& item) {
  for (unsigned i = 0; i < std::size(kFrameEndCounters); ++i) {
    if (item != kFrameEndCounters[i]) continue;
    // Read before the bit is set: only the first change since the last flush schedules the
    // callback.
    const bool queued = amountsWaiting_ != 0;
    amountsWaiting_ |= 1u << i;
    if (!queued) {
      engine::Handle<MainUI> self(this);
      engine::AtEndOfFrame([self] {
        if (MainUI* hud = self.get()) hud->FlushAmounts();
      });
    }
    return;
  }
  UpdateUI(item);
}

void MainUI::FlushAmounts() {
  const unsigned waiting = amountsWaiting_;
  // Cleared before the updates run, so a change reported during them schedules a new flush instead
  // of being wiped.
  amountsWaiting_ = 0;
  for (unsigned i = 0; i < std::size(kFrameEndCounters); ++i) {
    if (waiting & (1u << i)) UpdateUI(kFrameEndCounters[i]);
  }
}

// Moves the star bar to the current progress in a quarter of a second and derives the number from
// the moving bar, so both count up together.
void MainUI::AnimateStarExp() {
  engine::Image* bar = StarExp.get();
  if (!bar) return;
  // The previous run is stopped first, or two tweens would write the same fill amount.
  engine::Tween::Kill(bar);
  const Currency maxExp = Out().starMaxExp ? Out().starMaxExp() : Currency(1);
  // When MaxInt() reports true the maximum is shown as 0 and no integer is read from the currency.
  const long long max = maxExp.MaxInt() ? 0 : maxExp.GetValueInt();
  const float progress = Out().starProgress ? std::clamp(Out().starProgress(), 0.0f, 1.0f) : 0.0f;
  engine::Handle<engine::Image> barRef(bar);
  engine::Handle<MainUI> self(this);
  engine::Tween::To<float>(
      bar, [barRef] { return barRef ? barRef->fillAmount() : 0.0f; },
      [barRef](float v) {
        if (engine::Image* b = barRef.get()) b->SetFillAmount(v);
      },
      progress, 0.25f)
      .OnUpdate([self, barRef, max] {
        MainUI* hud = self.get();
        engine::Image* b = barRef.get();
        if (!hud || !b) return;
        engine::TextGraphic* text = hud->StarExpText.get();
        if (!text) return;
        // With a fill of 0.5 and a maximum of 300, the text reads "150/300".
        const auto shown = static_cast<long long>(std::floor(b->fillAmount() * static_cast<float>(max)));
        text->text = std::to_string(shown) + "/" + std::to_string(max);
        // The updates may come each frame, but the pulse below may restart only every 0.25
        // seconds. The number above is written regardless.
        if (!hud->StarExpTextCanKill) return;
        hud->StarExpTextCanKill = false;
        hud->Later(0.25f, [self] {
          if (MainUI* h = self.get()) h->StarExpTextCanKill = true;
        });
        engine::Transform* t = text->transform();
        engine::Tween::Kill(t);
        // The scale returns to 1 before a new pulse, so one that was interrupted does not leave
        // the text enlarged.
        t->SetLocalScale({1, 1, 1});
        engine::Handle<engine::TextGraphic> textRef(text);
        engine::Tween::DOScale(t, 1.2f, 2.0f).SetEase(hud->StarExpAnimationCurve).OnComplete([textRef] {
          if (engine::TextGraphic* tx = textRef.get()) tx->color = engine::Color::white();
        });
        text->color = engine::Color(0.19607843f, 1, 0, 1);
      });
}

// Lights the first `level` stars and replays their pop. For level 3, slots 0, 1 and 2 are lit with
// delays of 0, 0.1 and 0.2 seconds, and the others are switched off. A repeated call restarts the
// animation of the lit ones.
void MainUI::UpdateStar(int level) {
  engine::RectTransform* container = StarIcon.get();
  if (!container) return;
  int i = 0;
  for (engine::Transform* child : container->children()) {
    if (child->childCount() == 0) {
      // A slot without a star still counts, so the following stars keep their numbers.
      ++i;
      continue;
    }
    engine::Transform* star = child->GetChild(0);
    const bool on = i < level;
    star->gameObject()->SetActive(on);
    if (on) {
      engine::Tween::Kill(star);
      star->SetLocalScale({0.5f, 0.5f, 0.5f});
      engine::Sequence seq = engine::Tween::NewSequence(star);
      seq.Append(engine::Tween::DOScale(star, 1.1f, 0.2f).SetDelay(static_cast<float>(i) * 0.1f));
      seq.Append(engine::Tween::DOScale(star, 1.0f, 0.2f));
    }
    ++i;
  }
}

void MainUI::UpdateTaskPanelSize() {
  // The list shrinks from 235 to 84 once the missions are finished. The groups below it move only
  // when EndChangeStartPos is called afterwards.
  const float height = TasksPanel::isAllFinish() ? 84.0f : 235.0f;
  if (MainUITag* task = GetTag("TaskPanel")) {
    if (auto* r = task->gameObject()->rectTransform()) r->SetHeight(height);
    if (task->transform()->childCount() > 0) {
      if (auto* first = task->transform()->GetChild(0)->gameObject()->rectTransform()) first->SetHeight(height);
    }
  }
}

void MainUI::MissionFinishUpdate() {
  // Must come first: AllPanelShow computes the start positions from the height set here. It does
  // nothing more if another window is open.
  UpdateTaskPanelSize();
  AllPanelShow(true);
}

void MainUI::GuidanceStartHide() {
  engine::GameObject* root = safeArea.get();
  if (!root) return;
  auto* group = root->GetOrAddComponent<engine::CanvasGroup>();
  // The HUD turns invisible and lets taps through, while its objects stay active and keep their
  // own states. GuidanceEndShow reverses both values.
  group->alpha = 0;
  group->blocksRaycasts = false;
}

void MainUI::GuidanceEndShow() {
  engine::GameObject* root = safeArea.get();
  if (!root) return;
  auto* group = root->GetOrAddComponent<engine::CanvasGroup>();
  group->alpha = 1;
  group->blocksRaycasts = true;
}

void MainUI::ControlAnimation(bool enable) {
  for (auto* list : {&uIAnimation, &uIAnimation1}) {
    for (const auto& h : *list) {
      if (engine::Component* c = h.get()) c->SetEnabled(enable);
    }
  }
}

void MainUI::ShowAndHireStarExp() {
  // Each call flips the state, so two calls cancel each other out.
  m_showStarExp = !m_showStarExp;
  if (MainUITag* text = GetTag("StarExpText")) text->MainObj()->SetActive(m_showStarExp);
}

// ---------------------------------------------------------------- unlocks

void MainUI::UnlockMainUI(const std::string& name) {
  // Asked before the HUD is ready: it runs once, when the HUD has initialised.
  if (!IsInit) {
    // A name already waiting is not queued again.
    if (std::find(pendingUnlocks_.begin(), pendingUnlocks_.end(), name) == pendingUnlocks_.end()) {
      pendingUnlocks_.push_back(name);
    }
    return;
  }
  UnlockNow(name);
}

void MainUI::UnlockNow(const std::string& name) {
  if (MainUITag* tag = GetTag(name)) {
    const bool wasUnlocked = tag->IsUnlock;
    tag->Unlock();
    static const char* const kBottom[] = {"ShopBtn", "StarLevelBtnBg", "DirectorBtn", "DoubleAdBtn"};
    // The backdrop of the bottom bar is unlocked together with the first of the listed buttons, if
    // it was still locked.
    if (MainUITag* mask = GetTag("BottomMask"); mask && !mask->IsUnlock) {
      if (std::find(std::begin(kBottom), std::end(kBottom), name) != std::end(kBottom)) mask->Unlock();
    }
    // Runs on the change from locked to unlocked only, because WireOffer registers update
    // callbacks and a repeat would register them again.
    if (!wasUnlocked && name == "ShopBtn") JudgeUnlockShopProductBtn();
    return;
  }
  // This name belongs to a panel of its own and not to a tag, so the panel is created and then
  // marked as unlocked. Other names without a tag are ignored.
  if (name == "ResTips") {
    Ui()->CreatePanel("ResTips", CallBack<PanelBase*>([](PanelBase* p) {
                        if (auto* tips = dynamic_cast<ResTips*>(p)) tips->SetUnlock(true);
                      }));
  }
}

// Ties an element to one offer: hidden if the offer does not exist, otherwise following
// offerShowUI now and at each update. With keepUnlock true, updates change the visibility but
// leave the unlock flag from the first evaluation.
void MainUI::WireOffer(const std::string& element, int offer, bool keepUnlock) {
  MainUITag* tag = GetTag(element);
  if (!tag) return;
  const auto kind = static_cast<HudOffer>(offer);
  auto& out = Out();
  if (!out.hasOffer || !out.hasOffer(kind)) {
    tag->MainObj()->SetActive(false);
    return;
  }
  const bool show = out.offerShowUI && out.offerShowUI(kind);
  tag->IsUnlock = show;
  tag->SetMainObjActive(show);
  if (!out.onOfferUpdate) return;
  // The callback may outlive the HUD, so it holds a handle and returns when the element is gone.
  engine::Handle<MainUITag> ref(tag);
  out.onOfferUpdate(kind, [ref, kind, keepUnlock] {
    MainUITag* t = ref.get();
    if (!t) return;
    const bool again = HudOutlets::Get().offerShowUI && HudOutlets::Get().offerShowUI(kind);
    if (!keepUnlock) t->IsUnlock = again;
    t->SetMainObjActive(again);
  });
}

void MainUI::JudgeUnlockShopProductBtn() {
  WireOffer("NoviceGiftButton", static_cast<int>(HudOffer::NoviceGift), true);
  WireOffer("AdvancedPackButton", static_cast<int>(HudOffer::AdvancedPack), false);
  WireOffer("AllinOneButton", static_cast<int>(HudOffer::AllinOne), true);
  auto& out = Out();
  // These two are marked unlocked whatever the outlet says. Their visibility depends on whether
  // the offer exists, and no update callback is registered here.
  for (auto [element, kind] : {std::pair{"StarPackageButton", HudOffer::MaterialBundle},
                               std::pair{"WeeklyPackageButton", HudOffer::WeeklyPackage}}) {
    MainUITag* tag = GetTag(element);
    if (!tag) continue;
    tag->IsUnlock = true;
    tag->SetMainObjActive(out.hasOffer && out.hasOffer(kind));
  }
}

// ---------------------------------------------------------------- slide groups

float MainUI::Height(const std::string& group) const {
  MainUITag* tag = GetTag(group);
  auto* r = tag ? tag->gameObject()->rectTransform() : nullptr;
  // A missing group counts as height 0, so the groups below it move up to close the gap.
  return r ? r->size().y : 0.0f;
}

// Stacks the groups under one another from their current heights. With R = 180, T = 235, F = 400
// and L = 480, the y values are -415 for both function panels, -815 for the right ads and -895 for
// the left status bar, as in the asset. When the task list shrinks to 84, each moves up by 151.
void MainUI::EndChangeStartPos() {
  const float T = Height("TaskPanel"), R = Height("ResPlane"), F = Height("FunctionalPanel"),
              L = Height("LeftFunctionPanel");
  const auto set = [this](const char* name, float y) {
    if (MainUITag* tag = GetTag(name)) tag->SetStarPos(0, y);
  };
  set("RightAdsPanel", -R - T - F);
  set("LeftFunctionPanel", -R - T);
  set("LeftStatusBar", -R - T - L);
  set("FunctionalPanel", -R - T);
}

void MainUI::ChangeStartPos() {
  // Puts the right ads directly under the resource bar. The next AllPanelShow that gets past its
  // window check restores the normal place.
  if (MainUITag* tag = GetTag("RightAdsPanel")) tag->SetStarPos(0, -Height("ResPlane"));
}

void MainUI::ShowPanelAndUpdateUI(const std::string& name) {
  if (name == "MainUI") return;
  // Done before the slides start, so the ads group slides to its new place.
  if (name == "UpgradePanel") ChangeStartPos();
  const MainPanelShowData* row = mainPanelShow ? mainPanelShow->Row(name) : nullptr;
  if (!row) return;
  for (const auto& [group, show] : row->BoolDic) {
    auto it = PanelDic.find(group);
    if (it == PanelDic.end()) continue;
    if (MainUITag* tag = it->second.get()) tag->SetMainObjActiveAnim_Panel(show);
  }
}

void MainUI::AllPanelHide(const std::string& name) {
  if (IsNeedHideMainUI(name)) AllPanelShow(false);
}

void MainUI::AllPanelShow(bool IsShow) {
  // Showing is refused while a window is still open, so closing one of several does not bring the
  // HUD back. Hiding has no such check.
  if (IsShow && UIWindown::IsHasShowUI()) return;
  EndChangeStartPos();
  for (const auto& [name, group] : PanelDic) {
    if (MainUITag* tag = group.get()) tag->SetMainObjActiveAnim_Panel(IsShow);
  }
}

void MainUI::AllPanelSetActive(bool IsShow) {
  // Switches the groups directly, without slide, window check or new start positions.
  for (const auto& [name, group] : PanelDic) {
    if (MainUITag* tag = group.get()) tag->MainObj()->SetActive(IsShow);
  }
}

namespace {
void DeactivateDescendants(engine::Transform* t) {
  // Turns off the children at each depth but not the transform passed in, so the HUD's root stays
  // active.
  for (engine::Transform* child : t->children()) {
    child->gameObject()->SetActive(false);
    DeactivateDescendants(child);
  }
}
}  // namespace

void MainUI::CloseAllGameObjExceptTag() {
  DeactivateDescendants(transform());
  // Must follow the deactivation, which would otherwise undo what ActiveAll switched on.
  for (const auto& h : uITags) {
    if (MainUITag* tag = h.get()) tag->ActiveAll();
  }
}

// ---------------------------------------------------------------- the material bundle button

void MainUIMaterialBundle::OnCloned(const engine::CloneMap& map) {
  TimeText = map.Remap(TimeText);
  OFFText = map.Remap(OFFText);
  TileText = map.Remap(TileText);
}

void MainUIMaterialBundle::Start() {
  // Shows the current state first, since the subscriptions below report only later changes: one
  // brings the time text, the other a change of the bundle.
  MaterialBundleUpdate();
  engine::Handle<MainUIMaterialBundle> self(this);
  if (HudOutlets::Get().onMaterialBundle) {
    HudOutlets::Get().onMaterialBundle(
        [self](const std::string& text) {
          if (auto* b = self.get()) b->UpdateTime(text);
        },
        [self] {
          if (auto* b = self.get()) b->MaterialBundleUpdate();
        },
        this);
  }
  if (auto* language = LanguageManager::Instance()) language->ReloadAction.Add([this] { ReloadLanguage(); }, this);
}

void MainUIMaterialBundle::SetShown(bool shown) {
  // Goes through the tag where there is one, so the HUD's element handles the change of
  // visibility.
  if (auto* tag = gameObject()->GetComponent<MainUITag>()) {
    tag->SetMainObjActive(shown);
  } else {
    gameObject()->SetActive(shown);
  }
}

void MainUIMaterialBundle::MaterialBundleUpdate() {
  auto& out = HudOutlets::Get();
  std::optional<HudMaterialBundle> bundle = out.materialBundle ? out.materialBundle() : std::nullopt;
  if (!bundle) {
    SetShown(false);
    return;
  }
  if (engine::TextGraphic* t = TimeText.get()) {
    const auto end = static_cast<long long>(bundle->limitedTime);
    const long long now = engine::Clock::NowStamp();
    // The outlet formats the remaining time. Without it the plain difference is shown, never below
    // 0: end 1000 and now 940 give "60", now 1010 gives "0".
    t->text = out.timeText ? out.timeText(end - now) : std::to_string(std::max(0LL, end - now));
  }
  ReloadLanguage();
  SetShown(true);
}

void MainUIMaterialBundle::ReloadLanguage() {
  auto& out = HudOutlets::Get();
  // Fetched again because a language change calls this method directly, without
  // MaterialBundleUpdate.
  std::optional<HudMaterialBundle> bundle = out.materialBundle ? out.materialBundle() : std::nullopt;
  if (!bundle) return;
  LanguageManager* language = LanguageManager::Instance();
  if (!language) return;
  if (engine::TextGraphic* t = TileText.get()) {
    std::string title = language->GetNewLanguage(G::dc().Ltext.TextData.MainUI_StarPackage);
    const std::string star = std::to_string(bundle->starLevel);
    // Replaces each '*' with the star level: "Pack *" at level 3 becomes "Pack 3". The search
    // resumes behind the inserted digits, so it moves forward through the title and ends.
    for (std::size_t at = title.find('*'); at != std::string::npos; at = title.find('*', at + star.size())) {
      title.replace(at, 1, star);
    }
    t->text = title;
  }
  if (engine::TextGraphic* t = OFFText.get()) t->text = language->GetNewLanguage(bundle->offLanguageKey);
}

void MainUIMaterialBundle::UpdateTime(const std::string& text) {
  if (engine::TextGraphic* t = TimeText.get()) t->text = text;
}

}  // namespace driftholm
