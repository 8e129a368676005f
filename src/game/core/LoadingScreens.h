#pragma once
// The loading screens the loading manager drives, and the view inside them: a bar that fills
// towards a target, its percentage, an icon travelling along it, a loading text with growing dots
// and a tip that changes every few seconds.
#include <functional>
#include <string>

#include "engine/GameObject.h"
#include "engine/Routine.h"
#include "engine/anim/PlayableDirector.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

namespace driftholm {

class LoadingBase : public engine::Component {
 public:
  virtual void StartLoading() {}
  virtual bool IsLoadingAnimationFinish() { return true; }
  virtual void SetLoadingProgress(float progress) { (void)progress; }
  virtual float GetCurProgress() { return 1; }
  virtual void EndLoading() {}
};

class LoadingAnimation : public engine::Component {
 public:
  engine::Handle<engine::Image> imgProgress;
  engine::Handle<engine::Text> txtProgress;
  engine::Handle<engine::Transform> pLeft, pRight, pIcon;
  engine::Handle<engine::Text> txtLoadTips;
  engine::Handle<engine::Text> txtLoadDec, txtTips;
  engine::Handle<engine::GameObject> ImgProgressBg;
  engine::Handle<engine::GameObject> imgSnowBack, imgSnowFront;
  // The view's timeline, when it has one.
  engine::Handle<engine::PlayableDirector> playable;
  bool isPlayFinish = false;
  float m_fAutoProgress = 0.9f;
  float m_fRefreshTimer = 0;
  std::string m_strLoadingTips;

  void Awake() override;
  void Update() override;

  void StartAutoLoad(float value, float time, std::function<void()> loadingFinish);
  void UpdateProgress(float value);
  float GetCurProgress() const;
  void ChangeTip();
  // The timed fill towards m_fAutoProgress over `duration`, then the callback.
  void Animation(float duration, std::function<void()> loadFinishCallback);
  // How far the two characters of the background stand apart on a screen of this shape.
  static float RoleSpread(float width, float height);

 private:
  friend engine::Routine AnimationRoutine(engine::Handle<LoadingAnimation> self, float duration,
                                          std::function<void()> done);
};

class LoadingCanvas : public LoadingBase {
 public:
  engine::Handle<engine::Text> txtVersion;
  engine::Handle<LoadingAnimation> loadingAnimation;
  engine::Handle<engine::CanvasScaler> canvasScaler;
  engine::Handle<engine::CanvasGroup> canvasGroup;

  void Awake() override;
  void StartLoading() override;
  bool IsLoadingAnimationFinish() override;
  void SetLoadingProgress(float progress) override;
  float GetCurProgress() override;
  void EndLoading() override;

 protected:
  virtual float AutoLoadSeconds() const { return 1.5f; }
  virtual void Finished();
};

class PrepareLoading : public LoadingCanvas {};

class LoadingNextCanvas : public LoadingCanvas {
 protected:
  float AutoLoadSeconds() const override { return 1; }
  void Finished() override;
};

// The banner of a world switch, with its own bar.
class LoadWorldTip : public engine::Component {
 public:
  engine::Handle<engine::Image> imgProgress;
};

class SwitchWorldLoading : public LoadingBase {
 public:
  engine::Handle<LoadWorldTip> loadWorldTip;
  void StartLoading() override {}
  bool IsLoadingAnimationFinish() override { return true; }
  void SetLoadingProgress(float progress) override;
  float GetCurProgress() override;
  void EndLoading() override;
};

// Scales its rectangle to the screen's height while `isUpdateScale` is set.
class UIBgSizeFitter : public engine::Component {
 public:
  bool isUpdateScale = true;
  void Update() override;
};

// The first scene's start object: asks for the login marks before the first frame.
class Prepare : public engine::Component {
 public:
  void Start() override;
};

}  // namespace driftholm
