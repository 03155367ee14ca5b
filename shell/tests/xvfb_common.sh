# Shared by the real-window tests (sourced, not run).

# Links the program folder's shipped files from <bin> into <home>, leaving
# out the program and the work files a build may hold.
#   program_files_link <bin> <home>
program_files_link() {
  local f
  for f in "$1"/*; do
    case ${f##*/} in
      klov3 | sys\$data* | \$\$* | cnodezor*) ;;
      *) ln -s "$f" "$2/" ;;
    esac
  done
}

# Waits until the program has drawn its toolbar and prints the toolbar's top
# row: its strip is found in column 1000 (right of the last button) by the
# skin colour of its first row. Leaves the screenshot in start.png; fails
# after about ten seconds without a toolbar.
toolbar_top_wait() {
  local top="" _
  for _ in $(seq 100); do
    sleep 0.1
    import -window root start.png 2>/dev/null || continue
    top=$(/usr/bin/convert start.png -crop 1x120+1000+0 -depth 8 txt:- |
      awk -F"[ ,:]+" "/#EEF1F5/ {print \$2; exit}" || true)
    [ -n "$top" ] && break
  done
  [ -n "$top" ] || return 1
  echo "$top"
}
