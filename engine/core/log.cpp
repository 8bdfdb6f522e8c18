/*
 * Hands each log message to the registered sinks, and supplies a console printer and a capture
 * that records messages. The sinks sit in one shared list behind a mutex; Write copies the list
 * under the lock and calls the sinks after releasing it, so a sink may itself log. AddSink returns
 * the id RemoveSink needs, and LogCapture ties that pair to its own lifetime.
 */
#include "engine/core/log.h"

#include <cstdio>
#include <mutex>

namespace engine {
namespace {

struct SinkSlot {
  int id;
  Log::Sink sink;
};

struct LogState {
  std::mutex mutex;  // the Android toast runs on another thread and may log
  std::vector<SinkSlot> sinks;
  int next_id = 1;
};

// Built on first use, so logging works even from another file's static initialisers.
LogState& State() {
  static LogState state;
  return state;
}

}  // namespace

const char* LogLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info:
      return "info";
    case LogLevel::Warning:
      return "warning";
    case LogLevel::Error:
      return "error";
  }
  return "?";
}

void Log::Write(LogLevel level, std::string_view message) {
  LogState& s = State();
  std::vector<SinkSlot> sinks;
  {
    std::lock_guard lock(s.mutex);
    sinks = s.sinks;  // a sink may add or remove sinks
  }
  const LogEntry entry{level, std::string(message)};
  // A sink added during this loop gets its first message with the next Write.
  for (const SinkSlot& slot : sinks)
    slot.sink(entry);
}

int Log::AddSink(Sink sink) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  // Ids aren't reused, so removing an old one twice does nothing.
  const int id = s.next_id++;
  s.sinks.push_back({id, std::move(sink)});
  return id;
}

void Log::RemoveSink(int id) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  std::erase_if(s.sinks, [id](const SinkSlot& slot) { return slot.id == id; });
}

void Log::PrintToConsole(const LogEntry& entry) {
  std::FILE* out = entry.level == LogLevel::Info ? stdout : stderr;
  // One message, one line: embedded line breaks are shown, not obeyed.
  std::string line;
  line.reserve(entry.message.size());
  for (char c : entry.message) {
    // A message "a\r\nb" comes out as a, a visible \n and b on one line.
    if (c == '\n') {
      line += "\\n";
    } else if (c != '\r') {
      line += c;
    }
  }
  std::fprintf(out, "[%s] %s\n", LogLevelName(entry.level), line.c_str());
  std::fflush(out);
}

// The sink holds this, so the capture must stay at its address until the destructor removes it.
LogCapture::LogCapture()
    : sink_id_(Log::AddSink([this](const LogEntry& e) { entries_.push_back(e); })) {}

LogCapture::~LogCapture() {
  Log::RemoveSink(sink_id_);
}

bool LogCapture::Contains(std::string_view text) const {
  return Count(text) > 0;
}

// Counts messages, not occurrences: one message with the text twice adds 1.
int LogCapture::Count(std::string_view text) const {
  int n = 0;
  for (const LogEntry& e : entries_) {
    if (e.message.find(text) != std::string::npos) ++n;
  }
  return n;
}

}  // namespace engine
