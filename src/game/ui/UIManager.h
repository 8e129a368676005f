#pragma once
// The one entry through which the game opens, closes and finds panels, by name. A panel's name is
// the name of its asset ("Assets/zDriftholm/Resource/UI/" + name + ".prefab"), of its object once
// made, and its key here. A panel is made on first use and the same object serves every later
// opening in the scene; a load state per name keeps requests made while the asset loads from
// running twice. What is on screen, and in which order, is the stack's business (UIWindown).
//
// The manager sits on the interface's root object; under it are the root canvas (750x1334
// reference), the object panels are made under (FullScreenUI) and the stack's layers.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/GameObject.h"
#include "game/core/CallBack.h"
#include "game/core/SingleInstance.h"
#include "game/ui/PanelBase.h"
#include "game/ui/UIWindown.h"

namespace driftholm {

namespace engine {
class Sprite;
class SpriteAtlas;
}  // namespace engine
class MainUI;

// A panel asked for by name every frame: the answer is kept until the registry changes.
template <class T = PanelBase>
struct PanelLookup {
  explicit PanelLookup(std::string_view panelName) : name(panelName) {}
  std::string_view name;
  std::uint64_t stamp = 0;
  engine::Handle<T> panel;
};

// Name -> panel. Every change takes a stamp no registry used before, so a kept lookup knows
// when to look again (a new manager's registry included). Entries are written through [] only.
class PanelRegistry {
 public:
  // Looked up by name several times a frame, so hashed and found from a plain string view.
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
  };
  using Map = std::unordered_map<std::string, engine::Handle<PanelBase>, NameHash, std::equal_to<>>;
  using const_iterator = Map::const_iterator;

  PanelRegistry() : stamp_(NextStamp()) {}

  const_iterator find(std::string_view name) const { return map_.find(name); }
  const_iterator begin() const { return map_.begin(); }
  const_iterator end() const { return map_.end(); }
  std::size_t size() const { return map_.size(); }
  bool empty() const { return map_.empty(); }

  engine::Handle<PanelBase>& operator[](const std::string& name) {
    stamp_ = NextStamp();
    return map_[name];
  }
  std::size_t erase(const std::string& name) {
    stamp_ = NextStamp();
    return map_.erase(name);
  }
  void clear() {
    stamp_ = NextStamp();
    map_.clear();
  }

  // The live panel of the lookup's name as T, or null; looks by name only after a change.
  template <class T>
  T* Made(PanelLookup<T>& lookup) const {
    if (lookup.stamp != stamp_) {
      const auto it = map_.find(lookup.name);
      lookup.panel = engine::Handle<T>(it == map_.end() ? nullptr : dynamic_cast<T*>(it->second.get()));
      lookup.stamp = stamp_;
    }
    return lookup.panel.get();
  }

 private:
  static std::uint64_t NextStamp() {
    static std::uint64_t last = 0;
    return ++last;
  }
  Map map_;
  std::uint64_t stamp_;
};

// The interface's sprite atlases; each value is its field's name.
struct SAName {
  static inline const std::string BuildingUnlockIcons = "BuildingUnlockIcons";
  static inline const std::string Normal = "Normal";
  static inline const std::string UpgradeIcons = "UpgradeIcons";
  static inline const std::string QualityAndType = "QualityAndType";
  static inline const std::string Survivors = "Survivors";
  static inline const std::string Collection = "Collection";
};

class UIManager : public SingleInstance<UIManager> {
 public:
  // Screens at least this wide for their height fit the canvas to the height.
  static constexpr float kHeightMatchRatio = 0.5622189f;
  // The root canvas draws under every stacked panel (the bottom layer holds the HUD).
  static constexpr int kRootCanvasOrder = -200;

  void Awake() override;
  // Subscribes the interface sounds (once).
  void Init() override;

  // Raised after a UI was shown or hidden, with the UI object's name.
  CallBack<std::string> showUIAction;
  CallBack<std::string> closeUIAction;
  // Raised with a panel's name when it could not be made from its asset.
  CallBack<std::string> panelFailedAction;
  // Name -> panel; the entry exists from the start of the creation and is empty while it loads.
  PanelRegistry panelNameDict;
  std::map<std::string, PlaneState> panelStateDict;
  std::map<std::string, engine::Handle<engine::SpriteAtlas>> dicPreLoadSpriteAtlas;

  // The object panels are made under.
  engine::GameObject* FullScreenUI() const { return fullScreenUI_.get(); }
  engine::GameObject* RootCanvas() const { return rootCanvas_.get(); }

  void ShowUI(const std::string& name);
  void ShowUI(const std::string& name, const PanelArgs& paramArray);
  void ShowPopUI(const std::string& name);
  void ShowPopUI(const std::string& name, const PanelArgs& paramArray);
  void ShowPopUI(engine::GameObject* object, CallBack<> show, CallBack<> hide);
  void ShowTopUI(engine::GameObject* object, CallBack<> show, CallBack<> hide);
  void ShowButtomUI(engine::GameObject* object, CallBack<> show, CallBack<> hide);
  void ShowButtomUI(PanelBase* panel, CallBack<> show, CallBack<> hide) {
    ShowButtomUI(panel ? panel->gameObject() : nullptr, std::move(show), std::move(hide));
  }
  // False when the name was never registered.
  bool HideUI(const std::string& name);
  bool HideUI(engine::GameObject* object);
  void SetPopUITop(const std::string& name, const PanelArgs& paramArray);

  // Makes the named panel from its asset, then runs `action` with it. A panel already made in
  // this scene comes back at once. A failed load logs an error and leaves the name free for a
  // later attempt.
  void CreatePanel(const std::string& name, CallBack<PanelBase*> action = {});
  // The load gate in front of every show by name: runs `action` now, once the panel is made, or
  // not at all (a request made while it loads is dropped).
  void PanelState(const std::string& name, CallBack<> action);

  // The registered panel as T, or null; starts its creation when it is not made yet.
  template <class T = PanelBase>
  T* GetPanel(const std::string& name) {
    return dynamic_cast<T*>(GetPanelBase(name));
  }
  bool IsExistPanel(std::string_view name) const;
  bool IsShowPanel(std::string_view name) const;
  // The same answers for a name asked every frame.
  bool IsExistPanel(PanelLookup<>& lookup) const { return panelNameDict.Made(lookup) != nullptr; }
  bool IsShowPanel(PanelLookup<>& lookup) const;
  // Forgets the registry entry (the load state and the object stay).
  void ReleasePanel(const std::string& name);

  void PreLoadSpriteAtlas(const std::string& name);
  engine::SpriteAtlas* GetSpriteAtlas(const std::string& name);
  engine::Sprite* GetSpriteBySpriteAtlas(const std::string& atlas, const std::string& sprite);
  engine::Sprite* GetNormalSpriteByAlats(const std::string& sprite);
  engine::Sprite* GetUpgradeIcons(const std::string& sprite);
  engine::Sprite* GetQualityAndTypeIcons(const std::string& sprite);
  engine::Sprite* GetSurvivorHeadIcons(const std::string& sprite);
  engine::Sprite* GetCollectionIcons(const std::string& sprite);

  // The UIs that make no open or close sound.
  static bool StopPlayAudio(const std::string& name);
  // Fits the root canvas's scaler to the screen's shape.
  void LandscapeScreen();
  void ShowLoading() {}
  void HideLoading() {}
  void CheckCreatePanel(engine::GameObject* object) { (void)object; }

  // The asset key of a panel name.
  static std::string PanelKey(const std::string& name);

 private:
  PanelBase* GetPanelBase(const std::string& name);
  void BuildInterface();
  void ShowByName(const std::string& name, const PanelArgs* args, bool popup);
  void StartCreate(const std::string& name, CallBack<PanelBase*> action, bool cancellableShow);
  void OnPanelMade(const std::string& name, int attempt, engine::GameObject* object);
  void OnPanelFailed(const std::string& name, int attempt);
  // The HUD, when the world has one.
  static MainUI* Hud();

  engine::Handle<engine::GameObject> rootCanvas_;
  engine::Handle<engine::GameObject> fullScreenUI_;
  std::map<std::string, int> attempts_;      // creation attempts per name; only the latest may fail it
  std::map<std::string, int> showsDropped_;  // bumped when a hide by name overtakes a loading show
  bool soundsSubscribed_ = false;
};

}  // namespace driftholm
