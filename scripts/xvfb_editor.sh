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
step "start Kaldor70: the model dialog, OK with the first model"
./Kaldor70 >"$work/editor.out" 2>"$program_err" &
editor_pid=$!
model=$(dialog Kaldor)
xdotool key Return
closed "$model"
main=$(await_window --name 'Kaldor70')
[ -n "$main" ] || fail "the main window did not show"
settle "$main"
picture kaldor70

exit_editor kaldor70
echo "xvfb_editor: main window shown ($artifacts/kaldor70.xwd), File > Exit ended the editor cleanly"
