#pragma once
// The tutorial's talk: a column of speech bubbles, each with the speaker's head picture and name,
// coming in one after another from the left or the right. A line moves on by itself after a set
// time or at the speed button; after the last line the close button shows, and only closing runs
// the dialogue's finish callback.
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "engine/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace driftholm {

// Speaker name, text, head picture (sprite key), on the left.
using TallLine = std::tuple<std::string, std::string, std::string, bool>;

class PlayerTall_Item : public engine::Component {
 public:
  engine::Handle<engine::Image> HeadIcon;
  engine::Handle<engine::Text> NameText, TalkText;
  engine::Handle<engine::GameObject> ShowObj;

  void InitTalk(const std::string& Icon, const std::string& name, const std::string& talk, bool IsShowObj);
  // A bubble made from the template shows its own picture and texts, not the template's.
  void OnCloned(const engine::CloneMap& map) override;
};

class TallPool {
 public:
  engine::Handle<engine::GameObject> Pref;
  std::vector<engine::Handle<engine::GameObject>> LivingPool;
  std::vector<engine::Handle<engine::GameObject>> DiePool;

  engine::GameObject* GetOne();
  void ResetAll();
};

class PlayerTallGuide : public engine::Component {
 public:
  static constexpr float kBubbleHeight = 176;

  TallPool LeftTall, RightTall;
  engine::Handle<engine::GameObject> leftPref, rightPref;
  engine::Handle<engine::Button> SpeedBtn, CloseBtn;
  engine::Handle<engine::RectTransform> Group;
  std::function<void()> Action;
  bool IsNextTall = false;
  bool StarWaitTime = false;
  float NowTime = 0;
  float WaitTime = 8;

  // Makes the player's tree under `parent`, closed.
  static PlayerTallGuide* Build(engine::Transform* parent);

  void PlayListGuide(std::vector<TallLine> GuideList, float delaytime, std::function<void()> FinishCallBack,
                     bool IsShow);
  void HideGuide();
  void HideGuideNoAction();
  void SkipTall();

  // Lines shown so far in the dialogue on show.
  int shownLines() const { return shownLines_; }
  bool IsOpen() const { return gameObject()->activeSelf(); }

  void Awake() override;
  void Update() override;

 private:
  void ShowOneTall(const TallLine& line, bool isLast, bool showSpeed, bool IsShow);
  void Layout();
  void Close();
  friend engine::Routine PlayLines(engine::Handle<PlayerTallGuide> self, std::vector<TallLine> lines, bool IsShow,
                                   int generation);
  // Each dialogue shown counts up; a delayed step of an earlier one finds a newer number and does
  // nothing, so a close and a new dialogue close together never mix their steps.
  int generation_ = 0;
  int shownLines_ = 0;
  std::vector<engine::Handle<engine::GameObject>> shownOrder_;
  bool bound_ = false;
};

}  // namespace driftholm
