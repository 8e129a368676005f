#pragma once
// A world fixture that reads where a panel sent a player who is short of something.
#include <string>
#include <vector>

#include "game/panels/ShortageTips.h"
#include "game/ui/ResourcesTips.h"
#include "game/ui/UIManager.h"
#include "support/GameFixture.h"

namespace driftholm::testing {

class ShortageFixture : public WorldFixture {
 protected:
  // Where `act` sends the player: "ResTips <type>", "exchange <log>", or "" for neither.
  template <class F>
  std::string SentTo(F&& act) {
    std::vector<ResourcesType> offered;
    const auto token = shortage::ResTipsOffered().Add([&offered](ResourcesType t) { offered.push_back(t); });
    UIManager::Instance()->HideUI("ResourcesTips");
    Frames(2);
    act();
    Frames(2);
    shortage::ResTipsOffered().Remove(token);
    if (!offered.empty()) return "ResTips " + std::string(ToName(offered.front()));
    if (UIManager::Instance()->IsShowPanel("ResourcesTips") && ResourcesTips::tips) return "exchange " + ResourcesTips::tips->log;
    return "";
  }
};

}  // namespace driftholm::testing
