#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ (clang, ASan + UBSan) and runs each
# for the given number of seconds (default 20), one after the other, on its
# seed corpus (fuzz/corpus/NAME) and what earlier runs found
# (build-fuzz/corpus/NAME). Inputs up to 1 MiB. Fails on the first crash,
# hang (10 s for one input), leak or sanitizer report; the input is kept in
# build-fuzz/artifacts/.
# Usage: scripts/fuzz.sh [seconds] [target...]   (targets: pointfile numbers ...)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-20}"
shift || true
scripts/setup.sh fuzz
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
  -DCMAKE_CXX_COMPILER=clang++ -DKARBONEL_FUZZ=ON >/dev/null
cmake --build build-fuzz --target fuzz_targets -j"${FUZZ_BUILD_JOBS:-4}"
names=("$@")
if ((${#names[@]} == 0)); then
  for t in build-fuzz/fuzz/*_fuzz; do
    names+=("$(basename "$t" _fuzz)")
  done
fi
mkdir -p build-fuzz/artifacts build-fuzz/logs
for name in "${names[@]}"; do
  mkdir -p "build-fuzz/corpus/$name"
  log="build-fuzz/logs/$name.log"
  echo "== $name: ${seconds} s"
  if ! "build-fuzz/fuzz/${name}_fuzz" -max_total_time="$seconds" -max_len=1048576 -timeout=10 \
    -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="build-fuzz/artifacts/${name}-" \
    "build-fuzz/corpus/$name" "fuzz/corpus/$name" >"$log" 2>&1; then
    tail -n 60 "$log"
    echo "fuzz target $name failed (input kept in build-fuzz/artifacts/)" >&2
    exit 1
  fi
  grep -E "^(Done|stat::number_of_executed_units|stat::peak_rss_mb)" "$log" || tail -n 5 "$log"
done
