// One window frame with the HUD and three panels open, drawn by the software renderer at the
// full 750x1334: the scene walk, the UI pass, the ImGui lists and the rasterising. The world is
// world 1's raft seen through its camera: seven buildings and 100 of world 1's survivors at work,
// eating and sleeping, each with its meter bar up on the world canvas and every fifth with a bubble.
// `build_ms` is our own draw work (scene walk, UI pass, draw lists); the rest is the renderer's.
//
// The colony frames are the game's own: a fresh save (30 game seconds in, past its opening) and
// world 1 with 100 survivors (grown ten game minutes, as the colony bench grows them), the game
// stepping between frames, drawn on the renderer the window takes. Each reports its frame time,
// renderer calls and pixels filled.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <ctime>
#include <memory>
#include <string>

#include "engine/Camera.h"
#include "engine/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Input.h"
#include "engine/ui/Mask.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/PrefStore.h"
#include "engine/Clock.h"
#include "engine/Log.h"
#include "engine/StaticState.h"
#include "game/world/GameHost.h"
#include "scenarios/Colony.h"
#include "game/actors/ActorSceneReaders.h"
#include "game/actors/Character.h"
#include "game/actors/CharacterCanvas.h"
#include "game/actors/CharacterManager.h"
#include "game/buildings/Seat.h"
#include "game/buildings/camp/Camp.h"
#include "game/core/G.h"
#include "game/ui/SceneCanvas.h"
#include "window/FramePainter.h"

namespace {
using namespace driftholm::engine;
using driftholm::window::FramePainter;

GameObject* Rect(GameObject* parent, const std::string& name, Vec2 pos, Vec2 size) {
  GameObject* o = GameObject::Create(name, true);
  if (parent) o->transform()->SetParent(parent->transform(), false);
  o->rectTransform()->SetSizeDelta(size);
  o->rectTransform()->SetAnchoredPosition(pos);
  return o;
}
Image* Img(GameObject* parent, const std::string& name, Vec2 pos, Vec2 size, Color c, std::string sprite) {
  auto* i = Rect(parent, name, pos, size)->AddComponent<Image>();
  i->color = c;
  i->sprite = std::move(sprite);
  return i;
}
Text* Label(GameObject* parent, const std::string& name, Vec2 pos, Vec2 size, std::string text, int fontSize) {
  auto* t = Rect(parent, name, pos, size)->AddComponent<Text>();
  t->text = std::move(text);
  t->fontSize = fontSize;
  t->alignment = TextAnchor::MiddleCenter;
  return t;
}

// The HUD: a resource bar, icons with amounts, and a row of buttons with captions (~30 graphics).
void MakeHud(GameObject* canvas) {
  GameObject* hud = Rect(canvas, "MainPanel", {0, 0}, {750, 1334});
  Img(hud, "TopBar", {0, 600}, {750, 130}, {0.1f, 0.2f, 0.3f, 0.9f}, "hud_bar");
  for (int i = 0; i < 6; ++i) {
    float x = -300 + 120.0f * static_cast<float>(i);
    Img(hud, "Icon" + std::to_string(i), {x - 30, 620}, {44, 44}, {0.9f, 0.7f, 0.2f, 1}, "icon_Wood");
    Label(hud, "Amount" + std::to_string(i), {x + 25, 620}, {80, 40}, "12.5K", 24);
  }
  for (int i = 0; i < 5; ++i) {
    float x = -300 + 150.0f * static_cast<float>(i);
    Img(hud, "Button" + std::to_string(i), {x, -600}, {130, 100}, {0.3f, 0.6f, 0.4f, 1}, "btn_green");
    Label(hud, "Caption" + std::to_string(i), {x, -630}, {130, 40}, i % 2 ? "升级" : "Build", 26);
  }
  Label(hud, "Income", {0, 540}, {600, 40}, "每秒 +35 木材 / +12 食物", 28);
}

// A panel in its own layer: (the first one) the dim mask, a frame, a title, a close button and a clipped list
// of rows (50 graphics).
void MakePanel(GameObject* canvas, int n) {
  GameObject* layer = Rect(canvas, "Panel" + std::to_string(n), {0, 0}, {750, 1334});
  auto* c = layer->AddComponent<Canvas>();
  c->overrideSorting = true;
  c->sortingOrder = 10 + n;
  if (n == 0) Img(layer, "Mask", {0, 0}, {750, 1334}, {0, 0, 0, 0.5f}, "");  // the panel stack shares one
  Image* frame = Img(layer, "Frame", {static_cast<float>(n) * 20, 0}, {650, 900}, {0.85f, 0.8f, 0.7f, 1}, "panel_frame");
  frame->type = Image::Type::Sliced;
  GameObject* frameObject = frame->gameObject();
  Img(frameObject, "TitleBar", {0, 420}, {420, 70}, {1, 1, 1, 1}, "panel_title")->type = Image::Type::Sliced;
  Label(frameObject, "Title", {0, 420}, {400, 60}, "仓库 Warehouse " + std::to_string(n), 36);
  Img(frameObject, "Close", {290, 410}, {60, 60}, {1, 1, 1, 1}, "btn_close")->gameObject()->AddComponent<Button>();
  GameObject* view = Img(frameObject, "View", {0, -40}, {600, 760}, {0.7f, 0.65f, 0.55f, 1}, "")->gameObject();
  view->AddComponent<RectMask2D>();
  GameObject* content = Rect(view, "Content", {0, 0}, {600, 1200});
  auto* scroll = view->AddComponent<ScrollRect>();
  scroll->content = Handle<RectTransform>(content->rectTransform());
  scroll->horizontal = false;
  for (int r = 0; r < 15; ++r) {
    float y = 520 - 80.0f * static_cast<float>(r);
    Img(content, "Row" + std::to_string(r), {0, y}, {580, 70}, {0.95f, 0.92f, 0.85f, 1}, "panel_inner")->type = Image::Type::Sliced;
    Label(content, "Name" + std::to_string(r), {-120, y}, {300, 50}, "幸存者 Survivor " + std::to_string(r), 26);
    Image* bar = Img(content, "Bar" + std::to_string(r), {170, y}, {200, 20}, {1, 1, 1, 1}, "bar_fill");
    bar->type = Image::Type::Filled;
    bar->fillMethod = Image::FillMethod::Horizontal;
    bar->SetFillAmount(0.6f);
  }
}

// 100 survivors from world 1's templates, spread over the raft in every kind of work.
void MakeSurvivors() {
  using namespace driftholm;
  RegisterActorSceneReaders();
  RegisterBuildingSceneReaders();
  auto gd = std::make_unique<GameData>();
  gd->globalBase.characterSpeed = 2;
  gd->globalBase.hungerBase = 100;
  gd->globalBase.staminaBase = 100;
  G::dc().gd = std::move(gd);
  auto* go = GameObject::Create("CharacterManager");
  go->SetActive(false);
  auto* cm = go->AddComponent<CharacterManager>();
  cm->characterPrefabPath = "Prefabs/Characters/Survivor";
  static const char* kModels[] = {"Char_fisher_1", "Char_chef_1", "Char_porter_1", "Char_cleaner_1"};
  for (const char* m : kModels) cm->charModelPaths.push_back(std::string("Prefabs/Characters/") + m);
  go->SetActive(true);
  const WorkType works[] = {WorkType::Fish, WorkType::Chef, WorkType::Porter, WorkType::Wood, WorkType::Explore};
  const CharBehaviorType doing[] = {CharBehaviorType::Work, CharBehaviorType::Work, CharBehaviorType::Eat,
                                    CharBehaviorType::Work, CharBehaviorType::Sleep, CharBehaviorType::Idle};
  std::vector<Character*> people;
  for (int i = 0; i < 100; ++i) {
    Character* c = cm->GetCharacter(1000 + i, SurvivorType::Fish, "S" + std::to_string(i), kModels[i % 4]);
    if (!c) continue;
    c->gameObject()->SetName("character_" + std::to_string(i) + "_" + std::to_string(1000 + i));
    c->transform()->SetPosition({static_cast<float>(i % 10) * 1.6f - 8, 0, static_cast<float>(i / 10) * 2.2f - 11});
    c->workType = works[i % 5];
    c->behaviorType = doing[i % 6];
    people.push_back(c);
  }
  Runtime::Current().StepFrame(1.0 / 60);
  // Where a survivor's own bar floats: up, right and towards the 45-degree camera.
  const Vec3 kBarOffset = Vec3{1, 1.7f, 0} + Vec3{0, 0.7071f, -0.7071f} * 3.0f;
  // The bars on the world canvas, as the game shows them; the bubbles from the built-in labels.
  SceneCanvas* canvas = SceneCanvas::Create();
  WorldLabels* labels = WorldLabels::Instance();
  for (std::size_t i = 0; i < people.size(); ++i) {
    CharStateBar* bar = canvas->GetStateBar(people[i]->transform(), kBarOffset);
    bar->Show();
    bar->SetHungerValue(0.3f + 0.007f * static_cast<float>(i), 0, -1);
    bar->SetStaminaValue(0.9f - 0.006f * static_cast<float>(i), 0, -1);
    if (i % 5 == 0) labels->ShowEmoji(people[i]->transform(), static_cast<EmojiType>(i / 5 % 14), {});
  }
}

void RunFrames(benchmark::State& state, SDL_Renderer* renderer) {
  Input::Reset();
  auto store = PrefStore::InMemory();
  PrefStore::SetCurrent(store.get());
  Runtime rt;
  {
    FramePainter painter(renderer, {750, 1334});
    GameObject* canvas = GameObject::Create("Canvas", true);
    canvas->AddComponent<CanvasScaler>();
    canvas->AddComponent<Canvas>();
    // World 1's view: the tilted camera over the raft, seven buildings, 100 survivors.
    auto* camRoot = GameObject::Create("CameraRoot");
    camRoot->transform()->SetEulerAngles({45, 0, 0});
    auto* cam = GameObject::Create("Main Camera");
    cam->SetTag(Camera::kMainCameraTag);
    cam->transform()->SetParent(camRoot->transform(), false);
    cam->transform()->SetLocalPosition({0, 0, -100});
    cam->AddComponent<Camera>()->orthographicSize = 20;
    const char* names[] = {"Camp", "CatchMaterial", "Warehouse", "CatchFish", "Kitchen", "Bedroom", "Discovery"};
    const Vec3 at[] = {{0, 0, 0}, {-6, 0, 6}, {6, 0, 6}, {-6, 0, -6}, {6, 0, -6}, {0, 0, -12}, {0, 0, 12}};
    for (int i = 0; i < 7; ++i) {
      auto* o = GameObject::Create(names[i]);
      o->SetTag("Building");
      o->transform()->SetPosition(at[i]);
      auto* b = o->AddComponent<driftholm::Camp>();
      b->unitId = 10 + i;
      b->unlock = i < 5;
      b->level = 1 + i % 5;
    }
    MakeSurvivors();
    MakeHud(canvas);
    for (int n = 0; n < 3; ++n) MakePanel(canvas, n);
    rt.StepFrame(1.0 / 60);
    painter.drawer().SetRecording(true);
    painter.Paint();  // bakes the glyphs and rasterises the sprites once
    painter.drawer().SetRecording(false);
    double worst = 0, build = 0, total = 0, calls = 0, pixels = 0;
    SDL_Rect one{0, 0, 1, 1};
    std::uint32_t pixel = 0;
    for (auto _ : state) {
      double ms = painter.Paint();
      // Reading a pixel waits for a renderer that works behind the calls (OpenGL) to finish.
      SDL_RenderReadPixels(renderer, &one, SDL_PIXELFORMAT_RGBA32, &pixel, 4);
      worst = std::max(worst, ms);
      total += ms;
      build += painter.lastBuildMs();
      calls += static_cast<double>(painter.lastDrawCalls());
      pixels += painter.lastPixels();
    }
    state.counters["draw_calls"] = calls / static_cast<double>(state.iterations());
    state.counters["pixels"] = pixels / static_cast<double>(state.iterations());
    state.counters["worst_ms"] = worst;
    state.counters["paint_ms"] = total / static_cast<double>(state.iterations());
    state.counters["build_ms"] = build / static_cast<double>(state.iterations());
    int survivors = 0, overlays = 0;
    painter.drawer().SetRecording(true);
    painter.Paint();
    for (const auto& d : painter.drawer().drawn()) {
      survivors += d.kind == driftholm::window::DrawnThing::Kind::Survivor;
      overlays += d.path.ends_with("/bubble") || (d.worldSpace && d.name == "Hunger");
    }
    state.counters["survivors"] = survivors;
    state.counters["bars_bubbles"] = overlays;
  }
  driftholm::G::ResetForTests();
  PrefStore::SetCurrent(nullptr);
}

// SDL's own software rasteriser on a surface: no display needed.
void BM_WindowFrameHudAndThreePanels_Software(benchmark::State& state) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 750, 1334, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  RunFrames(state, renderer);
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(surface);
}
BENCHMARK(BM_WindowFrameHudAndThreePanels_Software)->Unit(benchmark::kMillisecond);

// The renderer the window takes (OpenGL where there is one, on the CPU under Xvfb), in a hidden
// window of the full size. Skipped without a display.
void BM_WindowFrameHudAndThreePanels_Window(benchmark::State& state) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    state.SkipWithError("no display");
    return;
  }
  SDL_Window* window = SDL_CreateWindow("bench", 0, 0, 750, 1334, SDL_WINDOW_HIDDEN);
  SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
  if (renderer) {
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer, &info);
    state.SetLabel(info.name ? info.name : "");
    RunFrames(state, renderer);
    SDL_DestroyRenderer(renderer);
  } else {
    state.SkipWithError("no renderer");
  }
  if (window) SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
BENCHMARK(BM_WindowFrameHudAndThreePanels_Window)->Unit(benchmark::kMillisecond);

// A hidden window of the full size with the renderer the window takes; null without a display.
struct HiddenWindow {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  bool video = false;
  explicit HiddenWindow(benchmark::State& state) {
    video = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    if (!video) {
      state.SkipWithError("no display");
      return;
    }
    window = SDL_CreateWindow("bench", 0, 0, 750, 1334, SDL_WINDOW_HIDDEN);
    renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    if (!renderer) {
      state.SkipWithError("no renderer");
      return;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer, &info);
    state.SetLabel(info.name ? info.name : "");
  }
  ~HiddenWindow() {
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    if (video) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
};

// The processor time the whole process has used, in milliseconds.
double ProcessCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// range(0): the survivors seeded into world 1; 0 is a fresh save as a new player starts it.
void BM_WindowColonyFrame(benchmark::State& state) {
  using namespace driftholm;
  constexpr double kFrame = 1.0 / 60;
  const int survivors = static_cast<int>(state.range(0));
  HiddenWindow shown(state);
  if (!shown.renderer) return;
  Log::SetEchoEnabled(false);
  StaticState::ResetAll();
  {
    GameOptions options;
    options.startTime = LocalDateTime(2026, 3, 2, 8);
    auto host = std::make_unique<GameHost>(options);
    if (survivors > 0) {
      scenarios::SeedColony(scenarios::World1State("FirstThree"), survivors);
      if (!scenarios::WaitForPlacement(*host, kFrame)) Log::Error("bench: the survivors were never placed");
      for (int i = 0; i < 600 * 60; ++i) host->Step(kFrame);
    } else {
      // Past the opening: the loading screen, the camera's pan and the guide's first lines coming
      // up, so both saves are measured as they stand.
      for (int i = 0; i < 30 * 60; ++i) host->Step(kFrame);
    }
    {
      FramePainter painter(shown.renderer, {750, 1334});
      // The first frames rasterise the sprites and bake the glyphs.
      painter.drawer().SetRecording(true);
      painter.Paint(kFrame);
      painter.drawer().SetRecording(false);
      for (int i = 0; i < 10; ++i) painter.Paint(kFrame);
      double calls = 0, pixels = 0, paint = 0;
      const long long stillBefore = painter.stillPaints();
      SDL_Rect one{0, 0, 1, 1};
      std::uint32_t pixel = 0;
      double cpu = 0;
      for (auto _ : state) {
        host->Step(kFrame);
        const double cpuStart = ProcessCpuMs();
        double ms = painter.Paint(kFrame);
        auto start = std::chrono::steady_clock::now();
        // Reading a pixel waits for a renderer that works behind the calls (OpenGL) to finish.
        SDL_RenderReadPixels(shown.renderer, &one, SDL_PIXELFORMAT_RGBA32, &pixel, 4);
        ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        cpu += ProcessCpuMs() - cpuStart;
        state.SetIterationTime(ms / 1000);
        paint += ms;
        calls += static_cast<double>(painter.lastDrawCalls());
        pixels += painter.lastPixels();
      }
      const double n = static_cast<double>(state.iterations());
      state.counters["paint_ms"] = paint / n;
      // The processor time of every thread (the renderer's rasterising threads too) a frame took:
      // what a busy machine's waiting does not add to.
      state.counters["cpu_all_ms"] = cpu / n;
      state.counters["draw_calls"] = calls / n;
      state.counters["pixels"] = pixels / n;
      // How often the still picture had to be painted again, per frame.
      state.counters["still_paints"] = static_cast<double>(painter.stillPaints() - stillBefore) / n;
    }
    host->Quit();
  }
  StaticState::ResetAll();
}
BENCHMARK(BM_WindowColonyFrame)->Arg(0)->Arg(100)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
