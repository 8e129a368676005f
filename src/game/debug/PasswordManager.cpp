/*
 * Copies the developer settings' password table into a lookup map on Awake and answers both
 * queries from that copy, so a later change to the settings shows only after another Awake.
 */
#include "game/debug/PasswordManager.h"

#include "game/core/Settings.h"

namespace driftholm {

void AllPassword::Init() {
  dicAllPassword.clear();
  for (const PasswordData& entry : gmPasswords) dicAllPassword[entry.type] = entry.password;
}

void PasswordManager::Awake() {
  // Dropped first, so a copy from an earlier Awake does not outlive a table that is gone.
  passwordConfig.reset();
  const auto& table = Settings::Get().developer.gmPasswords;
  if (!table) return;
  AllPassword config;
  for (const DeveloperPassword& entry : *table) config.gmPasswords.push_back({entry.type, entry.password});
  config.Init();
  passwordConfig = std::move(config);
}

bool PasswordManager::IsHasPasswordType(std::string_view type) const {
  return passwordConfig && passwordConfig->dicAllPassword.contains(type);
}

bool PasswordManager::CheckPassword(std::string_view key, std::string_view password) const {
  if (!passwordConfig) return false;
  auto it = passwordConfig->dicAllPassword.find(key);
  return it != passwordConfig->dicAllPassword.end() && it->second == password;
}

}  // namespace driftholm
