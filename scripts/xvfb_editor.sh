#!/usr/bin/env bash
# Starts the editor from its program directory on a virtual X display with a
# fresh settings directory, accepts the model dialog, writes a picture of the
# screen, leaves through File > Exit and checks that the program ended
# cleanly (exit status 0, nothing reported by the sanitizers).
#
#   scripts/xvfb_editor.sh PROGRAM_DIR ARTIFACT_DIR
set -euo pipefail
bin_dir=$(cd "$1" && pwd)
artifacts=$2
mkdir -p "$artifacts"
for tool in Xvfb xdotool xwd; do
  command -v "$tool" >/dev/null || { echo "xvfb_editor: $tool is not installed (scripts/setup.sh)"; exit 1; }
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
[ -n "$number" ] || { echo "xvfb_editor: Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
export DISPLAY=:$number

cd "$bin_dir"
./Kaldor70 >"$work/editor.out" 2>"$work/editor.err" &
editor_pid=$!

# The model dialog ("Kaldor") of the first File > New: OK with the first model.
dialog=$(timeout 60 xdotool search --sync --onlyvisible --name '^Kaldor$' | head -1)
xdotool windowactivate --sync "$dialog" 2>/dev/null || xdotool windowfocus --sync "$dialog"
xdotool key --window "$dialog" Return
main=$(timeout 60 xdotool search --sync --onlyvisible --name 'Kaldor70' | head -1)
sleep 2
xwd -root -silent -out "$artifacts/kaldor70.xwd"
if command -v convert >/dev/null; then convert "$artifacts/kaldor70.xwd" "$artifacts/kaldor70.png"; fi

# File > Exit.
xdotool windowactivate --sync "$main" 2>/dev/null || xdotool windowfocus --sync "$main"
visible_windows() { xdotool search --onlyvisible --pid "$editor_pid" 2>/dev/null | sort; }
before=$(visible_windows)
xdotool key --window "$main" alt+f
# The key for Exit goes in once the menu's window (a window of the editor
# that was not visible before) is mapped.
menu=""
deadline=$((SECONDS + 60))
while [ -z "$menu" ] && [ "$SECONDS" -lt "$deadline" ]; do
  menu=$(comm -13 <(echo "$before") <(visible_windows))
done
[ -n "$menu" ] || { echo "xvfb_editor: the File menu did not open"; exit 1; }
xdotool key x
status=0
for _ in $(seq 1 300); do
  kill -0 "$editor_pid" 2>/dev/null || break
  sleep 0.2
done
if kill -0 "$editor_pid" 2>/dev/null; then
  echo "xvfb_editor: the editor did not end on File > Exit"
  exit 1
fi
wait "$editor_pid" || status=$?
editor_pid=""
cp "$work/editor.err" "$artifacts/kaldor70.stderr"
if [ "$status" -ne 0 ]; then
  echo "xvfb_editor: the editor ended with status $status"
  cat "$work/editor.err"
  exit 1
fi
if grep -q "Sanitizer" "$work/editor.err"; then
  echo "xvfb_editor: the sanitizers reported"
  cat "$work/editor.err"
  exit 1
fi
echo "xvfb_editor: main window shown ($artifacts/kaldor70.xwd), File > Exit ended the editor cleanly"
