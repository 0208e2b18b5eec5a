# Sourced by the Xvfb scripts after they set $script_name and $artifacts:
# checks the X tools, makes the work folder $work with fresh settings places
# inside it and starts a virtual display of its own (DISPLAY). The program
# the script starts goes in $program_pid, the file of its error output in
# $program_err; all of it goes when the script ends. `picture NAME` writes
# the screen to $artifacts/NAME.xwd, and to NAME.png when the script was
# given the suite's xwdpicture tool ($xwdpicture): no outside converter is
# called, since a `convert` on the path need not be ImageMagick;
# `window_picture NAME ID` does the same for one window (the root picture
# shows the program's main window only, not its dialogs). The helpers below
# wait on the program's windows and the screen's pixels, never on the
# clock; `fail MESSAGE` ends the script with the message, a picture of the
# screen and what the program wrote to stderr.
for tool in Xvfb xdotool xwd; do
  command -v "$tool" >/dev/null || { echo "$script_name: $tool is not installed (scripts/setup.sh)"; exit 1; }
done

work=$(mktemp -d)
xvfb_pid=""
program_pid=""
program_err=""
cleanup() {
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

export XDG_CONFIG_HOME=$work/config HMI_WINDIR=$work/windows HMI_REGISTRY=$work/registry TMPDIR=$work
export XDG_RUNTIME_DIR=$work/runtime QT_QPA_PLATFORM=xcb
# In sanitizer builds the runtime of this tool chain (GCC 12 on glibc 2.36)
# now and then records a bogus dynamic TLS block for the main thread of a
# program that loaded Qt's X plugins, and the leak check at the end crashes
# reading it ("Tracer caught signal 11", "DTLS ... at 0x00000000b064"): the
# programs run here are checked without following dynamic TLS (they keep no
# heap memory in thread-local storage).
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}intercept_tls_get_addr=0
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
  echo "$script_name: $1" >&2
  picture failed 2>/dev/null || true
  [ -n "$program_err" ] && [ -f "$program_err" ] && cat "$program_err"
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

# The program's windows that are shown, one id a line. A search that finds
# none is asked again: one that meets a window going away ends empty too.
visible_windows() {
  local ids=""
  for _ in 1 2 3; do ids=$(xdotool search --onlyvisible --pid "$program_pid" 2>/dev/null) && break; done
  [ -n "$ids" ] && echo "$ids" | sort
  return 0
}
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
# Runs the command given and waits until a window of the program that was not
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
# The first shown window that `xdotool search` finds with the words given,
# once there is one (empty after $window_wait seconds, 60 unless set). The
# search is asked again and again instead of left waiting (--sync): a window
# that goes while a search walks the window tree ends that search with an X
# error (BadWindow).
await_window() {
  local id="" deadline=$((SECONDS + ${window_wait:-60}))
  while :; do
    id=$(xdotool search --onlyvisible "$@" 2>/dev/null | head -1) || true
    if [ -n "$id" ] || [ "$SECONDS" -ge "$deadline" ]; then break; fi
    sleep 0.1
  done
  echo "$id"
}
# The dialog titled $1 once it shows, focused.
dialog() {
  local id
  id=$(await_window --name "^$1\$")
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

# Waits until window $1 shows at least $3 pixels of colour $2 (rrggbb),
# wherever they lie (needs $xwdpicture).
await_colour() {
  local deadline=$((SECONDS + 60)) count=0
  while :; do
    xwd -id "$1" -silent -out "$work/probe.xwd" 2>/dev/null &&
      count=$("$xwdpicture" --count "$work/probe.xwd" "$2") || count=0
    [ "$count" -ge "$3" ] && return 0
    [ "$SECONDS" -lt "$deadline" ] || fail "window $1 shows $count pixels of $2, not $3"
    sleep 0.1
  done
}

# Answers the platform's print or file dialog titled "Save As" with the
# path $1 and waits until it goes. The name's completion list may take the
# first Return: it is pressed again until the dialog goes.
save_as() {
  local save deadline
  save=$(dialog "Save As")
  xdotool key ctrl+a
  xdotool type --delay 5 "$1"
  for _ in $(seq 1 10); do
    visible_windows | grep -qx "$save" || break
    focus "$save"
    xdotool key Return
    deadline=$((SECONDS + 5))
    while visible_windows | grep -qx "$save" && [ "$SECONDS" -lt "$deadline" ]; do sleep 0.1; done
  done
  closed "$save"
}
# Waits until the PDF file $1 is written whole.
await_pdf() {
  local deadline=$((SECONDS + 60))
  while ! tail -c 8 "$1" 2>/dev/null | grep -q '%%EOF' && [ "$SECONDS" -lt "$deadline" ]; do sleep 0.2; done
  tail -c 8 "$1" 2>/dev/null | grep -q '%%EOF' || fail "no PDF file $1 was written"
}
# The number of dark pixels of page $2 of the PDF file $1 at 30 dots an
# inch (poppler's pdftoppm), to tell a page that shows something from a
# blank one.
dark_pixels() {
  pdftoppm -gray -r 30 -f "$2" -l "$2" -singlefile "$1" "$work/darkpage"
  od -An -tu1 -v "$work/darkpage.pgm" | tr -s ' ' '\n' | awk '$1 != "" && $1 < 100 { n++ } END { print n + 0 }'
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


# Waits until the program ends (after its exit command); fails unless it ends
# cleanly without a sanitizer report. Its error output is kept as
# $artifacts/NAME.stderr.
await_end() {
  local status
  for _ in $(seq 1 300); do
    kill -0 "$program_pid" 2>/dev/null || break
    sleep 0.2
  done
  if kill -0 "$program_pid" 2>/dev/null; then fail "the program did not end on its exit command"; fi
  status=0
  wait "$program_pid" || status=$?
  program_pid=""
  cp "$program_err" "$artifacts/$1.stderr"
  [ "$status" -eq 0 ] || fail "the program ended with status $status"
  if grep -q "Sanitizer" "$program_err"; then fail "the sanitizers reported"; fi
}
