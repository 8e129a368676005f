/*
 * Flies resource icons across the screen to where their counts are shown, and plays the bursts and
 * money effects there. UI code signs end points under a key with SignUIEndPosition; the static Fly
 * calls reach the instance, where FlyToKey looks up the end point and callbacks and FlyItem takes
 * icons from a pool. Awake has to build or find the template children first, since the pools and
 * burst fields refer to them. Waiting routines hold handles, because their objects may be gone
 * when they wake.
 */
#include "game/ui/UIEffect.h"

#include <algorithm>
#include <cstdio>

#include "engine/Log.h"
#include "engine/Particles.h"
#include "engine/Runtime.h"
#include "engine/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Input.h"
#include "engine/ui/Text.h"
#include "game/core/PlayerPrefsDictionary.h"
#include "game/core/PoolManager.h"
#include "game/ui/Delay.h"
#include "game/ui/FlyItem.h"
#include "game/ui/UIManager.h"
#include "platform/Haptics.h"

namespace driftholm {

namespace {
struct Template {
  ResourcesType type;
  const char* child;
  engine::Color color;
};
// Wood and Income name the same child, so BuildContent makes FlyWood once and both types use it as
// their template. A type without a row has an empty TemplateName and cannot fill a pool.
const Template kTemplates[] = {
    {ResourcesType::Wood, "FlyWood", {0.62f, 0.42f, 0.2f, 1}},     {ResourcesType::Income, "FlyWood", {0.62f, 0.42f, 0.2f, 1}},
    {ResourcesType::Metal, "FlyMetal", {0.6f, 0.65f, 0.7f, 1}},    {ResourcesType::Coin, "FlyCoin", {1, 0.8f, 0.2f, 1}},
    {ResourcesType::Food, "FlyFood", {0.9f, 0.55f, 0.3f, 1}},      {ResourcesType::Diamond, "FlyDiamond", {0.4f, 0.8f, 1, 1}},
    {ResourcesType::Gear, "FlyGear", {0.7f, 0.7f, 0.75f, 1}},     {ResourcesType::Ticket, "FlyTicket", {0.95f, 0.35f, 0.45f, 1}},
    {ResourcesType::StarEXP, "FlyStar", {1, 0.9f, 0.3f, 1}},
};
struct Burst {
  ResourcesType type;
  const char* child;
  // A pointer to member lets one table tie each burst child to its own field of UIEffect, so Awake
  // and BurstOf need no switch over the types.
  engine::Handle<engine::Transform> UIEffect::*field;
};
const Burst kBursts[] = {
    {ResourcesType::Wood, "WoodBurst", &UIEffect::wood},       {ResourcesType::Metal, "MetalBurst", &UIEffect::metal},
    {ResourcesType::Coin, "CoinBurst", &UIEffect::coin},       {ResourcesType::Food, "FoodBurst", &UIEffect::food},
    {ResourcesType::Diamond, "DiamondBurst", &UIEffect::diamond}, {ResourcesType::Gear, "GearBurst", &UIEffect::gear},
};

engine::GameObject* UiChild(engine::Transform* parent, const char* name, engine::Vec2 size) {
  auto* o = engine::GameObject::Create(name, true);
  o->transform()->SetParent(parent, false);
  o->rectTransform()->SetSizeDelta(size);
  return o;
}

std::string VectorText(engine::Vec3 v) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "(%.1f, %.1f, %.1f)", v.x, v.y, v.z);
  return buf;
}

// Builds the templates and bursts an effect layer needs when the scene did not bring them.
void BuildContent(engine::Transform* root) {
  for (const auto& t : kTemplates) {
    // A child the scene already has is kept as it is, with its own sprite and settings.
    if (root->Find(t.child)) continue;
    engine::GameObject* o = UiChild(root, t.child, {56, 56});
    auto* img = o->AddComponent<engine::Image>();
    img->sprite = "icon_" + std::string(ToName(t.type == ResourcesType::Income ? ResourcesType::Wood : t.type));
    img->color = t.color;
    img->raycastTarget = false;
    o->AddComponent<FlyItem>();
    // A template serves as the pool's source object and should not be seen itself.
    o->SetActive(false);
  }
  if (!root->Find("FlyTextEat")) {
    engine::GameObject* o = UiChild(root, "FlyTextEat", {200, 50});
    auto* text = o->AddComponent<engine::Text>();
    text->fontSize = 32;
    text->alignment = engine::TextAnchor::MiddleCenter;
    text->raycastTarget = false;
    o->AddComponent<FlyItem>();
    o->SetActive(false);
  }
  for (const auto& b : kBursts) {
    if (root->Find(b.child)) continue;
    engine::GameObject* o = UiChild(root, b.child, {10, 10});
    auto* ps = o->AddComponent<engine::ParticleSystem>();
    ps->simulationSpace = engine::SimulationSpace::World;
    ps->startLifetime = 0.5f;
    ps->duration = 0.5f;
    ps->bursts = {{0, 12}};
    o->SetActive(false);
  }
}
}  // namespace

// With a parent, the layer stretches over it and uses its canvas. Without one, it becomes a root
// with a canvas and scaler of its own.
UIEffect* UIEffect::Create(engine::Transform* parent) {
  auto* root = engine::GameObject::Create("UIEffect", true);
  if (parent) root->transform()->SetParent(parent, false);
  auto* r = root->rectTransform();
  r->SetAnchorMin({0, 0});
  r->SetAnchorMax({1, 1});
  r->SetSizeDelta({0, 0});
  if (!parent) {
    auto* scaler = root->AddComponent<engine::CanvasScaler>();
    scaler->uiScaleMode = engine::ScaleMode::ConstantPixelSize;
    // Over the panels, under the toast's mask and the ad.
    root->AddComponent<engine::Canvas>()->sortingOrder = 150;
  }
  // Added last, so the parent, size and canvas are in place before the component that builds
  // content under them.
  return root->AddComponent<UIEffect>();
}

void UIEffect::Awake() {
  // Must run first: the searches and pools below look for children that this call may have to
  // create.
  BuildContent(transform());
  for (const auto& b : kBursts) {
    if (auto* t = transform()->Find(b.child)) this->*(b.field) = engine::Handle<engine::Transform>(t);
  }
  InitProjectPool(ResourcesType::StarEXP, 10);
  InitProjectPool(ResourcesType::Wood, 10);
  // This pool gets its template but no objects in advance.
  GameObjectPool* eat = PoolManager::Instance()->CreateObjectPool(AddEatEffectPool, nullptr);
  if (auto* t = transform()->Find("FlyTextEat")) eat->gameObject = engine::Handle<engine::GameObject>(t->gameObject());
}

std::string UIEffect::TemplateName(ResourcesType type) {
  for (const auto& t : kTemplates) {
    if (t.type == type) return t.child;
  }
  return {};
}

// The number of icons flown is not the amount. Up to 10000 it is the amount held to 1..10, so 0
// gives 1 and 500 gives 10. Above that the leading digit decides, with at least 3: 25000 gives 3
// and 70000 gives 7.
int UIEffect::IconCount(int amount) {
  if (amount > 10000) {
    const std::string digits = std::to_string(amount);
    return std::clamp(digits[0] - '0', 3, 10);
  }
  return std::clamp(amount, 1, 10);
}

void UIEffect::InitProjectPool(ResourcesType resType, int Initnumber) {
  const std::string name = GetFlyUIEffectPoolName(resType);
  PoolManager* pm = PoolManager::Instance();
  GameObjectPool* pool = pm->GetPool(name);
  if (!pool) pool = pm->CreateObjectPool(name, nullptr);
  // A pool that already has a template is ready, so calling this before each flight costs little.
  // One left without a template by an earlier failure is tried again.
  if (pool->gameObject) return;
  const std::string child = TemplateName(resType);
  engine::Transform* t = child.empty() ? nullptr : transform()->Find(child);
  if (child.empty()) engine::Log::Error("没有该对象池 " + std::string(ToName(resType)));
  if (!t) {
    engine::Log::Error("对象池中没有可用对象模板 " + std::string(ToName(resType)));
    return;
  }
  pool->gameObject = engine::Handle<engine::GameObject>(t->gameObject());
  // All objects are taken out before any goes back. Returning each at once could hand out the same
  // object again and leave the pool with fewer than asked for.
  std::vector<engine::GameObject*> made;
  for (int i = 0; i < Initnumber; ++i) {
    if (auto* o = pm->GetGameObject(name)) made.push_back(o);
  }
  for (auto* o : made) pm->RemoveGameObject(name, o);
}

// The three chests share the shop button's key. Other types use their name, with a prefix while
// the resource panel is open: Coin gives "ResPanel_Coin" then and "Coin" otherwise. An end point
// has to be signed under exactly that key.
std::string UIEffect::GetFlyTargetKey(ResourcesType type) {
  if (type == ResourcesType::FreeChest || type == ResourcesType::RareChest || type == ResourcesType::EpicChest) {
    return shopBtnPositionTag;
  }
  const std::string name(ToName(type));
  if (!UIManager::IsNull() && UIManager::Instance()->IsShowPanel("ResPanel")) return "ResPanel_" + name;
  return name;
}

void UIEffect::FlyResCenter(ResourcesType resources, int amount) { FlyResCenter(GetFlyTargetKey(resources), resources, amount); }

void UIEffect::FlyResCenter(const std::string& targetKey, ResourcesType resources, int amount) {
  // Half the screen's width and height, so the icons start from the middle.
  const engine::Vec3 centre{static_cast<float>(engine::Screen::width()) / 2, static_cast<float>(engine::Screen::height()) / 2, 0};
  Instance()->FlyToKey(targetKey, resources, centre, amount);
}

void UIEffect::FlyResources(ResourcesType resources, engine::Vec3 start, int amount) {
  Instance()->FlyToKey(GetFlyTargetKey(resources), resources, start, amount);
}

void UIEffect::FlyResources(const std::string& targetKey, ResourcesType resources, engine::Vec3 start, int amount) {
  Instance()->FlyToKey(targetKey, resources, start, amount);
}

void UIEffect::FlyResources(ResourcesType resources, engine::Vec3 start, engine::Vec3 end, int amount) {
  FlyResources(resources, start, end, amount, CallBack<>{});
}

// The end point comes from the caller, so neither the signed positions nor the callbacks signed
// for a key take part.
void UIEffect::FlyResources(ResourcesType resources, engine::Vec3 start, engine::Vec3 end, int amount, CallBack<> callBack) {
  UIEffect* e = Instance();
  e->InitProjectPool(resources, 0);
  e->FlyItem(GetFlyUIEffectPoolName(resources), start, end, amount, std::move(callBack), "");
}

void UIEffect::FlyToKey(const std::string& key, ResourcesType type, engine::Vec3 start, int amount) {
  // The fallback lies at the left edge, at nine tenths of the height: 1728 on a screen 1920 high.
  // With no usable end point the error is logged and the icons still fly there.
  engine::Vec3 end{0, 0.9f * static_cast<float>(engine::Screen::height()), 0};
  // A signed position wins over a signed target with the same key. A target is read at the start
  // of the flight, so one that has moved since signing is still hit; a destroyed one counts as not
  // signed.
  if (auto it = dicSignUIPosition.find(key); it != dicSignUIPosition.end()) {
    end = it->second;
  } else if (auto jt = dicSignUITarget.find(key); jt != dicSignUITarget.end() && jt->second) {
    end = jt->second->position();
  } else {
    engine::Log::Error("没有标记飞资源特效的终点位置 " + std::string(ToName(type)) + "  " + VectorText(end));
  }
  CallBack<> callback;
  // Looked up apart from the end point, so a signed callback goes along whichever end point was
  // chosen.
  if (auto it = dicSignEndCallback.find(key); it != dicSignEndCallback.end()) callback = it->second;
  InitProjectPool(type, 0);
  FlyItem(GetFlyUIEffectPoolName(type), start, end, amount, callback, "");
}

void UIEffect::SignUIEndPosition(const std::string& nameKey, engine::Vec3 position, CallBack<> endCallback) {
  dicSignUIPosition[nameKey] = position;
  // Signing a key again replaces the position but adds the callback to those already there.
  if (!endCallback.empty()) dicSignEndCallback[nameKey].Add([endCallback]() mutable { endCallback.Invoke(); });
}

void UIEffect::SignUIEndPosition(const std::string& nameKey, engine::Transform* target, CallBack<> endCallback) {
  dicSignUITarget[nameKey] = engine::Handle<engine::Transform>(target);
  if (!endCallback.empty()) dicSignEndCallback[nameKey].Add([endCallback]() mutable { endCallback.Invoke(); });
  // A resource's burst plays where its count is shown.
  if (auto type = ResourcesTypeFromName(nameKey); type && target) {
    // The burst is placed once, at signing, and does not follow a target that moves later.
    if (engine::Transform* b = BurstOf(*type)) b->SetPosition(target->position());
  }
}

// The class name is qualified because the method of the same name hides it inside UIEffect. Each
// icon gets its own delay from its index, and all get the same end points, callback and text.
std::vector<::driftholm::FlyItem*> UIEffect::FlyItem(const std::string& poolName, engine::Vec3 start, engine::Vec3 end,
                                                     int amount, CallBack<> endCallback, const std::string& txtValue) {
  std::vector<::driftholm::FlyItem*> started;
  const int count = IconCount(amount);
  PoolManager* pm = PoolManager::Instance();
  for (int i = 0; i < count; ++i) {
    engine::GameObject* o = pm->GetGameObject(poolName, transform());
    // An empty pool skips this icon, so the returned list can be shorter than the icon count.
    if (!o) continue;
    auto* item = o->GetComponent<::driftholm::FlyItem>();
    if (!item) item = o->AddComponent<::driftholm::FlyItem>();
    item->Show(poolName, start, end, IconDelay(i), endCallback, txtValue);
    started.push_back(item);
  }
  return started;
}

void UIEffect::FlyItemAndText(const std::string& poolName, engine::Vec3 start, engine::Vec3 end, int amount,
                              const std::string& txtValue, CallBack<> endCallback) {
  FlyItem(poolName, start, end, amount, std::move(endCallback), txtValue);
}

void UIEffect::ShowRes(ResourcesType resources) { Instance()->ShowResBurst(resources); }

engine::Transform* UIEffect::BurstOf(ResourcesType type) {
  for (const auto& b : kBursts) {
    if (b.type != type) continue;
    engine::Handle<engine::Transform>& cached = this->*(b.field);
    // An empty or dead handle is looked up again by name, so a burst child that was replaced is
    // found.
    if (!cached) {
      if (auto* t = transform()->Find(b.child)) cached = engine::Handle<engine::Transform>(t);
    }
    return cached.get();
  }
  return nullptr;
}

// Limits how often an effect with the same tag may play. The first call stores the tag and returns
// true; further calls return false until the routine removes it after delayTime.
bool UIEffect::IsCanShow(const std::string& tag) {
  if (std::find(delayTags.begin(), delayTags.end(), tag) != delayTags.end()) return false;
  delayTags.push_back(tag);
  engine::Handle<UIEffect> self(this);
  // The lambda captures nothing and takes its values as parameters. Parameters are copied into the
  // coroutine, while captures would be lost with the temporary lambda as soon as this statement
  // ends.
  StartCoroutine([](engine::Handle<UIEffect> me, std::string t, float wait) -> engine::Routine {
    co_await engine::WaitForSeconds{wait};
    if (UIEffect* e = me.get()) std::erase(e->delayTags, t);
  }(self, tag, delayTime));
  return true;
}

void UIEffect::ShowResBurst(ResourcesType resources) {
  // The tag holds the resource's name, so a wood burst does not hold back a coin burst. It is
  // stored before the burst is looked up, so a type without a burst uses it up too.
  if (!IsCanShow("Show_" + std::string(ToName(resources)))) return;
  engine::Transform* burst = BurstOf(resources);
  if (!burst) return;
  burst->gameObject()->SetActive(true);
  for (auto* ps : burst->gameObject()->GetComponentsInChildren<engine::ParticleSystem>(true)) {
    // Rewinds the system to its start, so a burst that is still running plays again from the
    // beginning. The loop visits the children itself, so neither call includes them.
    ps->Simulate(0, false, true);
    ps->Play(false);
  }
  // An unset preference counts as on.
  if (PlayerPrefsDictionary::GetInt("Haptics", 1) == 1) platform::Haptics::Play(platform::HapticEffect::Selection);
}

void UIEffect::ShowMoneyUpEffect() {
  engine::GameObject* up = ui_Fx_MoneyUp.get();
  if (!up) return;
  up->SetActive(true);
  engine::Handle<engine::GameObject> h(up);
  UiDelay(this, 2, [h] {
    if (auto* o = h.get()) o->SetActive(false);
  });
}

// Slides the effect's parent, not the effect itself: to height 160 in 0.22 s, then to -160. The 2
// s wait starts together with the first slide, so the parent rests for about 1.78 s.
void UIEffect::ShowUI_FxMoneyMove() {
  engine::GameObject* money = ui_Fx_Money.get();
  if (!money) return;
  StartCoroutine([](engine::Handle<engine::GameObject> m) -> engine::Routine {
    engine::GameObject* fx = m.get();
    if (!fx) co_return;
    engine::Transform* parent = fx->transform()->parent();
    fx->SetActive(true);
    if (parent) parent->gameObject()->SetActive(true);
    if (parent) engine::Tween::DOLocalMove(parent, {0, 160, 0}, 0.22f).SetEase(engine::Ease::OutCirc);
    co_await engine::WaitForSeconds{2};
    if (!(fx = m.get())) co_return;
    // Read again after the wait, since the old pointer may no longer be valid.
    parent = fx->transform()->parent();
    if (parent) {
      engine::Tween::DOLocalMove(parent, {0, -160, 0}, 0.22f).SetEase(engine::Ease::OutCirc).OnComplete([m] {
        // Switches off the effect; the parent stays on.
        if (auto* o = m.get()) o->SetActive(false);
      });
    }
  }(engine::Handle<engine::GameObject>(money)));
}

// Moves the effect itself in world space, unlike the version without a destination. A call during
// a running effect starts it over.
void UIEffect::ShowUI_FxMoneyMove(engine::Vec3 destination) {
  engine::GameObject* money = ui_Fx_Money.get();
  if (!money) return;
  if (money->activeSelf()) StopAllCoroutines();
  if (money->activeSelf()) money->SetActive(false);
  // The previous flight left the effect at its destination, so it goes back to its base position
  // first.
  money->transform()->SetPosition(ui_Fx_MoneyBasePos);
  StartCoroutine([](engine::Handle<engine::GameObject> m, engine::Vec3 to) -> engine::Routine {
    // The effect stays off for one frame, so switching it on afterwards is a real restart.
    co_await engine::NextFrame{};
    engine::GameObject* fx = m.get();
    if (!fx) co_return;
    fx->SetActive(true);
    if (auto* parent = fx->transform()->parent()) parent->gameObject()->SetActive(true);
    // After 0.75 s in place the flight takes 1.25 s, so the effect arrives 2 s after it appears.
    co_await engine::WaitForSeconds{0.75f};
    if ((fx = m.get())) engine::Tween::DOMove(fx->transform(), to, 1.25f).SetEase(engine::Ease::OutCirc);
  }(engine::Handle<engine::GameObject>(money), destination));
}

void UIEffect::DestoryUIEffectObject(engine::GameObject* obj, float time) {
  // A null object is ignored; otherwise `time` is passed on as the delay before it is destroyed.
  if (obj) engine::Destroy(obj, time);
}

}  // namespace driftholm
