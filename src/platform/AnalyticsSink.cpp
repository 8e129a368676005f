/*
 * Takes analytics lines in memory and passes them on in batches, to files or to bounded rings. One
 * process-wide array holds a sink per service, and OpenFiles and UseRecording replace it as a
 * whole through Install, so a reference from Get must not be kept across either call. File sinks
 * write when their buffer fills, when the preference store commits or when they are destroyed.
 */
#include "platform/AnalyticsSink.h"

#include <system_error>

#include "engine/Log.h"
#include "engine/PrefStore.h"
#include "engine/StaticState.h"

namespace driftholm::platform {

std::string_view ToName(AnalyticsService service) {
  switch (service) {
    case AnalyticsService::GameAnalytics: return "GameAnalytics";
    case AnalyticsService::ThinkingData: return "ThinkingData";
    case AnalyticsService::Firebase: return "Firebase";
    case AnalyticsService::Facebook: return "Facebook";
    case AnalyticsService::Adjust: return "Adjust";
  }
  return "Unknown";
}

// ---------------------------------------------------------------- file

namespace {
// Zero means no commit writer is registered yet. One registration is enough, because the writer
// flushes whichever sinks are installed when it runs.
int g_flushWriter = 0;

void EnsureFlushAtCommit() {
  if (g_flushWriter != 0) return;
  g_flushWriter = engine::PrefStore::AddCommitWriter([] { AnalyticsSinks::FlushAll(); });
}
}  // namespace

FileAnalyticsSink::FileAnalyticsSink(std::filesystem::path file) : path_(std::move(file)) {
  buffer_.reserve(kFlushBytes);
  EnsureFlushAtCommit();
}

FileAnalyticsSink::~FileAnalyticsSink() {
  // The buffered tail has to reach the file before the handle is closed.
  Flush();
  if (file_) std::fclose(file_);
}

void FileAnalyticsSink::Write(std::string_view line) {
  ++written_;
  buffer_.append(line);
  buffer_.push_back('\n');
  // The check comes after the append, so a line is not split between flushes: 65,530 buffered
  // bytes plus a 100-byte line and its newline go out together as 65,631.
  if (buffer_.size() >= kFlushBytes) Flush();
}

void FileAnalyticsSink::Flush() {
  if (buffer_.empty()) return;
  // The file is opened at the first flush that has something to write, so a service without events
  // creates none. After one failed open, failed_ stops further attempts and repeated errors.
  if (!file_ && !failed_) {
    file_ = std::fopen(path_.c_str(), "ab");
    if (!file_) {
      failed_ = true;
      engine::Log::Error("analytics file " + path_.string() + " cannot be opened; its events are dropped");
    }
  }
  if (file_) {
    if (std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size() || std::fflush(file_) != 0) {
      engine::Log::Error("analytics file " + path_.string() + " could not be written");
    }
  }
  // Cleared after a failure too, so memory stays bounded; those lines are not retried.
  buffer_.clear();
}

// ---------------------------------------------------------------- recording

void RecordingAnalyticsSink::Write(std::string_view line) {
  ++written_;
  // A capacity of zero just counts events; going on would call front() on an empty deque.
  if (capacity_ == 0) return;
  if (lines_.size() < capacity_) {
    lines_.emplace_back(line);
    return;
  }
  // A full ring reuses its oldest line's storage: a long run records without allocating.
  std::string reused = std::move(lines_.front());
  lines_.pop_front();
  reused.assign(line);
  lines_.push_back(std::move(reused));
}

// ---------------------------------------------------------------- the sinks in force

std::array<std::unique_ptr<AnalyticsSink>, kAnalyticsServiceCount>& AnalyticsSinks::Sinks() {
  // Never destroyed: a sink may still be flushed from the preference store's last commit at exit.
  static auto* sinks = [] {
    auto* s = new std::array<std::unique_ptr<AnalyticsSink>, kAnalyticsServiceCount>;
    for (auto& sink : *s) sink = std::make_unique<RecordingAnalyticsSink>();
    return s;
  }();
  return *sinks;
}

void AnalyticsSinks::Install(std::array<std::unique_ptr<AnalyticsSink>, kAnalyticsServiceCount> sinks) {
  FlushAll();
  // The assignment destroys the old sinks, which closes their files.
  Sinks() = std::move(sinks);
}

AnalyticsSink& AnalyticsSinks::Get(AnalyticsService service) { return *Sinks()[static_cast<std::size_t>(service)]; }

void AnalyticsSinks::OpenFiles(const std::filesystem::path& folder) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) engine::Log::Error("analytics folder " + folder.string() + " cannot be made: " + ec.message());
  std::array<std::unique_ptr<AnalyticsSink>, kAnalyticsServiceCount> sinks;
  // The index doubles as the enum value, so the services must stay numbered from 0 without gaps
  // and match kAnalyticsServiceCount.
  for (std::size_t i = 0; i < kAnalyticsServiceCount; ++i) {
    const std::string name(ToName(static_cast<AnalyticsService>(i)));
    sinks[i] = std::make_unique<FileAnalyticsSink>(folder / (name + ".jsonl"));
  }
  Install(std::move(sinks));
}

void AnalyticsSinks::UseRecording(std::size_t capacity) {
  std::array<std::unique_ptr<AnalyticsSink>, kAnalyticsServiceCount> sinks;
  for (auto& sink : sinks) sink = std::make_unique<RecordingAnalyticsSink>(capacity);
  Install(std::move(sinks));
}

RecordingAnalyticsSink* AnalyticsSinks::Recording(AnalyticsService service) {
  return dynamic_cast<RecordingAnalyticsSink*>(Sinks()[static_cast<std::size_t>(service)].get());
}

void AnalyticsSinks::FlushAll() {
  for (auto& sink : Sinks()) {
    if (sink) sink->Flush();
  }
}

namespace {
// Each test starts on empty rings; a test that opened files does not leave them to the next.
[[maybe_unused]] const bool kAnalyticsSinksReset = engine::StaticState::Register("AnalyticsSinks", [] {
  AnalyticsSinks::UseRecording();
});
}  // namespace

}  // namespace driftholm::platform
