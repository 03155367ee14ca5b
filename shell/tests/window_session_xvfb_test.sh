#!/usr/bin/env bash
# A first session at the drawing board on a real X server (Xvfb, no window
# manager), driven with xdotool and checked by screenshots:
#   - the start picture shows at a start without a pattern and goes with the
#     first command;
#   - lines and a circle drawn by typed coordinates, the view fitted (F7);
#   - the wheel zooms out and back in about the view's centre: the picture
#     is the one before, pixel for pixel; a redraw (Insert) of the zoomed
#     view is the picture the wheel left (no copies drawn over each other);
#   - the whole drawing area and back to the standard layout: the view stays
#     black, the status line stays, and the picture comes back as it was;
#   - undo takes the circle away, redo by count brings it back as it was;
#   - the pattern is saved under a name through the device form, the
#     save-name panel and the information form, the program quits, and
#     reopened with the pattern it shows the same picture;
#   - two users at once, each with a copy of the program on a display of
#     their own: each undoes its own steps.
#   window_session_xvfb_test.sh <bin folder with klov3> <wfdump> <work folder>
set -euo pipefail

if [ "${1:-}" != "--on-display" ]; then
  self=$(realpath "$0")
  bin=$(realpath "$1")
  wfdump=$(realpath "$2")
  work=$3
  rm -rf "$work"
  mkdir -p "$work/home"
  for user in one two; do
    mkdir -p "$work/$user/runtime" "$work/$user/data" "$work/$user/config"
    mkdir -p "$work/$user/data/quelmar/drives/c/klov3"  # a ready data folder
    chmod 700 "$work/$user/runtime"
  done
  source "$(dirname "$self")/xvfb_common.sh"
  program_files_link "$bin" "$work/home"
  cd "$work"
  # Each real-window test looks for a free display from its own number up:
  # a display another test has just left may still be shutting down, and a
  # program started on it then reaches the old server.
  exec xvfb-run -n 130 -a -s "-screen 0 1024x768x24" env -u QT_QPA_PLATFORM -u QUELMAR_SCRIPT \
    "$self" --on-display "$bin" "$wfdump" "$(realpath .)"
fi

bin=$2
wfdump=$3
work=$4
cd "$work"
fail=0
pids=()
# The program takes a path given at start only when its folder fits the
# start line's field (63 characters); a build folder deep in a clone can be
# longer, so the pattern is saved in a short folder of its own.
patterns=$(mktemp -d /tmp/qlpat.XXXXXX)
cleanup() {
  rm -rf "$patterns"
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  [ -n "${xvfb2:-}" ] && kill "$xvfb2" 2>/dev/null || true
}
trap cleanup EXIT

problem() {
  echo "FAULT: $*"
  fail=1
}

# Starts klov3 for a user with the arguments; its pid in $started.
start() {
  local user=$1
  shift
  QUELMAR_HOME="$work/home" XDG_RUNTIME_DIR="$work/$user/runtime" \
    XDG_DATA_HOME="$work/$user/data" XDG_CONFIG_HOME="$work/$user/config" \
    "$bin/klov3" "$@" >>"$work/$user/out.txt" 2>&1 &
  started=$!
  pids+=("$started")
}

# Waits until the toolbar is drawn; the y of its first row in $top.
toolbar_wait() {
  top=""
  for _ in $(seq 150); do
    sleep 0.1
    import -window root "$work/probe.png" 2>/dev/null || continue
    top=$(/usr/bin/convert "$work/probe.png" -crop 1x120+1000+0 -depth 8 txt:- |
      awk -F"[ ,:]+" '/#EEF1F5/ {print $2; exit}' || true)
    [ -n "$top" ] && break
  done
  [ -n "$top" ] || { echo "no toolbar on the screen"; exit 1; }
  sleep 0.7
}

shot() {
  sleep 0.6
  import -window root "$work/$1.png"
}

# The inside of the single view: inside its frame, above the prompt line.
view() {
  /usr/bin/convert "$work/$1.png" -crop "1000x$((620))+12+$((top + 40))" +repage "$work/$1-view.png"
}

differing() {
  view "$1"
  view "$2"
  /usr/bin/compare -metric AE "$work/$1-view.png" "$work/$2-view.png" "$work/diff-$1-$2.png" 2>&1 ||
    true
}

colour() { /usr/bin/convert "$work/$1.png" -format "%[pixel:p{$2,$3}]" info:; }

typed() {
  xdotool type --delay 60 "$1"
  xdotool key Return
  sleep 0.4
}

exit_wait() {
  for _ in $(seq 100); do
    kill -0 "$1" 2>/dev/null || return 0
    sleep 0.1
  done
  problem "klov3 ($1) did not end"
}

# ---- the first session --------------------------------------------------------

start one
first=$started
toolbar_wait
shot start
# The start picture sits in the middle of the view.
case "$(colour start 512 $((top + 330)))" in
  black | "srgb(0,0,0)") problem "no start picture at a start without a pattern" ;;
esac

typed l
for p in ax0,ay0 ax20,ay10 ax20,ay0 ax0,ay10; do typed "$p"; done
xdotool key Escape
sleep 0.3
shot drawn
case "$(colour drawn 512 $((top + 330)))" in
  black | "srgb(0,0,0)") ;;
  *) problem "the start picture stays over the drawing" ;;
esac
typed ci
typed 5
typed ax10,ay5
xdotool key Escape
sleep 0.3

# Zooming in moves the pointer to the middle of the view: that is where the
# wheel turns back and forth below.
xdotool mousemove 300 $((top + 300)) click 5
sleep 0.6
eval "$(xdotool getmouselocation --shell)"
cx=$X
cy=$Y
# Fit (F7 asks for a factor; the right button gives none).
xdotool key F7
sleep 0.4
xdotool mousemove "$cx" "$cy" click 3
shot fit

xdotool mousemove "$cx" "$cy" click 4
shot out
[ "$(differing fit out)" != 0 ] || problem "the wheel did not zoom out"
xdotool key Insert
shot out-redrawn
[ "$(differing out out-redrawn)" = 0 ] ||
  problem "the zoomed-out view differs from its own redraw: copies were drawn over each other"
xdotool mousemove "$cx" "$cy" click 5
shot back
[ "$(differing fit back)" = 0 ] || problem "zoomed out and back in, the picture is not the one before"

typed wa
shot whole
case "$(colour whole 512 $((top + 620)))" in
  black | "srgb(0,0,0)") ;;
  *) problem "the whole drawing area is not black: $(colour whole 512 $((top + 620)))" ;;
esac
[ "$(colour whole 900 750)" = "$(colour fit 900 750)" ] || problem "the status line is gone"
typed sl
shot standard
[ "$(differing fit standard)" = 0 ] || problem "the standard layout does not bring the view back"

typed u
shot undone
[ "$(differing fit undone)" != 0 ] || problem "undo changed nothing"
typed rr
typed 1
shot redone
[ "$(differing fit redone)" = 0 ] || problem "redo does not bring back the picture before the undo"

# Saved under a name: device 1 ("Patterns", the data folder) chosen in the
# device form, the name typed into the save-name panel (Enter: ".pan"),
# then OK in the information form. The copy for the second start goes into
# a short folder.
saved="$work/one/data/quelmar/drives/c/klov3/coat.pan"
typed spa
sleep 1.5
xdotool mousemove 169 $((top + 178)) click 1
sleep 0.5
xdotool mousemove 620 $((top + 619)) click 1
sleep 1.5
xdotool type --delay 30 coat
xdotool key Return
sleep 1.5
xdotool mousemove 536 $((top + 620)) click 1
for _ in $(seq 50); do
  [ -f "$saved" ] && break
  sleep 0.1
done
[ -f "$saved" ] && cp "$saved" "$patterns/coat.pan"
[ -f "$patterns/coat.pan" ] || problem "the pattern was not saved"
sleep 0.5
typed q
sleep 0.5
xdotool key Return # "End the program?": saved, nothing to lose
exit_wait "$first"

start one "$patterns/coat.pan"
reopened=$started
toolbar_wait
shot reopened
[ "$(differing fit reopened)" = 0 ] ||
  problem "the reopened pattern does not show the picture it was saved with"
typed q
sleep 0.5
xdotool key alt+n # do not save it back
exit_wait "$reopened"

# ---- two users at once, each on a display of their own ------------------------

Xvfb -displayfd 3 -screen 0 1024x768x24 3>"$work/display2" 2>/dev/null &
xvfb2=$!
for _ in $(seq 50); do
  [ -s "$work/display2" ] && break
  sleep 0.1
done
display1=$DISPLAY
display2=":$(cat "$work/display2")"

start one
userOne=$started
toolbar_wait
DISPLAY=$display2 start two
userTwo=$started
DISPLAY=$display2 toolbar_wait

typed l
typed ax0,ay0
typed ax10,ay0
xdotool key Escape
export DISPLAY=$display2
typed l
typed ax0,ay0
typed ax10,ay0
typed ax0,ay5
typed ax10,ay5
xdotool key Escape
sleep 0.3
export DISPLAY=$display1
typed u
export DISPLAY=$display2
typed u
for display in "$display1" "$display2"; do
  export DISPLAY=$display
  typed q
  sleep 0.5
  xdotool key alt+n
done
exit_wait "$userOne"
exit_wait "$userTwo"

lines() {
  "$wfdump" --entries-only "$work/$1/data/quelmar/work/sys\$data.pa1" | grep -c "kind 2 " || true
}
[ "$(lines one)" = 0 ] || problem "the first user's undo did not take back their one line ($(lines one) left)"
[ "$(lines two)" = 1 ] || problem "the second user's undo did not take back only their last line ($(lines two) left)"
for user in one two; do
  if [ -n "$(find "$work/$user/runtime" -name 'zorundo*')" ]; then
    problem "$user's undo journal stayed after the end"
  fi
done

if [ "$fail" -ne 0 ]; then
  cat "$work/one/out.txt" "$work/two/out.txt" 2>/dev/null || true
  exit 1
fi
echo "real window: drawing, wheel zoom, fit, layouts, undo and redo, save, reopen and two users checked"
