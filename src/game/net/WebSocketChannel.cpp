/*
 * Runs one WebSocket connection as two asynchronous loops on the stream's executor. DoRevice reads
 * a message, decodes it, hands it to onMessage_ and starts the next read; Write queues encoded
 * bytes, which DoSend sends one message at a time. Errors in either loop, and an orderly Close,
 * lead to Finish, which shuts the socket. closed_ means no new work is accepted, finished_ that
 * Finish has run. The handlers hold shared_from_this, so a shared_ptr must own the object before
 * StartAsync, Write or Close is called.
 */
#include "game/net/WebSocketChannel.h"

#include <iterator>

#include <boost/asio/post.hpp>
#include <boost/beast/websocket/error.hpp>

#include "engine/Log.h"
#include "game/net/MessagePackSerializer.h"

namespace driftholm::net {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = boost::beast::websocket;

WebSocketChannel::WebSocketChannel(std::unique_ptr<WsStream> webSocket, std::string remoteAddress,
                                   OnMessage onMessage, OnClose onClose, NetLimits limits)
    : RemoteAddress(std::move(remoteAddress)),
      webSocket_(std::move(webSocket)),
      onMessage_(std::move(onMessage)),
      onClose_(std::move(onClose)),
      limits_(limits) {
  webSocket_->binary(true);
  // A larger message then fails the read with message_too_big instead of being buffered whole.
  webSocket_->read_message_max(limits_.maxFrameBytes);
  // Requests and their answers are small messages; waiting to coalesce them costs a round trip.
  beast::error_code ignored;
  beast::get_lowest_layer(*webSocket_).socket().set_option(asio::ip::tcp::no_delay(true), ignored);
}

void WebSocketChannel::StartAsync() {
  // Posted so that the first read starts on the executor, like the later ones.
  asio::post(webSocket_->get_executor(), [self = shared_from_this()] { self->DoRevice(); });
}

std::unique_ptr<Message> WebSocketChannel::DeserializeMsg(std::span<const std::uint8_t> bytes,
                                                          const NetLimits& limits) {
  return MessagePackSerializer::DeserializeBare(bytes, limits);
}

void WebSocketChannel::Write(const Message& msg) {
  if (IsClose()) return;
  // Encoded on the calling thread before the post, so msg need not outlive this call.
  std::vector<std::uint8_t> bytes;
  MessagePackSerializer::SerializeBare(bytes, msg);
  engine::Log::Info("发送消息:" + DescribeForLog(msg, bytes.size()));
  asio::post(webSocket_->get_executor(), [self = shared_from_this(), bytes = std::move(bytes)]() mutable {
    // Close may have run between the post and this point; the message is then dropped.
    if (self->IsClose()) return;
    self->sendQueue_.push_back(std::move(bytes));
    // While a send is running, its handler reaches this message through DoSend.
    if (!self->sending_) self->DoSend();
  });
}

void WebSocketChannel::DoSend() {
  if (IsClose()) {
    sending_ = false;
    sendQueue_.clear();
    return;
  }
  if (sendQueue_.empty()) {
    sending_ = false;
    return;
  }
  if (!webSocket_->is_open()) {
    engine::Log::Warning("WebSocket 已关闭或无效，终止发送操作。");
    sending_ = false;
    Finish();
    return;
  }
  // The stream allows one async_write at a time. The buffer points into the front element, which
  // must stay alive until the handler runs; push_back on a deque does not invalidate it.
  sending_ = true;
  webSocket_->async_write(asio::buffer(sendQueue_.front()),
                          [self = shared_from_this()](const beast::error_code& ec, std::size_t) {
                            // The message just sent stays at the front until here, however the
                            // channel ended meanwhile, so this is the one place that lets it go.
                            self->sendQueue_.pop_front();
                            // Cleared before Finish, which would otherwise treat the front message
                            // as still in flight and step past the end of an empty queue.
                            self->sending_ = false;
                            if (ec) {
                              if (ec == asio::error::operation_aborted || self->IsClose())
                                engine::Log::Warning("发送操作被取消。");
                              else
                                engine::Log::Error("WebSocket 发送失败: " + ec.message());
                              self->Finish();
                              return;
                            }
                            self->DoSend();
                          });
}

void WebSocketChannel::DoRevice() {
  if (IsClose()) {
    Finish();
    return;
  }
  // async_read appends to the buffer, so leftovers would be decoded as the start of the next
  // message.
  readBuffer_.clear();
  webSocket_->async_read(readBuffer_, [self = shared_from_this()](const beast::error_code& ec, std::size_t) {
    // A message that arrived after the channel ended is not delivered.
    if (self->finished_) return;
    if (ec) {
      if (ec == websocket::error::closed || ec == asio::error::operation_aborted || self->IsClose()) {
        // The server's close message, or our own Close: nothing to report.
      } else if (ec == websocket::error::message_too_big || ec == websocket::error::buffer_overflow) {
        engine::Log::Error("WebSocket message over the limit of " + std::to_string(self->limits_.maxFrameBytes) +
                           " bytes");
      } else if (ec == asio::error::eof || ec == asio::error::connection_reset || ec == beast::error::timeout) {
        engine::Log::Warning("与服务器的连接已结束: " + ec.message());
      } else {
        engine::Log::Error(ec.message());
      }
      self->Finish();
      return;
    }
    const auto data = self->readBuffer_.cdata();
    std::span<const std::uint8_t> bytes(static_cast<const std::uint8_t*>(data.data()), data.size());
    try {
      std::unique_ptr<Message> msg = DeserializeMsg(bytes, self->limits_);
      if (msg) engine::Log::Info("收到消息:" + DescribeForLog(*msg, bytes.size()));
      // A false return means the receiver takes no more, and the throw ends the connection through
      // the same catch as undecodable bytes. Without a handler, messages are decoded, logged and
      // dropped.
      if (self->onMessage_ && !self->onMessage_(std::move(msg)))
        throw SerializationError("Receive queue over its limit of " +
                                 std::to_string(self->limits_.maxQueuedMessages));
    } catch (const std::exception& e) {
      engine::Log::Error(e.what());
      self->Finish();
      return;
    }
    self->DoRevice();
  });
}

void WebSocketChannel::Close() {
  // The flag goes up on the calling thread, so Write refuses messages at once and a second Close
  // does nothing. The stream itself is touched only in the posted part.
  if (closed_.exchange(true)) return;
  asio::post(webSocket_->get_executor(), [self = shared_from_this()] {
    if (self->finished_) return;
    // Without an open WebSocket there is no close handshake to make, so the socket is shut
    // directly.
    if (!self->webSocket_->is_open()) {
      self->Finish();
      return;
    }
    self->webSocket_->async_close(websocket::close_reason(websocket::close_code::normal, "socketclose"),
                                  [self](const beast::error_code& ec) {
                                    if (ec && ec != asio::error::operation_aborted)
                                      engine::Log::Warning(std::string("关闭 WebSocket 连接时发生异常：") + ec.message());
                                    self->Finish();
                                  });
  });
}

// Reached from the read, send or close path, whichever comes first; the exchange makes later calls
// return before onClose_ could run a second time.
void WebSocketChannel::Finish() {
  closed_ = true;
  if (finished_.exchange(true)) return;
  beast::error_code ignored;
  beast::get_lowest_layer(*webSocket_).socket().close(ignored);
  // A send in flight still owns the front message; its handler drops it.
  if (sending_) {
    // With three messages queued and the first being written, this drops the second and third.
    sendQueue_.erase(std::next(sendQueue_.begin()), sendQueue_.end());
  } else {
    sendQueue_.clear();
  }
  if (onClose_) onClose_();
}

}  // namespace driftholm::net
