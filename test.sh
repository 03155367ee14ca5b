#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
#   ./test.sh             normal build in build/
#   ./test.sh --sanitize  address and undefined-behaviour sanitizers, in build-sanitize/
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
"$root/scripts/setup.sh"

build="$root/build"
opts=()
if [ "${1:-}" = "--sanitize" ]; then
  build="$root/build-sanitize"
  opts=(-DQUELMAR_SANITIZE=ON -DQUELMAR_BENCH=OFF)
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
  export LSAN_OPTIONS=suppressions=$root/scripts/lsan.supp
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
fi

"$root/scripts/build.sh" "$build" "${opts[@]}"
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
# The tests' scratch files (gtest's TempDir) live in the build tree, so that two
# builds testing at once (the normal and the sanitizer one) never share a name.
export TEST_TMPDIR="$build/test-tmp/"
mkdir -p "$TEST_TMPDIR"
cd "$build"
ctest --output-on-failure -j "$(nproc)"
