#!/usr/bin/env bash
# Sets up, builds (Release) and starts the console workbench. The setup and
# the build print to standard error only, so that a session piped through the
# console starts with the console's own output.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
# The same configuration as scripts/test.sh, which shares this folder; once
# configured, the build itself configures again when a CMake file changes.
if [ ! -f build/release/build.ninja ]; then
  cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DTAMR_WERROR=ON \
    -DTAMR_TESTS=OFF -DTAMR_BENCHMARKS=OFF >&2
fi
cmake --build build/release --target tamr-console ardel -j "$(nproc)" >&2
exec build/release/apps/tamr-console/tamr-console "$@"
