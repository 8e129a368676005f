#pragma once
// One TCP connection to the game server. Reads and frame parsing run on the network thread;
// Write encodes on the caller's thread and hands the frame to the network thread, so the game
// never blocks on the socket.
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include <boost/asio/ip/tcp.hpp>

#include "game/net/Messages.h"
#include "game/net/MsgPack.h"

namespace driftholm::net {

class NetChannel : public std::enable_shared_from_this<NetChannel> {
 public:
  // Returns false when the receiver cannot take more; the channel then closes.
  using OnMessage = std::function<bool(std::unique_ptr<Message>)>;
  using OnClose = std::function<void()>;

  NetChannel(boost::asio::ip::tcp::socket socket, OnMessage onMessage = {}, OnClose onClose = {},
             NetLimits limits = DefaultNetLimits());
  virtual ~NetChannel() = default;

  void StartAsync();
  void Write(const Message& msg);
  virtual void Close();
  virtual bool IsClose() const { return closed_.load(); }
  // One frame at the front of `buffer`: handled and cut off (true), incomplete (false), or bad (throws).
  virtual bool TryParseMessage(std::span<const std::uint8_t>& buffer);
  std::int32_t SentFrames() const { return count_.load(); }

 private:
  void ReadMore();
  void WriteNext();
  void Finish();

  boost::asio::ip::tcp::socket socket_;
  OnMessage onMessage_;
  OnClose onClose_;
  NetLimits limits_;
  std::atomic<bool> closed_{false};
  std::atomic<bool> finished_{false};
  std::atomic<std::int32_t> count_{0};
  std::vector<std::uint8_t> readBuf_;
  std::vector<std::uint8_t> pending_;
  std::deque<std::vector<std::uint8_t>> writeQueue_;  // network thread only
  bool writing_ = false;
};

}  // namespace driftholm::net
