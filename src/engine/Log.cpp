/*
 * Routes each written line either to the calling thread's innermost capture or to one shared,
 * bounded list. The list and its settings sit behind a single mutex, while the level is an atomic,
 * so checking it takes no lock.
 */
#include "engine/Log.h"

#include <cstdio>
#include <deque>
#include <mutex>

namespace driftholm::engine {
namespace {

struct LogState {
  std::mutex mutex;
  std::deque<LogLine> lines;
  std::size_t capacity = 20000;
  LogLevel echoLevel = LogLevel::Warning;
  bool echo = true;
};

// Built on first use, so code running during static initialisation can already log.
LogState& State() {
  static LogState state;
  return state;
}

}  // namespace

const char* ToString(LogLevel level) {
  switch (level) {
    case LogLevel::Debug: return "debug";
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "?";
}

// Relaxed order is enough, because no other data is published through the level.
std::atomic<int> Log::level_{static_cast<int>(LogLevel::Debug)};

void Log::SetLevel(LogLevel level) { level_.store(static_cast<int>(level), std::memory_order_relaxed); }

namespace {
thread_local LogCapture* g_capture = nullptr;
}  // namespace

// Captures form a stack through outer_, so they must end in reverse order and on the thread that
// made them.
LogCapture::LogCapture() : outer_(g_capture) { g_capture = this; }
LogCapture::~LogCapture() { g_capture = outer_; }

bool LogCapture::HasErrors() const {
  for (const auto& line : lines_)
    if (line.level == LogLevel::Error) return true;
  return false;
}

std::string LogCapture::FirstError() const {
  for (const auto& line : lines_)
    if (line.level == LogLevel::Error) return line.text;
  return {};
}

void Log::Write(LogLevel level, std::string_view text) {
  // Comes before the level check, so a capture also takes text lines below the level. No lock is
  // needed, as the pointer belongs to this thread.
  if (g_capture) {
    g_capture->lines_.push_back(LogLine{level, std::string(text)});
    return;
  }
  if (!Enabled(level)) return;
  auto& s = State();
  std::lock_guard lock(s.mutex);
  // Echoing under the lock keeps the echo in the same order as the stored lines. The explicit
  // length is needed because a string_view may lack a terminator.
  if (s.echo && level >= s.echoLevel) {
    std::fprintf(stderr, "[%s] %.*s\n", ToString(level), static_cast<int>(text.size()), text.data());
  }
  // SetCapacity does not trim, so after it lowers the limit this loop may drop many lines at once.
  s.lines.push_back(LogLine{level, std::string(text)});
  while (s.lines.size() > s.capacity) s.lines.pop_front();
}

std::vector<LogLine> Log::Lines() {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  return {s.lines.begin(), s.lines.end()};
}

std::vector<LogLine> Log::Tail(std::size_t count) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  // Avoids unsigned wrap-around: 10 lines with count 4 skip 6, and 3 lines with count 5 skip none.
  const std::size_t skip = s.lines.size() > count ? s.lines.size() - count : 0;
  return {s.lines.begin() + static_cast<std::ptrdiff_t>(skip), s.lines.end()};
}

void Log::Clear() {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  s.lines.clear();
}

bool Log::Contains(std::string_view needle, LogLevel atLeast) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  for (const auto& line : s.lines) {
    if (line.level >= atLeast && line.text.find(needle) != std::string::npos) return true;
  }
  return false;
}

std::size_t Log::Count(LogLevel atLeast) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  std::size_t n = 0;
  for (const auto& line : s.lines) n += line.level >= atLeast ? 1 : 0;
  return n;
}

void Log::SetEchoLevel(LogLevel level) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  s.echoLevel = level;
}

void Log::SetEchoEnabled(bool enabled) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  s.echo = enabled;
}

void Log::SetCapacity(std::size_t lines) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  // At least 1, so the newest line is kept.
  s.capacity = lines == 0 ? 1 : lines;
}

std::optional<LogLevel> ParseLogLevel(std::string_view name) {
  if (name == "debug") return LogLevel::Debug;
  if (name == "info") return LogLevel::Info;
  if (name == "warn" || name == "warning") return LogLevel::Warning;
  if (name == "error") return LogLevel::Error;
  return std::nullopt;
}

}  // namespace driftholm::engine
