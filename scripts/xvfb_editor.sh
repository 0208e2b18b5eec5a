#!/usr/bin/env bash
# Starts the editor from its program directory on a virtual X display with a
# fresh settings directory, accepts the model dialog, writes a picture of the
# screen, leaves through File > Exit and checks that the program ended
# cleanly (exit status 0, nothing reported by the sanitizers). With the
# suite's xwdpicture tool the picture is also kept as a PNG file.
#
#   scripts/xvfb_editor.sh PROGRAM_DIR ARTIFACT_DIR [XWDPICTURE]
set -euo pipefail
bin_dir=$(cd "$1" && pwd)
artifacts=$2
xwdpicture=${3:-}
mkdir -p "$artifacts"
script_name=xvfb_editor
# shellcheck source=scripts/xvfb_editor_session.sh
source "$(dirname "$0")/xvfb_editor_session.sh"

cd "$bin_dir"
./Kaldor70 >"$work/editor.out" 2>"$work/editor.err" &
editor_pid=$!

# The model dialog ("Kaldor") of the first File > New: OK with the first model.
dialog=$(await_window --name '^Kaldor$')
xdotool windowactivate --sync "$dialog" 2>/dev/null || xdotool windowfocus --sync "$dialog"
xdotool key --window "$dialog" Return
main=$(await_window --name 'Kaldor70')
sleep 2
picture kaldor70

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
