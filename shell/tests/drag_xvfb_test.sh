#!/usr/bin/env bash
# A mouse drag on a real X server (Xvfb, no window manager), driven with
# xdotool: two lines drawn with the toolbar's line button and clicks, one
# above the other; "Drag move" picks the lower line with a left press, the
# pointer (warped onto the pick) is moved up onto the upper line's height
# and a left click puts the line down there. The work file must hold the
# dragged line at the upper line's height, its ends as far apart as before.
#   drag_xvfb_test.sh <bin folder with klov3> <wfdump> <work folder>
set -euo pipefail
common=$(dirname "$(realpath "$0")")/xvfb_common.sh
source "$common"
bin=$(realpath "$1")
wfdump=$(realpath "$2")
work=$3
rm -rf "$work"
mkdir -p "$work/home" "$work/runtime"
mkdir -p "$work/data/quelmar/drives/c/klov3"
chmod 700 "$work/runtime"
cd "$work"
program_files_link "$bin" home

# Each real-window test looks for a free display from its own number up:
# a display another test has just left may still be shutting down, and a
# program started on it then reaches the old server.
xvfb-run -n 140 -a -s "-screen 0 1024x768x24" env -u QT_QPA_PLATFORM -u QUELMAR_SCRIPT \
  QUELMAR_HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" XDG_DATA_HOME="$work/data" \
  XDG_CONFIG_HOME="$work/config" bash -c '
  set -euo pipefail
  "$1" "$2" >out.txt 2>err.txt &
  pid=$!
  trap "kill $pid 2>/dev/null || true" EXIT
  source "$3"
  top=$(toolbar_top_wait) || { echo "no toolbar on the screen"; exit 1; }
  sleep 0.5
  click() {
    xdotool mousemove "$1" "$2"
    sleep 0.2
    xdotool click "$3"
    sleep 0.3
  }
  # Two lines with the line button (client x 52 to 82 of the first row).
  for y in $((top + 420)) $((top + 300)); do
    click 67 $((top + 15)) 1
    click 300 "$y" 1
    click 700 "$y" 1
    xdotool key Escape
    sleep 0.3
  done
  xdotool type --delay 80 "drm"
  xdotool key Return
  sleep 0.4
  # The lower line picked with a left press; the right button ends the pick.
  click 500 $((top + 420)) 1
  click 900 $((top + 200)) 3
  sleep 0.3
  eval "$(xdotool getmouselocation --shell)"
  echo "$X $Y" >warped.txt
  # The drag: moves up in steps, then a left click puts the line down.
  for dy in 30 60 90 120; do
    xdotool mousemove 500 $((top + 420 - dy))
    sleep 0.1
  done
  sleep 0.2
  import -window root dragging.png
  xdotool click 1
  sleep 0.5
  import -window root dropped.png
  xdotool type --delay 80 "q"
  xdotool key Return
  sleep 1
  xdotool key Return
  for _ in $(seq 100); do
    kill -0 $pid 2>/dev/null || break
    sleep 0.1
  done
  rc=0
  wait $pid || rc=$?
  trap - EXIT
  echo "$rc" >exit.txt
  echo "$top" >top.txt
' _ "$bin/klov3" "$work/home/new.pan" "$common"

fail=0
top=$(cat top.txt)
[ "$(cat exit.txt)" = 0 ] || { echo "klov3 ended with $(cat exit.txt)"; fail=1; }
read -r wx wy <warped.txt
# Within a pixel's rounding of the world point and back.
dx=$((wx - 500)) dy=$((wy - top - 420))
[ "${dx#-}" -le 2 ] && [ "${dy#-}" -le 2 ] ||
  { echo "the pointer was not warped onto the pick: $wx $wy"; fail=1; }
workfile="$work/data/quelmar/work/sys\$data.pa1"
# The live lines: "line (x1, y1) (x2, y2)".
"$wfdump" "$workfile" | awk '/^    line/ {gsub(/[(),]/, " "); print $2, $3, $4, $5}' >lines.txt
python3 - lines.txt <<'PY' || fail=1
import sys
lines = [list(map(float, l.split())) for l in open(sys.argv[1]) if l.strip()]
if len(lines) != 2:
    sys.exit("the work file holds %d lines, not 2: %s" % (len(lines), lines))
a, b = lines
if abs(a[1] - b[1]) > 1e-3 or abs(a[3] - b[3]) > 1e-3:
    sys.exit("the dragged line is not at the upper line's height: %s" % lines)
if abs((a[2] - a[0]) - (b[2] - b[0])) > 1e-3:
    sys.exit("the dragged line changed its length: %s" % lines)
PY
if [ "$fail" -ne 0 ]; then
  cat out.txt err.txt
  exit 1
fi
echo "real window: a line picked, dragged with the mouse and put down; the work file holds it there"
