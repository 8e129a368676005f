#pragma once
// The remote configuration of the design-event service: text values by key that become ready some
// time after start, and an event each time they are updated. No service is ever reached: the
// desktop's values and the moment they are ready come from the local settings, and a
// configuration that names no moment is never ready.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Event.h"

namespace driftholm::platform {

class RemoteConfig {
 public:
  explicit RemoteConfig(std::map<std::string, std::string> values = {}, std::optional<float> readyAfterSeconds = {});

  bool IsRemoteConfigsReady() const { return ready_; }
  // The value of `key` while ready and set, else `fallback`.
  std::string GetRemoteConfigsValueAsString(std::string_view key, std::string_view fallback) const;
  // The whole configuration as a JSON object of texts ("{}" before it is ready).
  std::string GetRemoteConfigsContentAsString() const;
  // Seconds of real time; the configuration becomes ready once its moment has passed.
  void Update(float dt);
  // Ready now (tests), with these values when given, and the update event raised.
  void MakeReady(std::optional<std::map<std::string, std::string>> values = {});

  engine::Event<> OnRemoteConfigsUpdated;

  // The configuration in use: one that is never ready until the game sets its own.
  static RemoteConfig& Current();
  // Replaces the configuration in use; the handlers of the old one go with it.
  static void SetCurrent(std::unique_ptr<RemoteConfig> config);

 private:
  std::map<std::string, std::string> values_;
  std::optional<float> readyAfter_;
  float elapsed_ = 0;
  bool ready_ = false;
};

}  // namespace driftholm::platform
