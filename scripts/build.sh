#!/usr/bin/env bash
# Configures and builds the project into a build folder (default: build).
#   scripts/build.sh [build-dir] [extra cmake options...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
shift || true

# ccache gives hits across fresh clones only with these two settings.
export CCACHE_BASEDIR="$root"
export CCACHE_NOHASHDIR=1
# The test programs compile through precompiled headers, which ccache only
# caches when told to trust them (the header is rebuilt just before use).
export CCACHE_SLOPPINESS=${CCACHE_SLOPPINESS:+$CCACHE_SLOPPINESS,}pch_defines,time_macros,include_file_mtime,include_file_ctime
launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi

# Warnings are fixed, not lived with: every scripted build treats them as errors.
cmake -S "$root" -B "$build" -G Ninja "${launcher[@]}" -DQUELMAR_WERROR=ON "$@" >/dev/null
cmake --build "$build" -j "$(nproc)"
