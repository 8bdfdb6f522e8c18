// The one main of the benchmark binary; the benchmarks live in the other files here.
#include <benchmark/benchmark.h>

BENCHMARK_MAIN();
