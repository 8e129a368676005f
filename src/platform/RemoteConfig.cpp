/*
 * Serves text values that stay hidden behind their fallbacks until the configuration is ready.
 * Readiness comes from the constructor, from Update once enough time has passed, or from
 * MakeReady, and the last two raise the update event.
 */
#include "platform/RemoteConfig.h"

#include <nlohmann/json.hpp>

#include "engine/StaticState.h"

namespace driftholm::platform {

namespace {
std::unique_ptr<RemoteConfig>& Slot() {
  static auto* slot = new std::unique_ptr<RemoteConfig>(std::make_unique<RemoteConfig>());
  return *slot;
}

[[maybe_unused]] const bool kRemoteConfigReset = engine::StaticState::Register("RemoteConfig", [] {
  Slot() = std::make_unique<RemoteConfig>();
});
}  // namespace

RemoteConfig::RemoteConfig(std::map<std::string, std::string> values, std::optional<float> readyAfterSeconds)
    : values_(std::move(values)), readyAfter_(readyAfterSeconds) {
  // A moment of zero or less is ready at once and raises no event, since no handler can be
  // attached yet.
  if (readyAfter_ && *readyAfter_ <= 0) ready_ = true;
}

std::string RemoteConfig::GetRemoteConfigsValueAsString(std::string_view key, std::string_view fallback) const {
  if (!ready_) return std::string(fallback);
  const auto it = values_.find(std::string(key));
  return it == values_.end() ? std::string(fallback) : it->second;
}

std::string RemoteConfig::GetRemoteConfigsContentAsString() const {
  nlohmann::json j = nlohmann::json::object();
  if (ready_) {
    for (const auto& [key, value] : values_) j[key] = value;
  }
  return j.dump();
}

void RemoteConfig::Update(float dt) {
  if (ready_ || !readyAfter_) return;
  elapsed_ += dt > 0 ? dt : 0;
  // The small tolerance absorbs rounding in the summed frame times: 0.9999995 seconds already
  // counts as 1.
  if (elapsed_ + 1e-6f < *readyAfter_) return;
  ready_ = true;
  OnRemoteConfigsUpdated.Invoke();
}

void RemoteConfig::MakeReady(std::optional<std::map<std::string, std::string>> values) {
  // Passing no map keeps the current values, while passing an empty map clears them.
  if (values) values_ = std::move(*values);
  ready_ = true;
  OnRemoteConfigsUpdated.Invoke();
}

RemoteConfig& RemoteConfig::Current() { return *Slot(); }

void RemoteConfig::SetCurrent(std::unique_ptr<RemoteConfig> config) {
  Slot() = config ? std::move(config) : std::make_unique<RemoteConfig>();
}

}  // namespace driftholm::platform
