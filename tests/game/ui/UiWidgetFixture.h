#pragma once
// A scene with an event system and one root canvas of 750x1334 units on a 750x1334 screen (canvas
// units are pixels; the middle is (375, 667)), without starting a world.
#include <string>

#include "engine/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Input.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIDriver.h"
#include "support/GameFixture.h"

namespace driftholm::testing {

class UiWidgetTest : public WorldFixture {
 protected:
  engine::GameObject* canvas = nullptr;

  void SetUp() override {
    WorldFixture::SetUp();
    engine::Input::Reset();
    engine::Sprites::Clear();
    engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
    canvas = engine::GameObject::Create("Canvas", true);
    canvas->AddComponent<engine::CanvasScaler>();
    canvas->AddComponent<engine::Canvas>();
    canvas->AddComponent<engine::GraphicRaycaster>();
  }
  void TearDown() override {
    engine::Input::Reset();
    engine::Sprites::Clear();
    WorldFixture::TearDown();
  }

  static engine::GameObject* MakeRect(engine::GameObject* parent, const std::string& name, engine::Vec2 pos = {},
                                      engine::Vec2 size = {100, 100}, bool active = true) {
    engine::GameObject* o = engine::GameObject::Create(name, true);
    if (!active) o->SetActive(false);
    if (parent) o->transform()->SetParent(parent->transform(), false);
    o->rectTransform()->SetSizeDelta(size);
    o->rectTransform()->SetAnchoredPosition(pos);
    return o;
  }
  // Runs frames until `seconds` of game time have passed.
  void Seconds(double seconds, double dt = 0.02) {
    const int n = static_cast<int>(seconds / dt + 0.5);
    Frames(n, dt);
  }
  static constexpr engine::Vec2 kMiddle{375, 667};
};

}  // namespace driftholm::testing
