#!/usr/bin/env bash
# Sets up, builds (Release) and starts the console workbench.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
# The same configuration as scripts/test.sh, which shares this folder.
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DTAMR_WERROR=ON \
  -DTAMR_TESTS=OFF -DTAMR_BENCHMARKS=OFF >/dev/null
cmake --build build/release --target tamr-console ardel
exec build/release/apps/tamr-console/tamr-console "$@"
