/*
 * Drives the UI with simulated touches, mouse moves and key presses, and checks which objects
 * receive the events. Most tests follow one path: build rectangles, images and buttons under the
 * fixture's canvas, send input through ui or through Input plus a frame step, then read click
 * counters, event logs or raycast results. Points are in pixels on a 750x1334 screen with y
 * pointing up, and kMiddle is its centre, (375, 667). Two tests read only the draw list, and one
 * compares that list with the hit test point by point.
 */
#include <gtest/gtest.h>

#include "UIFixture.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Mask.h"
#include "engine/ui/ScrollRect.h"

namespace driftholm::engine::testing {
namespace {

using Taps = UITest;

// A counter of every pointer event an object receives.
struct Recorder : Component,
                  IPointerDownHandler,
                  IPointerUpHandler,
                  IPointerClickHandler,
                  IPointerEnterHandler,
                  IPointerExitHandler {
  // Each handler appends its word and a trailing space, so one string comparison checks which
  // events came, how often and in what order.
  std::string log;
  void OnPointerDown(PointerEventData&) override { log += "down "; }
  void OnPointerUp(PointerEventData&) override { log += "up "; }
  void OnPointerClick(PointerEventData&) override { log += "click "; }
  void OnPointerEnter(PointerEventData&) override { log += "enter "; }
  void OnPointerExit(PointerEventData&) override { log += "exit "; }
};

TEST_F(Taps, TappingANamedButtonClicksItOnce) {
  GameObject* panel = MakeRect(canvas, "Panel", {0, 0}, {600, 800});
  int clicks = 0;
  MakeButton(panel, "Button", {0, -200}, {200, 80}, &clicks);
  // Objects are found by their names joined with slashes from the root canvas down. ASSERT stops
  // here on a failed lookup, since the counts below would then mean nothing.
  ASSERT_TRUE(ui.Tap("Canvas/Panel/Button"));
  EXPECT_EQ(clicks, 1);
  // Two idle frames after the release show that a finished tap is not delivered again.
  ui.Frame();
  ui.Frame();
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(ui.Tap("Canvas/Panel/Missing"));
  EXPECT_TRUE(Log::Contains("no active object at 'Canvas/Panel/Missing'"));
  // MakeButton also creates a child called Text, whose label is the button's own name.
  EXPECT_EQ(ui.ReadText("Canvas/Panel/Button/Text"), std::optional<std::string>("Button"));
}

TEST_F(Taps, WorksWithTheMouseToo) {
  int clicks = 0;
  MakeButton(canvas, "Button", {0, 0}, {200, 80}, &clicks);
  // The driver sends touches until told otherwise. The same tap must click through the mouse path
  // too.
  ui.UseMouse(true);
  ui.TapAt(kMiddle);
  EXPECT_EQ(clicks, 1);
}

TEST_F(Taps, ReleasingElsewhereDoesNotClick) {
  int a = 0, b = 0;
  MakeButton(canvas, "A", {0, 0}, {200, 80}, &a);
  MakeButton(canvas, "B", {0, 300}, {200, 80}, &b);
  // Off the button onto empty canvas.
  ui.PressAt(kMiddle);
  // A covers 275..475 x 627..707, so this point is well outside it. The click depends on where the
  // pointer is at release, not only on where it was pressed.
  ui.MoveTo({50, 50});
  ui.Release();
  EXPECT_EQ(a, 0);
  // From one button onto another: neither.
  ui.PressAt(kMiddle);
  ui.MoveTo(kMiddle + Vec2{0, 300});
  ui.Release();
  // The counters only go up, so a zero sum proves that neither button clicked in either attempt.
  EXPECT_EQ(a + b, 0);
  // Out and back in before letting go still counts.
  ui.PressAt(kMiddle);
  ui.MoveTo({50, 50});
  ui.MoveTo(kMiddle + Vec2{5, 0});
  ui.Release();
  EXPECT_EQ(a, 1);
}

// Each case lays a full-screen image over one button and taps the middle. A click means the button
// was in front, and no click means the cover took the tap.
TEST_F(Taps, HigherSortingOrderCoversWhatIsBelow) {
  struct Case {
    const char* name;
    // True makes the cover a root canvas of its own. False nests it under the button's canvas with
    // its own sorting order, and such a layer can even sort behind its parent's content, as the
    // -100 case shows.
    bool separateRoot;
    int coverOrder;
    bool buttonClicks;
  };
  const Case cases[] = {
      {"root canvas above", true, 10, false},
      {"root canvas below", true, -10, true},
      {"equal order, made later, on top", true, 0, false},
      {"nested layer above", false, 5, false},
      {"nested layer below", false, -100, true},
  };
  for (const Case& c : cases) {
    int clicks = 0;
    Button* button = MakeButton(canvas, "Button", {0, 0}, {200, 80}, &clicks);
    GameObject* cover = c.separateRoot ? MakeCanvas("Cover", c.coverOrder) : MakeLayer(canvas, "Cover", c.coverOrder);
    MakeImage(cover, "Shade", {0, 0}, {750, 1334});
    ui.TapAt(kMiddle);
    EXPECT_EQ(clicks, c.buttonClicks ? 1 : 0) << c.name;
    // Something is hit in every case, either the cover or the button. A missing click therefore
    // comes from being covered, not from a tap that landed on nothing.
    EXPECT_TRUE(events->Raycast(kMiddle).isValid()) << c.name;
    // Both objects go at once, so the next case does not find a leftover cover or a second button
    // under the same point.
    DestroyImmediate(cover);
    DestroyImmediate(button->gameObject());
  }
}

// Each setup switches off one thing that makes the shade catch taps. The layer sorts at 10, above
// the button, so the click can only arrive if the tap passes through.
TEST_F(Taps, ThingsThatTakeNoTapsLetThemThrough) {
  struct Case {
    const char* name;
    // A plain function pointer, so the lambdas below cannot capture anything and work only on the
    // two objects they are given.
    void (*setup)(GameObject* layer, Image* shade);
  };
  const Case cases[] = {
      {"group not blocking", [](GameObject* l, Image*) { l->AddComponent<CanvasGroup>()->blocksRaycasts = false; }},
      {"inactive cover", [](GameObject*, Image* s) { s->gameObject()->SetActive(false); }},
      {"disabled image", [](GameObject*, Image* s) { s->SetEnabled(false); }},
      {"not a raycast target", [](GameObject*, Image* s) { s->raycastTarget = false; }},
      {"canvas disabled", [](GameObject* l, Image*) { l->GetComponent<Canvas>()->SetEnabled(false); }},
      {"canvas without a raycaster", [](GameObject* l, Image*) { DestroyImmediate(l->GetComponent<GraphicRaycaster>()); }},
      {"group around the cover's parent", [](GameObject* l, Image* s) {
         // The blocking flag sits on a parent here, not on the shade itself. The holder is centred
         // and as large as the shade, so the shade still lies over the button after the move and
         // only the group can let the tap through.
         GameObject* holder = MakeRect(l, "Holder", {0, 0}, {750, 1334});
         holder->AddComponent<CanvasGroup>()->blocksRaycasts = false;
         s->transform()->SetParent(holder->transform(), false);
       }},
  };
  for (const Case& c : cases) {
    int clicks = 0;
    Button* button = MakeButton(canvas, "Button", {0, 0}, {200, 80}, &clicks);
    GameObject* layer = MakeLayer(canvas, "Layer", 10);
    Image* shade = MakeImage(layer, "Shade", {0, 0}, {750, 1334});
    c.setup(layer, shade);
    ui.TapAt(kMiddle);
    EXPECT_EQ(clicks, 1) << c.name;
    DestroyImmediate(layer);
    DestroyImmediate(button->gameObject());
  }
}

// Top lies over the larger Below. A disabled control must still swallow the tap, or the press
// would reach the control behind it.
TEST_F(Taps, NonInteractableControlsBlockButDoNotClick) {
  int below = 0, top = 0;
  MakeButton(canvas, "Below", {0, 0}, {300, 300}, &below);
  Button* b = MakeButton(canvas, "Top", {0, 0}, {200, 80}, &top);
  b->SetInteractable(false);
  ui.TapAt(kMiddle);
  // Restoring the button's own flag leaves the CanvasGroup as the only cause in the second tap, so
  // the two ways of disabling are checked separately.
  b->SetInteractable(true);
  b->gameObject()->AddComponent<CanvasGroup>()->interactable = false;
  ui.TapAt(kMiddle);
  EXPECT_EQ(top, 0);
  EXPECT_EQ(below, 0);
  // The button's own flag is true again by now, so this result comes from the group.
  EXPECT_FALSE(b->IsInteractable());
}

TEST_F(Taps, MasksClipTapsToTheirRectangle) {
  // Runs the same checks for both kinds of mask, first Mask with an Image, then RectMask2D.
  for (bool rectMask : {false, true}) {
    GameObject* view = MakeRect(canvas, "View", {0, 0}, {200, 200});  // 275..475 x 567..767
    if (rectMask) {
      view->AddComponent<RectMask2D>();
    } else {
      // The view's image must not take hits itself. Otherwise the view could answer a raycast and
      // hide whether the item was clipped.
      view->AddComponent<Image>()->raycastTarget = false;
      view->AddComponent<Mask>();
    }
    int clicks = 0;
    MakeButton(view, "Item", {100, 0}, {100, 100}, &clicks);  // 425..525: half outside
    ui.TapAt({450, 667});
    EXPECT_EQ(clicks, 1) << rectMask;
    // x = 500 is inside the item (425..525) but beyond the view's right edge at 475, so the count
    // must stay at 1.
    ui.TapAt({500, 667});
    EXPECT_EQ(clicks, 1) << rectMask;
    EXPECT_FALSE(events->Raycast({500, 667}).isValid());
    DestroyImmediate(view);
  }
}

TEST_F(Taps, RaycastPaddingShrinksOrWidensTheTapArea) {
  int clicks = 0;
  Button* b = MakeButton(canvas, "Button", {0, 0}, {200, 80}, &clicks);  // 275..475 x 627..707
  // The label would otherwise be a target of its own. With it off, the image's padded rectangle
  // alone decides what counts as a hit.
  b->gameObject()->GetComponentInChildren<Text>()->raycastTarget = false;
  auto* img = b->GetComponent<Image>();
  // Padding runs left, bottom, right, top, and negative values widen. The lower edge moves from
  // 627 to 607, so a tap at y = 615 now hits.
  img->raycastPadding = {0, -20, 0, 0};  // reaches 20 further down
  ui.TapAt({375, 615});
  EXPECT_EQ(clicks, 1);
  // This replaces the whole padding, so the extra strip below is gone as well. The left edge moves
  // from 275 to 325: x = 300 misses and x = 330 hits.
  img->raycastPadding = {50, 0, 0, 0};  // left 50 no longer taps
  ui.TapAt({300, 667});
  EXPECT_EQ(clicks, 1);
  ui.TapAt({330, 667});
  EXPECT_EQ(clicks, 2);
}

// The query is made per pointer. A finger id asks about that touch, and the call without an
// argument asks about the mouse.
TEST_F(Taps, PointerOverUiForMouseAndEachFinger) {
  MakeButton(canvas, "Button", {0, 0}, {200, 80}, nullptr);
  Input::BeginTouch(3, kMiddle);
  Input::BeginTouch(4, {20, 20});
  // Input given between frames reaches the event system only when a frame runs, so each change
  // here is followed by a step.
  rt.StepFrame(1.0 / 60);
  EXPECT_TRUE(events->IsPointerOverGameObject(3));
  EXPECT_FALSE(events->IsPointerOverGameObject(4));
  // No finger 5 ever touched the screen, and an unknown id simply answers false.
  EXPECT_FALSE(events->IsPointerOverGameObject(5));
  EXPECT_FALSE(events->IsPointerOverGameObject());
  Input::EndTouch(3, kMiddle);
  Input::EndTouch(4, {20, 20});
  rt.StepFrame(1.0 / 60);
  // A lifted finger is over nothing, even though its last position was on the button.
  EXPECT_FALSE(events->IsPointerOverGameObject(3));

  Input::SetMousePosition(kMiddle);
  rt.StepFrame(1.0 / 60);
  EXPECT_TRUE(events->IsPointerOverGameObject());
  Input::SetMousePosition({20, 20});
  rt.StepFrame(1.0 / 60);
  EXPECT_FALSE(events->IsPointerOverGameObject());
}

TEST_F(Taps, EventOrderForTouchAndMouse) {
  auto* r = MakeImage(canvas, "Target", {0, 0}, {200, 200})->gameObject()->AddComponent<Recorder>();
  ui.TapAt(kMiddle);
  // A finger has no position after it lifts, so the exit follows the click without any further
  // move.
  EXPECT_EQ(r->log, "enter down up click exit ");
  r->log.clear();
  ui.UseMouse(true);
  ui.MoveTo({20, 20});
  ui.MoveTo(kMiddle);
  // Moving within the target adds nothing to the log. With the mouse, the exit comes only when the
  // pointer leaves, in the last move.
  ui.MoveTo(kMiddle + Vec2{10, 0});
  ui.PressAt(kMiddle);
  ui.Release();
  ui.MoveTo({20, 20});
  EXPECT_EQ(r->log, "enter down up click exit ");
}

TEST_F(Taps, EnterAndExitReachEveryObjectUpToTheCommonParent) {
  auto* outer = MakeImage(canvas, "Outer", {0, 0}, {400, 400})->gameObject()->AddComponent<Recorder>();
  auto* inner = MakeImage(outer->gameObject(), "Inner", {0, 0}, {100, 100})->gameObject()->AddComponent<Recorder>();
  ui.UseMouse(true);
  ui.MoveTo(kMiddle);           // onto inner: both entered
  // Outer spans 200 pixels each way from the middle and inner only 50, so 150 is on outer alone.
  // If outer were left and entered again at this step, its log would hold four words instead of
  // two.
  ui.MoveTo(kMiddle + Vec2{150, 0});  // onto outer only: inner exits, outer stays
  ui.MoveTo({10, 10});          // off: outer exits
  EXPECT_EQ(inner->log, "enter exit ");
  EXPECT_EQ(outer->log, "enter exit ");
}

TEST_F(Taps, DragsPassTheThresholdAndReportDeltas) {
  auto* trig = MakeImage(canvas, "Track", {0, 0}, {600, 200})->gameObject()->AddComponent<EventTrigger>();
  std::string log;
  Vec2 dragged{};
  // The listeners hold log and dragged by reference, so both must live as long as events can still
  // reach the track.
  trig->onBeginDrag.Add([&](const PointerEventData&) { log += "begin "; });
  trig->onDrag.Add([&](const PointerEventData& e) {
    log += "drag ";
    dragged += e.delta;
  });
  trig->onEndDrag.Add([&](const PointerEventData&) { log += "end "; });
  trig->onPointerClick.Add([&](const PointerEventData&) { log += "click "; });

  ui.PressAt(kMiddle);
  ui.MoveTo(kMiddle + Vec2{6, 0});  // under the 10 pixel threshold
  EXPECT_EQ(log, "");
  ui.MoveTo(kMiddle + Vec2{30, 0});
  ui.MoveTo(kMiddle + Vec2{50, 0});
  ui.Release();
  // The same object took the drag, so the click still comes (the listener decides what it means).
  EXPECT_EQ(log, "begin drag drag click end ");
  // The 6 pixels moved before the drag began are not reported. The next moves give 24 and 20,
  // which add up to 44.
  EXPECT_EQ(dragged, (Vec2{44, 0}));
}

// Here a parent, the ScrollRect, takes the drag away from the pressed button. That cancels the
// press and the click, unlike a drag handled by the pressed object itself.
TEST_F(Taps, ScrollingFromAButtonDoesNotClickIt) {
  GameObject* view = MakeRect(canvas, "View", {0, 0}, {300, 300});
  view->AddComponent<Image>();
  view->AddComponent<RectMask2D>();
  auto* scroll = view->AddComponent<ScrollRect>();
  // The content is 600 taller than the view and starts centred, so it can move 300 either way. The
  // 100-pixel drag stays clear of both ends.
  GameObject* content = MakeRect(view, "Content", {0, 0}, {300, 900});
  scroll->content = content->rectTransform();
  scroll->horizontal = false;
  int clicks = 0;
  Button* b = MakeButton(content, "Item", {0, 0}, {200, 80}, &clicks);
  ui.Drag(kMiddle, kMiddle + Vec2{0, 100});
  EXPECT_EQ(clicks, 0);
  EXPECT_FALSE(b->isPointerDown());
  // The content follows from where the drag began (the first 20-pixel step), without a jump.
  EXPECT_NEAR(content->rectTransform()->anchoredPosition().y, 80, 1e-3f);
}

TEST_F(Taps, DrawOrderAcrossCanvases) {
  // Root canvas "Canvas" (order 0, made first) holds A1, A2 and a nested canvas drawing inline,
  // plus a layer sorting at -5; "Later" (order 0) and "Back" (order -1) are other roots.
  MakeImage(canvas, "A1", {0, 0}, {10, 10});
  Image* a2 = MakeImage(canvas, "A2", {0, 0}, {10, 10});
  MakeImage(a2->gameObject(), "A2child", {0, 0}, {10, 10});
  GameObject* inline_ = MakeRect(canvas, "Inline", {0, 0}, {10, 10});
  // No sorting order is set on this nested canvas, so its images stay in the parent's hierarchy
  // order, after A2child.
  inline_->AddComponent<Canvas>();
  MakeImage(inline_, "Inline1", {0, 0}, {10, 10});
  GameObject* layer = MakeLayer(canvas, "Layer", -5);
  MakeImage(layer, "L1", {0, 0}, {10, 10});
  GameObject* later = MakeCanvas("Later", 0);
  MakeImage(later, "B1", {0, 0}, {10, 10});
  GameObject* back = MakeCanvas("Back", -1);
  MakeImage(back, "C1", {0, 0}, {10, 10});
  GameObject* hidden = MakeLayer(canvas, "Hidden", 3);
  MakeImage(hidden, "H1", {0, 0}, {10, 10});
  hidden->GetComponent<Canvas>()->SetEnabled(false);
  GameObject* world = MakeCanvas("World", 100);
  world->GetComponent<Canvas>()->renderMode = RenderMode::WorldSpace;
  MakeImage(world, "W1", {0, 0}, {10, 10});

  std::string order;
  for (const UIDrawItem& item : ListDrawables()) order += item.graphic->gameObject()->name() + " ";
  // Back to front: world-space canvases come first whatever their order, so W1 leads despite its
  // 100. The rest sort by order, which puts the nested layer at -5 behind even the Back root at
  // -1. Roots of equal order follow creation, and H1 is absent because its canvas is disabled.
  EXPECT_EQ(order, "W1 L1 C1 A1 A2 A2child Inline1 B1 ");
}

TEST_F(Taps, GroupAlphaMultipliesIntoTheDrawList) {
  GameObject* outer = MakeRect(canvas, "Outer", {0, 0}, {10, 10});
  outer->AddComponent<CanvasGroup>()->alpha = 0.5f;
  // The layer sorts on its own, yet it still inherits the alpha of the group around its parent:
  // 0.5 * 0.5 = 0.25.
  GameObject* layer = MakeLayer(outer, "Layer", 1);
  layer->AddComponent<CanvasGroup>()->alpha = 0.5f;
  MakeImage(layer, "Img", {0, 0}, {10, 10});
  auto list = ListDrawables();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_FLOAT_EQ(list[0].alpha, 0.25f);
}

TEST_F(Taps, WorldSpaceCanvasTakesTapsThroughItsCamera) {
  GameObject* world = MakeCanvas("World", 0);
  auto* wc = world->GetComponent<Canvas>();
  wc->renderMode = RenderMode::WorldSpace;
  world->rectTransform()->SetSizeDelta({10, 10});
  world->transform()->SetLocalPosition({100, 0, 0});
  int clicks = 0;
  MakeButton(world, "Sign", {0, 0}, {2, 1}, &clicks);
  // Without a camera it is not on screen.
  ui.TapAt({100 * 10 + 0.5f, 0.5f});
  EXPECT_EQ(clicks, 0);
  // A camera that maps world units to ten pixels.
  wc->worldCamera = [](Vec3 p) { return Vec2{p.x * 10, p.y * 10 + 600}; };
  ui.TapAt({1000, 600});
  EXPECT_EQ(clicks, 1);
  // Still on the 10-unit canvas but 5 pixels past the sign's right edge, so nothing clicks.
  ui.TapAt({1015, 600});
  EXPECT_EQ(clicks, 1);
}

// The event system walks the tree from the top and stops at the first hit; the draw list is
// built front to back. Both must name the same object everywhere on screen.
TEST_F(Taps, TopDownHitTestAgreesWithTheDrawList) {
  // The scene mixes what could make the two searches differ: several canvases, a clipped item, a
  // rotated and padded image, uneven scale, a group that lets hits through and a nested canvas.
  GameObject* back = MakeCanvas("Back", -1);
  MakeImage(back, "Backdrop", {0, 0}, {700, 1300});
  GameObject* panel = MakeImage(canvas, "Panel", {0, 100}, {500, 600})->gameObject();
  for (int i = 0; i < 4; ++i) MakeButton(panel, "B" + std::to_string(i), {-150.0f + 100 * i, 0}, {90, 90}, nullptr);
  GameObject* view = MakeRect(canvas, "View", {0, -300}, {200, 200});
  view->AddComponent<RectMask2D>();
  MakeImage(view, "Item", {100, 0}, {150, 100});
  GameObject* layer = MakeLayer(canvas, "Layer", 5, {300, 300});
  Image* turned = MakeImage(layer, "Turned", {0, 0}, {200, 60});
  turned->transform()->SetLocalEulerAngles({0, 0, 30});
  turned->raycastPadding = {-10, -10, 5, 5};
  GameObject* ghost = MakeRect(canvas, "Ghost", {200, 400}, {200, 200});
  ghost->AddComponent<CanvasGroup>()->blocksRaycasts = false;
  MakeImage(ghost, "GhostImage", {0, 0}, {200, 200});
  GameObject* quiet = MakeRect(canvas, "Quiet", {-200, -500}, {200, 200});
  quiet->AddComponent<Canvas>();
  MakeImage(quiet, "QuietImage", {0, 0}, {200, 200});
  GameObject* scaled = MakeImage(layer, "Scaled", {80, 80}, {50, 50})->gameObject();
  scaled->transform()->SetLocalScale({2, 0.5f, 1});

  auto list = ListDrawables();
  int hits = 0;
  // A 17-pixel grid gives 44 x 79 = 3476 sample points. Both results are compared by object, and
  // two misses also count as agreement.
  for (float x = 3; x < 750; x += 17) {
    for (float y = 3; y < 1334; y += 17) {
      RaycastResult fromList = RaycastDrawList(list, {x, y});
      RaycastResult fromTree = RaycastUI({x, y});
      ASSERT_EQ(fromList.gameObject.get(), fromTree.gameObject.get()) << x << "," << y;
      hits += fromTree.isValid() ? 1 : 0;
    }
  }
  // Guards against an empty success, since two searches that never hit anything would agree at
  // every point.
  EXPECT_GT(hits, 1000);
  EXPECT_EQ(RaycastUI(kMiddle).gameObject->name(), "Turned");
}

TEST_F(Taps, ReturnSubmitsTheSelectedControl) {
  int clicks = 0;
  Button* b = MakeButton(canvas, "Button", {0, 0}, {200, 80}, &clicks);
  ui.TapAt(kMiddle);
  // The tap clicked once and also selected the button. Return then goes to the selected object,
  // with no pointer involved, and brings the count to 2.
  EXPECT_EQ(events->currentSelectedGameObject(), b->gameObject());
  EXPECT_TRUE(b->hasSelection());
  Input::PressKey(KeyCode::Return);
  rt.StepFrame(1.0 / 60);
  EXPECT_EQ(clicks, 2);
  ui.TapAt({20, 20});  // tapping nothing selectable clears the selection
  EXPECT_EQ(events->currentSelectedGameObject(), nullptr);
  EXPECT_FALSE(b->hasSelection());
}

}  // namespace
}  // namespace driftholm::engine::testing
