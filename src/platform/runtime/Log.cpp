/*
 * Prints each entry to stderr unless silenced, and keeps the newest ones in a bounded queue.
 */
#include "platform/runtime/Log.h"

#include <cstdio>

namespace quenvale {

namespace {

const char* LevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info:
      return "info";
    case LogLevel::Warn:
      return "warning";
    case LogLevel::Error:
      return "error";
  }
  return "?";
}

}  // namespace

void Log::Write(LogLevel level, std::string message) {
  if (!silent_) {
    std::fprintf(stderr, "[quenvale] %s: %s\n", LevelName(level), message.c_str());
  }
  // Moved only after printing, which still needs the text. The 201st entry pushes out the first.
  entries_.push_back({level, std::move(message)});
  while (entries_.size() > kKeptEntries)
    entries_.pop_front();
}

}  // namespace quenvale
