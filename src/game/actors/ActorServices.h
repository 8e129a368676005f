#pragma once
// Stand-ins for the characters, survivors and directors, until that subsystem lands.
#include "game/core/SingleInstance.h"
#include "game/core/StandIn.h"

namespace driftholm {

class SurvivorManager : public SingleInstance<SurvivorManager> {
 public:
  void Init() override { StandInCall("SurvivorManager.Init"); }
};

class SurvivorGameManager : public SingleInstance<SurvivorGameManager> {
 public:
  void Init() override {
    if (init_) return;
    init_ = true;
    StandInCall("SurvivorGameManager.Init");
  }
  bool IsUnlock = false;

 private:
  bool init_ = false;
};

class DirectorManager : public SingleInstance<DirectorManager> {
 public:
  void InitValue() { StandInCall("DirectorManager.InitValue"); }
  void Init() override { StandInCall("DirectorManager.Init"); }
};

class RaftCharPathManager : public SingleInstance<RaftCharPathManager> {
 public:
  // The router starts once; a second call does nothing.
  void Init() override {
    if (started_) return;
    started_ = true;
    StandInCall("RaftCharPathManager.Init");
  }
  bool started() const { return started_; }

 private:
  bool started_ = false;
};

}  // namespace driftholm
