#!/usr/bin/env bash
# Runs every fuzz target (fuzz/targets) for a set time with libFuzzer, ASan and UBSan, and
# reports executions and findings per target. Installs clang's fuzzer runtime when missing.
#
#   scripts/fuzz.sh                 # every target, FUZZ_SECONDS (default 60) each
#   FUZZ_SECONDS=300 FUZZ_JOBS=4 scripts/fuzz.sh scene_loader rich_text
#
# The seeds stay in fuzz/corpus/<target>; what the fuzzer adds goes to build/fuzz/corpus/<target>
# and findings to build/fuzz/findings/<target>/. A finding worth keeping is fixed, and its input
# copied into fuzz/corpus/<target>/ named after the fault, so `make test` replays it for good.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${FUZZ_SECONDS:-60}
jobs=${FUZZ_JOBS:-$(( $(nproc) > 7 ? 7 : $(nproc) ))}
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  targets=(scene_loader scenario_script rich_text native_ad_answer host_messages asset_bundle
           localisation_rows)
fi

# clang and its libFuzzer runtime: only this path needs them.
if ! command -v clang++ >/dev/null 2>&1 ||
   ! ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1; then
  echo "fuzz: installing clang and libclang-rt-14-dev"
  SUDO=; [ "$(id -u)" -ne 0 ] && SUDO=sudo
  $SUDO apt-get update
  $SUDO apt-get install -y clang libclang-rt-14-dev
fi

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "${JOBS:-6}"

run_one() {
  local t=$1 out=build/fuzz/corpus/$1 found=build/fuzz/findings/$1
  mkdir -p "$out" "$found"
  ./build/fuzz/fuzz/fuzz_"$t" "$out" "fuzz/corpus/$t" -max_total_time="$seconds" \
    -print_final_stats=1 -artifact_prefix="$found/" -rss_limit_mb=4096 -timeout=10 \
    >"build/fuzz/$t.log" 2>&1 || true
}
export -f run_one
export seconds
mkdir -p build/fuzz
printf '%s\n' "${targets[@]}" | xargs -P "$jobs" -I{} bash -c 'run_one {}'

status=0
printf '\n%-20s %14s %10s %9s\n' target executions "exec/s" findings
for t in "${targets[@]}"; do
  execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "build/fuzz/$t.log" | awk '{print $2}')
  rate=$(grep -o 'stat::average_exec_per_sec: *[0-9]*' "build/fuzz/$t.log" | awk '{print $2}')
  findings=$(find "build/fuzz/findings/$t" -type f | wc -l)
  printf '%-20s %14s %10s %9s\n' "$t" "${execs:-?}" "${rate:-?}" "$findings"
  [ "$findings" -eq 0 ] || status=1
done
echo "logs: build/fuzz/<target>.log; findings: build/fuzz/findings/<target>/"
exit $status
