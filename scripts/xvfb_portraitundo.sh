#!/usr/bin/env bash
# System Parameters' portrait fitting and the undo history, on a virtual X
# display, in Kaldor70 (on an empty window 10 of the fixture's project) or
# in the older build Kaldor (on its template project from the model dialog):
# Draw > Rectangle from (500, 300) to (600, 360) of the 640 x 480 window,
# the rectangle selected, Right (an undo step) and, in the run "undone",
# Ctrl+Z; then Edit > System Parameters, Hardware, Display mode Portrait,
# OK: the window becomes 480 x 480 and the rectangle moves in. Ctrl+Y and
# Ctrl+Z bring nothing of before the sheet back (a snapshot from before it
# holds the rectangle outside the narrower window); the
# project is saved and compiled and the fixture program checks that window
# 10 holds the rectangle at (379, 300)-(479, 360). Pictures go to ARTIFACT_DIR.
#
#   scripts/xvfb_portraitundo.sh Kaldor70|Kaldor undone|made PROGRAM_DIR ARTIFACT_DIR FIXTURE_PROGRAM XWDPICTURE
set -euo pipefail
program=$1
run=$2
bin_dir=$(cd "$3" && pwd)
artifacts=$4
fixture=$5
xwdpicture=$6
mkdir -p "$artifacts"
script_name="xvfb_portraitundo ($program, $run)"
# shellcheck source=scripts/xvfb_editor_session.sh
source "$(dirname "$0")/xvfb_editor_session.sh"
mkdir -p "$work/projects"

if [ "$program" = Kaldor70 ]; then
  "$fixture" make "$bin_dir" "$work/projects" || fail "the fixture project was not made"
  start_editor
else
  # The older build opens no project of the current format: its own
  # template, from the model dialog, saved under the fixture's name below.
  step "start Kaldor: the model dialog, OK"
  cd "$bin_dir" || fail "no program directory $bin_dir"
  ./Kaldor >"$work/editor.out" 2>"$program_err" &
  editor_pid=$!
  model=$(dialog "Kaldor")
  xdotool key Return
  closed "$model"
  main=$(await_window --name '^Kaldor')
  [ -n "$main" ] || fail "the main window did not show"
fi
show_whole_window
black=000000

step "Draw > Rectangle: a press at (500, 300) and at (600, 360)"
menu d r
[ -n "$(await_window --name '^Attributes$')" ] || fail "no Attributes bar for the rectangle"
point 500 300
xdotool click 1
point 550 330
point 600 360
xdotool click 1
await_point 550 300 not "$black"

step "Edit > Select, the rectangle selected, Right"
menu e s
focus "$main"
point 550 300
xdotool click 1
settle "$main"
xdotool key Right
settle "$main"
if [ "$run" = undone ]; then
  step "Ctrl+Z"
  xdotool key ctrl+z
  settle "$main"
fi

# The sheet's Hardware tab and its Display mode list, in the sheet's pixels.
step "Edit > System Parameters..., Hardware, Display mode Portrait, OK"
menu e y
sheet=$(dialog "System Parameter Setting")
at "$sheet" 322 23
settle "$sheet"
choose "$sheet" 255 94 1
window_picture portrait_chosen "$sheet"
at "$sheet" 413 434
closed "$sheet"
settle "$main"
picture portrait

for key in ctrl+y ctrl+z; do
  step "$key"
  focus "$main"
  xdotool key "$key"
  settle "$main"
done
picture after_undo_redo

if [ "$program" = Kaldor ]; then
  step "File > Save As main.qpj"
  menu f a
  save_as "$work/projects/main.qpj"
fi
save_compile_exit

step "the fixture checks window 10 of the object file"
"$fixture" check "$bin_dir" "$work/projects" rectangle@379,300,479,360 || fail "window 10 is not as the sheet left it"
