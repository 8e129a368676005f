/*
 * Fetches the text behind ReadObject and TryReadObject and logs a missing resource here, so the
 * templates only have to pass the empty result on.
 */
#include "game/core/DataManager.h"

#include "engine/Log.h"
#include "engine/Resources.h"

namespace driftholm {

std::unique_ptr<DataManager> DataManager::instance;

DataManager& DataManager::GetInstance() {
  // The constructor is private, so std::make_unique could not call it.
  if (!instance) instance.reset(new DataManager());
  return *instance;
}

std::optional<std::string> DataManager::ReadText(const std::string& filename) {
  std::optional<std::string> text = engine::Resources::LoadText(filename);
  if (!text) engine::Log::Error("configuration '" + filename + "' is missing; no record is read from it");
  return text;
}

}  // namespace driftholm
