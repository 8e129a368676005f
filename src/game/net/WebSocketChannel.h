#pragma once
// One WebSocket connection to the game server: each protocol message is one binary WebSocket
// message [int32 id, body], never compressed. Sends go out one at a time in the order written.
#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/websocket/stream.hpp>

#include "game/net/Messages.h"
#include "game/net/MsgPack.h"

namespace driftholm::net {

using WsStream = boost::beast::websocket::stream<boost::beast::tcp_stream>;

class WebSocketChannel : public std::enable_shared_from_this<WebSocketChannel> {
 public:
  using OnMessage = std::function<bool(std::unique_ptr<Message>)>;
  using OnClose = std::function<void()>;

  WebSocketChannel(std::unique_ptr<WsStream> webSocket, std::string remoteAddress, OnMessage onMessage = {},
                   OnClose onClose = {}, NetLimits limits = DefaultNetLimits());

  void StartAsync();
  void Write(const Message& msg);
  void Close();
  bool IsClose() const { return closed_.load(); }
  const std::string RemoteAddress;

  static std::unique_ptr<Message> DeserializeMsg(std::span<const std::uint8_t> bytes,
                                                 const NetLimits& limits = DefaultNetLimits());

 private:
  void DoRevice();
  void DoSend();
  void Finish();

  std::unique_ptr<WsStream> webSocket_;
  OnMessage onMessage_;
  OnClose onClose_;
  NetLimits limits_;
  std::atomic<bool> closed_{false};
  std::atomic<bool> finished_{false};
  boost::beast::flat_buffer readBuffer_;
  std::deque<std::vector<std::uint8_t>> sendQueue_;  // network thread only
  bool sending_ = false;
};

}  // namespace driftholm::net
