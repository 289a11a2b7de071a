#!/usr/bin/env bash
# Builds the fuzz targets of the file readers with AFL++ under the address and
# undefined-behaviour sanitizers (build/fuzz) and runs each for a given time,
# in parallel, one core each, then prints what each run reached.
#
#   scripts/fuzz.sh [seconds] [targets...]   default 600 seconds, every target
#
# Without targets it runs all of them, as fuzz/CMakeLists.txt lists them. The
# runs take turns on the cores, so the whole takes about (targets / cores,
# rounded up) times the given seconds.
#
# Each run starts afresh in build/fuzz/out/<target> from fuzz/seeds/<target>;
# crashing and hanging inputs are in its default/crashes and default/hangs.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}
shift || true
targets=("$@")
((${#targets[@]})) ||
  read -ra targets <<<"$(sed -n 's/^set(TAMR_FUZZ_TARGETS \(.*\))$/\1/p' fuzz/CMakeLists.txt)"
((${#targets[@]})) || { echo "no fuzz targets found in fuzz/CMakeLists.txt" >&2; exit 1; }

scripts/setup.sh --fuzz

# afl-g++ is AFL's GCC mode: GCC compiles (so -fexec-charset works) and
# AFL's assembler instruments. Debian's GCC plugin (afl-g++-fast) refuses to
# load into the current GCC 12 ("incompatible versions"). -O1 keeps the
# targets fast; the library assertions turn silent out-of-range reads into
# findings.
cmake -S . -B build/fuzz -G Ninja -DCMAKE_CXX_COMPILER=afl-g++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" \
  -DCMAKE_CXX_FLAGS="-D_GLIBCXX_ASSERTIONS" -DTAMR_SANITIZE=ON -DTAMR_FUZZ=ON \
  -DTAMR_TESTS=OFF -DTAMR_BENCHMARKS=OFF >/dev/null
AFL_QUIET=1 cmake --build build/fuzz --target fuzz

# A sanitizer report aborts, so that AFL counts it as a crash; an allocation
# beyond 2 GB is a finding too (readers check counts against the file first).
export ASAN_OPTIONS=abort_on_error=1:symbolize=0:detect_leaks=1:max_allocation_size_mb=2048
export UBSAN_OPTIONS=halt_on_error=1:abort_on_error=1:symbolize=0
export AFL_NO_UI=1 AFL_SKIP_CPUFREQ=1 AFL_I_DONT_CARE_ABOUT_MISSING_CRASHES=1

# Hangs are inputs that run longer than a second: the machine may be busy
# with other work, and a reader that loops on its input never ends anyway.
# Each run's temporary files lie in memory where /dev/shm is: the targets
# that save put their files on the disk, which takes ten times as long there.
temporary=$PWD/build/fuzz/out
[ "$(stat -f -c %T /dev/shm 2>/dev/null)" = tmpfs ] && temporary=$(mktemp -d /dev/shm/tamr-fuzz.XXXXXX)
trap '[ "$temporary" = "$PWD/build/fuzz/out" ] || rm -rf "$temporary"' EXIT
echo "fuzzing ${targets[*]} for $seconds s each"
for target in "${targets[@]}"; do
  out=build/fuzz/out/$target
  rm -rf "$out"
  mkdir -p "$out" "$temporary/$target/tmp"
  # At most one run per core at a time.
  while (($(jobs -rp | wc -l) >= $(nproc))); do wait -n; done
  TMPDIR=$temporary/$target/tmp timeout $((seconds + 120)) \
    afl-fuzz -V "$seconds" -t 1000 -i "fuzz/seeds/$target" -o "$out" -- "build/fuzz/fuzz/fuzz_$target" \
    >"$out/afl.log" 2>&1 &
done
wait

printf '%-14s %12s %8s %9s %8s %6s\n' target executions corpus coverage crashes hangs
for target in "${targets[@]}"; do
  stats=build/fuzz/out/$target/default/fuzzer_stats
  if [ ! -f "$stats" ]; then
    echo "$target: no statistics, see build/fuzz/out/$target/afl.log"
    continue
  fi
  value() { sed -n "s/^$1 *: *//p" "$stats"; }
  printf '%-14s %12s %8s %9s %8s %6s\n' "$target" "$(value execs_done)" "$(value corpus_count)" \
    "$(value bitmap_cvg)" "$(value saved_crashes)" "$(value saved_hangs)"
done
