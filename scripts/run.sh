#!/usr/bin/env bash
# Sets up, builds and starts Karbonel (or Pellicor: scripts/run.sh Pellicor).
set -euo pipefail
cd "$(dirname "$0")/.."
program="${1:-Karbonel}"
scripts/setup.sh run
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build --target "$program"
exec "./build/$program"
