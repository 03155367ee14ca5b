#!/usr/bin/env bash
# The demo program on a real X server: starts it under Xvfb (no window
# manager), clicks and types with xdotool, screenshots the screen with
# `import -window root` and checks that the click drew its red square and
# that the typed characters arrived; closes it, keeps it by answering No to
# the real message box and checks that typing reaches the window again; then
# quits through the menu bar and answers the box from the keyboard.
#   xvfb_window_test.sh <platform_ui_demo> <work folder>
set -euo pipefail
demo=$(realpath "$1")
work=$2
mkdir -p "$work"
cd "$work"
rm -f out.txt err.txt shot.png

# Each real-window test looks for a free display from its own number up:
# a display another test has just left may still be shutting down, and a
# program started on it then reaches the old server.
xvfb-run -n 110 -a -s "-screen 0 1024x768x24" env -u QT_QPA_PLATFORM bash -c '
  set -euo pipefail
  "$1" >out.txt 2>err.txt &
  pid=$!
  trap "kill $pid 2>/dev/null || true" EXIT
  for _ in $(seq 100); do
    grep -q "^client" out.txt && break
    sleep 0.1
  done
  read -r _ cx cy < <(grep "^client" out.txt)
  xdotool mousemove $((cx + 100)) $((cy + 100))
  sleep 0.2
  xdotool click 1
  sleep 0.2
  xdotool type --delay 60 "hi"
  for _ in $(seq 50); do
    grep -q "^char 105" out.txt && break
    sleep 0.1
  done
  sleep 0.3
  import -window root shot.png
  echo "$cx $cy" >origin.txt
  # Close the window and keep it (Escape answers No to the real box); what is
  # typed next reaches the window without a click on it.
  xdotool key alt+f
  sleep 0.3
  xdotool key q
  sleep 0.8
  xdotool key Escape
  sleep 0.3
  xdotool type --delay 60 "ok"
  for _ in $(seq 50); do
    grep -q "^char 107" out.txt && break
    sleep 0.1
  done
  # Quit through the menu bar (Alt+F, Q) and answer the real box with Enter.
  xdotool key alt+f
  sleep 0.3
  xdotool key q
  sleep 0.8
  import -window root box.png
  xdotool key Return
  for _ in $(seq 50); do
    kill -0 $pid 2>/dev/null || break
    sleep 0.1
  done
  kill $pid 2>/dev/null || true
  rc=0
  wait $pid || rc=$?
  trap - EXIT
  echo "$rc" >exit.txt
' _ "$demo"

read -r cx cy <origin.txt
fail=0
grep -q "^click 100 100" out.txt || { echo "the click did not reach the program"; fail=1; }
grep -q "^char 104" out.txt && grep -q "^char 105" out.txt || { echo "the typed characters did not arrive"; fail=1; }
grep -q "^char 111" out.txt && grep -q "^char 107" out.txt || { echo "the characters typed after the box did not arrive"; fail=1; }
! grep -q "^char 113" out.txt || { echo "Alt+F after the box did not reach the menu bar"; fail=1; }
pixel=$(/usr/bin/convert shot.png -format "%[pixel:p{$((cx + 100)),$((cy + 100))}]" info:)
case "$pixel" in
  red|"srgb(255,0,0)") ;;
  *) echo "the screenshot shows $pixel where the red square should be"; fail=1 ;;
esac
background=$(/usr/bin/convert shot.png -format "%[pixel:p{$((cx + 120)),$((cy + 130))}]" info:)
case "$background" in
  "srgb(0,0,64)") ;;
  *) echo "the screenshot shows $background where the window background should be"; fail=1 ;;
esac
[ "$(cat exit.txt)" = 0 ] || { echo "the menu, the box and the quit did not end the program (exit $(cat exit.txt))"; fail=1; }
if [ "$fail" -ne 0 ]; then
  cat out.txt err.txt
  exit 1
fi
echo "real window: click and typing seen, screenshot checked"
