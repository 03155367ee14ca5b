#!/usr/bin/env bash
# Measures what CI pays: a fresh clone of one commit, configured, built and
# tested the way ./test.sh does it, with the compiler cache off and the work
# pinned to two cores.
#   scripts/measure-build.sh [commit] [work-folder] [extra cmake options...]
# commit defaults to HEAD; the work folder (default: a new one under /tmp) is
# emptied first. The report goes to stdout and to <work-folder>/report.txt.
# CORES (default 0,1) picks the cores; the job count follows their number.
# REPO names the repository to clone from (default: the one holding this script).
set -euo pipefail
root=${REPO:-$(cd "$(dirname "$0")/.." && pwd)}
commit=${1:-HEAD}
work=${2:-$(mktemp -d /tmp/quelmar-measure.XXXXXX)}
shift $(($# < 2 ? $# : 2))
cores=${CORES:-0,1}
commit=$(git -C "$root" rev-parse --verify "$commit^{commit}")

rm -rf "$work"
mkdir -p "$work"
src="$work/src"
build="$src/build"
report="$work/report.txt"

git clone --quiet --no-checkout "$root" "$src"
git -C "$src" checkout --quiet --detach "$commit"

export CCACHE_DISABLE=1
export QT_QPA_PLATFORM=offscreen
pin=(taskset -c "$cores")
jobs=$("${pin[@]}" nproc)

now() { date +%s.%N; }
secs() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f", b - a }'; }

"$src/scripts/setup.sh"

# The same configure and build as scripts/build.sh, taken apart so that each
# step has its own time; no compiler launcher, so nothing comes from a cache.
t0=$(now)
"${pin[@]}" cmake -S "$src" -B "$build" -G Ninja -DQUELMAR_WERROR=ON "$@" >"$work/configure.log"
t1=$(now)
build_status=0
# GNU time sums the processor time of every process the build waited for.
/usr/bin/time -f "%U %S" -o "$work/build.cpu" \
  "${pin[@]}" cmake --build "$build" -j "$jobs" >"$work/build.log" 2>&1 || build_status=$?
t2=$(now)
test_status=0
if [ "$build_status" -eq 0 ]; then
  (cd "$build" && /usr/bin/time -f "%U %S" -o "$work/ctest.cpu" \
    "${pin[@]}" ctest --output-on-failure -j "$jobs" >"$work/ctest.log" 2>&1) || test_status=$?
fi
t3=$(now)
cpu_of() { awk '{ printf "%.1f", $1 + $2 }' "$1" 2>/dev/null || echo 0; }

# How many test cases the GoogleTest programs hold: the figure that must not
# drop when the programs are split or registered differently with ctest.
cases=0
for exe in "$build"/tests/*_tests; do
  [ -x "$exe" ] || continue
  n=$("$exe" --gtest_list_tests 2>/dev/null | grep -c '^  ' || true)
  cases=$((cases + n))
done

{
  echo "commit            $commit"
  echo "cores             $cores (-j$jobs), compiler cache off"
  echo "configure         $(secs "$t0" "$t1") s"
  echo "build             $(secs "$t1" "$t2") s (status $build_status)"
  echo "tests             $(secs "$t2" "$t3") s (status $test_status)"
  echo "total             $(secs "$t0" "$t3") s"
  # What the same work costs on a quiet machine with these cores: the
  # processor time spread over them (exact when every core is kept busy,
  # which ninja and ctest -j nearly do).
  bcpu=$(cpu_of "$work/build.cpu")
  tcpu=$(cpu_of "$work/ctest.cpu")
  echo "build CPU         $bcpu s user+sys, $(awk -v c="$bcpu" -v j="$jobs" 'BEGIN { printf "%.1f", c / j }') s spread over $jobs cores"
  echo "tests CPU         $tcpu s user+sys, $(awk -v c="$tcpu" -v j="$jobs" 'BEGIN { printf "%.1f", c / j }') s spread over $jobs cores"
  # .ninja_log: start and end in ms, then the output. Object files are the
  # compile steps; the rest (libraries, programs, generated files) the links.
  awk -F'\t' '!/^#/ { d = ($2 - $1) / 1000
      if ($4 ~ /\.o$/) { cn++; cs += d } else if ($4 ~ /\.(a|so[.0-9]*)$|\/bin\/|\/tests\/|\/bench\//) { ln++; ls += d } else { on++; os += d } }
    END { printf "compile units     %d, %.1f s on one core (%.2f s each)\n", cn, cs, cn ? cs / cn : 0
          printf "links             %d, %.1f s on one core\n", ln, ls
          printf "other steps       %d, %.1f s on one core\n", on, os
          printf "build wall clock  %.1f s from the first step to the last\n", last / 1000 }
    !/^#/ && $2 > last { last = $2 }' "$build/.ninja_log"
  echo "ctest entries     $(grep -cE '^ *[0-9]+/[0-9]+ Test +#' "$work/ctest.log" 2>/dev/null || echo 0)"
  echo "gtest cases       $cases"
  grep -E 'tests passed|tests failed' "$work/ctest.log" 2>/dev/null || true
  echo
  echo "20 slowest translation units (s, one core):"
  awk -F'\t' '!/^#/ && $4 ~ /\.o$/ { printf "%8.1f  %s\n", ($2 - $1) / 1000, $4 }' "$build/.ninja_log" |
    sort -rn | head -20 || true  # sort meets a closed pipe once head has its lines
  echo
  echo "10 slowest links (s):"
  awk -F'\t' '!/^#/ && $4 !~ /\.o$/ { printf "%8.1f  %s\n", ($2 - $1) / 1000, $4 }' "$build/.ninja_log" |
    sort -rn | head -10 || true
  echo
  echo "20 slowest tests (s):"
  sed -nE 's/^ *[0-9]+\/[0-9]+ Test +#[0-9]+: ([^ ]+) .* ([0-9.]+) sec$/\2 \1/p' "$work/ctest.log" 2>/dev/null |
    sort -rn | head -20 | awk '{ printf "%8.1f  %s\n", $1, $2 }' || true
} | tee "$report"

[ "$build_status" -eq 0 ] && [ "$test_status" -eq 0 ]
