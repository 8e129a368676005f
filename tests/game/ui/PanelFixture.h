/*
 * Sets up a small runtime in which panels can be opened, closed and tapped without real prefabs.
 * The constructor clears state that outlives a runtime, registers the probe builder and its
 * assets, and brings the UI manager up last. Tests then drive the manager directly or through Open
 * and OpenPop, step frames so that loads can finish, and read the result through the query
 * helpers. The destructor clears the shared state again while the runtime still exists.
 */
#pragma once
// A runtime with the UI manager up and probe panels: every name added with AddPanelAsset gets an
// asset "Assets/zDriftholm/Resource/UI/<name>.prefab" built by one builder. A probe panel is a
// full-screen backdrop (it takes taps) with a "Close" button in the middle that hides it by name,
// and it writes every show and hide it receives to a shared journal.
#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

#include "engine/Assets.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Input.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIDriver.h"
#include "game/core/CoreServices.h"
#include "game/ui/UiServices.h"

namespace driftholm::testing {

// The overrides just record and do not call the base, so whatever a test sees drawn or hidden was
// done by the framework.
struct ProbePanel : PanelBase {
  // Shared by the probes, so it keeps the order of events across panels. It is static and outlives
  // the runtime, hence the clear in the fixture's constructor.
  inline static std::vector<std::string> journal;
  int shows = 0;
  int argShows = 0;
  int hides = 0;
  PanelArgs lastArgs;

  void ShowPanel() override {
    ++shows;
    journal.push_back(gameObject()->name() + " show");
  }
  void ShowPanel(const PanelArgs& args) override {
    ++argShows;
    lastArgs = args;
    journal.push_back(gameObject()->name() + " show(args)");
  }
  void HidePanel() override {
    ++hides;
    journal.push_back(gameObject()->name() + " hide");
  }
};

class PanelTest : public ::testing::Test {
 protected:
  // The runtime and driver members are built before this body runs, so objects can be created
  // here.
  PanelTest() {
    engine::Input::Reset();
    engine::Log::Clear();
    UIWindown::Init();
    ProbePanel::journal.clear();
    engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
    audio = engine::GameObject::Create("AudioManager")->AddComponent<AudioManager>();
    engine::PrefabRegistry::Register("Probe", [](engine::Transform* parent) { return BuildProbe(parent); });
    for (const char* n : {"PanelA", "PanelB", "PanelC", "PanelD", "QuitPanel", "ResPanel", "ResourceUI", "TaskPanel"}) {
      AddPanelAsset(n);
    }
    ui = UIManager::Instance();
  }
  // The body runs before the members are destroyed, so the runtime is still there while the static
  // window state is reset.
  ~PanelTest() override {
    engine::PrefabRegistry::Unregister("Probe");
    UIWindown::Init();
    engine::Input::Reset();
  }

  static void AddPanelAsset(const std::string& name) {
    // The source "Probe" is the name the builder was registered under; that is how every panel
    // name leads to BuildProbe.
    engine::Assets::Current().manifest().Add(
        engine::AssetEntry{UIManager::PanelKey(name), engine::AssetKind::Prefab, engine::Json("Probe"), name});
  }

  static engine::GameObject* BuildProbe(engine::Transform* parent) {
    auto* root = engine::GameObject::Create("Probe", true);
    root->transform()->SetParent(parent, false);
    root->rectTransform()->SetAnchorMin({0, 0});
    root->rectTransform()->SetAnchorMax({1, 1});
    root->rectTransform()->SetSizeDelta({0, 0});
    // Switched off before the components go on, so a made panel stays inactive until it is shown.
    root->SetActive(false);
    root->AddComponent<engine::Image>();
    root->AddComponent<ProbePanel>();
    auto* close = engine::GameObject::Create("Close", true);
    close->transform()->SetParent(root->transform(), false);
    close->rectTransform()->SetSizeDelta({200, 80});
    close->AddComponent<engine::Image>();
    // The handle turns null once the panel is destroyed, so a late click does nothing. The name is
    // read at click time because the object is still called "Probe" here.
    engine::Handle<engine::GameObject> self(root);
    close->AddComponent<engine::Button>()->onClick.Add([self] {
      if (engine::GameObject* o = self.get()) UIManager::Instance()->HideUI(o->name());
    });
    return root;
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) rt.StepFrame(1.0 / 60);
  }
  void Seconds(double s) {
    const double end = rt.time() + s - 1e-9;
    while (rt.time() < end) rt.StepFrame(1.0 / 60);
  }
  // The made panel of that name (without starting a creation), or null.
  ProbePanel* Probe(const std::string& name) {
    // Uses find because a query must not add an entry to the dictionary.
    auto it = ui->panelNameDict.find(name);
    return it == ui->panelNameDict.end() ? nullptr : dynamic_cast<ProbePanel*>(it->second.get());
  }
  engine::GameObject* Object(const std::string& name) {
    ProbePanel* p = Probe(name);
    return p ? p->gameObject() : nullptr;
  }
  // Gives -9999 for a panel that is not made or has no canvas, so a "greater than" check on it
  // fails instead of crashing.
  int Order(const std::string& name) {
    engine::GameObject* o = Object(name);
    auto* c = o ? o->GetComponent<engine::Canvas>() : nullptr;
    return c ? c->sortingOrder : -9999;
  }
  // Checks the canvas as well as the object, since a hidden panel keeps its object active and has
  // its canvas disabled.
  bool Drawn(const std::string& name) {
    engine::GameObject* o = Object(name);
    auto* c = o ? o->GetComponent<engine::Canvas>() : nullptr;
    return o && o->activeInHierarchy() && c && c->enabled();
  }
  // Opens by name and lets the asset arrive.
  void Open(const std::string& name) {
    ui->ShowUI(name);
    Frames(2);
  }
  void OpenPop(const std::string& name) {
    ui->ShowPopUI(name);
    Frames(2);
  }
  int Sounds(const std::string& clip) const {
    int n = 0;
    for (const auto& s : audio->played) n += s.clip == clip ? 1 : 0;
    return n;
  }
  // Lists the popups in stack order, the raised one last. A record whose object is gone shows as
  // "?" and keeps its place.
  std::vector<std::string> PopupNames() const {
    std::vector<std::string> out;
    for (const auto& r : UIWindown::popUpList) out.push_back(r->object() ? r->object()->name() : "?");
    return out;
  }

  engine::Runtime rt;
  // Holds a reference to the runtime, so it must be declared after it.
  engine::UIDriver driver{rt};
  AudioManager* audio = nullptr;
  UIManager* ui = nullptr;
};

}  // namespace driftholm::testing
