// The game is killed (SIGKILL) at random moments while it plays a scenario that writes progress.
// After each kill the save opens, passes SQLite's integrity check and holds every value the game
// had reported as saved (--report-saves). BURROW_KILLS sets the number of kills (default 50;
// scripts/kill-test.sh runs 1,000), BURROW_KILL_BINARY another build of the game, and
// BURROW_KILL_SEED the random moments (the seed is printed so a failure can be replayed).
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/storage/save_store.h"

namespace {

namespace fs = std::filesystem;

int EnvInt(const char* name, int fallback) {
  const char* v = std::getenv(name);
  return v != nullptr && *v != '\0' ? std::atoi(v) : fallback;
}

// kind + value as the game reported it, e.g. "i:1".
using Value = std::string;

std::string Unescape(const std::string& s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\\' && i + 1 < s.size()) {
      const char c = s[++i];
      out += c == 't' ? '\t' : c == 'n' ? '\n' : c;
    } else {
      out += s[i];
    }
  }
  return out;
}

// What the store must hold: the committed values, and the write in flight at the kill (it may
// or may not have reached the disk).
struct Model {
  std::map<std::string, std::optional<Value>> committed;  // none: deleted
  std::map<std::string, std::optional<Value>> inFlight;
  bool inFlightClearsAll = false;
  int reported = 0;

  void Line(const std::string& line) {
    std::vector<std::string> f;
    std::stringstream in(line);
    for (std::string part; std::getline(in, part, '\t');)
      f.push_back(part);
    if (f.size() < 4 || f[0] != "save") return;
    const bool done = f[1] == "done";
    const char kind = f[2].empty() ? '?' : f[2][0];
    const std::string key = Unescape(f[3]);
    const std::optional<Value> value =
        kind == '-'
            ? std::nullopt
            : std::optional<Value>(std::string(1, kind) + ":" + Unescape(f.size() > 4 ? f[4] : ""));
    if (!done) {
      if (inFlight.empty() && !inFlightClearsAll) inFlightClearsAll = false;
      if (kind == '-' && key.empty()) {
        inFlightClearsAll = true;
      } else {
        inFlight[key] = value;
      }
      return;
    }
    if (kind == '-' && key.empty()) {
      for (auto& [k, v] : committed)
        v = std::nullopt;
    } else {
      committed[key] = value;
      ++reported;
    }
    inFlight.erase(key);
    if (inFlight.empty()) inFlightClearsAll = false;
  }
};

std::map<std::string, Value> ReadSave(const fs::path& file, std::string* integrity) {
  std::map<std::string, Value> out;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    *integrity = "cannot open";
    sqlite3_close(db);
    return out;
  }
  sqlite3_busy_timeout(db, 2000);
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &s, nullptr);
  *integrity = sqlite3_step(s) == SQLITE_ROW
                   ? reinterpret_cast<const char*>(sqlite3_column_text(s, 0))
                   : "no answer";
  sqlite3_finalize(s);
  // Killed before the first start made its table: an empty save.
  sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_schema WHERE name = 'prefs'", -1, &s,
                     nullptr);
  const bool made = sqlite3_step(s) == SQLITE_ROW && sqlite3_column_int(s, 0) == 1;
  sqlite3_finalize(s);
  s = nullptr;
  if (!made) {
    sqlite3_close(db);
    return out;
  }
  int rc = sqlite3_prepare_v2(db, "SELECT key, kind, value FROM prefs", -1, &s, nullptr);
  while (rc == SQLITE_OK && (rc = sqlite3_step(s)) == SQLITE_ROW) {
    const std::string key = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    const int kind = sqlite3_column_int(s, 1);
    std::string text;
    if (kind == 0) {
      text = "i:" + std::to_string(sqlite3_column_int64(s, 2));
    } else if (kind == 1) {
      char buf[32];
      std::snprintf(buf, sizeof buf, "%.9g",
                    static_cast<double>(static_cast<float>(sqlite3_column_double(s, 2))));
      text = std::string("f:") + buf;
    } else {
      const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, 2));
      text = "s:" + std::string(t, static_cast<std::size_t>(sqlite3_column_bytes(s, 2)));
    }
    out[key] = text;
    rc = SQLITE_OK;
  }
  if (rc != SQLITE_DONE) *integrity = std::string("cannot read the values: ") + sqlite3_errmsg(db);
  sqlite3_finalize(s);
  sqlite3_close(db);
  return out;
}

// Starts the game with its standard output on a pipe; the pid and the pipe's read end.
std::pair<pid_t, int> StartGame(const std::string& binary, const fs::path& dataDir) {
  int fds[2];
  if (pipe(fds) != 0) return {-1, -1};
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(fds[1], STDOUT_FILENO);
    close(fds[0]);
    close(fds[1]);
    std::freopen("/dev/null", "w", stderr);
    const std::string scenario = std::string(BURROW_TEST_FIXTURES) + "/scenarios/progress.scn";
    execl(binary.c_str(), binary.c_str(), "--scenario", scenario.c_str(), "--data-dir",
          dataDir.c_str(), "--report-saves", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  return {pid, fds[0]};
}

TEST(KillTest, SaveHoldsEveryReportedValueAfterKillsAtRandomMoments) {
  const int kills = EnvInt("BURROW_KILLS", 50);
  const char* binaryEnv = std::getenv("BURROW_KILL_BINARY");
  const std::string binary = binaryEnv != nullptr ? binaryEnv : BURROW_BINARY;
  const unsigned seed = static_cast<unsigned>(
      EnvInt("BURROW_KILL_SEED", static_cast<int>(std::random_device{}() & 0x7fffffff)));
  std::printf("kill test: %d kills of %s, BURROW_KILL_SEED=%u\n", kills, binary.c_str(), seed);
  std::mt19937 rng(seed);
  // Early moments hit the start (opening, the first writes); later ones a game in full swing.
  std::uniform_int_distribution<int> moment(0, EnvInt("BURROW_KILL_WINDOW_MS", 2500));

  const fs::path dataDir =
      fs::path(::testing::TempDir()) / ("kill-test-save-" + std::to_string(getpid()));
  fs::remove_all(dataDir);
  const fs::path file = dataDir / "burrow.db";
  Model model;
  int killedWhileWriting = 0;
  for (int k = 0; k < kills; ++k) {
    SCOPED_TRACE("kill " + std::to_string(k + 1));
    const auto [pid, out] = StartGame(binary, dataDir);
    ASSERT_GT(pid, 0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(moment(rng));
    std::string pending;
    char buf[4096];
    const auto takeLines = [&] {
      for (std::size_t nl; (nl = pending.find('\n')) != std::string::npos;) {
        model.Line(pending.substr(0, nl));
        pending.erase(0, nl + 1);
      }
    };
    // Read what the game reports until the moment comes (the wait is on the pipe, not a sleep).
    for (;;) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                            deadline - std::chrono::steady_clock::now())
                            .count();
      if (left <= 0) break;
      pollfd p{out, POLLIN, 0};
      if (poll(&p, 1, static_cast<int>(left)) <= 0) continue;
      const ssize_t n = read(out, buf, sizeof buf);
      if (n <= 0) break;
      pending.append(buf, static_cast<std::size_t>(n));
      takeLines();
    }
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    // Lines written before the kill are still in the pipe.
    for (ssize_t n; (n = read(out, buf, sizeof buf)) > 0;)
      pending.append(buf, static_cast<std::size_t>(n));
    close(out);
    takeLines();  // a line cut by the kill stays unread
    if (!model.inFlight.empty()) ++killedWhileWriting;

    if (!fs::exists(file)) continue;  // killed before the save was made
    std::string integrity;
    const std::map<std::string, Value> disk = ReadSave(file, &integrity);
    ASSERT_EQ(integrity, "ok");
    std::map<std::string, std::optional<Value>> keys = model.committed;
    for (const auto& [key, v] : model.inFlight)
      keys.emplace(key, std::nullopt);
    for (const auto& [key, committed] : keys) {
      const auto it = disk.find(key);
      const std::optional<Value> actual =
          it == disk.end() ? std::nullopt : std::optional<Value>(it->second);
      const auto flight = model.inFlight.find(key);
      const bool ok = actual == (model.inFlightClearsAll ? std::nullopt : committed) ||
                      actual == committed ||
                      (flight != model.inFlight.end() && actual == flight->second);
      ASSERT_TRUE(ok) << key << ": the save holds " << actual.value_or("nothing")
                      << ", the game had reported " << committed.value_or("nothing");
      model.committed[key] = actual;  // settled: what the next run starts from
    }
    model.inFlight.clear();
    model.inFlightClearsAll = false;
    // The store itself opens it as a save (no set-aside, not read-only).
    auto store = engine::SaveStore::Open(file);
    ASSERT_TRUE(store->persistent());
    ASSERT_FALSE(store->recovered());
  }
  std::printf("kill test: %d kills, %d values reported saved, %d kills during a write\n", kills,
              model.reported, killedWhileWriting);
  EXPECT_GT(model.reported, 0) << "the game never reported a save: the test tested nothing";
  if (!::testing::Test::HasFailure()) fs::remove_all(dataDir);  // kept to look at otherwise
}

}  // namespace
