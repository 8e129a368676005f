/*
 * Shows each badge according to the queries for its tag. A badge registers when enabled, takes
 * over the queries the manager has cached for the tag, and asks them straight away. Later updates
 * reach it through the manager by tag and end in the group's alpha, 1 or 0, which RedDotIsOpen
 * reads back.
 */
#include "game/ui/RedDot.h"

#include "engine/Log.h"

namespace driftholm {

void RedDot::Awake() {
  auto* group = gameObject()->GetOrAddComponent<engine::CanvasGroup>();
  group->blocksRaycasts = false;
  m_cCanvasGroup = group;
}

void RedDot::OnEnable() { Register(); }

// Runs on every enable, so a badge already registered just re-asks its queries. Registering comes
// first because AddRedDot may supply the queries tested below; a badge still without any is
// hidden.
void RedDot::Register() {
  if (RedDotMgr* mgr = RedDotMgr::Instance()) {
    if (!mgr->IsExist(redDotTag)) mgr->AddRedDot(redDotTag, this);
  }
  if (statusCallback) {
    UpdateStatus();
  } else if (m_cCanvasGroup) {
    m_cCanvasGroup->alpha = 0;
  }
}

void RedDot::UpdateStatus() {
  if (!statusCallback) return;
  UpdateStatus(statusCallback.Invoke());
}

void RedDot::UpdateStatus(bool status) {
  if (m_cCanvasGroup) m_cCanvasGroup->alpha = status ? 1.0f : 0.0f;
}

// Alpha alone is not enough: a badge under a closed panel keeps its last alpha.
bool RedDot::RedDotIsOpen() const {
  return m_cCanvasGroup && m_cCanvasGroup->alpha == 1.0f && gameObject()->activeInHierarchy();
}

// Null covers both an unknown tag and a badge since destroyed, so IsExist frees the tag for a new
// badge in either case.
RedDot* RedDotMgr::Find(RedDotTag tag) const {
  auto it = m_dicRedDots.find(tag);
  return it == m_dicRedDots.end() ? nullptr : it->second.get();
}

void RedDotMgr::AddRedDotCallBack(RedDotTag tag, std::function<bool()> callback) {
  if (!callback) return;
  if (RedDot* dot = Find(tag)) {
    dot->statusCallback.Add(std::move(callback));
    dot->UpdateStatus();
    return;
  }
  m_dicCacheListener[tag].Add(std::move(callback));
}

void RedDotMgr::UpdateRedDot(RedDotTag tag) {
  if (RedDot* dot = Find(tag)) dot->UpdateStatus();
}

void RedDotMgr::UpdateRedDot(RedDotTag tag, bool status) {
  if (RedDot* dot = Find(tag)) dot->UpdateStatus(status);
}

void RedDotMgr::UpdateAllRedDots() {
  // A query may register or refresh other badges; walk a snapshot.
  auto dots = m_dicRedDots;
  for (auto& [tag, dot] : dots) {
    if (dot) dot->UpdateStatus();
  }
}

bool RedDotMgr::RedDotIsOpen(RedDotTag tag) const {
  RedDot* dot = Find(tag);
  return dot && dot->RedDotIsOpen();
}

bool RedDotMgr::IsExist(RedDotTag tag) const { return Find(tag) != nullptr; }

void RedDotMgr::AddRedDot(RedDotTag tag, RedDot* redDot) {
  if (!redDot || IsExist(tag)) return;
  // A badge destroyed with its panel leaves a dead entry; a new badge of the tag takes its place.
  m_dicRedDots[tag] = engine::Handle<RedDot>(redDot);
  if (auto it = m_dicCacheListener.find(tag); it != m_dicCacheListener.end()) {
    redDot->statusCallback = it->second;
    m_dicCacheListener.erase(it);
  }
}

void RedDotMgr::RemoveRedDotCallBack(RedDotTag tag) {
  if (m_dicRedDots.erase(tag) == 0) engine::Log::Warning("不存在红点信息");
}

}  // namespace driftholm
