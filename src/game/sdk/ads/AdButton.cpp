/*
 * Chooses the look of an ad button and passes its taps on to onClick. Awake wires the engine
 * button; while needToUpdate is set, OnEnable refreshes the look at once and Update repeats this
 * on a timer. Each refresh hides all three looks and then shows one, so no earlier look can stay
 * visible.
 */
#include "game/sdk/ads/AdButton.h"

#include "engine/Runtime.h"
#include "engine/ui/Text.h"
#include "game/core/CoreLinks.h"
#include "game/core/G.h"

namespace driftholm {

namespace {
void AdButtonShow(const engine::Handle<engine::GameObject>& h, bool show) {
  // An unset handle or a destroyed object is skipped, so a button may lack some of the looks.
  if (engine::GameObject* o = h.get()) o->SetActive(show);
}
}  // namespace

void AdButton::Awake() {
  if (auto* b = gameObject()->GetComponent<engine::Button>()) {
    m_cBtn = engine::Handle<engine::Button>(b);
    b->onClick.Add([this] { BtnOnClick(); }, this);
  }
}

void AdButton::OnCloned(const engine::CloneMap& map) {
  // The copied handles still point at the template's children; the map turns them into the clone's
  // own. The button handle is emptied instead, because Awake fills it from the object it runs on.
  adStatus = map.Remap(adStatus);
  ticketStatus = map.Remap(ticketStatus);
  freeStatus = map.Remap(freeStatus);
  m_cBtn = {};
}

void AdButton::BtnOnClick() {
  if (onClick) onClick.Invoke();
}

void AdButton::OnEnable() {
  if (needToUpdate) UpdateBtnStatus();
}

void AdButton::Update() {
  if (!needToUpdate) return;
  // The timer goes back to zero and drops the excess, so half a second is the shortest gap: with
  // frames of 0.2 s the refresh comes after 0.6 s.
  updatetime += static_cast<float>(engine::Runtime::Current().deltaTime());
  if (updatetime >= 0.5f) {
    updatetime = 0;
    UpdateBtnStatus();
  }
}

void AdButton::UpdateBtnStatus() {
  AdButtonShow(adStatus, false);
  AdButtonShow(ticketStatus, false);
  AdButtonShow(freeStatus, false);
  // An unset link counts as not owning the no-ads product. That product is tested before the
  // ticket, so its owner is not shown a ticket look.
  if (Links().isNoAds && Links().isNoAds()) {
    AdButtonShow(freeStatus, true);
  } else if (G::dc().HasEnoughItems("Ticket", Currency(1))) {
    AdButtonShow(ticketStatus, true);
  } else {
    AdButtonShow(adStatus, true);
  }
}

void AdButton::SetAllStatusTips(const std::string& tips) {
  for (const auto* h : {&adStatus, &ticketStatus, &freeStatus}) {
    engine::GameObject* o = h->get();
    if (!o) continue;
    // The argument true includes inactive children, which is needed because the looks not on
    // display are switched off.
    if (auto* text = o->GetComponentInChildren<engine::Text>(true)) text->text = tips;
  }
}

void AdButton::ShowBtnFreeStatus() {
  // Cleared so that neither OnEnable nor Update replaces the free look; SetBtnUpdateStatus(true)
  // starts the refresh again.
  needToUpdate = false;
  AdButtonShow(adStatus, false);
  AdButtonShow(ticketStatus, false);
  AdButtonShow(freeStatus, true);
}

}  // namespace driftholm
