#pragma once
// Sits on an animator state: each time the state is entered it picks one of `idCount` variants at
// random and writes it to the animator's integer parameter `stateName`, so one state can play
// several idle or work clips. With `NeedWithOut` it avoids repeating `NowCount`.
#include <string>
#include <string_view>

namespace driftholm {
namespace engine {
class Animator;
}

class RandomStateTag {
 public:
  std::string stateName = "RandomTag";
  int idCount = 3;
  bool NeedWithOut = false;
  int NowCount = 0;

  // The variant for this entry (1..idCount), or 0 when there is none to draw.
  int Draw() const;

  // Run when the animator enters the state that carries the tag.
  void OnStateEnter(engine::Animator& animator) const;
};

}  // namespace driftholm
