// The main of the benchmark binary: runs the benchmarks (the other files here), then prints the
// summary table of bench_table.h with the machine's cores and load, so figures can be compared
// between machines and runs.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "bench_table.h"

extern char** environ;

namespace bench_table {

// A function-local static is built on the first call, so Registrar objects in other source files
// can add rows during static initialisation, whatever order those files are initialised in.
std::vector<Row>& Rows() {
  static std::vector<Row> rows;
  return rows;
}

long ChildRssKb(const char* flag) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  std::string self = "/proc/self/exe";
  std::string arg = flag;
  // The flag is the only argument, so the child sees argc == 2, which main tests for.
  char* argv[] = {self.data(), arg.data(), nullptr};
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, "/proc/self/exe", &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent must drop its copy of the write end, or the read loop below would never see end of
  // file.
  close(fds[1]);
  std::string out;
  char buf[256];
  // Draining the pipe before waitpid matters: a child blocked on a full pipe could not exit while
  // the parent waited for it.
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;)
    out.append(buf, static_cast<std::size_t>(n));
  close(fds[0]);
  if (rc != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  // Takes the last match, so earlier output from the child does not matter; 7 is the length of
  // "rss_kb=", and "rss_kb=20480" gives 20480.
  const auto at = out.rfind("rss_kb=");
  return at == std::string::npos ? -1 : std::stol(out.substr(at + 7));
}

void MeasureChildRss(benchmark::State& state, const char* flag) {
  long kb = -1;
  for (auto _ : state)
    kb = ChildRssKb(flag);
  if (kb < 0) {
    state.SkipWithError("the child process reported no memory figure");
    return;
  }
  state.counters["MB"] = static_cast<double>(kb) / 1024.0;
}

void PrintOwnRss() {
  std::ifstream status("/proc/self/status");
  std::string line;
  long kb = -1;
  while (std::getline(status, line)) {
    // stol skips the padding after the colon and stops at the unit, so only the number is kept.
    if (line.rfind("VmRSS:", 0) == 0) kb = std::stol(line.substr(6));
  }
  std::printf("rss_kb=%ld\n", kb);
  std::fflush(stdout);
}

namespace {

// Every non-aggregate run, by name: per-iteration real time in its own unit, and counters.
struct Sample {
  std::vector<double> times;  // nanoseconds
  std::map<std::string, double> counters;
};

class CollectingReporter : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, Sample> samples;

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      // Aggregate runs such as mean and median are left out, or they would count as extra samples.
      if (r.run_type != Run::RT_Iteration || r.error_occurred) continue;
      // By function and arguments: a fixed iteration count ("/iterations:1") is no part of the
      // figure's name.
      const std::string& args = r.run_name.args;
      // A run of BM_CellFrame with argument 2 is stored as "BM_CellFrame/2", the form the table
      // rows use; repetitions gather under the same key.
      Sample& s = samples[r.run_name.function_name + (args.empty() ? "" : "/" + args)];
      // Dividing by the multiplier gives seconds: 2 ms is 2 / 1000 * 1e9 = 2,000,000 ns.
      const double ns =
          r.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(r.time_unit) * 1e9;
      s.times.push_back(ns);
      // Counters are overwritten, so the last repetition's value stands, while times accumulate.
      for (const auto& [k, c] : r.counters)
        s.counters[k] = c.value;
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

// Factor from nanoseconds to the row's unit: 2,000,000 ns * 1e-6 is 2 ms. Any other unit keeps the
// value as it is.
double UnitScale(const std::string& unit) {
  if (unit == "ms") return 1e-6;
  if (unit == "us") return 1e-3;
  return 1.0;
}

// min and median of a sample in the row's unit; false when the benchmark did not run.
bool Figure(const std::map<std::string, Sample>& samples, const Row& row, const std::string& name,
            double& min, double& median) {
  const auto it = samples.find(name);
  if (it == samples.end()) return false;
  // A counter has a single stored value, so it serves as both minimum and median and skips the
  // time scaling.
  if (!row.counter.empty()) {
    const auto c = it->second.counters.find(row.counter);
    if (c == it->second.counters.end()) return false;
    min = median = c->second;
    return true;
  }
  std::vector<double> t = it->second.times;
  if (t.empty()) return false;
  std::sort(t.begin(), t.end());
  min = t.front() * UnitScale(row.unit);
  // With an even number of runs this is the upper of the two middle values: of four times, the
  // third smallest.
  median = t[t.size() / 2] * UnitScale(row.unit);
  return true;
}

std::string LoadAverage() {
  std::ifstream in("/proc/loadavg");
  std::string one, five, fifteen;
  in >> one >> five >> fifteen;
  return one.empty() ? "unknown" : one + " " + five + " " + fifteen;
}

void PrintTable(const std::map<std::string, Sample>& samples) {
  // Sorts a copy; the stable sort keeps rows of equal order as they were registered.
  std::vector<Row> rows = Rows();
  std::stable_sort(rows.begin(), rows.end(),
                   [](const Row& a, const Row& b) { return a.order < b.order; });
  std::printf("\nSummary (release build; %u cores, load average %s; min / median of the runs)\n",
              std::thread::hardware_concurrency(), LoadAverage().c_str());
  std::printf("%-62s %-21s %-12s %-8s %-10s %s\n", "figure", "Burrow", "baseline", "ratio", "goal",
              "");
  for (const Row& row : rows) {
    double bmin = 0, bmed = 0;
    // Rows whose benchmark was filtered out or failed are dropped; a missing baseline only leaves
    // "-" in its columns.
    if (!Figure(samples, row, row.burrow, bmin, bmed)) continue;
    char burrow[64], base[32] = "-", ratio[16] = "-", goal[32] = "-";
    std::snprintf(burrow, sizeof burrow, "%.3g / %.3g %s", bmin, bmed, row.unit.c_str());
    double lmin = 0, lmed = 0;
    if (!row.baseline.empty() && Figure(samples, row, row.baseline, lmin, lmed)) {
      std::snprintf(base, sizeof base, "%.3g %s", lmed, row.unit.c_str());
      // The ratio compares medians: 3 ms against 2 ms prints "1.5x".
      if (lmed > 0) std::snprintf(ratio, sizeof ratio, "%.1fx", bmed / lmed);
    }
    const char* verdict = "";
    if (row.goal > 0) {
      std::snprintf(goal, sizeof goal, "<= %.3g %s", row.goal, row.unit.c_str());
      verdict = bmed <= row.goal ? "met" : "MISSED";
    }
    std::printf("%-62s %-21s %-12s %-8s %-10s %s\n", row.figure.c_str(), burrow, base, ratio, goal,
                verdict);
  }
}

}  // namespace
}  // namespace bench_table

int CellRssChildMain();    // cell_bench.cpp
int WindowRssChildMain();  // window_bench.cpp

int main(int argc, char** argv) {
  // Child flags are handled before the benchmark library sees the arguments, so a child prints its
  // figure and exits instead of running benchmarks.
  if (argc == 2 && std::string(argv[1]) == "--burrow-rss-child") return CellRssChildMain();
  if (argc == 2 && std::string(argv[1]) == "--burrow-rss-child-window") return WindowRssChildMain();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  bench_table::CollectingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  bench_table::PrintTable(reporter.samples);
  benchmark::Shutdown();
  return 0;
}
