/*
 * Builds the cold-start UI in code and registers a builder for the world-switch banner.
 * BuildPrepareScene puts the loading canvas and the splash under one inactive manager object,
 * hands the manager its handles, then activates it and adds the object that starts the app. Small
 * helpers create the rectangles, pictures and texts. Object names matter, because
 * LoadingAnimation::Awake finds the character pictures by path.
 */
#include "game/core/LoadingScene.h"

#include "engine/AssetsPrefabs.h"
#include "engine/Render.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "game/core/AppMgr.h"
#include "game/core/AudioManager.h"
#include "game/core/LoadingManager.h"
#include "game/core/LoadingScreens.h"

namespace driftholm {

namespace {
using engine::GameObject;

// Creates one UI rectangle under the parent. Anchors {0, 0} to {1, 1} with size {0, 0} make a
// layer that fills the parent, while equal anchors pin a box of the given size to one point. An
// object wanted inactive is switched off before it joins the parent, so it is never active under
// it.
GameObject* Rect(engine::Transform* parent, const char* name, engine::Vec2 anchorMin, engine::Vec2 anchorMax,
                 engine::Vec2 pos, engine::Vec2 size, bool active = true) {
  auto* o = GameObject::Create(name, true);
  if (!active) o->SetActive(false);
  o->transform()->SetParent(parent, false);
  auto* r = o->rectTransform();
  r->SetAnchorMin(anchorMin);
  r->SetAnchorMax(anchorMax);
  r->SetSizeDelta(size);
  r->SetAnchoredPosition(pos);
  return o;
}

GameObject* Centered(engine::Transform* parent, const char* name, engine::Vec2 pos, engine::Vec2 size) {
  return Rect(parent, name, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, size);
}

engine::Image* Picture(GameObject* o, const char* sprite, engine::Color color) {
  auto* img = o->AddComponent<engine::Image>();
  img->sprite = sprite;
  img->color = color;
  img->raycastTarget = false;
  return img;
}

engine::Text* Words(GameObject* o, int size, engine::TextAnchor align = engine::TextAnchor::MiddleCenter) {
  auto* t = o->AddComponent<engine::Text>();
  t->fontSize = size;
  t->alignment = align;
  t->raycastTarget = false;
  return t;
}

// Makes a full-size canvas laid out for 750 by 1334 units, with match 1 tying any scaling to the
// screen's height. A higher order draws on top: the splash at 1100 covers the loading canvas at
// 1000.
GameObject* RootCanvas(engine::Transform* parent, const char* name, int order) {
  GameObject* root = Rect(parent, name, {0, 0}, {1, 1}, {0, 0}, {0, 0});
  auto* scaler = root->AddComponent<engine::CanvasScaler>();
  scaler->referenceResolution = {750, 1334};
  scaler->matchWidthOrHeight = 1;
  root->AddComponent<engine::Canvas>()->sortingOrder = order;
  return root;
}

// The cold-start screen: background, two survivors, snow, the bar with its travelling icon, the
// percentage, the loading text and a tip.
LoadingCanvas* BuildLoadingCanvas(engine::Transform* parent) {
  GameObject* root = RootCanvas(parent, "LoadingCanvas", 1000);
  root->SetActive(false);
  GameObject* view = Rect(root->transform(), "LoadingAnimation", {0, 0}, {1, 1}, {0, 0}, {0, 0}, false);
  GameObject* bg = Rect(view->transform(), "LoadingBg", {0, 0}, {1, 1}, {0, 0}, {0, 0});
  Picture(bg, "loading_bg", {0.08f, 0.22f, 0.33f, 1});
  GameObject* img = Centered(bg->transform(), "Img", {0, 160}, {600, 400});
  // Each picture sits in a holder of the same name, which gives the path
  // LoadingBg/Img/imgRole1/imgRole1 that LoadingAnimation::Awake looks up. Renaming or flattening
  // these objects would leave the pictures unshifted there.
  for (auto [name, x] : {std::pair{"imgRole1", -70.0f}, std::pair{"imgRole2", 70.0f}}) {
    GameObject* holder = Centered(img->transform(), name, {x, 0}, {160, 260});
    Picture(Centered(holder->transform(), name, {0, 0}, {160, 260}), name, {0.85f, 0.7f, 0.5f, 1});
  }
  GameObject* snowBack = Rect(view->transform(), "imgSnowBack", {0, 0}, {1, 1}, {0, 0}, {0, 0});
  Picture(snowBack, "snow_back", {1, 1, 1, 0.08f});
  snowBack->AddComponent<engine::Renderer>();
  GameObject* snowFront = Rect(view->transform(), "imgSnowFront", {0, 0}, {1, 1}, {0, 0}, {0, 0});
  Picture(snowFront, "snow_front", {1, 1, 1, 0.12f});
  snowFront->AddComponent<engine::Renderer>();

  // Stays hidden until LoadingCanvas::StartLoading switches it on through the ImgProgressBg
  // handle.
  GameObject* barBg = Rect(view->transform(), "ImgProgressBg", {0.5f, 0}, {0.5f, 0}, {0, 220}, {560, 34}, false);
  Picture(barBg, "loading_bar_bg", {0, 0, 0, 0.55f});
  auto* fill = Picture(Centered(barBg->transform(), "imgProgress", {0, 0}, {548, 24}), "loading_bar", {1, 0.78f, 0.3f, 1});
  fill->type = engine::Image::Type::Filled;
  fill->fillMethod = engine::Image::FillMethod::Horizontal;
  fill->SetFillAmount(0);
  // The end markers sit at half the bar's 548 width, so an icon placed between them by fill amount
  // keeps to the bar's edge: at 0.25 it stands at -274 + 0.25 * 548 = -137.
  GameObject* left = Centered(barBg->transform(), "pLeft", {-274, 0}, {2, 2});
  GameObject* right = Centered(barBg->transform(), "pRight", {274, 0}, {2, 2});
  GameObject* icon = Centered(barBg->transform(), "pIcon", {-274, 0}, {48, 48});
  Picture(icon, "loading_icon", {1, 1, 1, 1});
  auto* percent = Words(Centered(barBg->transform(), "txtProgress", {0, 44}, {200, 40}), 28);
  auto* loadText = Words(Rect(view->transform(), "txtLoadTips", {0.5f, 0}, {0.5f, 0}, {0, 320}, {500, 44}), 30);
  auto* tipsTitle = Words(Rect(view->transform(), "txtTips", {0.5f, 0}, {0.5f, 0}, {0, 150}, {600, 34}), 24);
  auto* tip = Words(Rect(view->transform(), "txtLoadDec", {0.5f, 0}, {0.5f, 0}, {0, 110}, {640, 40}), 22);
  auto* version = Words(Rect(root->transform(), "txtVersion", {1, 0}, {1, 0}, {-70, 30}, {120, 30}), 20);

  // The view is still inactive here, so its Awake, which reads the snow handles, runs only after
  // they are set below.
  auto* anim = view->AddComponent<LoadingAnimation>();
  anim->imgProgress = fill;
  anim->txtProgress = percent;
  anim->pLeft = engine::Handle<engine::Transform>(left->transform());
  anim->pRight = engine::Handle<engine::Transform>(right->transform());
  anim->pIcon = engine::Handle<engine::Transform>(icon->transform());
  anim->txtLoadTips = loadText;
  anim->txtTips = tipsTitle;
  anim->txtLoadDec = tip;
  anim->ImgProgressBg = barBg;
  anim->imgSnowBack = snowBack;
  anim->imgSnowFront = snowFront;

  auto* screen = root->AddComponent<PrepareLoading>();
  screen->txtVersion = version;
  screen->loadingAnimation = anim;
  screen->canvasScaler = engine::Handle<engine::CanvasScaler>(root->GetComponent<engine::CanvasScaler>());
  return screen;
}
}  // namespace

void BuildPrepareScene() {
  AudioManager::Create();
  AppMgr::Instance();
  auto* managerObject = GameObject::Create("LoadingManager");
  // Inactive while it is put together: its creation steps run once everything is in place.
  managerObject->SetActive(false);
  auto* manager = managerObject->AddComponent<LoadingManager>();
  LoadingCanvas* screen = BuildLoadingCanvas(managerObject->transform());
  GameObject* splash = RootCanvas(managerObject->transform(), "SplashScreen", 1100);
  // Picture turns pointer hits off; the splash turns them on again so that it catches touches
  // meant for what lies beneath.
  Picture(splash, "splash_bg", {0.02f, 0.06f, 0.1f, 1})->raycastTarget = true;
  // The logo starts with alpha 0, so it stays invisible until its colour is changed.
  auto* logo = Picture(Centered(splash->transform(), "Logo", {0, 80}, {420, 420}), "logo", {1, 1, 1, 0});
  splash->SetActive(false);
  manager->SplashScreenLogo = logo;
  manager->mainLoading = engine::Handle<LoadingBase>(screen);
  managerObject->SetActive(true);
  // Comes last: Prepare::Start calls AppMgr::Loading, and by then the manager and its screens are
  // wired.
  GameObject::Create("Prepare")->AddComponent<Prepare>();
}

void RegisterLoadingPrefabs() {
  // A repeated call keeps the builder already registered.
  if (engine::PrefabRegistry::Exists("SwitchWorldLoading")) return;
  engine::PrefabRegistry::Register("SwitchWorldLoading", [](engine::Transform* parent) {
    GameObject* root = RootCanvas(parent, "SwitchWorldLoading", 1000);
    root->SetActive(false);
    GameObject* banner = Rect(root->transform(), "LoadWorldTip", {0.5f, 1}, {0.5f, 1}, {0, -200}, {600, 120});
    Picture(banner, "world_tip", {0.05f, 0.15f, 0.25f, 0.9f});
    auto* fill = Picture(Centered(banner->transform(), "imgProgress", {0, -36}, {520, 18}), "loading_bar", {1, 0.78f, 0.3f, 1});
    fill->type = engine::Image::Type::Filled;
    fill->fillMethod = engine::Image::FillMethod::Horizontal;
    fill->SetFillAmount(0);
    auto* tip = banner->AddComponent<LoadWorldTip>();
    tip->imgProgress = fill;
    root->AddComponent<SwitchWorldLoading>()->loadWorldTip = tip;
    // The finished object is switched on here because SwitchWorldLoading::StartLoading does
    // nothing, unlike LoadingCanvas::StartLoading, which activates its own object. Staying
    // inactive until now keeps component start-up from running on a half-built banner.
    root->SetActive(true);
    return root;
  });
}

}  // namespace driftholm
