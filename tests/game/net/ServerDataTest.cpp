/*
 * Checks that the default server settings are read from whichever data folder is set when the load
 * is called, using a per-process temporary copy with a changed port.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "engine/Resources.h"
#include "game/net/ServerData.h"

using namespace driftholm;

TEST(ServerData, TheSettingsAssetComesFromTheDataFolderInForce) {
  const auto previous = engine::Resources::DataDir();
  const auto dir = std::filesystem::temp_directory_path() / ("driftholm_serverdata_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  nlohmann::json j = nlohmann::json::parse(std::ifstream(previous / "ServerClientSetting.json"));
  j["devServer"]["port"] = 9911;
  std::ofstream(dir / "ServerClientSetting.json") << j.dump();
  engine::Resources::SetDataDir(dir);
  const auto mine = net::ServerData::LoadDefault();
  // The folder is static state, so it goes back before the assertions: a failing ASSERT_TRUE
  // returns at once.
  engine::Resources::SetDataDir(previous);
  std::filesystem::remove_all(dir);
  ASSERT_TRUE(mine.has_value());
  EXPECT_EQ(mine->devServer.port, 9911);
  EXPECT_NE(net::ServerData::LoadDefault()->devServer.port, 9911);
}
