/*
 * Compares the first world's guide with the scene and data it leans on, and adds a line to the
 * caller's report for each mismatch. The guide object is found in the built scene first, because
 * the building tags, finger anchors and intro are read from it. The dialogue table is read after
 * that, and its line ids are then looked up in both language packs.
 */
#include "game/world/GuideCheck.h"

#include <set>
#include <string>

#include "engine/GameObject.h"
#include "engine/Json.h"
#include "engine/Resources.h"
#include "game/buildings/BuildingTag.h"
#include "game/core/GameSceneData.h"
#include "game/tutorial/FirstWorldGuide.h"
#include "game/tutorial/GuideAnchors.h"
#include "game/tutorial/NoviceGuidanceAnimation.h"
#include "game/tutorial/UINoviceFinger.h"

namespace driftholm {

namespace {
// The buildings of the guide's tags, in their order.
constexpr int kGuideTagBuildings[] = {13, 14, 11, 15, 12, 10};
constexpr int kGuideDialogues = 25;

// A pack that is missing or does not parse gives an empty set, so the caller then reports the text
// of each guide line as missing from that pack.
std::set<std::string> PackKeys(const char* pack) {
  std::set<std::string> have;
  auto text = engine::Resources::LoadText(pack);
  if (!text) return have;
  auto j = engine::ParseJson(*text, pack);
  if (!j) return have;
  for (const auto& e : j->value("datas", engine::Json::array())) have.insert(e.value("Type", std::string()));
  return have;
}
}  // namespace

void CheckGuideScene(int worldId, const std::vector<engine::GameObject*>& roots, DataCheckReport& report) {
  if (worldId != 1) return;
  const std::string scene = "Scenes/Scene_1";
  FirstWorldGuide* guide = nullptr;
  for (engine::GameObject* g : roots) {
    if (!guide) guide = g->GetComponentInChildren<FirstWorldGuide>(true);
  }
  if (!guide) {
    report.Problem(scene, "there is no FirstWorldGuide: a new player would get no guide");
    return;
  }
  if (guide->buildingTags.size() != std::size(kGuideTagBuildings)) {
    report.Problem(scene, "the guide needs " + std::to_string(std::size(kGuideTagBuildings)) + " building tags");
  }
  // The loop stops at the shorter of the two lists: with 4 tags only entries 0 to 3 are compared,
  // and the absent ones show up through the size check above.
  for (std::size_t i = 0; i < guide->buildingTags.size() && i < std::size(kGuideTagBuildings); ++i) {
    const BuildingTag* tag = guide->buildingTags[i].get();
    if (!tag || tag->buildId != kGuideTagBuildings[i]) {
      report.Problem(scene, "guide building tag " + std::to_string(i) + " is not the tag of building " +
                                std::to_string(kGuideTagBuildings[i]));
    }
  }
  // Every tag the steps and the hint show has its anchor: the world anchor in the scene, the
  // others on the HUD and the panels.
  std::set<UINoviceFingerTag> anchored;
  for (UINoviceFingerTag t : GuideAnchoredTags()) anchored.insert(t);
  // The anchor's tag joins the set even after a camera problem, so one wrong flag does not also
  // show up as a finger without an anchor.
  if (UINoviceFinger* w = guide->worldAnchor.get()) {
    if (w->isUseWorldPosition) report.Problem(scene, "the guide's world anchor must be seen through the camera");
    anchored.insert(w->fingerTag);
  }
  for (UINoviceFingerTag t : FirstWorldGuide::ShownTags()) {
    if (!anchored.count(t)) report.Problem(scene, "the guide shows finger " + std::string(ToName(t)) + ", which no anchor has");
  }

  GameSceneData gsd;
  if (!ReadForCheck(GameSceneData::PathFor(worldId), gsd, report)) return;
  const std::string config = GameSceneData::PathFor(worldId);
  NoviceGuidanceAnimation* intro = guide->GuidanceAnimation.get();
  // The pointer tests come first so that sizes are read only from an intro that exists. The first
  // survivor has its own field, FristChef, so CharacterList needs one place less than there are
  // starting survivors: with 4 survivors and 2 places, 2 + 1 < 4 is reported as 2 places for 3.
  if (!intro || !intro->FristChef || intro->Step1_PosList.size() < 4 || intro->FollowList.size() < 3 ||
      intro->FxList.size() < 5) {
    report.Problem(scene, "the intro needs its first survivor, 4 walk places, 3 camera points and 5 effects");
  } else if (!gsd.baseData.survivorsId.empty() && intro->CharacterList.size() + 1 < gsd.baseData.survivorsId.size()) {
    report.Problem(scene, "the intro has " + std::to_string(intro->CharacterList.size()) + " places for the " +
                              std::to_string(gsd.baseData.survivorsId.size() - 1) + " starting survivors after the first");
  }
  // Extra or repeated ids pass; only gaps from 1 to kGuideDialogues are reported.
  std::set<int> ids;
  for (const GuideTall& t : gsd.guideTalls) ids.insert(t.id);
  for (int id = 1; id <= kGuideDialogues; ++id) {
    if (!ids.count(id)) report.Problem(config, "guide dialogue " + std::to_string(id) + " is missing");
  }
  for (const char* pack : {"Language/English", "Language/ChineseSimplified"}) {
    const std::set<std::string> have = PackKeys(pack);
    for (const GuideTall& t : gsd.guideTalls) {
      for (const GuideTallData& line : t.TallData) {
        if (!have.count(line.L_Id)) report.Problem(pack, "no text for guide line " + line.L_Id);
      }
    }
  }
}

}  // namespace driftholm
