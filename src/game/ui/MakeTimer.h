#pragma once
// What the construction timer panel shows of a construction timer and asks of it; the building
// framework's timers are these.
#include <string>

#include "game/core/CallBack.h"

namespace driftholm {

class MakeTimer {
 public:
  virtual ~MakeTimer() = default;
  virtual const std::string& ShowTimeText() const = 0;  // remaining time
  virtual float Progress() const = 0;                   // 0 to 1
  virtual const std::string& GetTitleText() const = 0;
  virtual bool IsComplete() const = 0;
  virtual int GetDiamondNumber() const = 0;
  virtual const std::string& GetSkipAdText() const = 0;
  virtual std::string GetAdCountText() const = 0;
  virtual bool IsHadAdNumber() const = 0;
  virtual void FinishBtnClick() = 0;
  virtual void AdBtnOnClick() = 0;
  virtual void FinishFreeBtnOnClick() = 0;
  CallBack<> AdsPlayAction;
  CallBack<> TimeUpdateAction;
};

}  // namespace driftholm
