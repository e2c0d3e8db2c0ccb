#!/usr/bin/env bash
# Sets up, builds and runs the benchmarks (Release, no sanitizers).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh bench
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DKARBONEL_BENCH=ON >/dev/null
cmake --build build-bench
for b in build-bench/bench/bench_* build-bench/bench/forms_bench_*; do
  [ -f "$b" ] && [ -x "$b" ] && "$b"
done
for s in bench/*.sh; do
  [ -f "$s" ] && bash "$s" build-bench
done
