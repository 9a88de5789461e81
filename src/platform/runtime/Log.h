#pragma once

#include <cstddef>
#include <deque>
#include <string>

namespace quenvale {

enum class LogLevel { Info, Warn, Error };

struct LogEntry {
  LogLevel level;
  std::string message;
};

// The platform log: one line per entry on stderr, with the last entries kept for tests and tools.
class Log {
 public:
  static constexpr std::size_t kKeptEntries = 200;

  void Info(std::string message) { Write(LogLevel::Info, std::move(message)); }
  void Warn(std::string message) { Write(LogLevel::Warn, std::move(message)); }
  void Error(std::string message) { Write(LogLevel::Error, std::move(message)); }
  void Write(LogLevel level, std::string message);

  // The most recent entries, oldest first.
  const std::deque<LogEntry>& entries() const { return entries_; }
  void Clear() { entries_.clear(); }

  // A silenced log still keeps its entries but writes nothing to stderr.
  void SetSilent(bool silent) { silent_ = silent; }
  bool silent() const { return silent_; }

 private:
  std::deque<LogEntry> entries_;
  bool silent_ = false;
};

}  // namespace quenvale
