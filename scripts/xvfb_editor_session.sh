# Sourced by the editor's Xvfb scripts after they set $script_name and
# $artifacts: checks the X tools, makes the work folder $work with fresh
# settings places inside it and starts a virtual display of its own (DISPLAY);
# the editor the script starts goes in $editor_pid. All of it goes when the
# script ends. `picture NAME` writes the screen to $artifacts/NAME.xwd, and
# to NAME.png when the script was given the suite's xwdpicture tool
# ($xwdpicture): no outside converter is called, since a `convert` on the
# path need not be ImageMagick; `window_picture NAME ID` does the same for
# one window (the root picture shows the editor's main window only, not its
# dialogs). The helpers below drive the editor's main window $main and its
# dialogs; `fail MESSAGE` ends the script with the message, a picture of
# the screen and what the editor wrote to stderr.
for tool in Xvfb xdotool xwd; do
  command -v "$tool" >/dev/null || { echo "$script_name: $tool is not installed (scripts/setup.sh)"; exit 1; }
done

work=$(mktemp -d)
xvfb_pid=""
editor_pid=""
cleanup() {
  [ -n "$editor_pid" ] && kill "$editor_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

export XDG_CONFIG_HOME=$work/config HMI_WINDIR=$work/windows HMI_REGISTRY=$work/registry TMPDIR=$work
export XDG_RUNTIME_DIR=$work/runtime QT_QPA_PLATFORM=xcb
mkdir -p "$XDG_CONFIG_HOME" "$HMI_WINDIR" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

# Xvfb takes a display number nobody uses and names it once it accepts
# connections, so test runs side by side never meet on one display.
mkfifo "$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
read -r number <"$work/display" || true
[ -n "$number" ] || { echo "$script_name: Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
export DISPLAY=:$number

picture() {
  xwd -root -silent -out "$artifacts/$1.xwd"
  if [ -n "${xwdpicture:-}" ]; then "$xwdpicture" "$artifacts/$1.xwd" "$artifacts/$1.png"; fi
}

fail() {
  echo "$script_name: $1"
  picture failed 2>/dev/null || true
  [ -f "$work/editor.err" ] && cat "$work/editor.err"
  exit 1
}
window_picture() {
  xwd -id "$2" -silent -out "$artifacts/$1.xwd"
  if [ -n "${xwdpicture:-}" ]; then "$xwdpicture" "$artifacts/$1.xwd" "$artifacts/$1.png"; fi
}
# The screen's colour at (x, y) as rrggbb (needs $xwdpicture).
pixel() {
  xwd -root -silent -out "$work/probe.xwd"
  "$xwdpicture" --pixel "$work/probe.xwd" "$1" "$2"
}
# Waits until the screen at (x, y) shows colour C (`await_pixel X Y is C`) or
# any other colour (`await_pixel X Y not C`).
await_pixel() {
  local deadline=$((SECONDS + 60)) now
  while :; do
    now=$(pixel "$1" "$2")
    if [ "$3" = is ] && [ "$now" = "$4" ]; then return 0; fi
    if [ "$3" = not ] && [ "$now" != "$4" ]; then return 0; fi
    [ "$SECONDS" -lt "$deadline" ] || fail "the screen at ($1, $2) shows $now, not $3 $4"
    sleep 0.1
  done
}

visible_windows() { xdotool search --onlyvisible --pid "$editor_pid" 2>/dev/null | sort; }
# Gives the window the keyboard. Without a window manager the X focus is
# first handed to the root window, so that the window surely gets a focus
# event and Qt makes it the active window again (after a modal dialog of a
# modeless one, Qt may hold another window active while the X focus is
# already here).
focus() {
  xdotool windowactivate --sync "$1" 2>/dev/null && return 0
  xdotool windowfocus "$(xwininfo -root | awk '/Window id:/ { print $4 }')" 2>/dev/null || true
  xdotool windowfocus --sync "$1"
}
# Runs the command given and waits until a window of the editor that was not
# shown before shows (a menu, a combo box's list).
open_popup() {
  local before opened="" deadline=$((SECONDS + 60))
  before=$(visible_windows)
  "$@"
  while [ -z "$opened" ] && [ "$SECONDS" -lt "$deadline" ]; do
    opened=$(comm -13 <(echo "$before") <(visible_windows))
  done
  [ -n "$opened" ] || fail "nothing opened on $*"
}
# Opens a menu of the main window with alt+KEY and presses the keys given
# once the menu's window is mapped.
menu() {
  local key=$1
  shift
  focus "$main"
  open_popup xdotool key "alt+$key"
  xdotool key "$@"
}
# The dialog titled $1 once it shows, focused.
dialog() {
  local id
  id=$(timeout 60 xdotool search --sync --onlyvisible --name "^$1\$" | head -1)
  [ -n "$id" ] || fail "the dialog \"$1\" did not show"
  focus "$id"
  echo "$id"
}
# Waits until the dialog's window is no longer shown.
closed() {
  local deadline=$((SECONDS + 60))
  while visible_windows | grep -qx "$1" && [ "$SECONDS" -lt "$deadline" ]; do sleep 0.1; done
  if visible_windows | grep -qx "$1"; then fail "the dialog $1 did not close"; fi
}

# A click at (x, y) of window $1, in its own pixels.
at() { xdotool mousemove --window "$1" "$2" "$3" click 1; }
# Replaces the text of the edit at (x, y) of window $1.
retype() {
  at "$1" "$2" "$3"
  xdotool key ctrl+a
  xdotool type --delay 5 "$4"
}
# Picks the entry $4 steps below the current one in the combo box at (x, y)
# of window $1, once its list shows.
choose() {
  open_popup at "$1" "$2" "$3"
  local keys=()
  for _ in $(seq 1 "$4"); do keys+=(Down); done
  xdotool key "${keys[@]}" Return
}

# Starts the editor from $bin_dir on $work/projects/main.qpj; $main is its
# main window once shown.
start_editor() {
  cd "$bin_dir" || fail "no program directory $bin_dir"
  ./Kaldor70 "$work/projects/main.qpj" >"$work/editor.out" 2>"$work/editor.err" &
  editor_pid=$!
  main=$(timeout 60 xdotool search --sync --onlyvisible --name 'Kaldor70' | head -1)
  [ -n "$main" ] || fail "the main window did not show"
}

# Makes the main window large enough for the view to show a whole 640 x 480
# window (its lower frame, a grey line, is drawn once the view has its size).
# The view's client area, where the window's point (0, 0) is, then starts
# at (238, 109) of the screen: `point X Y` moves the pointer to the window's
# point (x, y), `await_point X Y is|not C` waits on its colour there.
show_whole_window() {
  xdotool windowsize "$main" 1270 1000
  await_pixel 500 588 is 606060
}
point() { xdotool mousemove $((238 + $1)) $((109 + $2)); }
await_point() { await_pixel $((238 + $1)) $((109 + $2)) "$3" "$4"; }

# File > Save, Tools > Compile ...: Compile and Close once $work/projects/main.qob is there, then
# File > Exit (exit_editor).
save_compile_exit() {
  local compile deadline
  menu f s
  menu t c
  compile=$(dialog "Compiling")
  xdotool key Return
  deadline=$((SECONDS + 120))
  while [ ! -s "$work/projects/main.qob" ] && [ "$SECONDS" -lt "$deadline" ]; do sleep 0.1; done
  [ -s "$work/projects/main.qob" ] || fail "the project was not compiled"
  picture compiled
  xdotool key Escape
  closed "$compile"

  exit_editor kaldor70
}

# File > Exit; fails unless the editor ends cleanly without a sanitizer report.
# Its error output is kept as $artifacts/NAME.stderr.
exit_editor() {
  local status
  menu f x
  for _ in $(seq 1 300); do
    kill -0 "$editor_pid" 2>/dev/null || break
    sleep 0.2
  done
  if kill -0 "$editor_pid" 2>/dev/null; then fail "the editor did not end on File > Exit"; fi
  status=0
  wait "$editor_pid" || status=$?
  editor_pid=""
  cp "$work/editor.err" "$artifacts/$1.stderr"
  [ "$status" -eq 0 ] || fail "the editor ended with status $status"
  if grep -q "Sanitizer" "$work/editor.err"; then fail "the sanitizers reported"; fi
}
