/*
 * Spawns floating bags and takes them away again. Init collects the spawners and gives each its
 * free indices; Step advances their timers and calls Spawn, which uses up an index and a point and
 * raises the count. Remove gives all three back, partly through the bag's finishCallback, so a
 * change to one side needs its counterpart on the other. A bag is identified by boost id and index
 * together, the pair that its click hands to the offer panel.
 */
#include "game/sdk/ads/SceneItemRandomManager.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Runtime.h"
#include "engine/Tween.h"
#include "engine/anim/Animator.h"
#include "engine/scene/SceneReaders.h"
#include "game/core/CoreLinks.h"
#include "game/core/GameManager.h"
#include "game/sdk/ads/AdsCtrl.h"
#include "game/sdk/ads/AdsSceneResourcePanel.h"
#include "game/ui/UIManager.h"

namespace driftholm {

namespace {
// Without a guide hook the guide counts as finished, while without a no-ads hook the player counts
// as still having ads.
bool BagsGuideFinished() { return !Links().isGuideFinished || Links().isGuideFinished(); }
bool BagsNoAds() { return Links().isNoAds && Links().isNoAds(); }

// The animator may be gone when the delay ends, so it is held by handle. The state pointer is kept
// as it is and must outlive the delay; the callers pass literals.
void BagPlayLater(engine::Component* owner, engine::Handle<engine::Animator> anim, float delay, const char* state) {
  if (!owner) return;
  owner->Invoke(std::string("bag ") + state, delay, [anim, state] {
    if (engine::Animator* a = anim.get()) a->Play(state, 0);
  });
}
}  // namespace

// Order and types must match what the panel's ShowPanel reads: tag, boost id, index.
void BagOfRes::OnClick() {
  UIManager::Instance()->ShowPopUI(AdsSceneResourcePanel::kName, {aDSTag, dataId, index});
}

void SceneItemRandomManager::Init() {
  randomMsgs.clear();
  for (RandomMsg* msg : gameObject()->GetComponentsInChildren<RandomMsg>(true)) {
    randomMsgs.emplace_back(msg);
    SetUp(*msg);
  }
  isStartGrowAdsItems = true;
}

// Appends to the index list without clearing it, so it is meant to run once per spawner. A boost
// with no entry gets a maximum of 0, and Step passes over it.
void SceneItemRandomManager::SetUp(RandomMsg& msg) {
  msg.parent = engine::Handle<engine::Transform>(transform());
  const AdsEntry* e = AdsData::Instance()->Entry(msg.configId);
  if (!e) engine::Log::Error("SceneItemRandomManager: spawner " + std::to_string(msg.configId) + " names no ad boost of the world");
  msg.timer = 0;
  // This wait holds for the first bag only; Spawn replaces it with the regular interval.
  msg.curDuration = e ? static_cast<float>(e->cfg.FirstResurrectionTime) : 0;
  for (engine::Transform* child : msg.transform()->children()) {
    if (child->gameObject()->GetComponent<BagOfRes>()) msg.item = engine::Handle<engine::GameObject>(child->gameObject());
    if (child->gameObject()->name() == "Points") msg.pointListRoot = engine::Handle<engine::Transform>(child);
  }
  if (engine::GameObject* item = msg.item.get()) item->SetActive(false);
  msg.maxCount = e ? e->cfg.maxCount : 0;
  // A maximum of 3 gives the free indices 0, 1 and 2.
  for (int i = 0; i < msg.maxCount; ++i) msg.indexLst.push_back(i);
}

void SceneItemRandomManager::Update() { Step(static_cast<float>(engine::Runtime::Current().deltaTime())); }

void SceneItemRandomManager::Step(float dt) {
  if (!isStartGrowAdsItems || !BagsGuideFinished()) return;
  AdsData* ads = nullptr;  // found once a frame, when a spawner first asks
  for (const auto& h : randomMsgs) {
    RandomMsg* msg = h.get();
    if (!msg) continue;
    engine::Transform* points = msg->pointListRoot.get();
    // Taken points are moved out from under this root, so no children means none is free. The
    // timer then pauses with its value kept.
    if (!points || points->childCount() == 0) continue;
    if (!ads) ads = AdsData::Instance();
    const AdsEntry* e = ads->Entry(msg->configId);
    if (!e || !e->isUnlock) continue;
    // At the maximum the timer is held at 0, so a full interval passes after a bag goes before the
    // next one comes.
    if (msg->curCount >= msg->maxCount) {
      msg->timer = 0;
      continue;
    }
    msg->timer += dt;
    if (msg->timer > msg->curDuration) {
      msg->timer = 0;
      Spawn(*msg);
    }
  }
}

void SceneItemRandomManager::Spawn(RandomMsg& msg) {
  const AdsEntry* e = AdsData::Instance()->Entry(msg.configId);
  if (!e) return;
  // Set before the checks below, so the regular interval applies even if this attempt yields no
  // bag.
  msg.curDuration = static_cast<float>(BagsNoAds() ? e->cfg.noAdsResurrectionTime : e->cfg.ResurrectionTime);
  engine::Transform* points = msg.pointListRoot.get();
  engine::GameObject* templ = msg.item.get();
  if (!points || points->childCount() == 0 || !templ || msg.indexLst.empty()) return;
  engine::Transform* point = points->GetChild(engine::Random::Range(0, points->childCount()));
  engine::GameObject* bag = engine::Instantiate(templ, transform());
  auto* item = bag->GetComponent<BagOfRes>();
  if (!item) item = bag->GetComponentInChildren<BagOfRes>(true);
  if (!item) {
    engine::Log::Error("SceneItemRandomManager: the bag of spawner " + std::to_string(msg.configId) + " has no BagOfRes");
    engine::Destroy(bag);
    return;
  }
  // The front index is taken and Remove returns it at the back: from {0, 1, 2} a bag gets 0, and
  // after it closes the list is {1, 2, 0}.
  item->index = msg.indexLst.front();
  msg.indexLst.erase(msg.indexLst.begin());
  const engine::Vec3 at = point->position();
  bag->transform()->SetPosition(at + engine::Vec3{0, 10, 0});
  bag->SetActive(true);
  engine::Handle<engine::Animator> anim(bag->GetComponentInChildren<engine::Animator>(true));
  // Counted from the spawn, A_Appear plays at 0.1 seconds and A_Landing_Idle at 1, the move ends
  // at 5 with A_Drowning, and A_Float_Idle follows 2 seconds later, at 7.
  if (anim) {
    engine::Handle<engine::Animator> a = anim;
    engine::Tween::DOMove(bag->transform(), at, 5).SetEase(engine::Ease::Linear).OnComplete([a, item] {
      if (engine::Animator* animator = a.get()) animator->Play("A_Drowning", 0);
      engine::Handle<engine::Animator> later = a;
      if (item) {
        item->Invoke("bag float", 2, [later] {
          if (engine::Animator* animator = later.get()) animator->Play("A_Float_Idle", 0);
        });
      }
    });
    BagPlayLater(item, anim, 0.1f, "A_Appear");
    BagPlayLater(item, anim, 1.0f, "A_Landing_Idle");
  } else {
    // With no animator the drop is skipped and the bag sits at its point at once.
    bag->transform()->SetPosition(at);
  }
  // The point is taken until the bag goes.
  point->SetParent(transform(), true);
  item->dataId = msg.configId;
  engine::Handle<RandomMsg> spawner(&msg);
  engine::Handle<engine::Transform> taken(point);
  // Undoes the spawn's hold on the point and the count when Remove invokes it. Handles are used
  // because the spawner or the point may be gone by then.
  item->finishCallback.Add([spawner, taken] {
    RandomMsg* m = spawner.get();
    engine::Transform* p = taken.get();
    if (m && p && m->pointListRoot) p->SetParent(m->pointListRoot.get(), true);
    if (m) m->curCount = std::max(0, m->curCount - 1);
  });
  ++msg.curCount;
  ++spawned;
  itemsBases.emplace_back(item);
  // Paired with the panel's HidePanel, which drops one entry for this boost.
  if (AdsCtrl* ctrl = AdsCtrl::Instance) ctrl->WaitShowItemList_SceneRes.push_back(msg.configId);
}

// Does nothing if no such bag floats, so repeating a call is harmless.
void SceneItemRandomManager::Remove(int configId, int index) {
  auto it = std::find_if(itemsBases.begin(), itemsBases.end(), [configId, index](const auto& h) {
    return h && h->dataId == configId && h->index == index;
  });
  if (it == itemsBases.end()) return;
  for (const auto& h : randomMsgs) {
    if (RandomMsg* m = h.get(); m && m->configId == configId) m->indexLst.push_back(index);
  }
  // The pointer is taken before the erase, which invalidates the iterator; the callback runs while
  // the bag still exists, and destruction comes last.
  ItemsBase* bag = it->get();
  bag->finishCallback.Invoke();
  itemsBases.erase(it);
  engine::Destroy(bag->gameObject());
}

// Bags are appended as they spawn and erasing keeps their order, so this finds the oldest one
// afloat.
ItemsBase* SceneItemRandomManager::GetSceneAdsItem(int dataId) {
  for (const auto& h : itemsBases) {
    if (ItemsBase* b = h.get(); b && b->dataId == dataId) return b;
  }
  return nullptr;
}

int SceneItemRandomManager::CountOf(int dataId) const {
  return static_cast<int>(std::count_if(itemsBases.begin(), itemsBases.end(), [dataId](const auto& h) { return h && h->dataId == dataId; }));
}

void RegisterAdsSceneReaders() {
  engine::SceneComponents::Register("SceneItemRandomManager", [](engine::GameObject& o, const engine::Json&, engine::SceneReadContext&) {
    return static_cast<engine::Component*>(o.AddComponent<SceneItemRandomManager>());
  });
  engine::SceneComponents::Register("RandomMsg", [](engine::GameObject& o, const engine::Json& j, engine::SceneReadContext& ctx) {
    auto* msg = o.AddComponent<RandomMsg>();
    ctx.Read(j, "configId", msg->configId);
    return static_cast<engine::Component*>(msg);
  });
  engine::SceneComponents::Register("BagOfRes", [](engine::GameObject& o, const engine::Json& j, engine::SceneReadContext& ctx) {
    auto* bag = o.AddComponent<BagOfRes>();
    std::string tag;
    ctx.Read(j, "aDSTag", tag);
    // An unknown name is reported and the tag stays None, for which the offer panel has no row and
    // pays nothing.
    if (auto t = ParseADSTag(tag)) {
      bag->aDSTag = *t;
    } else {
      ctx.Error("BagOfRes aDSTag '" + tag + "' is no ADSTag");
    }
    return static_cast<engine::Component*>(bag);
  });
}

}  // namespace driftholm
