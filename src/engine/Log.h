#pragma once
// One log for the whole process. Lines are kept in memory (bounded) so tests can read them,
// and echoed to stderr from a chosen level up.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace driftholm::engine {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3 };

struct LogLine {
  LogLevel level;
  std::string text;
};

class Log {
 public:
  static void Write(LogLevel level, std::string_view text);
  static void Debug(std::string_view text) { Write(LogLevel::Debug, text); }
  static void Info(std::string_view text) { Write(LogLevel::Info, text); }
  static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
  static void Error(std::string_view text) { Write(LogLevel::Error, text); }

  // Captured lines, oldest first.
  static std::vector<LogLine> Lines();
  static void Clear();
  // True when a captured line at or above `atLeast` contains `needle`.
  static bool Contains(std::string_view needle, LogLevel atLeast = LogLevel::Debug);
  static std::size_t Count(LogLevel atLeast);

  // Lines at or above this level are echoed to stderr. Default Warning.
  static void SetEchoLevel(LogLevel level);
  static void SetEchoEnabled(bool enabled);
  static void SetCapacity(std::size_t lines);
};

const char* ToString(LogLevel level);
// "debug", "info", "warn" (or "warning") and "error"; nothing for any other text.
std::optional<LogLevel> ParseLogLevel(std::string_view name);

}  // namespace driftholm::engine
