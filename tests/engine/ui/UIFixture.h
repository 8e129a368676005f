#pragma once
// A runtime with an event system and one root canvas (750x1334 units on a 750x1334 screen, so
// canvas units are pixels and the canvas's middle is (375, 667)).
#include <gtest/gtest.h>

#include <string>

#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Input.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIDriver.h"

namespace driftholm::engine::testing {

struct Reset {
  Reset() {
    Input::Reset();
    Sprites::Clear();
    Log::Clear();
  }
};

class UITest : public ::testing::Test {
 protected:
  Reset reset_;
  Runtime rt;
  UIDriver ui{rt};
  EventSystem* events = nullptr;
  GameObject* canvas = nullptr;

  UITest() {
    events = GameObject::Create("EventSystem")->AddComponent<EventSystem>();
    canvas = MakeCanvas("Canvas", 0);
  }
  ~UITest() override { Input::Reset(); }

  static GameObject* MakeCanvas(const std::string& name, int order) {
    GameObject* o = GameObject::Create(name, true);
    o->AddComponent<CanvasScaler>();
    o->AddComponent<Canvas>()->sortingOrder = order;
    o->AddComponent<GraphicRaycaster>();
    return o;
  }
  // A nested canvas that sorts on its own, the way stacked panels get one.
  static GameObject* MakeLayer(GameObject* parent, const std::string& name, int order, Vec2 size = {750, 1334}) {
    GameObject* o = MakeRect(parent, name, {0, 0}, size);
    auto* c = o->AddComponent<Canvas>();
    c->overrideSorting = true;
    c->sortingOrder = order;
    o->AddComponent<GraphicRaycaster>();
    return o;
  }
  static GameObject* MakeRect(GameObject* parent, const std::string& name, Vec2 pos, Vec2 size) {
    GameObject* o = GameObject::Create(name, true);
    if (parent) o->transform()->SetParent(parent->transform(), false);
    o->rectTransform()->SetSizeDelta(size);
    o->rectTransform()->SetAnchoredPosition(pos);
    return o;
  }
  static Image* MakeImage(GameObject* parent, const std::string& name, Vec2 pos, Vec2 size) {
    return MakeRect(parent, name, pos, size)->AddComponent<Image>();
  }
  // A button with an image and a caption child, counting its clicks.
  static Button* MakeButton(GameObject* parent, const std::string& name, Vec2 pos, Vec2 size, int* clicks) {
    Image* img = MakeImage(parent, name, pos, size);
    auto* b = img->gameObject()->AddComponent<Button>();
    b->targetGraphic = img;
    auto* caption = MakeRect(img->gameObject(), "Text", {0, 0}, size)->AddComponent<Text>();
    caption->text = name;
    if (clicks) b->onClick.Add([clicks] { ++*clicks; });
    return b;
  }
  static constexpr Vec2 kMiddle{375, 667};
};

}  // namespace driftholm::engine::testing
