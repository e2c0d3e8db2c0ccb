#!/usr/bin/env bash
# Sets up, builds and runs the benchmarks (Release, no sanitizers).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh bench
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DKARBONEL_BENCH=ON >/dev/null
cmake --build build-bench
for b in build-bench/bench/bench_* build-bench/bench/forms_bench_*; do
  if [ -f "$b" ] && [ -x "$b" ]; then QT_QPA_PLATFORM=offscreen "$b"; fi
done
for s in bench/*.sh; do
  if [ -f "$s" ]; then bash "$s" build-bench; fi
done
