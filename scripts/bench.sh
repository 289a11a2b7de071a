#!/usr/bin/env bash
# Builds the benchmarks in Release and runs them; arguments go to each one.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh --bench
cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DTAMR_TESTS=OFF >/dev/null
cmake --build build/bench
for bench in build/bench/bench/*_bench; do "$bench" "$@"; done
