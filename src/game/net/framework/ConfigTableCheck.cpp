#include "game/net/framework/ConfigTableCheck.h"

#include "engine/Resources.h"
#include "game/net/framework/GameDataManager.h"

namespace driftholm::Vext::Client::Config {

void CheckConfigTables(DataCheckReport& report) {
  // A store of its own over the data folder: what it cannot import it says in error lines, which
  // become the problems.
  const char* file = "Bin";
  const std::string marker = datacheck_detail::BeginRead(file);
  auto [ok, why] = GameDataManager::ReloadAll(engine::Resources::DataDir());
  GameDataManager::ResetInstance();
  datacheck_detail::EndRead(marker, file, report);
  if (!ok) report.Problem(file, why);
}

}  // namespace driftholm::Vext::Client::Config
