// Engine log: one line per message, with a level. The drivers print it; tests capture it.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

const char* LogLevelName(LogLevel level);

struct LogEntry {
  LogLevel level;
  std::string message;
};

// Process-wide log. Sinks receive every entry in order; messages are never split.
class Log {
 public:
  using Sink = std::function<void(const LogEntry&)>;

  static void Write(LogLevel level, std::string_view message);
  static void Info(std::string_view message) { Write(LogLevel::Info, message); }
  static void Warning(std::string_view message) { Write(LogLevel::Warning, message); }
  static void Error(std::string_view message) { Write(LogLevel::Error, message); }

  // Returns an id for RemoveSink.
  static int AddSink(Sink sink);
  static void RemoveSink(int id);

  // Sink that prints "[level] message" to stdout (warnings and errors to stderr).
  static void PrintToConsole(const LogEntry& entry);
};

// The game's own spelling of the log calls.
struct Debug {
  static void Log(std::string_view message) { engine::Log::Info(message); }
  static void LogWarning(std::string_view message) { engine::Log::Warning(message); }
  static void LogError(std::string_view message) { engine::Log::Error(message); }
};

// Collects log entries while alive; for tests.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<LogEntry>& entries() const { return entries_; }
  bool Contains(std::string_view text) const;
  int Count(std::string_view text) const;
  void Clear() { entries_.clear(); }

 private:
  int sink_id_;
  std::vector<LogEntry> entries_;
};

}  // namespace engine
