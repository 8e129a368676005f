#pragma once
// The keys the survivors and directors save, registered with the cloud save's download check.
#include <string>
#include <string_view>

namespace driftholm {

void RegisterActorSavedKeys();
// Why the game could not use `text` as the survivor roster's saved record, or empty.
std::string CheckSurvivorSave(std::string_view text);

}  // namespace driftholm
