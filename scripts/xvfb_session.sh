# Sourced by the Xvfb scripts after they set $script_name and $artifacts:
# checks the X tools, makes the work folder $work with fresh settings places
# inside it and starts a virtual display of its own (DISPLAY). The program
# the script starts goes in $program_pid, the file of its error output in
# $program_err; all of it goes when the script ends. `picture NAME` writes
# the screen to $artifacts/NAME.xwd, and to NAME.png when the script was
# given the suite's xwdpicture tool ($xwdpicture): no outside converter is
# called, since a `convert` on the path need not be ImageMagick;
# `window_picture NAME ID` does the same for one window (the root picture
# shows the program's main window only, not its dialogs).
#
# What the script does is told as it goes, one line a step on standard
# error (`step TEXT`, numbered, with the seconds since the start), and one
# line for every wait saying what it waits for, so a run that is cut short
# shows where it stood. The helpers below wait on the program's windows,
# its answers and the screen's pixels, never on the clock. Each wait has a
# deadline of its own: $HMI_XVFB_DEADLINE seconds (120 unless set) from the
# wait's start, the longest a program may go without giving what is awaited;
# a step may hold many waits, and a slow machine makes it long, not failed.
# A wait that gives up fails the script with what it waited for. `fail
# MESSAGE` ends the script with the step, the wait and the message, a
# picture of the screen (failed-step<N>), the windows shown and what Xvfb
# and the programs wrote to stderr (every $work/*.err).
for tool in Xvfb xdotool xwd xclip; do
  command -v "$tool" >/dev/null || { echo "$script_name: $tool is not installed (scripts/setup.sh)"; exit 1; }
done

# The suite's xsettle tool (tools/xsettle): CTest names it; a script run by
# hand finds it beside the programs or the xwdpicture tool.
xsettle=${HMI_XSETTLE:-}
for candidate in "${bin_dir:-}/xsettle" "$(dirname "${xwdpicture:-.}")/xsettle" "$(dirname "${orvix:-.}")/xsettle"; do
  if [ -z "$xsettle" ] && [ -x "$candidate" ]; then xsettle=$candidate; fi
done
[ -n "$xsettle" ] || { echo "$script_name: the xsettle tool is not built (tools/xsettle; set HMI_XSETTLE)"; exit 1; }

xvfb_deadline=${HMI_XVFB_DEADLINE:-${HMI_XVFB_DEADLINE_DEFAULT:-120}}
step_number=0
step_name="setting up"
wait_what="nothing yet"
wait_until=$((SECONDS + xvfb_deadline))
script_start=$SECONDS

say() { echo "$script_name [$((SECONDS - script_start))s]: $*" >&2; }
# Starts the next step of the script: its line.
step() {
  step_number=$((step_number + 1))
  step_name=$*
  say "step $step_number: $*"
}
# Starts a wait: names what it waits for ($wait_what) and gives it the whole
# deadline ($wait_until). A helper whose wait holds other waits (a focus
# that settles the program, a dialog answered by typing) declares `local
# wait_what wait_until` first: the inner waits get deadlines of their own
# and, when they return, the outer wait's comes back.
start_wait() {
  wait_what=$*
  wait_until=$((SECONDS + xvfb_deadline))
}
# The same, said on its line.
waits_for() {
  start_wait "$@"
  say "  waits for $*"
}
# Whether the current wait's deadline is still ahead; the seconds left (at
# least 1) in $left.
in_time() {
  left=$((wait_until - SECONDS))
  [ "$left" -gt 0 ] || return 1
}

work=$(mktemp -d)
xvfb_pid=""
program_pid=""
program_err=""
# Ends a process this shell started, only while it is still this shell's
# child: a process that ended and was reaped leaves its number free, and
# the number may already name another program's process (another test's
# display, say).
end_child() {
  local parent
  [ -n "${1:-}" ] || return 0
  parent=$(ps -o ppid= -p "$1" 2>/dev/null | tr -d ' ') || return 0
  [ "$parent" = "$$" ] && kill "$1" 2>/dev/null || true
  return 0
}
cleanup() {
  end_child "$program_pid"
  end_child "$xvfb_pid"
  rm -rf "$work"
}
trap cleanup EXIT

export XDG_CONFIG_HOME=$work/config HMI_WINDIR=$work/windows HMI_REGISTRY=$work/registry TMPDIR=$work
export XDG_RUNTIME_DIR=$work/runtime QT_QPA_PLATFORM=xcb
# In sanitizer builds made with gcc, its runtime (GCC 12 on glibc 2.36)
# now and then records a bogus dynamic TLS block for the main thread of a
# program that loaded Qt's X plugins, and the leak check at the end crashes
# reading it ("Tracer caught signal 11", "DTLS ... at 0x00000000b064"): the
# programs run here are checked without following dynamic TLS (they keep no
# heap memory in thread-local storage), whichever compiler built them.
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}intercept_tls_get_addr=0
mkdir -p "$XDG_CONFIG_HOME" "$HMI_WINDIR" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

# Xvfb takes a display number nobody uses and names it once it accepts
# connections, so test runs side by side never meet on one display. It
# never resets (-noreset): by default an X server starts over each time its
# last client leaves, and a client that connects while it does (every
# xdotool call is a client of its own) is refused ("could not connect to
# display", "Can't open display") or, accepted, never answered.
say "starts Xvfb"
mkfifo "$work/display"
Xvfb -displayfd 3 -noreset -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
read -r number <"$work/display" || true
[ -n "$number" ] || { echo "$script_name: Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
export DISPLAY=:$number
say "Xvfb (process $xvfb_pid) serves display $DISPLAY; each wait may take ${xvfb_deadline} s (HMI_XVFB_DEADLINE)"

# Keeps xwd's picture (xwd options after the name) as $artifacts/NAME.xwd,
# and as NAME.png given the xwdpicture tool.
keep_picture() {
  local name=$1
  shift
  timeout 60 xwd "$@" -silent -out "$artifacts/$name.xwd"
  if [ -n "${xwdpicture:-}" ]; then "$xwdpicture" "$artifacts/$name.xwd" "$artifacts/$name.png"; fi
}
picture() { keep_picture "$1" -root; }
window_picture() { keep_picture "$1" -id "$2"; }

# The windows shown on the display, with their names, for a failure's report.
shown_windows() {
  local id
  for id in $(xdotool search --onlyvisible --name '' 2>/dev/null); do
    echo "  window $id: \"$(xdotool getwindowname "$id" 2>/dev/null)\""
  done
}
fail() {
  say "FAILED in step $step_number ($step_name), waiting for $wait_what: $1"
  echo "$script_name: $1" >&2
  picture "failed-step$step_number" 2>/dev/null && say "the screen then: $artifacts/failed-step$step_number.xwd" || true
  {
    echo "$script_name: the windows shown:"
    shown_windows
    if kill -0 "$xvfb_pid" 2>/dev/null; then echo "$script_name: Xvfb runs on"; else echo "$script_name: Xvfb has ended"; fi
    [ -s "$work/xvfb.log" ] && { echo "--- Xvfb's output"; cat "$work/xvfb.log"; }
    for log in "$work"/*.err; do
      [ -s "$log" ] && { echo "--- $(basename "$log")"; cat "$log"; }
    done
  } >&2 2>/dev/null || true
  exit 1
}

# Waits until the program that owns window $1 has taken in every event sent
# to it before: it answers two pings (tools/xsettle), the second in a later
# pass of its event loop than the first, so what the first pass read (a
# click, a key) has reached its widgets too.
settle() {
  local _ wait_what wait_until
  for _ in 1 2; do
    start_wait "the program to answer on window $1"
    "$xsettle" "$1" "$xvfb_deadline" 2>/dev/null ||
      fail "the program did not answer on window $1 within ${xvfb_deadline} s"
  done
}

# The screen's colour at (x, y) as rrggbb (needs $xwdpicture).
pixel() {
  timeout 60 xwd -root -silent -out "$work/probe.xwd"
  "$xwdpicture" --pixel "$work/probe.xwd" "$1" "$2"
}
# Waits until the screen at (x, y) shows colour C (`await_pixel X Y is C`) or
# any other colour (`await_pixel X Y not C`).
await_pixel() {
  local now wait_what wait_until
  waits_for "the screen at ($1, $2) to show $3 $4"
  while :; do
    now=$(pixel "$1" "$2")
    if [ "$3" = is ] && [ "$now" = "$4" ]; then return 0; fi
    if [ "$3" = not ] && [ "$now" != "$4" ]; then return 0; fi
    in_time || fail "the screen at ($1, $2) shows $now, not $3 $4"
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
# Gives window $1 the keyboard and waits until the program has taken that in
# and the focus stays there. There is no window manager: the X focus is
# first handed to the root window, so that the window surely gets a focus
# event and Qt makes it the active window again (after a modal dialog of a
# modeless one, Qt may hold another window active while the X focus is
# already here). A program may move the focus itself while it catches up
# (a window it mapped earlier takes the focus once it sees it mapped): the
# focus is given again until, the program settled, it stays on the window.
focus() {
  local now root wait_what wait_until
  waits_for "window $1 to keep the keyboard focus"
  root=$(xwininfo -root | awk '/Window id:/ { print $4 }')
  while :; do
    in_time || fail "window $1 did not keep the keyboard focus (it is on window ${now:-none})"
    xdotool windowfocus "$root" 2>/dev/null || true
    timeout "$left" xdotool windowfocus --sync "$1" 2>/dev/null || true
    settle "$1"
    now=$(xdotool getwindowfocus 2>/dev/null) || now=""
    [ "$now" = "$1" ] && return 0
  done
}
# Gives window $1 the keyboard unless it has it already.
keep_focus() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ] || focus "$1"; }
# Runs the command given and waits until a window of the program that was not
# shown before shows (a menu, a combo box's list); its id goes in $popup.
open_popup() {
  local before wait_what wait_until
  before=$(visible_windows)
  "$@"
  waits_for "a new window after: $*"
  popup=""
  while [ -z "$popup" ]; do
    popup=$(comm -13 <(echo "$before") <(visible_windows) | head -1)
    [ -n "$popup" ] || in_time || fail "nothing opened on $*"
  done
}
# The first shown window that `xdotool search` finds with the words given,
# once there is one (empty once the wait's deadline passed, or after
# $window_wait seconds when that is set). The search is asked again and
# again instead of left waiting (--sync): a window that goes while a search
# walks the window tree ends that search with an X error (BadWindow).
await_window() {
  local id="" until wait_what wait_until
  waits_for "a window shown: $*"
  until=$wait_until
  [ -z "${window_wait:-}" ] || until=$((SECONDS + window_wait))
  while :; do
    id=$(xdotool search --onlyvisible "$@" 2>/dev/null | head -1) || true
    if [ -n "$id" ] || [ "$SECONDS" -ge "$until" ]; then break; fi
    program_runs || fail "the program ended while the script waited for a window shown: $*"
    sleep 0.1
  done
  echo "$id"
}
# Whether the program started last still runs (true when none was started).
program_runs() {
  local state
  [ -n "$program_pid" ] || return 0
  state=$(ps -o stat= -p "$program_pid" 2>/dev/null) || return 1
  case $state in Z*) return 1 ;; esac
}
# The dialog titled $1 once it shows, focused.
dialog() {
  local id
  id=$(await_window --name "^$1\$")
  [ -n "$id" ] || fail "the dialog \"$1\" did not show"
  focus "$id"
  echo "$id"
}
# Waits until window $1 is no longer shown (named $2 in the messages).
closed() {
  local name=${2:-$(xdotool getwindowname "$1" 2>/dev/null)} wait_what wait_until
  waits_for "the window $1 (\"$name\") to close"
  while visible_windows | grep -qx "$1"; do
    in_time || { window_picture "not-closed-$1" "$1" 2>/dev/null || true; fail "the window $1 (\"$name\") did not close"; }
    sleep 0.1
  done
}

# Waits until window $1 shows at least $3 pixels of colour $2 (rrggbb),
# wherever they lie (needs $xwdpicture).
await_colour() {
  local count=0 wait_what wait_until
  waits_for "window $1 to show $3 pixels of $2"
  while :; do
    timeout 60 xwd -id "$1" -silent -out "$work/probe.xwd" 2>/dev/null &&
      count=$("$xwdpicture" --count "$work/probe.xwd" "$2") || count=0
    [ "$count" -ge "$3" ] && return 0
    in_time || fail "window $1 shows $count pixels of $2, not $3"
    sleep 0.1
  done
}

# Answers the platform's print or file dialog titled $2 ("Save As" unless
# given) with the path $1 and waits until it goes. Before each Return the
# field is made to hold the path (type_path). The file name's completion
# list may show over the dialog and take a Return for itself (it shows when
# the file model has read the folder, which comes when it comes): while the
# dialog stays, each Return that went to the list is said and another given.
# A message of the dialog's own (a window of the same name, such as "File
# not found") is said and closed first.
save_as() {
  local title=${2:-Save As} save presses=0 other wait_what wait_until
  save=$(dialog "$title")
  waits_for "the dialog \"$title\" to take the path $1 and close"
  while visible_windows | grep -qx "$save"; do
    in_time || fail "the dialog \"$title\" stayed open after $presses Returns"
    for other in $(visible_windows); do
      [ "$other" != "$save" ] && [ "$(xdotool getwindowname "$other" 2>/dev/null)" = "$title" ] || continue
      window_picture "message-step$step_number" "$other" 2>/dev/null || true
      say "  the dialog showed a message (window $other): closed with Return"
      focus "$other"
      xdotool key Return
      closed "$other" "the dialog's message"
    done
    [ "$presses" -eq 0 ] || say "  the dialog is still open: Return again (the name's completion list took the last one)"
    focus "$save"
    if [ "$presses" -eq 0 ]; then type_path "$save" "$1"; else type_path "$save" "$1" kept; fi
    xdotool key Return
    presses=$((presses + 1))
    local until=$((SECONDS + 5))
    while visible_windows | grep -qx "$save" && [ "$SECONDS" -lt "$until" ]; do sleep 0.1; done
  done
}
# Makes the file name field of the file dialog $1 hold the path $2, typing
# it (again) until it does. The dialog selects in its list the file a typed
# path names; when that selection comes while the dialog lacks the keyboard
# (its file model reads folders when it gets to them, and the focus is
# handed over through the root window), it puts the file's bare name over
# the path, which then names a file of the folder the dialog shows, not of
# the path's.
type_path() {
  local got wait_what wait_until
  start_wait "the file name of window $1 to hold \"$2\""
  if [ "${3:-}" = kept ]; then
    keep_focus "$1"
    got=$(field_text "$1" 5)
    [ "$got" = "$2" ] && return 0
    say "  the file name holds \"$got\" now: \"$2\" typed again"
  fi
  type_until_held "$1" "$2" "the file name of window $1"
}
# Types $2 over the field that has the keyboard in window $1 until the field
# ($3 names it) holds it; the caller has started the wait.
type_until_held() {
  local got
  while :; do
    type_over "$1" "$2"
    got=$(field_text "$1")
    [ "$got" = "$2" ] && return 0
    in_time || fail "typed \"$2\" into $3, and it holds \"$got\""
    say "  $3 holds \"$got\": \"$2\" typed again"
  done
}
# Waits until the PDF file $1 is written whole.
await_pdf() {
  local wait_what wait_until
  waits_for "the PDF file $1"
  while ! tail -c 8 "$1" 2>/dev/null | grep -q '%%EOF'; do
    in_time || fail "no PDF file $1 was written"
    sleep 0.2
  done
}
# Waits until the file $1 is there and not empty.
await_file() {
  local wait_what wait_until
  waits_for "the file $1"
  while [ ! -s "$1" ]; do
    in_time || fail "no file $1 was written"
    sleep 0.1
  done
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

# The clipboard's text, as a program that owns it gives it (empty when
# nobody answers).
clipboard() { timeout 10 xclip -selection clipboard -o 2>/dev/null || true; }
# Puts $1 into the clipboard and waits until it holds it ($2 names it).
put_clipboard() {
  local wait_what wait_until
  printf %s "$1" | xclip -selection clipboard -i >/dev/null 2>&1
  waits_for "the clipboard to hold $2"
  until [ "$(clipboard)" = "$1" ]; do
    in_time || fail "the clipboard does not take $2"
    sleep 0.1
  done
}
# The text of the field that has the keyboard in window $1, as a copy of it
# gives (Ctrl+A, Ctrl+C): the clipboard first holds a mark of this script's,
# so a field that copies nothing is told from an empty one (an empty field
# copies nothing: the copy is awaited until the wait's deadline, or for $2
# seconds when given).
field_text() {
  local mark="nothing-copied-$RANDOM$RANDOM" now wait_what wait_until
  put_clipboard "$mark" "the script's mark"
  xdotool key ctrl+a ctrl+c
  settle "$1"
  waits_for "the field's copy in the clipboard"
  local until=$((SECONDS + ${2:-100000}))
  while :; do
    now=$(clipboard)
    [ "$now" = "$mark" ] || break
    in_time && [ "$SECONDS" -lt "$until" ] || { echo "(the field copied nothing)"; return 0; }
    sleep 0.1
  done
  echo "$now"
}
# Types $2 over the whole text of the field that has the keyboard in window
# $1, once the window has it, and waits until the program has taken it in.
# xdotool types a letter outside the keyboard's map through a key it remaps
# for the moment, and on a busy machine the program reads the key after the
# next remap (letters lost or doubled, however slowly they go): a text that
# holds such letters is pasted instead (Ctrl+V over the selection, as a user
# pastes a name), through the clipboard once it holds the text.
type_over() {
  local LC_ALL=C.UTF-8
  keep_focus "$1"
  xdotool key ctrl+a
  if [[ $2 =~ ^[\ -~]*$ ]]; then
    [ -z "$2" ] || xdotool type --delay 5 "$2"
  else
    put_clipboard "$2" "\"$2\""
    xdotool key ctrl+v
  fi
  settle "$1"
}
# Types $2 over the whole text of the field that has the keyboard in window
# $1 (its focus made sure of first) and checks that it arrived: the field's
# copy must be $2, else the script fails showing what the field holds
# ($3 names the field in the message).
type_text() {
  local got
  type_over "$1" "$2"
  got=$(field_text "$1")
  if [ "$got" != "$2" ]; then
    window_picture "typed-step$step_number" "$1" 2>/dev/null || true
    fail "typed \"$2\" into ${3:-the field} of window $1, and it holds \"$got\""
  fi
}
# Replaces the text of the edit at (x, y) of window $1 with $4: the window
# keeps the keyboard, the click has reached the edit before the keys go,
# and the text that arrived is checked.
retype() {
  say "  types \"$4\" into the field at ($2, $3) of window $1"
  keep_focus "$1"
  at "$1" "$2" "$3"
  settle "$1"
  type_text "$1" "$4" "the field at ($2, $3)"
}
# Picks the entry $4 steps below the current one in the combo box at (x, y)
# of window $1, once its list shows, and waits until the list has gone (a
# click given while it is still open would only close it).
choose() {
  say "  picks the entry $4 below in the list at ($2, $3) of window $1"
  keep_focus "$1"
  open_popup at "$1" "$2" "$3"
  local list=$popup keys=()
  for _ in $(seq 1 "$4"); do keys+=(Down); done
  xdotool key "${keys[@]}" Return
  closed "$list" "the list at ($2, $3)"
  settle "$1"
}


# Waits until a box answered through the message box script
# ($HMI_MESSAGEBOX_SCRIPT) has logged a line holding the text $1.
await_box() {
  local log=$HMI_MESSAGEBOX_SCRIPT.log wait_what wait_until
  waits_for "a box saying \"$1\""
  until grep -qF "$1" "$log" 2>/dev/null; do
    in_time || fail "no box said \"$1\" (boxes: $(cat "$log" 2>/dev/null))"
    program_runs || fail "the program ended before a box said \"$1\""
    sleep 0.1
  done
}

# Waits until the program ends (after its exit command); fails unless it ends
# cleanly without a sanitizer report. Its error output is kept as
# $artifacts/NAME.stderr.
await_end() {
  local status wait_what wait_until
  waits_for "the program (process $program_pid) to end"
  while kill -0 "$program_pid" 2>/dev/null; do
    in_time || fail "the program did not end on its exit command"
    sleep 0.2
  done
  status=0
  wait "$program_pid" || status=$?
  program_pid=""
  cp "$program_err" "$artifacts/$1.stderr"
  [ "$status" -eq 0 ] || fail "the program ended with status $status"
  if grep -q "Sanitizer" "$program_err"; then fail "the sanitizers reported"; fi
}
