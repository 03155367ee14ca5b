#!/usr/bin/env bash
# Runs the fuzz entries of the file readers for longer than the tests do,
# in the sanitizer build (build-sanitize/, configured when missing).
#   scripts/fuzz.sh                  every entry, 60 seconds each
#   scripts/fuzz.sh ENTRY [SECONDS]  one entry ("all" for every one)
#   FUZZ_SEED=K scripts/fuzz.sh ...  a fixed generator seed (default: a new one each run)
#   FUZZ_JOBS=N                      entries run side by side (default: the cores)
# An input that crashes or hangs a reader is kept in build-sanitize/fuzz-artifacts/
# (crash-<entry>-<n>, hang-<entry>-<n>); `build-sanitize/tests/quelmar_fuzz ENTRY FILE`
# replays it. `build-sanitize/tests/quelmar_fuzz --list` names the entries.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-sanitize"
entry=${1:-all}
seconds=${2:-60}
seed=${FUZZ_SEED:-$(date +%s)}
jobs=${FUZZ_JOBS:-$(nproc)}

export CCACHE_BASEDIR="$root"
export CCACHE_NOHASHDIR=1
launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -G Ninja "${launcher[@]}" -DQUELMAR_WERROR=ON \
    -DQUELMAR_SANITIZE=ON -DQUELMAR_BENCH=OFF >/dev/null
fi
cmake --build "$build" -j "$(nproc)" --target quelmar_fuzz

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export LSAN_OPTIONS=suppressions=$root/scripts/lsan.supp
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
artifacts="$build/fuzz-artifacts"
mkdir -p "$artifacts"
fuzz="$build/tests/quelmar_fuzz"

if [ "$entry" = all ]; then
  entries=$("$fuzz" --list)
else
  entries=$entry
fi
echo "seed $seed, $seconds s an entry, inputs kept in $artifacts"
failed=0
printf '%s\n' $entries | xargs -P "$jobs" -I{} \
  "$fuzz" {} --seconds "$seconds" --seed "$seed" --artifacts "$artifacts" || failed=1
if [ "$failed" != 0 ]; then
  echo "a reader failed: see the report above and $artifacts" >&2
  exit 1
fi
