#pragma once
// The server settings asset "ServerClientSetting": whether the game talks to a server, and where.
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "game/net/MsgPack.h"

namespace driftholm::net {

enum class ConentType { Tcp = 0, WebSocket = 1 };

struct ClientData {
  ConentType conent = ConentType::Tcp;
  std::string ip = "127.0.0.1";
  int port = 8888;
};

struct ServerData {
  bool isUseServer = false;
  ClientData devServer;
  int connectTimeOutMs = 5000;
  NetLimits limits;

  // Missing members keep their defaults; a text that is not an object gives none.
  static std::optional<ServerData> FromJson(const nlohmann::json& j);
  static std::optional<ServerData> Load(const std::string& path);
  // The settings asset from the game's data folder.
  static std::optional<ServerData> LoadDefault();
  // "tcp://HOST:PORT" or "ws://HOST:PORT" (an optional "/ws" path is accepted): the server switched
  // on at that endpoint. None, with an error line, for anything else.
  static std::optional<ServerData> FromUrl(std::string_view url);
};

}  // namespace driftholm::net
