/*
 * Makes panels from their assets by name and passes shows and hides on to the UIWindown stack.
 * ShowByName packs a show into an action, PanelState gates it on the name's load state, and the
 * action runs at once or after StartCreate's load has registered the panel through OnPanelMade.
 * Two counters per name tell an outdated failure or a cancelled show from a current one. Awake has
 * to build the canvas tree before it creates a panel, because panels are parented under it.
 * Sprites come from atlases loaded in advance.
 */
#include "game/ui/UIManager.h"

#include "game/core/PathUtil.h"

#include <memory>
#include <set>

#include "engine/AssetsTypes.h"
#include "engine/Log.h"
#include "engine/Routine.h"
#include "engine/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Input.h"
#include "game/core/CoreServices.h"
#include "game/core/GameManager.h"
#include "game/core/ResourceMgr.h"
#include "game/ui/Toast.h"
#include "game/ui/UiServices.h"

namespace driftholm {
namespace {

engine::GameObject* Stretched(engine::GameObject* parent, const char* name) {
  auto* o = engine::GameObject::Create(name, true);
  o->transform()->SetParent(parent->transform(), false);
  auto* r = o->rectTransform();
  // Corner anchors with a zero size delta keep the rectangle equal to its parent's, so the layer
  // follows changes of the canvas size.
  r->SetAnchorMin({0, 0});
  r->SetAnchorMax({1, 1});
  r->SetSizeDelta({0, 0});
  r->SetAnchoredPosition({0, 0});
  return o;
}

// Waits for a creation's asset to settle; a load that settled without handing over an object
// failed (the loader calls nothing then).
engine::Routine WatchLoad(std::string name, int attempt, std::shared_ptr<bool> arrived,
                          std::function<void(const std::string&, int)> failed) {
  // The predicate captures plain pointers into this frame: temporaries with owning captures in a
  // co_await expression are destroyed twice by our compiler.
  const std::string key = UIManager::PanelKey(name);
  const std::string* keyRef = &key;
  const bool* made = arrived.get();
  // The wait ends when the creation callback sets the flag or when the loader reports the asset
  // settled. With no loader present it goes on waiting.
  co_await engine::WaitUntil{[made, keyRef] {
    if (*made) return true;
    ResourceMgr* rm = ResourceMgr::Instance();
    return rm && rm->IsAssetsAsyncCompled(*keyRef);
  }};
  if (!*arrived) failed(name, attempt);
}

// The interface sounds (the sound player's open and close clips).
void PlayUiSound(bool show) {
  if (AudioManager* a = AudioManager::instance) show ? a->Show_UI() : a->Close_UI();
}

}  // namespace

std::string UIManager::PanelKey(const std::string& name) { return PathUtil::GetUIPath(name); }

// Null when there is no game manager or it has no HUD, so callers test the result before using it.
MainUI* UIManager::Hud() {
  GameManager* gm = ExistingGameManager();
  return gm ? gm->mainUI : nullptr;
}

// ---------------------------------------------------------------- creation of the manager

void UIManager::Awake() {
  // Prefabs are registered and the interface built before anything is created. LandscapeScreen
  // reads the root canvas, and CreatePanel takes its parent from FullScreenUI.
  RegisterUiPanelPrefabs();
  BuildInterface();
  LandscapeScreen();
  for (const std::string* atlas : {&SAName::Normal, &SAName::UpgradeIcons, &SAName::QualityAndType,
                                   &SAName::Survivors, &SAName::Collection}) {
    PreLoadSpriteAtlas(*atlas);
  }
  // No action is passed, so this panel is made and registered ahead of its first opening without
  // being put on the stack.
  CreatePanel("SurvivorPanel");
  UIWindown::Init();
  Init();
}

void UIManager::BuildInterface() {
  using engine::GameObject;
  GameObject* root = GameObject::Create("UIRoot", true);
  root->transform()->SetParent(transform(), false);
  auto* scaler = root->AddComponent<engine::CanvasScaler>();
  scaler->uiScaleMode = engine::ScaleMode::ScaleWithScreenSize;
  scaler->referenceResolution = {750, 1334};
  root->AddComponent<engine::Canvas>()->sortingOrder = kRootCanvasOrder;
  root->AddComponent<engine::GraphicRaycaster>();
  rootCanvas_ = engine::Handle<GameObject>(root);
  fullScreenUI_ = engine::Handle<GameObject>(Stretched(root, "FullScreenUI"));

  // The layers in drawing order: the HUD's bottom layer, the two layers of stacked panels (whose
  // canvases sort on their own), the mask over the HUD, and the top layer above every panel.
  GameObject* windown = Stretched(root, "UIWindown");
  Stretched(windown, "Buttom");
  Stretched(windown, "Panel");
  Stretched(windown, "Popup");
  GameObject* mask = Stretched(windown, "Mask");
  auto* maskImage = mask->AddComponent<engine::Image>();
  // The mask is fully transparent but still a raycast target, so once activated it can catch taps
  // without changing the picture. It starts inactive to leave the HUD usable.
  maskImage->color = engine::Color(0, 0, 0, 0);
  maskImage->raycastTarget = true;
  mask->SetActive(false);
  GameObject* top = Stretched(windown, "Top");
  auto* topCanvas = top->AddComponent<engine::Canvas>();
  // Without the override, a nested canvas would sort with its parent, which sits at
  // kRootCanvasOrder, below the stacked panels.
  topCanvas->overrideSorting = true;
  topCanvas->sortingOrder = UIWindown::normalLayaer;
  top->AddComponent<engine::GraphicRaycaster>();
  windown->AddComponent<UIWindown>();
  // The one toast, over every panel.
  GameObject* toasts = Stretched(root, "ToastCanvas");
  auto* toastCanvas = toasts->AddComponent<engine::Canvas>();
  toastCanvas->overrideSorting = true;
  // One above the Top layer, so a toast also covers whatever is shown there.
  toastCanvas->sortingOrder = UIWindown::normalLayaer + 1;
  Toast::Build(toasts);

  // Taps need an event system; a scene that brings its own keeps it.
  if (!engine::EventSystem::current()) {
    GameObject* events = GameObject::Create("EventSystem");
    events->transform()->SetParent(transform(), false);
    events->AddComponent<engine::EventSystem>();
  }
}

void UIManager::Init() {
  // Awake calls this, and it can be called again from outside. The flag prevents a second pair of
  // listeners, which would play each sound twice.
  if (soundsSubscribed_) return;
  soundsSubscribed_ = true;
  showUIAction.Add(
      [](std::string n) {
        if (!StopPlayAudio(n)) PlayUiSound(true);
      },
      this);
  closeUIAction.Add(
      [](std::string n) {
        if (!StopPlayAudio(n)) PlayUiSound(false);
      },
      this);
}

void UIManager::LandscapeScreen() {
  engine::GameObject* root = rootCanvas_.get();
  auto* scaler = root ? root->GetComponent<engine::CanvasScaler>() : nullptr;
  if (!scaler || engine::Screen::height() <= 0) return;
  float ratio = static_cast<float>(engine::Screen::width()) / static_cast<float>(engine::Screen::height());
  // The limit is the reference shape, 750 / 1334. A 1080x1920 screen gives 0.5625 and matches the
  // height; 1080x2340 gives about 0.46 and leaves the scaler's match value as it was.
  if (ratio >= kHeightMatchRatio) scaler->matchWidthOrHeight = 1;
}

bool UIManager::StopPlayAudio(const std::string& name) {
  // Names are compared exactly with what the show and hide events carry: the panel name, or the
  // object's name when a UI is shown or hidden by object.
  static const std::set<std::string> silent = {"PlayUI",           "TaskPanel",  "ResourceUI",
                                               "MissionTipsPanel", "OverUIMask", "BuildRewardInfoToast"};
  return silent.contains(name);
}

// ---------------------------------------------------------------- making panels

void UIManager::CreatePanel(const std::string& name, CallBack<PanelBase*> action) {
  // The false means that a hide by name during the load does not cancel this action; only shows
  // that come through PanelState can be cancelled.
  StartCreate(name, std::move(action), false);
}

void UIManager::StartCreate(const std::string& name, CallBack<PanelBase*> action, bool cancellableShow) {
  // The empty entry marks the name as taken while it loads. PanelState finds it and drops further
  // requests, and the exist and show checks answer false until the object arrives.
  panelNameDict[name] = {};
  panelStateDict[name] = PlaneState::Loading;
  const int attempt = ++attempts_[name];
  // The callback keeps this count to compare later. If it is 0 here and HideUI raises it to 1
  // during the load, the panel is still registered but its show is skipped.
  const int dropped = showsDropped_[name];
  // Shared ownership, because the loader's callback and the watching routine both use the flag
  // after this function has returned.
  auto arrived = std::make_shared<bool>(false);
  CallBack<engine::GameObject*> made;
  made.Add(
      [this, name, attempt, dropped, cancellableShow, arrived, action](engine::GameObject* object) mutable {
        *arrived = true;
        OnPanelMade(name, attempt, object);
        auto entry = panelNameDict.find(name);
        // OnPanelMade leaves no live entry when the object was null or had no PanelBase, and then
        // there is no panel to hand to the action.
        if (entry == panelNameDict.end() || !entry->second) return;
        PanelBase* panel = entry->second.get();
        // A hide by name while the panel loaded takes back the show that asked for it.
        if (cancellableShow && showsDropped_[name] != dropped) return;
        if (!action.empty()) action.Invoke(panel);
      },
      this);
  ResourceMgr* loader = ResourceMgr::Instance();
  if (!loader) return;
  engine::GameObject* parent = FullScreenUI();
  loader->LoadInstantiateAsync(PanelKey(name), made, parent ? parent->transform() : transform());
  // The callback may already have run inside the call above, in which case there is nothing left
  // to watch.
  if (*arrived) return;
  // The watch has to outlast a deactivation of this object; otherwise a failed load could leave
  // the name in Loading, where PanelState drops requests for it.
  StartCoroutine(WatchLoad(name, attempt, arrived,
                           [this](const std::string& n, int a) { OnPanelFailed(n, a); }),
                 engine::RoutinePolicy::SurviveDeactivation);
}

void UIManager::OnPanelMade(const std::string& name, int attempt, engine::GameObject* object) {
  if (!object) {
    OnPanelFailed(name, attempt);
    return;
  }
  // The object takes the panel name, so hiding it by object raises closeUIAction with the same
  // name as hiding it by name.
  object->SetName(name);
  auto* panel = object->GetComponent<PanelBase>();
  if (!panel) {
    engine::Log::Error("面板 " + name + " 的预制体上没有PanelBase组件");
    // Erasing the entry is what lets a later request try again: PanelState starts a creation for a
    // name without an entry, whatever its stored state.
    panelNameDict.erase(name);
    panelStateDict[name] = PlaneState::Notload;
    return;
  }
  panelNameDict[name] = engine::Handle<PanelBase>(panel);
  panelStateDict[name] = PlaneState::Using;
}

void UIManager::OnPanelFailed(const std::string& name, int attempt) {
  // Several requests share one load; the newest one speaks for them.
  if (attempts_[name] != attempt) return;
  // The folder named is the game's own panel folder.
  engine::Log::Error("路径:" + ResFolder::UIPrefabResourcePath + " 没有当前面板的预制体:" + name);
  // Not stuck loading: the name is free again, and the loader forgets the failed handle so the
  // next request loads afresh.
  panelNameDict.erase(name);
  panelStateDict[name] = PlaneState::Notload;
  if (ResourceMgr* loader = ResourceMgr::Instance()) loader->ReleaseInstantiateAsync(PanelKey(name));
  // Raised last, when the entry, the state and the loader's handle are already reset, so a
  // listener may ask for the same panel again straight away.
  panelFailedAction.Invoke(name);
}

// Decides by registry entry first and load state second. A name without an entry is created; one
// with an entry is run, dropped or created again according to its state.
void UIManager::PanelState(const std::string& name, CallBack<> action) {
  CallBack<PanelBase*> afterMade([action](PanelBase*) mutable { action.Invoke(); });
  auto it = panelNameDict.find(name);
  if (it == panelNameDict.end()) {
    StartCreate(name, std::move(afterMade), true);
    return;
  }
  switch (panelStateDict[name]) {
    case PlaneState::Loading:
      return;  // the load in flight answers the first request only
    case PlaneState::Using:
      if (it->second) {
        action.Invoke();
      } else {
        StartCreate(name, std::move(afterMade), true);  // its object went: make it again
      }
      return;
    // HideUI by name leaves this state, so the next show goes through the loader again, and
    // OnPanelMade registers the result and sets Using.
    case PlaneState::Unload:
      StartCreate(name, std::move(afterMade), true);
      return;
    default:
      return;
  }
}

PanelBase* UIManager::GetPanelBase(const std::string& name) {
  auto it = panelNameDict.find(name);
  // Looks a second time because the creation can finish within the call. If it does not, the
  // caller gets null now and the panel registers itself later.
  if (it == panelNameDict.end() || !it->second) CreatePanel(name);
  it = panelNameDict.find(name);
  if (it == panelNameDict.end() || !it->second) {
    engine::Log::Error("面板 " + name + " 还未加载！优先考虑使用\"CreatePanel()\"！");
    return nullptr;
  }
  return it->second.get();
}

bool UIManager::IsExistPanel(std::string_view name) const {
  auto it = panelNameDict.find(name);
  return it != panelNameDict.end() && it->second;
}

bool UIManager::IsShowPanel(std::string_view name) const {
  auto it = panelNameDict.find(name);
  if (it == panelNameDict.end() || !it->second) return false;
  // Being made is not enough: a registered panel counts as shown only if the stack says so.
  return UIWindown::IsShowPanel(it->second->gameObject());
}

bool UIManager::IsShowPanel(PanelLookup<>& lookup) const {
  PanelBase* panel = panelNameDict.Made(lookup);
  return panel && UIWindown::IsShowPanel(panel->gameObject());
}

// With the entry gone, the next show by name starts a new creation, even if the stored state is
// still Using.
void UIManager::ReleasePanel(const std::string& name) { panelNameDict.erase(name); }

// ---------------------------------------------------------------- showing and hiding

void UIManager::ShowUI(const std::string& name) { ShowByName(name, nullptr, false); }
void UIManager::ShowUI(const std::string& name, const PanelArgs& paramArray) { ShowByName(name, &paramArray, false); }
void UIManager::ShowPopUI(const std::string& name) { ShowByName(name, nullptr, true); }
void UIManager::ShowPopUI(const std::string& name, const PanelArgs& paramArray) { ShowByName(name, &paramArray, true); }

void UIManager::ShowByName(const std::string& name, const PanelArgs* args, bool popup) {
  const bool withArgs = args != nullptr;
  // The arguments are copied because the action may run only after a load, when the caller's
  // object may no longer exist.
  PanelArgs argsCopy = withArgs ? *args : PanelArgs{};
  CallBack<> action;
  action.Add(
      [this, name, withArgs, argsCopy, popup] {
        // Only full panels announce themselves to the HUD here; a popup leaves it as it is.
        if (!popup) {
          engine::Log::Info("展示" + name + "面板");
          if (MainUI* hud = Hud()) hud->AllPanelHide(name);
        }
        PanelBase* panel = GetPanel<PanelBase>(name);
        // The stack receives callbacks holding a handle, not a raw pointer, so a panel destroyed
        // before they run turns them into no-ops.
        engine::Handle<PanelBase> h(panel);
        CallBack<> show = withArgs ? CallBack<>([h, argsCopy] {
          if (PanelBase* p = h.get()) p->ShowPanel(argsCopy);
        })
                                   : CallBack<>([h] {
                                       if (PanelBase* p = h.get()) p->ShowPanel();
                                     });
        CallBack<> hide([h] {
          if (PanelBase* p = h.get()) p->HidePanel();
        });
        engine::GameObject* object = panel ? panel->gameObject() : nullptr;
        if (popup) {
          UIWindown::ShowPopQueue(object, show, hide);
        } else {
          UIWindown::ShowPanelQueue(object, show, hide);
        }
        if (MainUI* hud = Hud()) hud->ShowPanelAndUpdateUI(name);
        // The resource bar opened with its arguments stays silent.
        if (popup && withArgs && name == "ResPanel") return;
        showUIAction.Invoke(name);
      },
      this);
  PanelState(name, std::move(action));
}

void UIManager::ShowPopUI(engine::GameObject* object, CallBack<> show, CallBack<> hide) {
  // A null object is still passed to the stack with its callbacks, but there is no name to log or
  // announce.
  if (!object) {
    UIWindown::ShowPopQueue(nullptr, std::move(show), std::move(hide));
    return;
  }
  engine::Log::Info("展示" + object->name() + "弹窗");
  UIWindown::ShowPopQueue(object, std::move(show), std::move(hide));
  showUIAction.Invoke(object->name());
}

void UIManager::ShowTopUI(engine::GameObject* object, CallBack<> show, CallBack<> hide) {
  UIWindown::ShowTop(object, std::move(show), std::move(hide));
  if (object) showUIAction.Invoke(object->name());
}

void UIManager::ShowButtomUI(engine::GameObject* object, CallBack<> show, CallBack<> hide) {
  UIWindown::ShowButtom(object, std::move(show), std::move(hide));
  if (object) showUIAction.Invoke(object->name());
}

bool UIManager::HideUI(const std::string& name) {
  auto it = panelNameDict.find(name);
  if (it == panelNameDict.end()) return false;
  PanelBase* panel = it->second.get();
  // The entry exists but holds no live panel, so there is nothing to take off the stack.
  if (!panel) {
    // Still loading: nothing is on the stack yet, so the show waiting for it is what goes.
    ++showsDropped_[name];
    return true;
  }
  UIWindown::HidePanelOrPopup(panel->gameObject());
  // The object is not destroyed here; the state only sends the next show by name through
  // StartCreate.
  panelStateDict[name] = PlaneState::Unload;
  if (MainUI* hud = Hud()) hud->AllPanelShow(true);
  closeUIAction.Invoke(name);
  return true;
}

// Unlike the hide by name, this leaves the load state and the HUD untouched, so a panel hidden
// this way stays Using and its next show skips the loader. Null counts as success.
bool UIManager::HideUI(engine::GameObject* object) {
  if (!object) return true;
  UIWindown::HidePanelOrPopup(object);
  closeUIAction.Invoke(object->name());
  return true;
}

void UIManager::SetPopUITop(const std::string& name, const PanelArgs& paramArray) {
  // Asking for an unmade panel also starts its creation, but these arguments are not kept for when
  // it arrives.
  PanelBase* panel = GetPanel<PanelBase>(name);
  if (!panel) return;  // not made yet: there is no popup to raise
  UIWindown::SetPopupToTop(panel->gameObject());
  // Called directly to refresh the raised popup with new arguments, so no show event is raised and
  // no opening sound follows.
  panel->ShowPanel(paramArray);
}

// ---------------------------------------------------------------- sprite atlases

void UIManager::PreLoadSpriteAtlas(const std::string& name) {
  CallBack<engine::SpriteAtlas*> stored;
  stored.Add(
      [this](engine::SpriteAtlas* atlas) {
        // The key is the atlas's own name, which has to equal the name later passed to
        // GetSpriteAtlas for the lookup to succeed.
        if (atlas) dicPreLoadSpriteAtlas[atlas->name()] = engine::Handle<engine::SpriteAtlas>(atlas);
      },
      this);
  ResourceMgr::LoadSpriteAtlas(name, stored);
}

engine::SpriteAtlas* UIManager::GetSpriteAtlas(const std::string& name) {
  auto it = dicPreLoadSpriteAtlas.find(name);
  // An atlas still loading, never requested or since destroyed ends here alike, with an error and
  // null; nothing starts a load.
  if (it == dicPreLoadSpriteAtlas.end() || !it->second) {
    engine::Log::Error("图集" + name + "没有预加载");
    return nullptr;
  }
  return it->second.get();
}

// Null when the atlas is not available; otherwise the atlas itself decides what an unknown sprite
// name gives.
engine::Sprite* UIManager::GetSpriteBySpriteAtlas(const std::string& atlas, const std::string& sprite) {
  engine::SpriteAtlas* a = GetSpriteAtlas(atlas);
  return a ? a->GetSprite(sprite) : nullptr;
}

// This getter and the ones below each fix one of the atlases Awake preloads, so calls made before
// that load finishes return null.
engine::Sprite* UIManager::GetNormalSpriteByAlats(const std::string& sprite) {
  return GetSpriteBySpriteAtlas(SAName::Normal, sprite);
}
engine::Sprite* UIManager::GetUpgradeIcons(const std::string& sprite) {
  return GetSpriteBySpriteAtlas(SAName::UpgradeIcons, sprite);
}
engine::Sprite* UIManager::GetQualityAndTypeIcons(const std::string& sprite) {
  return GetSpriteBySpriteAtlas(SAName::QualityAndType, sprite);
}
engine::Sprite* UIManager::GetSurvivorHeadIcons(const std::string& sprite) {
  return GetSpriteBySpriteAtlas(SAName::Survivors, sprite);
}
engine::Sprite* UIManager::GetCollectionIcons(const std::string& sprite) {
  return GetSpriteBySpriteAtlas(SAName::Collection, sprite);
}

}  // namespace driftholm
