/*
 * Builds the connection settings from JSON, from a file or from a server address given as a URL.
 * LoadDefault picks the path and hands it to Load, which parses the file and passes the result to
 * FromJson; FromUrl involves no JSON and starts from the struct's defaults. Failures come back as
 * an empty optional.
 */
#include "game/net/ServerData.h"

#include <charconv>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "engine/Resources.h"

namespace driftholm::net {

std::optional<ServerData> ServerData::FromJson(const nlohmann::json& j) {
  if (!j.is_object()) return std::nullopt;
  ServerData d;
  // Copies a member only when its JSON type fits the field, and takes integers only from 0 up. A
  // connectTimeOutMs of "3000" in quotes, or of -1, leaves the default 5000.
  auto read = [](const nlohmann::json& obj, const char* name, auto& into) {
    auto it = obj.find(name);
    if (it == obj.end()) return;
    using T = std::decay_t<decltype(into)>;
    if constexpr (std::is_same_v<T, bool>) {
      if (it->is_boolean()) into = it->template get<bool>();
    } else if constexpr (std::is_same_v<T, std::string>) {
      if (it->is_string()) into = it->template get<std::string>();
    } else {
      if (it->is_number_integer() && it->template get<long long>() >= 0) into = static_cast<T>(it->template get<long long>());
    }
  };
  read(j, "isUseServer", d.isUseServer);
  read(j, "connectTimeOutMs", d.connectTimeOutMs);
  read(j, "maxFrameBytes", d.limits.maxFrameBytes);
  read(j, "maxDecompressedBytes", d.limits.maxDecompressedBytes);
  read(j, "maxQueuedMessages", d.limits.maxQueuedMessages);
  if (auto it = j.find("devServer"); it != j.end() && it->is_object()) {
    read(*it, "ip", d.devServer.ip);
    read(*it, "port", d.devServer.port);
    // Starts at 0, so a missing or non-numeric conent gives Tcp.
    int kind = 0;
    read(*it, "conent", kind);
    d.devServer.conent = static_cast<ConentType>(kind);
  }
  return d;
}

std::optional<ServerData> ServerData::Load(const std::string& path) {
  std::ifstream in(path);
  if (!in) return std::nullopt;
  // With exceptions switched off, a syntax error yields a discarded value instead of a throw.
  const auto j = nlohmann::json::parse(in, nullptr, false);
  if (j.is_discarded()) {
    engine::Log::Error("服务器配置 ServerClientSetting 无法解析: " + path);
    return std::nullopt;
  }
  return FromJson(j);
}

std::optional<ServerData> ServerData::LoadDefault() {
  // From the data folder in force, like every other data file.
  return Load((engine::Resources::DataDir() / "ServerClientSetting.json").string());
}

std::optional<ServerData> ServerData::FromUrl(std::string_view url) {
  ServerData d;
  d.isUseServer = true;
  std::string_view rest;
  if (url.starts_with("tcp://")) {
    d.devServer.conent = ConentType::Tcp;
    rest = url.substr(6);
  } else if (url.starts_with("ws://")) {
    d.devServer.conent = ConentType::WebSocket;
    rest = url.substr(5);
    if (rest.ends_with("/ws")) rest.remove_suffix(3);
  }
  if (rest.ends_with("/")) rest.remove_suffix(1);
  const auto colon = rest.rfind(':');
  int port = 0;
  if (rest.empty() || colon == std::string_view::npos || colon == 0 ||
      std::from_chars(rest.data() + colon + 1, rest.data() + rest.size(), port).ptr != rest.data() + rest.size() ||
      port <= 0 || port > 65535) {
    engine::Log::Error("服务器地址无效: " + std::string(url));
    return std::nullopt;
  }
  d.devServer.ip = std::string(rest.substr(0, colon));
  d.devServer.port = port;
  return d;
}

}  // namespace driftholm::net
