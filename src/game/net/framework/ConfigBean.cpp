/*
 * Gives language text for ids found through the published store, which Store() fetches afresh on
 * each lookup.
 */
#include "game/net/framework/ConfigBean.h"

#include "engine/Log.h"

namespace driftholm::Vext::Client::Config {
namespace {

std::optional<std::string> SampleMult(std::int32_t id) {
  if (id == 0) return std::string();
  const auto row = ConfigBean::GetBean<t_languageBean, std::int32_t>(id, false);
  // A row found without text yields none; only a missing row falls back to the id, so an unknown 7
  // gives "7".
  return row ? row->t_content : std::optional<std::string>(std::to_string(id));
}

}  // namespace

GameDataManager* ConfigBean::Store() {
  const auto& store = GameDataManager::Instance();
  if (!store) engine::Log::Error("config tables are not loaded: GameDataManager.ReloadAll has not run");
  // Borrowed pointer: do not keep it across ReloadAll or ResetInstance.
  return store.get();
}

std::string ConfigExtension::GetItsLanaugeStr(std::int32_t id, std::string defaultStr) {
  const auto row = ConfigBean::GetBean<t_languageBean, std::int32_t>(id, false);
  if (!row) return defaultStr;
  // A row without text gives "", not defaultStr.
  return row->t_content.value_or(std::string());
}

std::optional<std::string> t_testBean::t_mult() const { return SampleMult(m_t_mult); }

std::optional<std::string> t_test2Bean::t_mult() const { return SampleMult(m_t_mult); }

}  // namespace driftholm::Vext::Client::Config
