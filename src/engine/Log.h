#pragma once
// One log for the whole process. Lines from the current level up are kept in memory (bounded) so
// tests can read them, and echoed to stderr from a chosen level up.
#include <atomic>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace driftholm::engine {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3 };

struct LogLine {
  LogLevel level;
  std::string text;
};

// A line worth building only when it will be kept: `Log::Debug([&] { return "x " + Text(v); })`.
template <class F>
concept LogText = std::is_invocable_v<F&> && std::is_convertible_v<std::invoke_result_t<F&>, std::string_view>;

class Log {
 public:
  static void Write(LogLevel level, std::string_view text);
  static void Debug(std::string_view text) { Write(LogLevel::Debug, text); }
  static void Info(std::string_view text) { Write(LogLevel::Info, text); }
  static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
  static void Error(std::string_view text) { Write(LogLevel::Error, text); }
  // The text is made only when a line of this level is kept, so a line below the level costs a
  // comparison.
  template <LogText F>
  static void Write(LogLevel level, F&& make) {
    if (Enabled(level)) Write(level, std::string_view(make()));
  }
  template <LogText F>
  static void Debug(F&& make) { Write(LogLevel::Debug, std::forward<F>(make)); }
  template <LogText F>
  static void Info(F&& make) { Write(LogLevel::Info, std::forward<F>(make)); }
  template <LogText F>
  static void Warning(F&& make) { Write(LogLevel::Warning, std::forward<F>(make)); }
  template <LogText F>
  static void Error(F&& make) { Write(LogLevel::Error, std::forward<F>(make)); }

  // Lines below this level are neither kept nor echoed. Default Debug: every line is kept.
  static void SetLevel(LogLevel level);
  static LogLevel level() { return static_cast<LogLevel>(level_.load(std::memory_order_relaxed)); }
  static bool Enabled(LogLevel level) { return static_cast<int>(level) >= level_.load(std::memory_order_relaxed); }

  // Captured lines, oldest first.
  static std::vector<LogLine> Lines();
  // The last `count` captured lines, oldest first.
  static std::vector<LogLine> Tail(std::size_t count);
  static void Clear();
  // True when a captured line at or above `atLeast` contains `needle`.
  static bool Contains(std::string_view needle, LogLevel atLeast = LogLevel::Debug);
  static std::size_t Count(LogLevel atLeast);

  // Lines at or above this level are echoed to stderr. Default Warning.
  static void SetEchoLevel(LogLevel level);
  static void SetEchoEnabled(bool enabled);
  static void SetCapacity(std::size_t lines);

 private:
  static std::atomic<int> level_;
};

// While one lives, the lines this thread writes are kept in it instead of the log: a check that
// runs the game's own readers over outside data (a downloaded save) learns what they would have
// said, and says why in one line of its own. Captures nest; the innermost one takes the lines.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;
  const std::vector<LogLine>& lines() const { return lines_; }
  bool HasErrors() const;
  // The first error line, else empty.
  std::string FirstError() const;

 private:
  friend class Log;
  std::vector<LogLine> lines_;
  LogCapture* outer_ = nullptr;
};

const char* ToString(LogLevel level);
// "debug", "info", "warn" (or "warning") and "error"; nothing for any other text.
std::optional<LogLevel> ParseLogLevel(std::string_view name);

}  // namespace driftholm::engine
