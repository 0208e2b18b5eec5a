#!/usr/bin/env bash
# The editor's Window Copy and Find/Replace Address as a user drives them, on
# a virtual X display: the editor opens a project, copies window 11 of a
# second project into window 12 (Edit > Window Copy...), replaces "10" by
# "20" in the bit addresses of all windows (Edit > Find/Replace Addr...,
# Replace All: 100 becomes 200, 1010 2020), saves, compiles and leaves; the
# fixture program then decompiles the object file and checks the copied
# window and the new addresses. Pictures of the dialogs go to ARTIFACT_DIR.
#
#   scripts/xvfb_windowtools.sh PROGRAM_DIR ARTIFACT_DIR FIXTURE_PROGRAM [XWDPICTURE]
set -euo pipefail
bin_dir=$(cd "$1" && pwd)
artifacts=$2
fixture=$3
xwdpicture=${4:-}
mkdir -p "$artifacts"
script_name=xvfb_windowtools
# shellcheck source=scripts/xvfb_editor_session.sh
source "$(dirname "$0")/xvfb_editor_session.sh"
fail() {
  echo "xvfb_windowtools: $1"
  [ -f "$work/editor.err" ] && cat "$work/editor.err"
  exit 1
}

mkdir -p "$work/projects"
"$fixture" make "$bin_dir" "$work/projects" >/dev/null || fail "the fixture projects were not made"

cd "$bin_dir"
./Kaldor70 "$work/projects/main.qpj" >"$work/editor.out" 2>"$work/editor.err" &
editor_pid=$!
main=$(timeout 60 xdotool search --sync --onlyvisible --name 'Kaldor70' | head -1)
[ -n "$main" ] || fail "the main window did not show"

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

# Edit > Window Copy... is the item above Find/Replace, the Edit menu's last
# item: Up wraps to the last item, Up again reaches it.
menu e Up Up Return
copy=$(dialog "Window Copy")
# Source project (focused first), Browse..., source window; the destination
# is the project's remembered one, 12.
xdotool key ctrl+a
xdotool type --delay 5 "$work/projects/source.qpj"
xdotool key Tab Tab ctrl+a
xdotool type --delay 5 "11"
picture window_copy
xdotool key Return
closed "$copy"

# Edit > Find/Replace Addr...: bit devices, the first device on both sides.
menu e f
find=$(dialog "Find/Replace")
# Bit address, window, find device, find address.
xdotool key Tab Tab Tab
xdotool type --delay 5 "10"
# Replace device, replace address; Return is Find.
xdotool key Tab Tab
xdotool type --delay 5 "20"
xdotool key Return
# Match whole, Find, Replace, Replace All.
xdotool key Tab Tab Tab Tab space
picture find_replace
xdotool key Escape
closed "$find"

# File > Save, Tools > Compile ...: Compile, then Close once the object file is there.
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

"$fixture" check "$bin_dir" "$work/projects" || fail "the compiled project is not what the dialogs made"
echo "xvfb_windowtools: window copied, addresses replaced, compiled records checked"
