# Sourced by the editor's Xvfb scripts after they set $script_name and
# $artifacts: checks the X tools, makes the work folder $work with fresh
# settings places inside it and starts a virtual display of its own (DISPLAY);
# the editor the script starts goes in $editor_pid. All of it goes when the
# script ends. `picture NAME` writes the screen to $artifacts/NAME.xwd, and
# to NAME.png when the script was given the suite's xwdpicture tool
# ($xwdpicture): no outside converter is called, since a `convert` on the
# path need not be ImageMagick. The helpers below drive the editor's main
# window $main and its dialogs (the script defines `fail MESSAGE`).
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

visible_windows() { xdotool search --onlyvisible --pid "$editor_pid" 2>/dev/null | sort; }
focus() { xdotool windowactivate --sync "$1" 2>/dev/null || xdotool windowfocus --sync "$1"; }
# Opens a menu of the main window with alt+KEY and presses the keys given
# once the menu's window (a new visible window of the editor) is mapped.
menu() {
  local key=$1
  shift
  focus "$main"
  local before opened="" deadline=$((SECONDS + 60))
  before=$(visible_windows)
  xdotool key "alt+$key"
  while [ -z "$opened" ] && [ "$SECONDS" -lt "$deadline" ]; do
    opened=$(comm -13 <(echo "$before") <(visible_windows))
  done
  [ -n "$opened" ] || fail "the menu alt+$key did not open"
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

# File > Save, Tools > Compile ...: Compile and Close once $work/projects/main.qob is there, then
# File > Exit; fails unless the editor ends cleanly without a sanitizer report.
save_compile_exit() {
  local compile deadline status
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

  # File > Exit.
  menu f x
  for _ in $(seq 1 300); do
    kill -0 "$editor_pid" 2>/dev/null || break
    sleep 0.2
  done
  if kill -0 "$editor_pid" 2>/dev/null; then fail "the editor did not end on File > Exit"; fi
  status=0
  wait "$editor_pid" || status=$?
  editor_pid=""
  cp "$work/editor.err" "$artifacts/kaldor70.stderr"
  [ "$status" -eq 0 ] || fail "the editor ended with status $status"
  if grep -q "Sanitizer" "$work/editor.err"; then fail "the sanitizers reported"; fi
}
