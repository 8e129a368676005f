#pragma once
// The social SDK: its start and the app's activation; while it covers the game, the game pauses.
#include "engine/GameObject.h"

namespace driftholm {

class SDKFacebook : public engine::Component {
 public:
  bool isStartManually = false;
  inline static bool isInitialized = false;
  // Whether the SDK's start succeeds (the desktop's always does; tests may say otherwise).
  inline static bool initSucceeds = true;

  void Awake() override;
  void Init();
  // The SDK covers (false) or uncovers (true) the game.
  static void OnHideUnity(bool isGameShown);
  static void ActivateApp();

  static void ResetStatics();
};

}  // namespace driftholm
