#pragma once
// Where the game's analytics events go. Each outside service (the design-event service, the
// property-event service, the revenue service, the social SDK and the attribution service) is one
// sink taking one JSON object per event. On the desktop a service's events are JSON lines in its
// own file under the save folder: appended to a buffer and written when the frame's saved keys
// are committed, so an event costs a copy and no file call. Without a save folder, and in tests,
// every service records its last lines in a bounded ring instead, so a long run keeps a flat
// memory.
//
// Main thread only.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace driftholm::platform {

enum class AnalyticsService { GameAnalytics = 0, ThinkingData, Firebase, Facebook, Adjust };
inline constexpr std::size_t kAnalyticsServiceCount = 5;

std::string_view ToName(AnalyticsService service);

class AnalyticsSink {
 public:
  virtual ~AnalyticsSink() = default;
  // One event: a JSON object, without the line's end.
  virtual void Write(std::string_view line) = 0;
  // Hands what is buffered to the service.
  virtual void Flush() {}
  // Events taken since the sink was made.
  std::uint64_t written() const { return written_; }

 protected:
  std::uint64_t written_ = 0;
};

// JSON lines appended to a file; buffered until Flush (or a full buffer).
class FileAnalyticsSink : public AnalyticsSink {
 public:
  static constexpr std::size_t kFlushBytes = 64 * 1024;

  explicit FileAnalyticsSink(std::filesystem::path file);
  ~FileAnalyticsSink() override;
  FileAnalyticsSink(const FileAnalyticsSink&) = delete;
  FileAnalyticsSink& operator=(const FileAnalyticsSink&) = delete;

  void Write(std::string_view line) override;
  void Flush() override;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
  std::FILE* file_ = nullptr;
  bool failed_ = false;
  std::string buffer_;
};

// The test double: the last `capacity` lines, oldest first.
class RecordingAnalyticsSink : public AnalyticsSink {
 public:
  static constexpr std::size_t kDefaultCapacity = 4096;

  explicit RecordingAnalyticsSink(std::size_t capacity = kDefaultCapacity) : capacity_(capacity) {}
  void Write(std::string_view line) override;
  const std::deque<std::string>& lines() const { return lines_; }
  void Clear() { lines_.clear(); }
  std::size_t capacity() const { return capacity_; }

 private:
  std::size_t capacity_;
  std::deque<std::string> lines_;
};

// The sinks in force, one per service.
class AnalyticsSinks {
 public:
  static AnalyticsSink& Get(AnalyticsService service);
  // One file per service, "<service>.jsonl" under `folder` (made when missing); what was open is
  // flushed and closed first. The files are flushed at every commit of the preference store.
  static void OpenFiles(const std::filesystem::path& folder);
  // Back to the recording rings (empty).
  static void UseRecording(std::size_t capacity = RecordingAnalyticsSink::kDefaultCapacity);
  // The ring of a service while recording, else null.
  static RecordingAnalyticsSink* Recording(AnalyticsService service);
  static void FlushAll();

 private:
  static std::array<std::unique_ptr<AnalyticsSink>, kAnalyticsServiceCount>& Sinks();
  static void Install(std::array<std::unique_ptr<AnalyticsSink>, kAnalyticsServiceCount> sinks);
};

}  // namespace driftholm::platform
