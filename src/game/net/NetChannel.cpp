/*
 * Moves frames between a TCP socket and the game. Write encodes a frame and posts it to the
 * socket's executor, where WriteNext sends the queue one frame at a time; ReadMore gathers bytes
 * and cuts whole frames off the front. closed_ says that the channel should stop, finished_ that
 * the end has been handled. Posted work and handlers hold a shared_ptr to the channel, so it must
 * be owned by one before StartAsync, Write or Close is called.
 */
#include "game/net/NetChannel.h"

#include <iterator>

#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>

#include "engine/Log.h"
#include "game/net/FrameCodec.h"
#include "game/net/MessagePackSerializer.h"

namespace driftholm::net {

namespace asio = boost::asio;

NetChannel::NetChannel(asio::ip::tcp::socket socket, OnMessage onMessage, OnClose onClose, NetLimits limits)
    : socket_(std::move(socket)),
      onMessage_(std::move(onMessage)),
      onClose_(std::move(onClose)),
      limits_(limits),
      readBuf_(2048) {
  // Requests and their answers are small frames; waiting to coalesce them costs a round trip.
  boost::system::error_code ignored;
  socket_.set_option(asio::ip::tcp::no_delay(true), ignored);
}

void NetChannel::StartAsync() {
  asio::post(socket_.get_executor(), [self = shared_from_this()] { self->ReadMore(); });
}

// The message is fully encoded before this returns, so the caller may change or destroy it
// afterwards.
void NetChannel::Write(const Message& msg) {
  if (IsClose()) return;
  std::vector<std::uint8_t> frame;
  std::size_t payload = 0;
  const std::int32_t c = count_.fetch_add(1);
  FrameCodec::AppendClientFrame(frame, msg, c, FrameCodec::LocalTicksNow(), &payload);
  engine::Log::Info("发送消息:" + DescribeForLog(msg, payload));
  asio::post(socket_.get_executor(), [self = shared_from_this(), frame = std::move(frame)]() mutable {
    // Checked again because the channel may have closed between the post and this run.
    if (self->IsClose()) return;
    self->writeQueue_.push_back(std::move(frame));
    if (!self->writing_) self->WriteNext();
  });
}

void NetChannel::WriteNext() {
  if (IsClose()) {
    writing_ = false;
    writeQueue_.clear();
    return;
  }
  if (writeQueue_.empty()) {
    writing_ = false;
    return;
  }
  writing_ = true;
  // The buffer points into the front frame. Adding to the back of a deque leaves its elements in
  // place, so Write can queue more frames meanwhile.
  asio::async_write(socket_, asio::buffer(writeQueue_.front()),
                    [self = shared_from_this()](const boost::system::error_code& ec, std::size_t) {
                      // The frame just written stays at the front until here, however the channel
                      // ended meanwhile, so this is the one place that lets it go.
                      self->writeQueue_.pop_front();
                      self->writing_ = false;
                      if (ec) {
                        if (!self->IsClose()) engine::Log::Error("发送消息失败: " + ec.message());
                        self->Finish();
                        return;
                      }
                      self->WriteNext();
                    });
}

void NetChannel::ReadMore() {
  if (IsClose()) {
    // Covers a channel closed before its first read, where no read handler would report the end.
    Finish();
    return;
  }
  socket_.async_read_some(
      asio::buffer(readBuf_), [self = shared_from_this()](const boost::system::error_code& ec, std::size_t n) {
        // Bytes that arrived after the channel ended (a failed write, say) are not delivered.
        if (self->finished_) return;
        if (ec || n == 0) {
          // The peer went away, or we closed: either way the channel is over.
          if (!self->IsClose() && ec != asio::error::operation_aborted)
            engine::Log::Warning("与服务器的连接已结束: " + ec.message());
          self->Finish();
          return;
        }
        // A read may end in the middle of a frame, so bytes are collected here until the frame is
        // whole.
        self->pending_.insert(self->pending_.end(), self->readBuf_.begin(), self->readBuf_.begin() + n);
        std::span<const std::uint8_t> view(self->pending_);
        try {
          while (!self->IsClose() && self->TryParseMessage(view)) {
          }
        } catch (const std::exception& e) {
          engine::Log::Error(e.what());
          self->Finish();
          return;
        }
        // What remains in view is the unfinished tail. With 50 bytes pending and one frame of 30
        // handled, view holds 20 and the first 30 are erased.
        self->pending_.erase(self->pending_.begin(),
                             self->pending_.begin() + static_cast<std::ptrdiff_t>(self->pending_.size() - view.size()));
        self->ReadMore();
      });
}

bool NetChannel::TryParseMessage(std::span<const std::uint8_t>& buffer) {
  FrameCodec::Parsed parsed;
  if (!FrameCodec::TryParseServerFrame(buffer, limits_, parsed)) return false;
  // Logged before the message is moved to the receiver.
  engine::Log::Info("收到消息:" + DescribeForLog(*parsed.msg, parsed.payloadSize));
  // The exception is caught in ReadMore, which logs it and finishes the channel.
  if (onMessage_ && !onMessage_(std::move(parsed.msg)))
    throw SerializationError("Receive queue over its limit of " + std::to_string(limits_.maxQueuedMessages));
  buffer = buffer.subspan(parsed.frameSize);
  return true;
}

// Returns before the socket is closed. The closing itself is posted, and a read in progress then
// ends with an error whose handler calls Finish.
void NetChannel::Close() {
  if (closed_.exchange(true)) return;
  asio::post(socket_.get_executor(), [self = shared_from_this()] {
    boost::system::error_code ignored;
    self->socket_.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
    self->socket_.close(ignored);
  });
}

void NetChannel::Finish() {
  closed_ = true;
  // Read and write handlers can both arrive here; the exchange lets onClose_ run only once.
  if (finished_.exchange(true)) return;
  boost::system::error_code ignored;
  socket_.close(ignored);
  // A write in flight still owns the front frame; its handler drops it.
  if (writing_) {
    // writing_ implies a front frame, so next(begin) is valid.
    writeQueue_.erase(std::next(writeQueue_.begin()), writeQueue_.end());
  } else {
    writeQueue_.clear();
  }
  if (onClose_) onClose_();
}

}  // namespace driftholm::net
