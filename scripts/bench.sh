#!/usr/bin/env bash
# Builds the benchmarks in Release and runs them; arguments go to each one.
# Benchmarks with an outside anchor write rows TABLE|what|figure|anchor|ratio|goal|met
# to standard error (bench/table_row.h); they are printed as one table at the end.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh --bench
cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DTAMR_TESTS=OFF >/dev/null
cmake --build build/bench -j "$(nproc)"
rows=$(mktemp)
errors=$(mktemp)
trap 'rm -f "$rows" "$errors"' EXIT
# Runs a benchmark, passing its other output on and keeping its rows.
collect() {
  "$@" 2>"$errors"
  grep -v '^TABLE|' "$errors" >&2 || true
  grep '^TABLE|' "$errors" >>"$rows" || true
}
for bench in build/bench/bench/*_bench; do
  collect "$bench" "$@"
done
# The desktop's cost of a batch against terminal mode, on Xvfb with openbox.
collect scripts/desktop_bench.sh build/bench/apps/tamr-console/tamr-console
echo
echo "what | figure | anchor, same run | ratio | goal | met"
echo "---|---|---|---|---|---"
sed 's/^TABLE|//; s/|/ | /g' "$rows"
