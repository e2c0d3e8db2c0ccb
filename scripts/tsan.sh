#!/usr/bin/env bash
# Builds the Qt-free tests with ThreadSanitizer (build-tsan/) and runs the
# tests of the work split over the cores (CTest label "parallel"): no data race.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh test
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKARBONEL_TESTS=ON \
  -DKARBONEL_TSAN=ON >/dev/null
cmake --build build-tsan --target karbonel_core_tests
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1"
ctest --test-dir build-tsan -L parallel --output-on-failure
