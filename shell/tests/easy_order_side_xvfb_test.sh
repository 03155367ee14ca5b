#!/usr/bin/env bash
# The easy-order side windows on a real X server (Xvfb, no window manager,
# a screen of 1,024 x 768), driven with xdotool: "Editor and table" (egw2)
# typed at the prompt, the rule "p3=p1,5,6" typed into the rule editor, then
# "All side windows" (egw1). In each layout the windows must stand where the
# layout puts them (the value table and the editor from x = 716 to 1,016,
# the button bar at the left in layout 1 only), and a screenshot of each
# window must match its reviewed reference picture in shell/tests/data to
# within 40 differing pixels. The value table and the editor are compared
# with the same pictures in both layouts: they look alike in both.
# QUELMAR_UPDATE_REFERENCE=1 writes the references instead (look at them
# before keeping them). Ends with 77 (skipped) without Xvfb, xdotool or
# ImageMagick.
#   easy_order_side_xvfb_test.sh <bin folder with klov3> <reference folder> <work folder>
set -euo pipefail

for tool in xvfb-run xdotool xwininfo import compare; do
  command -v "$tool" >/dev/null 2>&1 || {
    echo "skipped: no $tool"
    exit 77
  }
done

if [ "${1:-}" != "--on-display" ]; then
  self=$(realpath "$0")
  bin=$(realpath "$1")
  references=$(realpath "$2")
  work=$3
  rm -rf "$work"
  mkdir -p "$work/home" "$work/runtime" "$work/data/quelmar/drives/c/klov3"
  chmod 700 "$work/runtime"
  source "$(dirname "$self")/xvfb_common.sh"
  program_files_link "$bin" "$work/home"
  # The side windows' captions ship beside the program.
  ln -s "$bin/\$\$egscr.edt" "$work/home/"
  work=$(realpath "$work")
  cd "$work"
  # Each real-window test looks for a free display from its own number up:
  # a display another test has just left may still be shutting down, and a
  # program started on it then reaches the old server.
  exec xvfb-run -n 150 -a -s "-screen 0 1024x768x24" env -u QT_QPA_PLATFORM -u QUELMAR_SCRIPT \
    QUELMAR_HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" XDG_DATA_HOME="$work/data" \
    XDG_CONFIG_HOME="$work/config" "$self" --on-display "$bin" "$references" "$work"
fi

bin=$2
references=$3
work=$4
cd "$work"
source "$(dirname "$(realpath "$0")")/xvfb_common.sh"
fail=0
problem() {
  echo "FAULT: $*"
  fail=1
}

# A new pattern: the view starts empty, without the start picture.
"$bin/klov3" "$work/home/new.pan" >out.txt 2>&1 &
pid=$!
trap 'kill $pid 2>/dev/null || true' EXIT
top=$(toolbar_top_wait) || {
  echo "no toolbar on the screen"
  exit 1
}
sleep 0.5

typed() {
  xdotool type --delay 60 "$1"
  xdotool key Return
}

# The id of the shown window with that title; empty when none shows.
window() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1 || true; }

# "x y width height" of a window on the screen.
place() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/ {x = $NF} /Absolute upper-left Y/ {y = $NF}
    /^ *Width:/ {w = $NF} /^ *Height:/ {h = $NF} END {print x, y, w, h}'
}

# Waits for the window with that title to show, then for it to be drawn.
shown_wait() {
  for _ in $(seq 50); do
    [ -n "$(window "$1")" ] && break
    sleep 0.1
  done
  sleep 0.8
}

# The main window takes the keyboard back (a click on the toolbar's empty
# stretch right of its buttons), so no caret blinks in a shot.
main_focus() {
  xdotool mousemove 600 $((top + 14)) click 1
  sleep 0.5
}

# A screenshot of the screen once drawing has settled: two shots in a row
# alike (a loaded machine may still be painting after the waits above).
#   settled_shot <name>
settled_shot() {
  local shot=$work/$1.png before=$work/$1-before.png
  import -window root "$shot"
  for _ in $(seq 15); do
    sleep 0.2
    cp "$shot" "$before"
    import -window root "$shot"
    [ "$(/usr/bin/compare -metric AE "$shot" "$before" null: 2>&1 || true)" != 0 ] || return 0
  done
}

# Checks the window's place and compares its part of the shot with the
# reference picture.
#   window_check <layout> <title> <expected "x y width height"> <reference>
window_check() {
  local id at crop reference=$references/$4 differing x y w h
  id=$(window "$2")
  [ -n "$id" ] || {
    problem "layout $1: the window \"$2\" does not show"
    return
  }
  at=$(place "$id")
  [ "$at" = "$3" ] || problem "layout $1: \"$2\" stands at $at, not at $3"
  read -r x y w h <<<"$at"
  crop="$work/layout$1-$4"
  /usr/bin/convert "$work/layout$1.png" -crop "${w}x${h}+${x}+${y}" +repage "$crop"
  if [ -n "${QUELMAR_UPDATE_REFERENCE:-}" ]; then
    cp "$crop" "$reference"
    return
  fi
  [ -f "$reference" ] || {
    problem "no reference picture $reference"
    return
  }
  differing=$(/usr/bin/compare -metric AE "$crop" "$reference" "$work/diff-layout$1-$4" 2>&1 || true)
  if ! [[ "$differing" =~ ^[0-9]+$ ]] || [ "$differing" -gt 40 ]; then
    problem "layout $1: \"$2\" differs from $4 in $differing pixels (see $work/diff-layout$1-$4)"
  fi
}

# Layout 2: the value table above the rule editor at the right.
typed egw2
shown_wait "Rule editor"
xdotool mousemove 900 600 click 1
sleep 0.3
typed "p3=p1,5,6"
main_focus
settled_shot layout2
window_check 2 "Values" "716 90 300 302" easy_order_side_values_xvfb.png
window_check 2 "Rule editor" "716 392 300 303" easy_order_side_editor_xvfb.png
[ -z "$(window Buttons)" ] || problem "layout 2: the button bar shows"

# Layout 1: the button bar at the left as well.
typed egw1
shown_wait "Buttons"
main_focus
settled_shot layout1
window_check 1 "Buttons" "8 90 144 504" easy_order_side_buttons_xvfb.png
window_check 1 "Values" "716 90 300 302" easy_order_side_values_xvfb.png
window_check 1 "Rule editor" "716 392 300 303" easy_order_side_editor_xvfb.png

if [ "$fail" -ne 0 ]; then
  cat out.txt
  exit 1
fi
echo "real window: the easy-order side windows in layouts 1 and 2 stand in place and match their pictures"
