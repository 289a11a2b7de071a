#!/usr/bin/env bash
# Sets up, builds the Release programs with warnings as errors (so that a
# warning of the optimised build fails here), then builds under the address
# and undefined-behaviour sanitizers with warnings as errors and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
# The same configuration as scripts/run.sh, which shares this folder.
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DTAMR_WERROR=ON \
  -DTAMR_TESTS=OFF -DTAMR_BENCHMARKS=OFF >/dev/null
cmake --build build/release --target tamr-console ardel -j "$(nproc)"
# The benchmarks are built and run by scripts/bench.sh, in Release.
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTAMR_WERROR=ON -DTAMR_SANITIZE=ON \
  -DTAMR_BENCHMARKS=OFF >/dev/null
cmake --build build/test -j "$(nproc)"
ctest --test-dir build/test --output-on-failure -j "$(nproc)"
