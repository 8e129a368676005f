// The feature guides once the scripted guide is through: the handbook through a floating item,
// the fishing game, recruiting, chests with the first director (one after another), and the
// exploration voyage beside them. Each waits for its feature and a free screen, takes the screen
// over with fingers, masks and dialogues, and records its end in its flag and the progress index.
#include <string_view>

#include "engine/Log.h"
#include "engine/Routine.h"
#include "engine/Runtime.h"
#include "game/actors/DirectorManager.h"
#include "game/actors/SurvivorGameManager.h"
#include "game/buildings/BuildManager.h"
#include "game/buildings/BuildingTag.h"
#include "game/buildings/UpgradeManager.h"
#include "game/core/CameraManager.h"
#include "game/core/G.h"
#include "game/core/GameManager.h"
#include "game/core/GameSceneManager.h"
#include "game/core/PlayerPrefsDictionary.h"
#include "game/panels/DirectorUpgardePanel.h"
#include "game/panels/SurvivorCard.h"
#include "game/panels/SurvivorPanel.h"
#include "game/panels/UpgradePanel.h"
#include "game/progression/collection/CollectionManager.h"
#include "game/progression/collection/CollectionPanel.h"
#include "game/progression/collection/DropCtrl.h"
#include "game/progression/collection/RewardProgress.h"
#include "game/progression/rewards/ExploreMgr.h"
#include "game/progression/rewards/ExplorePanel.h"
#include "game/sdk/analytics/SDKLog.h"
#include "game/tutorial/FeatureGuides.h"

#include "game/progression/rewards/ChestOpenWindow.h"

#include "game/shop/ui/UIProducts.h"

#include "game/shop/ui/ShopPanel.h"
#include "game/tutorial/NoviceGuidance.h"
#include "game/tutorial/UINoviceFinger.h"
#include "game/tutorial/UINoviceGuidance.h"
#include "game/ui/MainUI.h"
#include "game/ui/MainUITag.h"
#include "game/ui/PanelBase.h"
#include "game/ui/UIManager.h"
#include "game/ui/UIWindown.h"

namespace driftholm {

// The routines reach the controller's own bookkeeping through this.
struct FeatureGuideAccess {
  // A value of 0 stands for no guide. The routine below sets 1 to 4 as it reaches the handbook,
  // fishing, recruiting and chests, and FeatureGuideName turns the number back into a word.
  static void At(NoviceGuidance& g, int guide) { g.featureAt_ = guide; }
  static void Hint(NoviceGuidance& g, UINoviceFingerTag tag) { g.ShowHint(tag); }
};

namespace {
using Tag = UINoviceFingerTag;
using GuideHandle = engine::Handle<NoviceGuidance>;

// The unit the fishing guide has the player unlock; already unlocked, the guide is passed.
constexpr int kFishingGuideUnit = 100301;

// Null until the manager exists. The panel helpers built on it take that as "not shown" or "no
// panel", so a wait for a panel to be closed passes at once without a manager.
UIManager* FgUi() { return UIManager::IsNull() ? nullptr : UIManager::Instance(); }
bool FgPanelShown(const char* name) {
  UIManager* ui = FgUi();
  return ui && ui->IsShowPanel(name);
}
void FgHidePanel(const char* name) {
  if (UIManager* ui = FgUi(); ui && ui->IsShowPanel(name)) ui->HideUI(name);
}
MainUI* FgHud() { return GameManager::IsNull() ? nullptr : GameManager::Instance()->mainUI; }
// A HUD element without a tag counts as locked, so the waits on it go on until the HUD has been
// built and the element is unlocked.
bool FgHudUnlocked(const char* element) {
  MainUI* hud = FgHud();
  MainUITag* tag = hud ? hud->GetTag(element) : nullptr;
  return tag && tag->IsUnlock;
}
DropCtrl* FgDrops() { return GameSceneManager::IsNull() ? nullptr : GameSceneManager::Instance()->dropCtrl; }
// The first entry that still resolves. Handles to items that are already gone are passed over, so
// a list that is not empty can still give null.
engine::GameObject* FgFirstDrop() {
  DropCtrl* drops = FgDrops();
  if (!drops) return nullptr;
  for (const auto& item : drops->curItemLst) {
    if (engine::GameObject* o = item.get()) return o;
  }
  return nullptr;
}

// Runs `action` after `seconds` of game time unless the controller has gone by then.
void FgLater(NoviceGuidance* g, float seconds, std::function<void(NoviceGuidance&)> action) {
  // Without a game manager the action is dropped, not run at once, and a guide step chained
  // through it does not come. The handle is resolved when the time is up, so `action` gets a live
  // controller or is not called.
  if (GameManager::IsNull()) return;
  GuideHandle h(g);
  GameManager::Instance()->DelayAction(seconds, [h, action = std::move(action)] {
    if (NoviceGuidance* live = h.get()) action(*live);
  });
}

// ---- anchors on the panels' own controls

engine::GameObject* FgPanelRoot(const char* name) {
  // Asks the UI manager first and falls back to a search of the scene by name, which also finds a
  // panel the manager does not hold.
  UIManager* ui = FgUi();
  if (PanelBase* p = ui ? ui->GetPanel<PanelBase>(name) : nullptr) return p->gameObject();
  return engine::GameObject::Find(name);
}
// Has no scene fallback, unlike FgPanelRoot, because callers need the typed panel to reach its
// fields. Null has to be expected while the panel is not there.
template <class P>
P* FgPanel(const char* name) {
  UIManager* ui = FgUi();
  return ui ? ui->GetPanel<P>(name) : nullptr;
}
// Depth first, with the start object itself tested before its children, so the outermost match on
// the first branch wins. With `activeOnly` an inactive match is not taken, but the search still
// goes on below it.
engine::GameObject* FgNamed(engine::Transform* t, std::string_view name, bool activeOnly = false) {
  if (!t) return nullptr;
  if (t->gameObject()->name() == name && (!activeOnly || t->gameObject()->activeInHierarchy())) return t->gameObject();
  for (engine::Transform* c : t->children()) {
    if (engine::GameObject* hit = FgNamed(c, name, activeOnly)) return hit;
  }
  return nullptr;
}
// The first control named `name` that is a button.
engine::GameObject* FgNamedButton(engine::Transform* t, std::string_view name) {
  if (!t) return nullptr;
  if (t->gameObject()->name() == name && t->gameObject()->GetComponent<engine::Button>()) return t->gameObject();
  for (engine::Transform* c : t->children()) {
    if (engine::GameObject* hit = FgNamedButton(c, name)) return hit;
  }
  return nullptr;
}
engine::GameObject* FgButtonObject(const engine::Handle<engine::Button>& b) { return b ? b->gameObject() : nullptr; }

// Puts the tag's anchor on `on` (once) and has it registered. With `parentBtn` a caught tap
// presses the control itself.
void FgPlaceAnchor(engine::GameObject* on, Tag tag, bool parentBtn, bool worldObject = false) {
  if (!on) return;
  // Inactive children are searched too, so an anchor on a control that is hidden for now is reused
  // and no second one is stacked on it.
  for (UINoviceFinger* a : on->GetComponentsInChildren<UINoviceFinger>(true)) {
    if (a->fingerTag != tag) continue;
    // Pressing the parent makes sense only when the anchor sits directly under `on`. One found
    // deeper down has another parent, and a caught tap would press the wrong object.
    a->isUseParentBtn = parentBtn && a->transform()->parent() == on->transform();
    // Panels can be rebuilt, so the tag may still point to another anchor. It is moved to this one
    // only while this one is active, since a finger cannot stand on a hidden control.
    if (UINoviceGuidance::Anchor(tag) != a && a->gameObject()->activeInHierarchy()) UINoviceGuidance::AddUIFinger(a);
    return;
  }
  engine::GameObject* o = engine::GameObject::Create("UINoviceFinger", true);
  o->transform()->SetParent(on->transform(), false);
  // Both anchor points at 0.5 with a zero offset keep the new anchor at the centre of the control,
  // whatever size the control has.
  if (engine::RectTransform* r = o->rectTransform()) {
    r->SetAnchorMin({0.5f, 0.5f});
    r->SetAnchorMax({0.5f, 0.5f});
    r->SetAnchoredPosition({0, 0});
  }
  auto* anchor = o->AddComponent<UINoviceFinger>();
  anchor->fingerTag = tag;
  anchor->isUseParentBtn = parentBtn;
  // The flag is the inverse of `worldObject`: the floating item and the building pass true and get
  // false, while controls on a panel get true.
  anchor->isUseWorldPosition = !worldObject;
}

// The control each guided tag stands for, on the panel that shows it.
engine::GameObject* FgAnchorTarget(Tag tag, bool& parentBtn) {
  // True is the default, and SurvivorChoose alone turns it off. The callers also require a Button
  // on the target, so true here is a permission and not a promise.
  parentBtn = true;
  switch (tag) {
    case Tag::CollectionGetReward: {
      CollectionPanel* book = CollectionManager::IsNull() ? nullptr : CollectionManager::Instance()->collectionPanel.get();
      RewardProgress* bar = book ? book->itemMission.get() : nullptr;
      return bar ? FgButtonObject(bar->getRewardBtn) : nullptr;
    }
    case Tag::FishingGameGo:
    case Tag::FishingGameReward: {
      engine::GameObject* root = FgPanelRoot("FishingPanel");
      return root ? FgNamedButton(root->transform(), tag == Tag::FishingGameGo ? "StartButton" : "ClaimButton") : nullptr;
    }
    case Tag::FinishGameClose: {
      engine::GameObject* root = FgPanelRoot("FishingPanel");
      // The search for the close button starts at GameStart and not at the panel's root, so a
      // CloseButton elsewhere on the panel is not picked up by mistake.
      engine::GameObject* start = root ? FgNamed(root->transform(), "GameStart") : nullptr;
      return start ? FgNamedButton(start->transform(), "CloseButton") : nullptr;
    }
    case Tag::UnlockClick: {
      auto* p = FgPanel<UpgradePanel>("UpgradePanel");
      return p ? FgButtonObject(p->selectedUnit.btnUnlock) : nullptr;
    }
    case Tag::SurvivorRefresh: {
      // The free refresh while it is offered, else the diamond one.
      auto* p = FgPanel<SurvivorPanel>("SurvivorPanel");
      if (!p) return nullptr;
      if (p->freediaBtn && p->freediaBtn->gameObject()->activeInHierarchy()) return p->freediaBtn->gameObject();
      return FgButtonObject(p->diaBtn);
    }
    case Tag::SurvivorChoose: {
      // The card of the guidance survivor shows its own mark; the anchor goes on it.
      parentBtn = false;
      // Only an active mark counts, so a mark that is switched off on another card is skipped.
      engine::GameObject* root = FgPanelRoot("SurvivorPanel");
      return root ? FgNamed(root->transform(), "UINoviceFinger", true) : nullptr;
    }
    case Tag::SurvivorConfirm: {
      // Recruits the chosen: the gained and lost list comes up.
      auto* p = FgPanel<SurvivorPanel>("SurvivorPanel");
      return p ? FgButtonObject(p->updateSurBtn) : nullptr;
    }
    case Tag::SurvivorNextConfirm: {
      auto* p = FgPanel<SurvivorPanel>("SurvivorPanel");
      return p ? FgButtonObject(p->confirmBtn) : nullptr;
    }
    case Tag::ClickManagerBtn: {
      MainUI* hud = FgHud();
      MainUITag* t = hud ? hud->GetTag("DirectorBtn") : nullptr;
      return t ? t->gameObject() : nullptr;
    }
    case Tag::ClickManager: {
      engine::GameObject* root = FgPanelRoot("DirectorPanel");
      engine::GameObject* mark = root ? FgNamed(root->transform(), "UINoviceFinger", true) : nullptr;
      // The mark shows which card is meant, but the tap has to reach what carries it. So the
      // target is the mark's parent, and an inactive or detached mark gives no target.
      return mark && mark->transform()->parent() ? mark->transform()->parent()->gameObject() : nullptr;
    }
    case Tag::UnlockManager: {
      auto* p = FgPanel<DirectorUpgardePanel>("DirectorUpgardePanel");
      return p ? FgButtonObject(p->ClickBtn) : nullptr;
    }
    case Tag::ExploreSurvivor: {
      auto* p = FgPanel<ExplorePanel>("ExplorePanel");
      if (!p) return nullptr;
      for (const auto& item : p->SurvivorItemList) {
        if (item && item->gameObject()->activeInHierarchy()) return item->gameObject();
      }
      return nullptr;
    }
    case Tag::ExploreNextBtn: {
      auto* p = FgPanel<ExplorePanel>("ExplorePanel");
      return p ? FgButtonObject(p->NextBtn) : nullptr;
    }
    case Tag::ExploreSpeedUp: {
      auto* p = FgPanel<ExplorePanel>("ExplorePanel");
      return p ? FgButtonObject(p->FreeSpeedUpAdsBtn) : nullptr;
    }
    case Tag::OpenChest: {
      // The shop's daily deal that gives a free chest, while it is free.
      auto* shop = FgPanel<ShopPanel>(ShopPanel::kName);
      if (!shop) return nullptr;
      // The search covers inactive deals as well. The test on `btnFree` then picks one whose free
      // button is visible, so a deal whose free chest is used up gives no target.
      for (UIDailyProduct* deal : shop->gameObject()->GetComponentsInChildren<UIDailyProduct>(true)) {
        if (deal->isNeedChestWindow && deal->btnFree && deal->btnFree->gameObject()->activeInHierarchy()) {
          return deal->btnFree->gameObject();
        }
      }
      return nullptr;
    }
    case Tag::ChestFree: {
      auto* window = FgPanel<ChestOpenWindow>(ChestOpenWindow::kName);
      return window ? FgButtonObject(window->btnFree) : nullptr;
    }
    // Tags without a case, Normal among them, have no control to look up. Their anchor has to be
    // there before Show is called, either on the HUD or placed by FgPlaceAnchor.
    default: return nullptr;
  }
}

// Works in two ways. A tag with a known panel control gets its anchor on that control. Any other
// tag keeps the anchor it has registered, which is only told to press its parent when that parent
// is a button.
void FgEnsureAnchor(Tag tag) {
  bool parentBtn = true;
  if (engine::GameObject* on = FgAnchorTarget(tag, parentBtn)) {
    FgPlaceAnchor(on, tag, parentBtn && on->GetComponent<engine::Button>() != nullptr);
    return;
  }
  // The HUD's marks: a caught tap presses the HUD button itself.
  if (UINoviceFinger* a = UINoviceGuidance::Anchor(tag)) {
    engine::Transform* parent = a->transform()->parent();
    if (parent && parent->gameObject()->GetComponent<engine::Button>()) a->isUseParentBtn = true;
  }
}

// ---- the overlay's words

UINoviceGuidance* Ov(NoviceGuidance& g) {
  // Asking for the overlay also switches it on, so the helpers that show something go through
  // here, while those that only hide use g.uINovice directly and do not wake it.
  if (g.uINovice) g.uINovice->gameObject()->SetActive(true);
  return g.uINovice;
}
void Register(NoviceGuidance& g, Tag tag, std::function<void(NoviceGuidance&)> action) {
  UINoviceGuidance* ov = Ov(g);
  if (!ov) return;
  // The overlay may call back long after this returns, so the action holds a handle and not the
  // reference. Once the controller is gone, a late tap does nothing.
  GuideHandle h(&g);
  ov->AddFingerAction(tag, [h, action = std::move(action)] {
    if (NoviceGuidance* live = h.get(); live && action) action(*live);
  });
}
// The anchor is prepared before the overlay is asked for the finger. If the control is not up yet,
// nothing is placed here, and PlaceWaitingAnchor can supply the anchor later.
void Show(NoviceGuidance& g, Tag tag, float delay = 0, bool handMove = false, UINoviceGuidance::Action shown = {}) {
  FgEnsureAnchor(tag);
  if (UINoviceGuidance* ov = Ov(g)) ov->ShowFinger(tag, std::move(shown), {}, delay, handMove);
}
// The catcher is off once the hand is up: the tap reaches the real control beneath.
void Pointer(NoviceGuidance& g, Tag tag, float delay = 0, bool handMove = false, UINoviceGuidance::Action shown = {}) {
  UINoviceGuidance* ov = Ov(g);
  if (!ov) return;
  engine::Handle<UINoviceGuidance> o(ov);
  // IgnoreClick waits for the shown callback because the catcher belongs to a finger that may
  // still be delayed. The caller's own callback runs after it, so that callback already finds the
  // catcher off.
  Show(g, tag, delay, handMove, [o, shown = std::move(shown)] {
    if (UINoviceGuidance* live = o.get()) live->IgnoreClick();
    if (shown) shown();
  });
}
void Hide(NoviceGuidance& g, Tag tag) {
  if (g.uINovice) g.uINovice->HideFinger(tag);
}
void Mask(NoviceGuidance& g, bool on) {
  // Switching the mask on activates the overlay through Ov. Switching it off leaves an inactive
  // overlay inactive.
  if (UINoviceGuidance* ov = g.uINovice) on ? Ov(g)->ShowMask() : ov->HideMask();
}
void StripAt(NoviceGuidance& g, Tag tag) {
  UINoviceFinger* a = UINoviceGuidance::Anchor(tag);
  // The anchor is only a marker inside the control, so place and size come from its parent. A
  // button at (300, 200) sized 160 by 60 gives a strip with exactly those four numbers, and a
  // parent without a rect counts as 100 by 100.
  engine::Transform* on = a ? a->transform()->parent() : nullptr;
  if (!on || !g.uINovice) return;
  const engine::Vec3 p = on->position();
  engine::RectTransform* r = on->gameObject()->rectTransform();
  const engine::Vec2 size = r ? r->size() : engine::Vec2{100, 100};
  g.uINovice->ShowMask2(p.x, p.y, size.x, size.y);
}
void StripOff(NoviceGuidance& g) {
  if (g.uINovice) g.uINovice->HideMask2();
}

// Flies the camera to `to` with `size` in `seconds`, then runs `arrived`.
void FlyTo(NoviceGuidance& g, engine::Vec3 to, float size, float seconds, std::function<void(NoviceGuidance&)> arrived) {
  CameraManager* cam = NoviceGuidance::WorldCamera();
  // Without a camera the arrival runs at once, so the guide's next step still comes instead of
  // hanging on a flight that cannot start.
  if (!cam) {
    if (arrived) arrived(g);
    return;
  }
  GuideHandle h(&g);
  // Zoom and move take the same time and end together. Only the move carries the callback, so
  // `arrived` runs once.
  cam->MoveSizeByTime(size, seconds, false);
  cam->MoveToLookatPointByTime(to, seconds, CallBack<>([h, arrived = std::move(arrived)] {
                                 if (NoviceGuidance* live = h.get(); live && arrived) arrived(*live);
                               }));
}

// The world's place of the unit the fishing guide unlocks.
BuildingTag* FishingGuideTag() {
  engine::Runtime* rt = engine::Runtime::TryCurrent();
  if (!rt) return nullptr;
  // Searches every building tag in the scene on each call, which is fine for a single guide step
  // but not for a per-frame test.
  for (BuildingTag* t : rt->FindObjectsOfType<BuildingTag>()) {
    if (t->tagId == kFishingGuideUnit) return t;
  }
  return nullptr;
}

// ---- the HUD finger loop: hidden under a window (only while the overlay's last finger is still
// the tag's), back on the tag once every window is closed.
void HudFingerTick(NoviceGuidance& g, Tag tag, bool& hidden, bool pointerOnly) {
  // Acts on changes only, with `hidden` kept by the caller between frames. A window opens: hide
  // once and set true. It stays open: nothing. It closes: show once and set false. Without the
  // flag the finger would be shown anew each frame.
  UINoviceGuidance* ov = g.uINovice;
  if (!ov) return;
  const bool window = UIWindown::HaveUI();
  if (window && !hidden) {
    // Set even when the overlay's last finger belongs to another tag and nothing is hidden, so
    // that the tag's finger still comes back when the windows close.
    hidden = true;
    if (ov->curShowFingerTag == tag) ov->HideMainUIFinger(tag);
  } else if (!window && hidden) {
    hidden = false;
    ov->ShowMainUIFinger(tag);
    if (pointerOnly) ov->IgnoreClick();
  }
}

// ---- waits

using GuidePredicate = bool (*)(NoviceGuidance&);
// The wait also ends when the controller is gone, since otherwise it would never finish. The end
// of a wait therefore does not prove the condition: each caller must read the handle again before
// it uses the controller.
engine::Routine FgWait(GuideHandle h, GuidePredicate pred) {
  engine::WaitUntil until{[h, pred] {
    NoviceGuidance* g = h.get();
    return !g || pred(*g);
  }};
  co_await until;
}

// Until the daily login and the offline income are closed, then no other guide and no window.
engine::Routine FgWaitForScreen(GuideHandle h, bool explore) {
  // The panels are waited for one after another, and an earlier one is not tested again by name.
  // The last wait covers that, as it asks for no open window at all.
  co_await FgWait(h, [](NoviceGuidance&) { return !FgPanelShown("DailyLogin"); });
  co_await FgWait(h, [](NoviceGuidance&) { return !FgPanelShown("OfflinePanel"); });
  if (explore) {
    co_await FgWait(h, [](NoviceGuidance&) { return !FgPanelShown("ChestPanel"); });
    // The two guide routines run side by side and keep apart here: the voyage waits for
    // IsFunctionGuide to drop, the others wait for isExploreGuideing. The window test is in the
    // same condition, so both must hold in the same frame.
    co_await FgWait(h, [](NoviceGuidance& g) { return !g.IsFunctionGuide && !UIWindown::HaveUI(); });
  } else {
    co_await FgWait(h, [](NoviceGuidance& g) { return !g.isExploreGuideing && !UIWindown::HaveUI(); });
  }
}

void MarkFishingDone(NoviceGuidance& g) {
  // All three flags are needed to pass a finished guide. FishingMainUIShow ends the wait before
  // the HUD loop, isNoviceGuideing sends the loop into its closing wait, and isNextStep ends that
  // one. With one of them missing the routine would stop there.
  g.isNextStep = g.isNoviceGuideing = g.FishingMainUIShow = true;
}
void MarkChestDone(NoviceGuidance& g) {
  // Works as for fishing, with ChestMainUIShow opening the way into the HUD loop.
  g.isNextStep = g.isNoviceGuideing = g.ChestMainUIShow = true;
}

// One HUD finger loop until the guide's panel takes over, then until its end.
engine::Routine FgHudLoop(GuideHandle h, Tag tag) {
  // A finger already up (its shown callback) counts as shown, so a window open now hides it.
  bool hidden = true;
  if (NoviceGuidance* g = h.get(); g && g->uINovice) hidden = !g->uINovice->IsShowMainUIFinger;
  while (NoviceGuidance* g = h.get()) {
    // The panel's opening hook sets isNoviceGuideing, which means the guide now goes on inside the
    // panel. From then on the HUD finger is no longer touched, and only the end of the guide
    // matters.
    if (g->isNoviceGuideing) {
      co_await FgWait(h, [](NoviceGuidance& x) { return x.isNextStep; });
      co_return;
    }
    HudFingerTick(*g, tag, hidden, false);
    co_await engine::NextFrame{};
  }
}

}  // namespace

// The routine runs no step's content itself. It starts the first step of each guide, the steps
// then drive each other through taps and delays, and the routine watches the flags they set. The
// handle is read again after each wait because the controller may be gone by then.
engine::Routine FunctionGuideRoutine(GuideHandle h) {
  co_await FgWait(h, [](NoviceGuidance&) { return GameManager::isInitComplete; });
  NoviceGuidance* g = h.get();
  if (!g) co_return;
  // A player who has done the recruiting guide gets the button back here. For others it is
  // unlocked by SurvivorGuideStep1, which would not run again once the guide is done.
  if (g->isSurvivorGuide) {
    if (MainUI* hud = FgHud()) hud->UnlockMainUI("SurvivorButton");
  }
  co_await FgWait(h, [](NoviceGuidance&) { return !BuildManager::IsNull() && BuildManager::Instance()->init; });
  co_await FgWait(h, [](NoviceGuidance& x) { return x.isFinishGuide; });
  if (!(g = h.get())) co_return;
  g->ReloadLanguage();
  co_await engine::WaitForSeconds{2};
  if (!(g = h.get())) co_return;
  // Starts a routine of its own and returns at once, so the voyage guide can come between any two
  // of the guides below.
  g->ExploreGuide();

  // The handbook.
  FeatureGuideAccess::At(*g, 1);
  if (g->isCollectionGuide) {
    // A guide already done still goes through the shared ending below. Setting isNextStep lets it
    // pass the wait there without a special path.
    g->isNextStep = true;
  } else {
    co_await FgWait(h, [](NoviceGuidance&) {
      DropCtrl* d = FgDrops();
      return d && !d->ItemsList.empty();
    });
    co_await FgWait(h, [](NoviceGuidance& x) {
      DropCtrl* d = FgDrops();
      // The done flag is part of the condition because it can change while the routine waits, and
      // it is tested again right after for the same reason.
      return x.isCollectionGuide || (d && d->isUnlock);
    });
    if (!(g = h.get())) co_return;
    if (g->isCollectionGuide) {
      g->isNextStep = true;
    } else {
      co_await FgWaitForScreen(h, false);
      if (!(g = h.get())) co_return;
      g->TakeOver();
      g->CollectionGuideStep1();
    }
  }
  co_await FgWait(h, [](NoviceGuidance& x) { return x.isNextStep; });
  co_await engine::NextFrame{};
  if (!(g = h.get())) co_return;
  // Clears isNextStep before the next guide begins. Left set, it would end the next guide's wait
  // before its first step was seen.
  g->HandBack();
  if (!g->isCollectionGuide) {
    // Handed back unfinished: the guides after it wait for the next start.
    FeatureGuideAccess::At(*g, 0);
    co_return;
  }

  // The fishing game.
  FeatureGuideAccess::At(*g, 2);
  if (g->isFishingGuide) {
    MarkFishingDone(*g);
  } else {
    co_await FgWait(h, [](NoviceGuidance& x) { return x.isFishingGuide || FgHudUnlocked("FishingBtn"); });
    if (!(g = h.get())) co_return;
    if (g->isFishingGuide) {
      MarkFishingDone(*g);
    } else {
      co_await FgWaitForScreen(h, false);
      if (!(g = h.get())) co_return;
      // Level 1 or higher means the unit is owned. Index 23 is where recruiting begins, so saving
      // it here keeps the next guide from finding an index that belongs to fishing.
      if (!UpgradeManager::IsNull() && UpgradeManager::Instance()->GetUnitLevel(kFishingGuideUnit) >= 1) {
        // Its unlock is done already: the guide counts as done, flag and all.
        g->SaveIndex(23);
        g->isFishingGuide = true;
        PlayerPrefsDictionary::SetInt("FinishFishingGuidance", 1);
        MarkFishingDone(*g);
      } else {
        g->TakeOver();
        g->FishingGuideStep1();
      }
    }
  }
  // Passes when the hand has given way to the HUD finger, when the guide resumes in its second
  // half, or when it was marked done. The HUD loop must not start earlier, as it would compete
  // with the hand being shown.
  co_await FgWait(h, [](NoviceGuidance& x) { return x.FishingMainUIShow; });
  co_await FgHudLoop(h, Tag::ClickFishingGame);
  co_await engine::NextFrame{};
  if (!(g = h.get())) co_return;
  g->HandBack();

  // Recruiting.
  FeatureGuideAccess::At(*g, 3);
  if (g->isSurvivorGuide) {
    g->isNextStep = true;
  } else {
    // Recruiting does not wait for its HUD button to be unlocked, unlike fishing and chests: its
    // first step unlocks the button itself.
    co_await FgWaitForScreen(h, false);
    if (!(g = h.get())) co_return;
    g->TakeOver();
    g->SurvivorGuideStep1();
  }
  co_await FgWait(h, [](NoviceGuidance& x) { return x.isNextStep; });
  co_await engine::NextFrame{};
  if (!(g = h.get())) co_return;
  g->HandBack();

  // Chests and the first director.
  FeatureGuideAccess::At(*g, 4);
  if (g->isChestGuide) {
    MarkChestDone(*g);
  } else {
    co_await FgWait(h, [](NoviceGuidance& x) { return x.isChestGuide || FgHudUnlocked("ShopBtn"); });
    if (!(g = h.get())) co_return;
    if (g->isChestGuide) {
      MarkChestDone(*g);
    } else {
      co_await FgWaitForScreen(h, false);
      if (!(g = h.get())) co_return;
      g->TakeOver();
      g->ChestGuideStep1();
    }
  }
  co_await FgWait(h, [](NoviceGuidance& x) { return x.ChestMainUIShow; });
  co_await FgHudLoop(h, Tag::ClickShopBtn);
  co_await engine::NextFrame{};
  if (!(g = h.get())) co_return;
  FeatureGuideAccess::At(*g, 0);
  // The mask and isNoviceGuide are touched only if this routine still holds the screen. If the
  // chest guide was done before, the last HandBack has already cleared IsFunctionGuide. The test
  // has to come before the last line, which clears the flag.
  if (g->IsFunctionGuide && g->uINovice) g->uINovice->HideMask();
  if (g->IsFunctionGuide) g->isNoviceGuide = false;
  g->isNoviceGuideing = g->IsFunctionGuide = false;
}

engine::Routine ExploreGuideRoutine(GuideHandle h) {
  co_await FgWait(h, [](NoviceGuidance& x) { return x.isExploreGuide || FgHudUnlocked("ExplorBtn"); });
  NoviceGuidance* g = h.get();
  if (!g) co_return;
  // A voyage already under way shows that the player knows the feature, so the guide is recorded
  // as done without being played.
  if (!ExploreMgr::IsNull() && ExploreMgr::Instance()->ExploreState == ExploreStateType::Exploring) {
    // Through the store's wrapper, so that a cloud copy does not play the guide again.
    PlayerPrefsDictionary::SetInt("FinishExploreGuidance", 1);
    g->isExploreGuide = true;
    co_return;
  }
  if (g->isExploreGuide) co_return;
  co_await FgWaitForScreen(h, true);
  if (!(g = h.get()) || g->isExploreGuide) co_return;
  // From here FgWaitForScreen holds back the other guides. It is set as soon as the screen is
  // free, before the first step opens its dialogue.
  g->isExploreGuideing = true;
  g->guideTimeStamp = 0;
  g->OnGuildeClick();
  g->ExploreGuideStep1();
  co_await FgWait(h, [](NoviceGuidance& x) { return x.IsShowMainExploreFinger || !x.isExploreGuideing; });
  bool hidden = !(g && g->uINovice && g->uINovice->IsShowMainUIFinger);
  while ((g = h.get()) && g->isExploreGuideing) {
    // The last argument keeps the catcher off each time the finger comes back, so a tap goes to
    // the exploration button itself.
    HudFingerTick(*g, Tag::ExploreBtn, hidden, true);
    co_await engine::NextFrame{};
  }
}

void NoviceGuidance::PlaceWaitingAnchor() {
  // A control that comes up after its finger was asked for gets its anchor then.
  const Tag waiting = UINoviceGuidance::tempTag;
  // Does nothing unless a guide runs, a tag is waiting and that tag has no anchor yet, so it can
  // be called again and again until the control appears.
  if (waiting == Tag::None || (!IsFunctionGuide && !isExploreGuideing) || UINoviceGuidance::Anchor(waiting)) return;
  bool parentBtn = true;
  if (engine::GameObject* on = FgAnchorTarget(waiting, parentBtn)) {
    FgPlaceAnchor(on, waiting, parentBtn && on->GetComponent<engine::Button>() != nullptr);
  }
}

void NoviceGuidance::TakeOver() {
  isNoviceGuide = true;
  guideTimeStamp = 0;
  OnGuildeClick();
  // Marks the screen as taken by this chain of guides. HandBack reads it to decide whether
  // isNoviceGuide may be cleared.
  IsFunctionGuide = true;
}

void NoviceGuidance::HandBack() {
  // The screen is handed back only by the guide that took it.
  if (IsFunctionGuide) isNoviceGuide = false;
  isNoviceGuideing = isNextStep = IsFunctionGuide = false;
}

void NoviceGuidance::FunctionGuide() {
  const GameSceneData* gsd = G::dc().gsd.get();
  // The dialogue table is filled once, on the first start with scene data present. If two entries
  // share an id, the later one replaces the earlier.
  if (dicGuideTalls.empty() && gsd) {
    for (const GuideTall& t : gsd->guideTalls) dicGuideTalls[t.id] = t;
  }
  // The routine goes on while the controller's object is inactive, which matters because it waits
  // across the whole session for features to be unlocked.
  StartCoroutine(FunctionGuideRoutine(GuideHandle(this)), engine::RoutinePolicy::SurviveDeactivation);
}

void NoviceGuidance::ExploreGuide() {
  StartCoroutine(ExploreGuideRoutine(GuideHandle(this)), engine::RoutinePolicy::SurviveDeactivation);
}

std::string NoviceGuidance::FeatureGuideName() const {
  // The voyage is tested first because it keeps its own flag. For the others featureAt_ is already
  // set while a guide still waits for the screen, so IsFunctionGuide has to be true before a name
  // is given.
  if (isExploreGuideing) return "explore";
  if (!IsFunctionGuide) return "";
  switch (featureAt_) {
    case 1: return "collection";
    case 2: return "fishing";
    case 3: return "survivor";
    case 4: return "chest";
    default: return "";
  }
}

// ---- the handbook (index 19 and 20)

namespace {
// The handbook's guide ends: the claim made (or nothing to claim), the camera back home.
void CollectionGuideFinish(NoviceGuidance& g) {
  SDKLog::FlotsamGuidance("4");
  StripOff(g);
  Hide(g, Tag::CollectionGetReward);
  FgHidePanel("CollectionPanel");
  Mask(g, false);
  if (CameraManager* cam = NoviceGuidance::WorldCamera()) {
    const GameSceneData* gsd = G::dc().gsd.get();
    // The start position is a point on the ground: its y goes to the camera as z. Without scene
    // data the camera goes to (0, 0) with size 20.
    const engine::Vec2 start = gsd ? gsd->cameraBoundary.CameraStartPosition : engine::Vec2{0, 0};
    cam->MoveToLookatPointByTime(start.x, 0, start.y, 0.2f);
    cam->MoveSizeByTime(gsd ? gsd->cameraBoundary.startSize : 20, 0.2f, false);
  }
  FeatureGuideAccess::Hint(g, Tag::TaskFrist);
  // Index 21 closes the handbook part and opens fishing. It also stops a second run, since the
  // hook and the delayed check both ask for index 20 before they come here.
  g.SaveIndex(21);
  g.isCollectionGuide = true;
  PlayerPrefsDictionary::SetInt("FinishCollectGuidance", 1);
  g.isNoviceGuide = false;
  // The routine looks at isCollectionGuide once this is set. Were isNextStep set without it, the
  // routine would take the guide as unfinished and stop the ones after it.
  g.isNextStep = true;
}

// The handbook's milestone bar has a reward to claim now.
bool CollectionClaimable() {
  CollectionPanel* book = CollectionManager::IsNull() ? nullptr : CollectionManager::Instance()->collectionPanel.get();
  RewardProgress* bar = book ? book->itemMission.get() : nullptr;
  return bar && bar->isCanGetReward;
}
}  // namespace

void NoviceGuidance::CollectionGuideStep1() {
  // Only index 19 starts from the floating item. A player who quit after picking it up has 20 and
  // goes straight to the handbook button.
  if (GuideIndex != 19) {
    CollectionGuideStep2();
    return;
  }
  if (DropCtrl* drops = FgDrops()) drops->GuidanceCreateOne();
  if (FgFirstDrop()) {
    CollectionGuideMove();
  } else {
    // The forced item may not be listed yet, so it gets one more look after 0.1 seconds.
    // CollectionGuideMove does not retry: if it still finds nothing it ends the guide for this
    // session.
    FgLater(this, 0.1f, [](NoviceGuidance& g) { g.CollectionGuideMove(); });
  }
}

void NoviceGuidance::CollectionGuideMove() {
  engine::GameObject* item = FgFirstDrop();
  if (!item) {
    engine::Log::Error("collection guide: no floating item after the forced spawn; the guide waits for the next start");
    isNextStep = true;
    return;
  }
  Mask(*this, true);
  isNoviceGuideing = true;
  engine::Handle<engine::GameObject> drop(item);
  Register(*this, Tag::Normal, [drop](NoviceGuidance& g) {
    // The item can vanish before the tap. The effect is then skipped, but the index and the second
    // step still follow, so the guide does not get stuck.
    if (engine::GameObject* o = drop.get()) {
      if (auto* c = o->GetComponentInChildren<CollectionObject>(true)) c->TriggerEffect();
    }
    Hide(g, Tag::Normal);
    g.SaveIndex(20);
    g.CollectionGuideStep2();
  });
  // Normal has no entry in FgAnchorTarget, so Show could not place this anchor later. It goes
  // straight onto the item, before the flight begins.
  FgPlaceAnchor(item, Tag::Normal, false, true);
  SDKLog::FlotsamGuidance("1");
  // The camera looks at a point beside and above the item: for an item at (10, 0, 5) that is (9.3,
  // 1.5, 5.7). The finger comes only after the flight and dialogue 15, when the item stands still
  // in view.
  FlyTo(*this, item->transform()->position() + engine::Vec3{-0.7f, 1.5f, 0.7f}, 8, 0.6f, [](NoviceGuidance& g) {
    g.PlayTallGuidanceTallData(15, [h = GuideHandle(&g)] {
      if (NoviceGuidance* live = h.get()) Show(*live, Tag::Normal);
    });
  });
}

void NoviceGuidance::CollectionGuideStep2() {
  if (GuideIndex != 20) {
    isNextStep = true;
    return;
  }
  Mask(*this, true);
  Register(*this, Tag::ClickCollection, [](NoviceGuidance& g) {
    SDKLog::FlotsamGuidance("3");
    Hide(g, Tag::ClickCollection);
    FgLater(&g, 1, [](NoviceGuidance& x) {
      // A full second passes after the tap, and the hook may have ended the guide in that time.
      // The index is then 21, and a finger shown now would have nobody to take it down.
      if (x.GuideIndex != 20) return;
      if (!CollectionClaimable()) {
        // The first item leaves no milestone to claim: the strip would hold the screen for ever.
        engine::Log::Info("collection guide: no handbook reward to claim; the guide ends here");
        CollectionGuideFinish(x);
        return;
      }
      // The action is empty because the tap goes through to the claim button. The guide ends
      // through the CollectionGuideEnd hook and not through this finger.
      Register(x, Tag::CollectionGetReward, [](NoviceGuidance&) {});
      Pointer(x, Tag::CollectionGetReward, 0.2f);
      FgLater(&x, 1.1f, [](NoviceGuidance& y) {
        // The strip is drawn only while the claim is still open and its finger is up.
        // CollectionGuideFinish removes the strip once, so one drawn after that would stay on the
        // screen.
        if (y.GuideIndex == 20 && y.uINovice && y.uINovice->curShowFingerTag == Tag::CollectionGetReward) {
          StripAt(y, Tag::CollectionGetReward);
        }
      });
    });
  });
  Show(*this, Tag::ClickCollection, 0.2f, true);
  SDKLog::FlotsamGuidance("2");
}

// ---- the fishing game (index 21 and 22)

void NoviceGuidance::FishingGuideStep1() {
  if (GuideIndex != 21) {
    // Resumed past the HUD finger: the guide holds the screen for its second half.
    isNoviceGuideing = FishingMainUIShow = true;
    FishingGuideStep2();
    return;
  }
  Register(*this, Tag::ClickFishingGame, [](NoviceGuidance&) {});
  PlayTallGuidanceTallData(16, [h = GuideHandle(this)] {
    NoviceGuidance* g = h.get();
    if (!g) return;
    engine::Handle<UINoviceGuidance> ov(g->uINovice);
    // Once shown, the moving hand is swapped for the HUD's finger, which the HUD loop can hide
    // under windows and bring back. Setting FishingMainUIShow last lets the waiting routine enter
    // that loop.
    Show(*g, Tag::ClickFishingGame, 0, true, [h, ov] {
      UINoviceGuidance* o = ov.get();
      NoviceGuidance* live = h.get();
      if (!o || !live) return;
      o->HideFinger(Tag::ClickFishingGame);
      o->ShowMainUIFinger(Tag::ClickFishingGame);
      live->FishingMainUIShow = true;
    });
  });
  SDKLog::FishingGameGuidance("1");
}

void NoviceGuidance::FishingGuideStep2() {
  if (GuideIndex != 22) {
    // An index of 23 with the flag still unset is the case meant here: the flag is written now and
    // the guide ends without asking for the unlock again.
    if (GuideIndex > 22 && !isFishingGuide) {
      // Quit between the unlock and its flag: the unlock is done.
      isFishingGuide = true;
      PlayerPrefsDictionary::SetInt("FinishFishingGuidance", 1);
    }
    isNextStep = true;
    return;
  }
  SDKLog::FishingGameGuidance("7");
  Mask(*this, true);
  PlayTallGuidanceTallData(17, [h = GuideHandle(this)] {
    NoviceGuidance* g = h.get();
    if (!g) return;
    BuildingTag* tag = FishingGuideTag();
    if (!tag) {
      engine::Log::Error("fishing guide: unit " + std::to_string(kFishingGuideUnit) + " has no place in the world");
      // With no building to show, the guide is closed as done, index and flag included. Otherwise
      // each start would come back to the same missing place.
      g->SaveIndex(23);
      Mask(*g, false);
      g->isFishingGuide = true;
      PlayerPrefsDictionary::SetInt("FinishFishingGuidance", 1);
      g->isNextStep = true;
      return;
    }
    engine::Vec3 at{};
    float size = 10;
    tag->GetCameraPos(CameraPosType::Normal, at, size);
    engine::Handle<BuildingTag> place(tag);
    FlyTo(*g, at, size, 0.6f, [place](NoviceGuidance& x) {
      Register(x, Tag::Normal, [place](NoviceGuidance& y) {
        Hide(y, Tag::Normal);
        // Does what a tap on the building would do, because the finger's catcher has taken the
        // real tap. The building is looked up again through its handle, as it may have been
        // replaced during the flight.
        if (BuildingTag* t = place.get(); t && !BuildManager::IsNull()) BuildManager::Instance()->SceneClickBuilding(*t);
        FgLater(&y, 0.2f, [](NoviceGuidance& z) {
          // The panel opens on the building's first unit; the guide's is the one to unlock.
          if (auto* p = FgPanel<UpgradePanel>("UpgradePanel"); p && p->GetSelectedUnitId() != kFishingGuideUnit) {
            p->SelectedUnitOnClick(kFishingGuideUnit);
          }
          Register(z, Tag::UnlockClick, [](NoviceGuidance& u) {
            Hide(u, Tag::UnlockClick);
            // The index is saved at the tap, but the flag follows 1.6 seconds later. If the player
            // quits in between, the next start finds the unit's level or index 23 and completes
            // the flag.
            u.SaveIndex(23);
            FgLater(&u, 1.6f, [](NoviceGuidance& v) {
              SDKLog::FishingGameGuidance("10");
              if (auto* p = FgPanel<UpgradePanel>("UpgradePanel"); p && FgPanelShown("UpgradePanel")) p->GuidanceClose();
              v.isNextStep = true;
              v.isFishingGuide = true;
              PlayerPrefsDictionary::SetInt("FinishFishingGuidance", 1);
            });
          });
          Show(z, Tag::UnlockClick, 0.2f);
          SDKLog::FishingGameGuidance("9");
        });
      });
      // The building needs its anchor before Show for the same reason as the floating item: Normal
      // has no control that could be looked up.
      if (BuildingTag* t = place.get()) FgPlaceAnchor(t->gameObject(), Tag::Normal, false, true);
      Show(x, Tag::Normal);
      SDKLog::FishingGameGuidance("8");
    });
  });
}

// ---- recruiting (index 23 and 24)

void NoviceGuidance::SurvivorGuideStep1() {
  Mask(*this, true);
  isNoviceGuideing = true;
  if (MainUI* hud = FgHud()) hud->UnlockMainUI("SurvivorButton");
  // Any index but 23 goes to the second step, which either continues at 24 or ends the guide. The
  // mask and the unlocked button above are therefore set for both ways in.
  if (GuideIndex != 23) {
    SurvivorGuideStep2();
    return;
  }
  if (!SurvivorGameManager::IsNull()) SurvivorGameManager::Instance()->GuidanceSpeedUp();
  SDKLog::SurvivorGuidance("1");
  PlayTallGuidanceTallData(18, [h = GuideHandle(this)] {
    NoviceGuidance* g = h.get();
    if (!g) return;
    Register(*g, Tag::SurvivorBtn, [](NoviceGuidance& x) {
      SDKLog::SurvivorGuidance("2");
      Hide(x, Tag::SurvivorBtn);
      FgLater(&x, 0.5f, [](NoviceGuidance& y) {
        y.PlayTallGuidanceTallData(19, [h = GuideHandle(&y)] {
          NoviceGuidance* z = h.get();
          if (!z) return;
          Register(*z, Tag::SurvivorRefresh, [](NoviceGuidance& u) {
            // The index must be saved before the second step is called, because that step ends the
            // guide at once for any index other than 24.
            u.SaveIndex(24);
            u.SurvivorGuideStep2();
            Hide(u, Tag::SurvivorRefresh);
          });
          Show(*z, Tag::SurvivorRefresh);
          SDKLog::SurvivorGuidance("3");
        });
      });
    });
    Show(*g, Tag::SurvivorBtn, 0, true);
  });
}

void NoviceGuidance::SurvivorGuideStep2() {
  if (GuideIndex != 24) {
    isNextStep = true;
    return;
  }
  Mask(*this, true);
  // Coming from the first step the panel is normally open already. After a restart at index 24 it
  // is not, and the card finger would have nothing to stand on.
  if (UIManager* ui = FgUi(); ui && !ui->IsShowPanel("SurvivorPanel")) ui->ShowPopUI("SurvivorPanel", PanelArgs{1});
  FgLater(this, 0.5f, [](NoviceGuidance& g) {
    Register(g, Tag::SurvivorChoose, [](NoviceGuidance& x) {
      UINoviceFinger* a = UINoviceGuidance::Anchor(Tag::SurvivorChoose);
      // The anchor for this tag does not press its parent, so the tap has to be turned into a
      // choice here: the card above the anchor is found and its toggle switched on.
      Survivor* card = a ? a->gameObject()->GetComponentInParent<Survivor>() : nullptr;
      if (card && card->itemBtn) card->itemBtn->SetIsOn(true);
      Hide(x, Tag::SurvivorChoose);
      FgLater(&x, 0.5f, [](NoviceGuidance& y) {
        Register(y, Tag::SurvivorConfirm, [](NoviceGuidance& z) {
          // The second confirm button belongs to the list that comes up after the first, so its
          // finger is set up half a second later.
          FgLater(&z, 0.5f, [](NoviceGuidance& u) {
            Register(u, Tag::SurvivorNextConfirm, [](NoviceGuidance& v) {
              Hide(v, Tag::SurvivorNextConfirm);
              v.SaveIndex(25);
              SDKLog::SurvivorGuidance("5");
              v.PlayTallGuidanceTallData(20, [h = GuideHandle(&v)] {
                NoviceGuidance* w = h.get();
                if (!w) return;
                SDKLog::SurvivorGuidance("6");
                w->isSurvivorGuide = true;
                PlayerPrefsDictionary::SetInt("FinishSurvivorGuidance", 1);
                w->isNextStep = true;
                Mask(*w, false);
              });
            });
            Show(u, Tag::SurvivorNextConfirm, 0.2f);
          });
        });
        Show(y, Tag::SurvivorConfirm, 0.2f);
      });
    });
    Show(g, Tag::SurvivorChoose, 0.2f);
    SDKLog::SurvivorGuidance("4");
  });
}

// ---- chests and the first director (index 25 to 27)

void NoviceGuidance::ChestGuideStep1() {
  if (GuideIndex != 25) {
    // Resumed past the shop's finger: the guide holds the screen for its second half.
    isNoviceGuideing = ChestMainUIShow = true;
    // Goes through the hook by name, so a resumed guide and the regular call share one entry. That
    // entry continues at index 26 and otherwise just sets isNextStep.
    FeatureHook("ChestGuideStep2");
    return;
  }
  SDKLog::ChestGuidance("1");
  PlayTallGuidanceTallData(21, [h = GuideHandle(this)] {
    NoviceGuidance* g = h.get();
    if (!g) return;
    engine::Handle<UINoviceGuidance> ov(g->uINovice);
    Show(*g, Tag::ClickShopBtn, 0, true, [h, ov] {
      UINoviceGuidance* o = ov.get();
      NoviceGuidance* live = h.get();
      if (!o || !live) return;
      o->HideFinger(Tag::ClickShopBtn);
      o->ShowMainUIFinger(Tag::ClickShopBtn);
      live->ChestMainUIShow = true;
    });
    SDKLog::ChestGuidance("2");
  });
}

namespace {
void ChestDirectorEnd(NoviceGuidance& g) {
  SDKLog::ChestGuidance("10");
  // The flags come first because the camera flight below is an extra. Each missing piece, such as
  // an empty id list or a director without a model, returns early and must not leave the guide
  // open.
  g.isChestGuide = true;
  g.isNextStep = true;
  FgHidePanel("DirectorUpgardePanel");
  FgHidePanel("DirectorPanel");
  const GameData* gd = G::dc().gd.get();
  CameraManager* cam = NoviceGuidance::WorldCamera();
  if (!gd || gd->globalBase.FristManagerIdList.empty() || DirectorManager::IsNull() || !cam) return;
  const auto& models = DirectorManager::Instance()->dicDirectorAI;
  auto it = models.find(gd->globalBase.FristManagerIdList.front());
  if (it == models.end() || !it->second) return;
  cam->MoveToLookatPointByTime(it->second->transform()->position(), 0.6f);
  cam->MoveSizeByTime(10, 0.6f, false);
}

void ChestDirectorSteps(NoviceGuidance& g) {
  // Each finger's action sets up the next one after a delay that gives the panel time to open: HUD
  // button, 0.5 seconds, director, 0.8 seconds, unlock button, 2 seconds, dialogue 23, end.
  Register(g, Tag::ClickManagerBtn, [](NoviceGuidance& x) {
    Hide(x, Tag::ClickManagerBtn);
    FgLater(&x, 0.5f, [](NoviceGuidance& y) {
      Register(y, Tag::ClickManager, [](NoviceGuidance& z) {
        FgLater(&z, 0.8f, [](NoviceGuidance& u) {
          Register(u, Tag::UnlockManager, [](NoviceGuidance& v) {
            Mask(v, false);
            // Index and stored flag are written at the tap, before the 2 seconds and the last
            // dialogue, so quitting during those does not lose the progress.
            v.SaveIndex(27);
            PlayerPrefsDictionary::SetInt("FinishChestGuidance", 1);
            FgLater(&v, 2, [](NoviceGuidance& w) {
              w.PlayTallGuidanceTallData(23, [h = GuideHandle(&w)] {
                if (NoviceGuidance* live = h.get()) ChestDirectorEnd(*live);
              });
              Hide(w, Tag::UnlockManager);
              SDKLog::ChestGuidance("9");
            });
          });
          Show(u, Tag::UnlockManager);
          SDKLog::ChestGuidance("8");
        });
      });
      Show(y, Tag::ClickManager);
      SDKLog::ChestGuidance("7");
    });
  });
  Show(g, Tag::ClickManagerBtn, 0, true);
  SDKLog::ChestGuidance("6");
}
}  // namespace

// ---- the exploration voyage

void NoviceGuidance::ExploreGuideStep1() {
  isExploreGuideing = true;
  SDKLog::BoatToSeaGuidance("1");
  Mask(*this, true);
  PlayTallGuidanceTallData(24, [h = GuideHandle(this)] {
    NoviceGuidance* g = h.get();
    if (!g) return;
    // The mask only covers the dialogue. It has to be gone before the finger appears, because the
    // tap is meant to reach the real exploration button.
    Mask(*g, false);
    // Shown, the hand gives way to the HUD's finger on the button.
    engine::Handle<UINoviceGuidance> ov(g->uINovice);
    Pointer(*g, Tag::ExploreBtn, 0, true, [ov] {
      if (UINoviceGuidance* live = ov.get()) {
        live->HideFinger(Tag::ExploreBtn);
        live->ShowMainUIFinger(Tag::ExploreBtn);
      }
    });
    SDKLog::BoatToSeaGuidance("2");
  });
}

void NoviceGuidance::ExploreGuideStep2() {
  Mask(*this, true);
  SDKLog::BoatToSeaGuidance("6");
  PlayTallGuidanceTallData(25, [h = GuideHandle(this)] {
    NoviceGuidance* g = h.get();
    if (!g) return;
    Register(*g, Tag::ExploreSpeedUp, [](NoviceGuidance& x) {
      // Cleared first, since the routine's finger loop and the exploration hooks all test it. From
      // here none of them can bring up another finger for the voyage.
      x.isExploreGuideing = false;
      SDKLog::BoatToSeaGuidance("7");
      Hide(x, Tag::ExploreSpeedUp);
      if (x.uINovice) x.uINovice->HideMainUIFinger(Tag::ExploreBtn);
      Mask(x, false);
      if (auto* p = FgPanel<ExplorePanel>("ExplorePanel"); p && p->FreeSpeedUpAdsBtn) {
        p->FreeSpeedUpAdsBtn->gameObject()->SetActive(false);
      }
      x.isNoviceGuide = false;
    });
    Show(*g, Tag::ExploreSpeedUp);
  });
}

// ---- the hooks

bool NoviceGuidance::FeatureHook(const std::string& name) {
  // The fishing panel's hooks act only while the fishing guide waits for its first cast.
  const bool fishing = GuideIndex == 21;
  if (name == "CollectionGuideEnd") {
    if (GuideIndex == 20) CollectionGuideFinish(*this);
    return true;
  }
  if (name == "FishingGameGuideStar") {
    if (!fishing) return true;
    Mask(*this, true);
    // Ends the ticking of the HUD loop while the panel is open. Otherwise the loop could bring the
    // HUD finger back beside the one on the start button.
    isNoviceGuideing = true;
    SDKLog::FishingGameGuidance("2");
    FgLater(this, 0.3f, [](NoviceGuidance& g) {
      Register(g, Tag::FishingGameGo, [](NoviceGuidance& x) {
        SDKLog::FishingGameGuidance("3");
        Hide(x, Tag::FishingGameGo);
        // The mask goes with the tap on the start button, because the player needs the whole
        // screen for the game. The index stays at 21 until the reward is in.
        Mask(x, false);
      });
      if (g.uINovice) g.uINovice->HideMainUIFinger(Tag::ClickFishingGame);
      Show(g, Tag::FishingGameGo, 0.2f);
    });
    return true;
  }
  if (name == "FishingEndGuide") {
    if (!fishing) return true;
    SDKLog::FishingGameGuidance("4");
    Pointer(*this, Tag::FishingGameReward, 0.2f);
    FgLater(this, 0.1f, [](NoviceGuidance& g) {
      // Not once the claim has been made meanwhile.
      if (g.GuideIndex == 21 && g.uINovice && g.uINovice->curShowFingerTag == Tag::FishingGameReward) StripAt(g, Tag::FishingGameReward);
    });
    return true;
  }
  if (name == "FishingGuideRewardClick") {
    if (!fishing) return true;
    // No full mask here: the level display that follows covers the screen and takes the
    // player's tap itself; a mask would hold it.
    StripOff(*this);
    Hide(*this, Tag::FishingGameReward);
    if (uINovice) uINovice->HideMask();
    return true;
  }
  if (name == "FishingGuideStep1End") {
    if (!fishing) return true;
    SDKLog::FishingGameGuidance("5");
    Mask(*this, true);
    StripOff(*this);
    Hide(*this, Tag::FishingGameReward);
    // Index 22 turns off the fishing hooks above, which ask for 21, and is what FishingGuideStep2
    // needs to go on. It has to be saved before the close button can be tapped.
    SaveIndex(22);
    FgLater(this, 0.2f, [](NoviceGuidance& x) {
      Register(x, Tag::FinishGameClose, [](NoviceGuidance& y) {
        Hide(y, Tag::FinishGameClose);
        y.FishingGuideStep2();
      });
      Show(x, Tag::FinishGameClose, 0.2f);
      SDKLog::FishingGameGuidance("6");
    });
    return true;
  }
  if (name == "ChestGuidanceStart") {
    if (GuideIndex != 25) return true;
    // As in fishing, this stops the HUD loop before the finger on the shop button is replaced by
    // the fingers inside the shop.
    isNoviceGuideing = true;
    Mask(*this, true);
    FgLater(this, 0.2f, [](NoviceGuidance& g) {
      Hide(g, Tag::ClickShopBtn);
      FgLater(&g, 0.5f, [](NoviceGuidance& x) {
        Register(x, Tag::OpenChest, [](NoviceGuidance& y) {
          FgLater(&y, 0.5f, [](NoviceGuidance& z) {
            Register(z, Tag::ChestFree, [](NoviceGuidance& u) {
              Mask(u, false);
              // Saved as soon as the free chest is tapped. A restart after this goes on with the
              // director, and the free deal is not needed a second time.
              u.SaveIndex(26);
              Hide(u, Tag::ChestFree);
              if (u.uINovice) u.uINovice->HideMainUIFinger(Tag::ClickShopBtn);
            });
            Show(z, Tag::ChestFree);
            SDKLog::ChestGuidance("4");
          });
        });
        Show(x, Tag::OpenChest);
        SDKLog::ChestGuidance("3");
      });
    });
    return true;
  }
  if (name == "ChestGuideStep2") {
    if (GuideIndex != 26) {
      isNextStep = true;
      return true;
    }
    Mask(*this, true);
    SDKLog::ChestGuidance("5");
    PlayTallGuidanceTallData(22, [h = GuideHandle(this)] {
      NoviceGuidance* g = h.get();
      if (!g) return;
      // The next finger stands on a HUD button, so the shop has to be closed before the director
      // steps begin.
      FgHidePanel("ShopPanel");
      ChestDirectorSteps(*g);
    });
    return true;
  }
  // The exploration panel's hooks act only while its guide runs.
  if (name == "ShowExplorePanelLog") {
    if (!isExploreGuideing) return true;
    // Ends the wait in ExploreGuideRoutine. Its loop then watches for windows and puts the HUD
    // finger back if the player closes the panel before the guide is through.
    IsShowMainExploreFinger = true;
    if (uINovice) uINovice->HideMainUIFinger(Tag::ExploreBtn);
    FgLater(this, 0.5f, [](NoviceGuidance& g) {
      // Tested again because half a second has passed and the guide may have ended in that time.
      if (!g.isExploreGuideing) return;
      Pointer(g, Tag::ExploreSurvivor);
      // Remembered so that ExplorePanelHide knows which finger to take down if the panel is closed
      // at this point.
      g.ExploreFinger = Tag::ExploreSurvivor;
      SDKLog::BoatToSeaGuidance("3");
    });
    return true;
  }
  if (name == "ExploreChooseLog") {
    if (!isExploreGuideing) return true;
    Hide(*this, Tag::ExploreSurvivor);
    FgLater(this, 0.5f, [](NoviceGuidance& g) {
      if (!g.isExploreGuideing) return;
      Pointer(g, Tag::ExploreNextBtn);
      g.ExploreFinger = Tag::ExploreNextBtn;
      SDKLog::BoatToSeaGuidance("4");
    });
    return true;
  }
  if (name == "ExploreChooseNext") {
    if (!isExploreGuideing) return true;
    // The same button is pointed at twice in a row. The finger is taken down and shown again after
    // half a second, so it does not stay up while the panel changes.
    Hide(*this, Tag::ExploreNextBtn);
    FgLater(this, 0.5f, [](NoviceGuidance& g) {
      if (!g.isExploreGuideing) return;
      Pointer(g, Tag::ExploreNextBtn);
      SDKLog::BoatToSeaGuidance("5");
    });
    return true;
  }
  if (name == "ExploreChooseFinish") {
    if (!isExploreGuideing) return true;
    Hide(*this, Tag::ExploreNextBtn);
    ExploreGuideStep2();
    // The guide counts as done here, while the speed-up finger is still to come. Quitting during
    // the last dialogue therefore does not replay the whole voyage.
    isExploreGuide = true;
    // Through the store's wrapper, so that a cloud copy does not play the guide again.
    PlayerPrefsDictionary::SetInt("FinishExploreGuidance", 1);
    return true;
  }
  if (name == "ExplorePanelHide") {
    if (!isExploreGuideing) return true;
    // Closing the panel halfway takes down only its finger; isExploreGuideing stays set. Opening
    // the panel again runs ShowExplorePanelLog, which starts again at the survivor.
    if (ExploreFinger != Tag::None) Hide(*this, ExploreFinger);
    ExploreFinger = Tag::None;
    return true;
  }
  return false;
}

}  // namespace driftholm
