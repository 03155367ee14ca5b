#!/usr/bin/env bash
# klov3 on a real X server: started under Xvfb (no window manager) with the
# path of a new pattern (so the view starts empty, without the start
# picture), it is driven with xdotool: the toolbar's line button, two clicks
# in the view, then the typed quit command and the save-back question
# answered from the keyboard. The screenshots must show the start window
# (toolbar skin, empty view, prompt line) and then the line; the work file
# must hold one line and the new pattern must have been saved.
#   startup_xvfb_test.sh <bin folder with klov3> <wfdump> <work folder>
set -euo pipefail
common=$(dirname "$(realpath "$0")")/xvfb_common.sh
source "$common"
bin=$(realpath "$1")
wfdump=$(realpath "$2")
work=$3
rm -rf "$work"
mkdir -p "$work/home" "$work/runtime"
# A ready data folder (the default "c:\klov3" of the device list), as for a
# user who has worked before: the start asks for none.
mkdir -p "$work/data/quelmar/drives/c/klov3"
chmod 700 "$work/runtime"
cd "$work"
program_files_link "$bin" home

# Each real-window test looks for a free display from its own number up:
# a display another test has just left may still be shutting down, and a
# program started on it then reaches the old server.
xvfb-run -n 120 -a -s "-screen 0 1024x768x24" env -u QT_QPA_PLATFORM -u QUELMAR_SCRIPT \
  QUELMAR_HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" XDG_DATA_HOME="$work/data" \
  XDG_CONFIG_HOME="$work/config" bash -c '
  set -euo pipefail
  "$1" "$2" >out.txt 2>err.txt &
  pid=$!
  trap "kill $pid 2>/dev/null || true" EXIT
  # The start is done when the toolbar is drawn.
  source "$3"
  top=$(toolbar_top_wait) || { echo "no toolbar on the screen"; exit 1; }
  sleep 0.5
  import -window root start.png
  echo "$top" >top.txt
  # The line button (bitmap 7): client x 52 to 82 in the first row.
  xdotool mousemove 67 $((top + 15))
  sleep 0.2
  xdotool click 1
  sleep 0.4
  xdotool mousemove 300 $((top + 420))
  sleep 0.2
  xdotool click 1
  sleep 0.3
  xdotool mousemove 700 $((top + 420))
  sleep 0.2
  xdotool click 1
  sleep 0.5
  import -window root line.png
  # Quit by the typed name; the only question is whether to save the work
  # under the path given at start (Enter: Yes).
  xdotool type --delay 80 "q"
  xdotool key Return
  sleep 1
  import -window root quit.png
  xdotool key Return
  for _ in $(seq 100); do
    kill -0 $pid 2>/dev/null || break
    sleep 0.1
  done
  rc=0
  wait $pid || rc=$?
  trap - EXIT
  echo "$rc" >exit.txt
' _ "$bin/klov3" "$work/home/new.pan" "$common"

fail=0
top=$(cat top.txt)
colour() { /usr/bin/convert "$1" -format "%[pixel:p{$2,$3}]" info:; }
# The start window: the view is empty (black) where the start picture would be.
[ "$(colour start.png 512 $((top + 330)))" = "black" ] || [ "$(colour start.png 512 $((top + 330)))" = "srgb(0,0,0)" ] ||
  { echo "the view of the start window is not empty"; fail=1; }
# Nothing stays undrawn: the band between the toolbar's row (30 pixels) and
# the view is the frame colour, and so is the band under the view.
for y in $((top + 33)) $((top + 680)); do
  case "$(colour start.png 512 "$y")" in
    black | "srgb(0,0,0)") echo "an undrawn black strip at y $y"; fail=1 ;;
  esac
done
# The line between the two clicks is drawn.
mid=$(colour line.png 500 $((top + 420)))
case "$mid" in
  black | "srgb(0,0,0)") echo "no line at the middle of the two clicks"; fail=1 ;;
esac
[ "$(cat exit.txt)" = 0 ] || { echo "klov3 ended with $(cat exit.txt)"; fail=1; }
workfile="$work/data/quelmar/work/sys\$data.pa1"
lines=$("$wfdump" --entries-only "$workfile" | grep -c "kind 2 " || true)
[ "$lines" = 1 ] || { echo "the work file holds $lines lines, not 1"; "$wfdump" --entries-only "$workfile"; fail=1; }
[ -f "$work/home/new.pan" ] || { echo "the work was not saved back as new.pan"; fail=1; }
if [ "$fail" -ne 0 ]; then
  cat out.txt err.txt
  exit 1
fi
echo "real window: toolbar line command and two clicks drew a line; work file and saved pattern checked"
