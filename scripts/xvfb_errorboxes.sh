#!/usr/bin/env bash
# Both editor builds started in a folder without the program directory's
# data files, on a virtual X display: the start-up shows two "Fatal Error"
# boxes, the missing fonts' first and then the missing PLC type file's, and
# writes neither message to stderr; the model dialog then comes and File >
# Exit ends the program cleanly. Each build runs twice: once with its boxes
# answered through the message box script, whose log gives their texts in
# order, and once with the real boxes on the screen, pictured in ARTIFACT_DIR.
#
#   scripts/xvfb_errorboxes.sh PROGRAM_DIR ARTIFACT_DIR [XWDPICTURE]
set -euo pipefail
bin_dir=$(cd "$1" && pwd)
artifacts=$2
xwdpicture=${3:-}
mkdir -p "$artifacts"
script_name=xvfb_errorboxes
# shellcheck source=scripts/xvfb_editor_session.sh
source "$(dirname "$0")/xvfb_editor_session.sh"
bare=$work/bare
mkdir -p "$bare"

# Starts build $1 in the bare folder with fresh settings.
start_bare() {
  rm -rf "$HMI_REGISTRY" "$XDG_CONFIG_HOME"
  mkdir -p "$XDG_CONFIG_HOME"
  cd "$bare"
  "$bin_dir/$1" >"$work/editor.out" 2>"$program_err" &
  program_pid=$!
}

# The model dialog of the first File > New is cancelled; File > Exit ends
# build $1, which wrote neither missing file to stderr.
cancel_model_and_exit() {
  local model
  step "$1: Escape in the model dialog, File > Exit"
  model=$(dialog "Kaldor")
  xdotool key Escape
  closed "$model"
  main=$(await_window --name "^$1")
  [ -n "$main" ] || fail "the main window of $1 did not show"
  exit_editor "$1-$2"
  if grep -q "ASCFONT\|PLCType" "$program_err"; then fail "$1 wrote a start-up error to stderr, not to a box"; fi
}

for program in Kaldor70 Kaldor; do
  # The boxes' texts, answered by the script.
  step "start $program in the bare folder, its boxes answered by the script"
  echo "*=OK" >"$work/boxes"
  rm -f "$work/boxes.log"
  HMI_MESSAGEBOX_SCRIPT=$work/boxes start_bare "$program"
  cancel_model_and_exit "$program" scripted
  cp "$work/boxes.log" "$artifacts/$program-boxes.log" 2>/dev/null || fail "$program showed no box"
  [ "$(wc -l <"$work/boxes.log")" -eq 2 ] || fail "$program showed $(wc -l <"$work/boxes.log") boxes, not 2"
  # The fonts' path as the file system spells it, no backslash in it.
  sed -n 1p "$work/boxes.log" | grep -q "can't find/[^\\]*/ASCFONT\.8 !" || fail "the first box is not the fonts'"
  sed -n 2p "$work/boxes.log" | grep -q "PLCType\.plb !" || fail "the second box is not the PLC type file's"

  # The real boxes, one after the other.
  step "start $program in the bare folder again"
  start_bare "$program"
  for which in fonts plctype; do
    step "$program: the $which box, OK"
    box=$(dialog "Fatal Error")
    window_picture "$program-$which" "$box"
    xdotool key Return
    closed "$box"
  done
  cancel_model_and_exit "$program" shown
done
echo "xvfb_errorboxes: Kaldor70 and Kaldor show the fonts' and then the PLC type file's \"Fatal Error\" box"
