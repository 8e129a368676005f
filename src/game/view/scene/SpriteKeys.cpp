/*
 * Gathers sprite keys in two ways: a fixed list built from literals and enum tables, and a survey
 * of a real game started on a data folder. The survey steps a host until loading finishes, makes
 * the manifest's panels, reads keys off the live images and widgets, then walks the loaded scenes
 * for objects without a picture. That walk asks ShowsPlaceholder and DrawsItsChildren, so it
 * judges an object by the same reading as the frame's own walk. The resource folder is shared
 * state, so it is noted first and put back last.
 */
#include "game/view/SpriteKeys.h"

#include <cctype>
#include <set>

#include "engine/Assets.h"
#include "engine/Resources.h"
#include "engine/Runtime.h"
#include "engine/ui/Graphic.h"
#include "game/actors/ActorTypes.h"
#include "game/buildings/BuildSceneBase.h"
#include "game/core/Ids.h"
#include "game/core/LoadingManager.h"
#include "game/core/PathUtil.h"
#include "game/core/ResourcesType.h"
#include "game/minigame/fishing/FishingGameManager.h"
#include "game/panels/DirectorPanel.h"
#include "game/panels/DirectorUpgardePanel.h"
#include "game/ui/SettingsUI.h"
#include "game/ui/UIManager.h"
#include "game/view/WorldScene.h"
#include "game/world/GameHost.h"

namespace driftholm::view {

std::vector<std::string> WindowSpriteKeys() {
  std::vector<std::string> keys;
  for (BuildingType t : {BuildingType::Camp, BuildingType::CatchMaterial, BuildingType::Warehouse, BuildingType::CatchFish,
                         BuildingType::Kitchen, BuildingType::Bedroom, BuildingType::Discovery}) {
    // Level 0 is the locked building. SceneWalk::AddBuilding clamps an unlocked one to 1 to 5 and
    // puts its key together the same way, so a new level or a changed spelling has to be made in
    // both places.
    for (int level = 0; level <= 5; ++level) keys.push_back("world/building_" + ToName(t) + "_" + std::to_string(level));
  }
  for (const char* k : {"world/raft_planks", "world/raft_edge", "world/sea_wave", "world/foam", "world/survivor",
                        "world/prop_fish", "world/prop_wood", "world/prop_metal", "world/prop_pan", "world/prop_rod",
                        "world/prop_box", "world/prop_bed", "world/pile_wood", "world/pile_metal", "world/pile_fish",
                        "world/debris_wood", "world/debris_metal", "world/debris_barrel", "world/boat", "world/net",
                        "world/warehouse_room", "world/unit_diamond", "world/bird", "world/fx_spark", "world/fx_smoke", "world/fx_coin",
                        "world/fx_footprint", "world/tip_marker", "world/task_arrow", "world/label", "world/bubble", "world/meter",
                        // The UI kit panels, buttons, bars, toasts and badges are drawn with.
                        "panel_frame", "panel_inner", "panel_title", "btn_green", "btn_blue", "btn_yellow", "btn_red",
                        "btn_grey", "btn_purple", "btn_close", "bar_bg", "bar_fill", "toast_bg", "red_dot", "badge",
                        "hud_bar", "res_slot", "mask", "splash_logo", "finger",
                        // The start-up screens: splash, loading canvas, world switch.
                        "splash_bg", "logo", "loading_bg", "imgRole1", "imgRole2", "snow_back", "snow_front",
                        "loading_bar_bg", "loading_bar", "loading_icon", "world_tip"}) {
    keys.emplace_back(k);
  }
  // The HUD's resource icons and the toasts' icons go by the resource's name.
  for (const auto& r : AllResourcesTypes()) {
    if (r.type == ResourcesType::None) continue;
    keys.emplace_back(r.name);
    keys.push_back("icon_" + std::string(r.name));
  }
  // The bubbles over survivors, one per kind of emoji.
  for (const auto& [type, name] : EnumNames<EmojiType>::table) keys.push_back("emoji_" + std::string(name));
  keys.emplace_back("WoodMachine");
  keys.emplace_back("FoodMachine");
  // The ice-fishing game: its scene through the fishing camera and its panel.
  for (const char* k : {"fishing_sky", "fishing_ice", "fishing_rays", "fishing_fisher", "fishing_rod", "fishing_line",
                        "fishing_hook", "fishing_shield", "fishing_shield_glow", "fishing_star_trail", "fishing_splash",
                        "fishing_bubble", "fishing_depth_line", "fishing_glow", "fishing_star_1", "fishing_star_2",
                        "fishing_star_3", "fishing_ad", "fishing_add", "fishing_tip", "fishing_handbook", "fishing_up_depth",
                        "fishing_up_count", "fishing_up_protect", "fishing_shine", "fishing_row_glow", "fishing_skill",
                        "fishing_tip_depth", "fishing_tip_count", "fishing_tip_protect"}) {
    keys.emplace_back(k);
  }
  return keys;
}

namespace {
// The climb starts at the parent, so a building's own root does not count as inside.
// SceneWalk::Walk agrees: it sets its flag after drawing the building, for the children alone.
bool InsideBuilding(const engine::GameObject* o) {
  for (const engine::Transform* t = o->transform()->parent(); t; t = t->parent()) {
    if (t->gameObject()->GetComponent<BuildSceneBase>()) return true;
  }
  return false;
}

// Templates (named so) are copied, never shown themselves; their copies are what the walk meets.
bool IsTemplate(const engine::GameObject* o) {
  // Lower case first, so "ItemTemplate" and "templ_row" both match.
  std::string lower = o->name();
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower.find("templ") != std::string::npos;
}

// Depth first, with the path growing by a name at each step: a child "Crate" of the root "Raft" is
// reported as "Raft/Crate". Unlike the frame's walk it asks neither whether an object is active
// nor whether the camera sees its layer, so hidden ones are reported too. An interface object or a
// template ends its whole branch.
void WalkWorld(engine::GameObject* o, const std::string& path, std::vector<std::string>& out) {
  if (!o || o->rectTransform() || IsTemplate(o)) return;
  const bool inside = InsideBuilding(o);
  if (ShowsPlaceholder(o, inside)) out.push_back(path);
  if (!DrawsItsChildren(o, inside)) return;
  for (engine::Transform* c : o->transform()->children()) WalkWorld(c->gameObject(), path + "/" + c->gameObject()->name(), out);
}
}  // namespace

GameSprites CollectGameSprites(const std::filesystem::path& dataDir) {
  GameSprites out;
  // A copy, taken before the host is made for the other folder; taken later it could already name
  // the new one.
  const auto previous = engine::Resources::DataDir();
  {
    GameOptions options;
    options.dataDir = dataDir;
    GameHost host(options);
    // At most 1800 steps of a sixtieth of a second, thirty seconds of game time. If loading has
    // not finished by then, started stays false and both lists stay empty, but the host still
    // quits and the old folder is still restored.
    for (int i = 0; i < 60 * 30 && !LoadingManager::isLoadSceneFinish; ++i) host.Step(1.0 / 60);
    out.started = LoadingManager::isLoadSceneFinish;
    if (out.started) {
      // Every panel the manifest knows, made as the game makes it.
      UIManager* ui = UIManager::Instance();
      const std::string folder = ResFolder::UIPrefabResourcePath + "/";
      for (const auto& [key, entry] : engine::Assets::Current().manifest().entries()) {
        // rfind with position 0 can match only at the start of the key, so this is a prefix test.
        if (key.rfind(folder, 0) == 0) ui->CreatePanel(engine::AssetsManifest::NameFromKey(key));
      }
      // One more second of game time, so that sprites the new panels set in their first steps are
      // there to be read.
      for (int i = 0; i < 60; ++i) host.Step(1.0 / 60);
      std::set<std::string> keys;
      for (engine::Image* image : host.runtime().FindObjectsOfType<engine::Image>(true)) {
        if (!image->sprite.empty()) keys.insert(image->sprite);
      }
      // The states a widget shows only when the player changes it.
      for (SettingsUI* settings : host.runtime().FindObjectsOfType<SettingsUI>(true)) {
        // An image holds one state's sprite at a time, so a switch that stands on gives the loop
        // above its "on" key only; the other state has to come from the widget's own fields.
        for (const std::string* k : {&settings->siwtchON, &settings->siwtchOFF, &settings->languageON, &settings->LanguageOFF}) {
          keys.insert(*k);
        }
      }
      for (DirectorPanelItem* card : host.runtime().FindObjectsOfType<DirectorPanelItem>(true)) {
        for (const std::string& k : card->MaskSprites) keys.insert(k);
      }
      for (DirectorUpgardePanel* director : host.runtime().FindObjectsOfType<DirectorUpgardePanel>(true)) {
        for (const std::string* k : {&director->epic, &director->legend}) keys.insert(*k);
      }
      // The set has already sorted the keys and dropped repeats, which keeps the promise made for
      // GameSprites::keys.
      out.keys.assign(keys.begin(), keys.end());
      for (engine::Scene* scene : host.runtime().loadedScenes()) {
        if (!scene) continue;
        for (engine::GameObject* root : scene->GetRootGameObjects()) {
          // The ice-fishing game's scene is drawn by the cameras' painter from its own pictures,
          // not by the world painter's rules this walk holds the raft to.
          if (root->GetComponent<MInigame_Fishing::FishingGameManager>()) continue;
          WalkWorld(root, root->name(), out.unpictured);
        }
      }
    }
    host.Quit();
  }
  // The host was destroyed at the brace above, so its shutdown still ran with its own folder set.
  engine::Resources::SetDataDir(previous);
  return out;
}

}  // namespace driftholm::view
