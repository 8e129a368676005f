#pragma once
// A player at the window: the game stepped as the desktop window steps it, its frames painted by
// the window's painter on a software renderer, the mouse's presses, moves and clicks passed
// through the window's input bridge.
#include <gtest/gtest.h>

#include <SDL.h>

#include <functional>
#include <memory>

#include "BridgeKeys.h"
#include "engine/StaticState.h"
#include "engine/ui/Input.h"
#include "engine/ui/UIDriver.h"
#include "game/core/GameManager.h"
#include "game/core/LoadingManager.h"
#include "game/ui/LanguageManager.h"
#include "game/ui/MainUI.h"
#include "game/ui/SettingsUI.h"
#include "game/ui/UIManager.h"
#include "game/world/GameHost.h"
#include "window/FramePainter.h"
#include "window/InputBridge.h"
#include "window/PictureTaps.h"

namespace driftholm::window {

class WindowPlayer : public ::testing::Test {
 protected:
  static constexpr float kWidth = 750, kHeight = 1334;

  // Opens the window on a game started with `options` and waits for its world to load;
  // `whileLoading` looks at each loading frame, given its number.
  void Open(const GameOptions& options, const std::function<void(int)>& whileLoading = {}) {
    engine::Input::Reset();
    engine::StaticState::ResetAll();
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, 750, 1334, 32, SDL_PIXELFORMAT_ARGB8888);
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    host = std::make_unique<GameHost>(options);
    host->runtime().SetPlatform(engine::Platform::Android);
    painter_ = std::make_unique<FramePainter>(renderer_, engine::Vec2{kWidth, kHeight});
    bridge.SetSizes({kWidth, kHeight}, {kWidth, kHeight});
    for (int i = 0; i < 60 * 15 && !LoadingManager::isLoadSceneFinish; ++i) {
      Frame();
      if (whileLoading) whileLoading(i);
    }
    ASSERT_TRUE(LoadingManager::isLoadSceneFinish);
  }
  void TearDown() override {
    painter_.reset();
    host.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
    engine::StaticState::ResetAll();
    engine::Input::Reset();
  }
  // One frame as the desktop window runs it.
  void Frame() {
    host->Step(1.0 / 60);
    bridge.AfterFrame();
    if (const auto tap = bridge.TakeTap()) TapThroughPicture(*painter_, *tap);
  }
  void Seconds(double s) {
    for (int i = 0; i < static_cast<int>(s * 60 + 0.5); ++i) Frame();
  }
  void Mouse(Uint32 type, engine::Vec2 at) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = static_cast<int>(at.x);
      e.motion.y = static_cast<int>(kHeight - at.y);
    } else {
      e.button.button = SDL_BUTTON_LEFT;
      e.button.x = static_cast<int>(at.x);
      e.button.y = static_cast<int>(kHeight - at.y);
    }
    bridge.Handle(e);
  }
  void ClickAt(engine::Vec2 at) {
    Mouse(SDL_MOUSEBUTTONDOWN, at);
    Frame();
    Mouse(SDL_MOUSEBUTTONUP, at);
    Frame();
    ++clicks_;
  }
  // Chinese chosen in the settings with the mouse (the settings' button, the language list, its
  // Chinese entry), the settings closed again with the back key.
  void ChooseChineseInTheSettings() {
    UIManager* ui = UIManager::Instance();
    ClickAt(*engine::UIDriver::ScreenCenterOf(GameManager::Instance()->mainUI->setBtn->gameObject()));
    Seconds(0.8);
    auto* settings = ui->GetPanel<SettingsUI>("SettingsUI");
    ASSERT_TRUE(settings && ui->IsShowPanel("SettingsUI"));
    ClickAt(*engine::UIDriver::ScreenCenterOf(settings->Language->gameObject()));
    Seconds(0.3);
    ClickAt(*engine::UIDriver::ScreenCenterOf(
        settings->Language_content->transform()->Find("ChineseSimplified")->gameObject()));
    Seconds(2);
    ASSERT_EQ(LanguageManager::Instance()->NowLanguageType, engine::SystemLanguage::ChineseSimplified);
    PressEscape(bridge, [this] { Frame(); });
    Seconds(0.8);
    ASSERT_FALSE(ui->IsShowPanel("SettingsUI"));
  }
  void Paint() {
    painter_->drawer().SetRecording(true);
    painter_->Paint();
    painter_->drawer().SetRecording(false);
  }

  std::unique_ptr<GameHost> host;
  InputBridge bridge;
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<FramePainter> painter_;
  int clicks_ = 0;
};

}  // namespace driftholm::window
