// The summary table `make bench` prints after the runs: one row per figure, the Burrow benchmark
// beside a plain C++ baseline of the same work, their ratio and the goal. Rows are declared where
// their benchmarks live (BENCH_TABLE_ROW at namespace scope); the main in bench_main.cpp collects
// every run and prints the rows whose benchmarks ran.
#pragma once

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace bench_table {

struct Row {
  int order;             // rows print in this order
  std::string figure;    // what is measured, as the issue names it
  std::string burrow;    // benchmark name (as Google Benchmark prints it)
  std::string baseline;  // plain C++ benchmark name, or empty
  double goal;           // in `unit`; 0 for none
  std::string unit;      // "ms", "us", "MB"
  std::string counter;   // when set, the row reads this counter instead of the time
};

std::vector<Row>& Rows();

// Resident memory, in kB, of a fresh process (this binary started again with `flag`, which
// bench_main.cpp hands to its child main) at the moment the child prints "rss_kb=N"; -1 when it
// printed none. The benchmarks run before it do not count.
long ChildRssKb(const char* flag);
// For the child mains: prints this process's resident memory as ChildRssKb reads it.
void PrintOwnRss();
// The benchmark body of a memory figure: the child's resident memory as the counter "MB".
void MeasureChildRss(benchmark::State& state, const char* flag);

struct Registrar {
  explicit Registrar(Row row) { Rows().push_back(std::move(row)); }
};

}  // namespace bench_table

#define BENCH_TABLE_CAT2(a, b) a##b
#define BENCH_TABLE_CAT(a, b) BENCH_TABLE_CAT2(a, b)
#define BENCH_TABLE_ROW(...) \
  static const ::bench_table::Registrar BENCH_TABLE_CAT(bench_table_row_, __LINE__)(__VA_ARGS__)
