#!/usr/bin/env bash
# Projects opened one after the other in one run of the editor, on a virtual
# X display, each checked on the screen without resizing anything: the first
# File > New (a 640 x 480 model), a second File > New of a 320 x 240 model,
# saved with File > Save As, closed and reopened from the recent-file list
# (File > 1), then a project opened with File > Open over it. Each shows its
# window's drawing, the canvas up to its right edge and the grey beyond it,
# and still does after a menu was opened and closed over the main window
# (paints that come later must not wipe it). Pictures go to ARTIFACT_DIR.
#
#   scripts/xvfb_projects.sh PROGRAM_DIR ARTIFACT_DIR [XWDPICTURE]
set -euo pipefail
bin_dir=$(cd "$1" && pwd)
artifacts=$2
xwdpicture=${3:-}
mkdir -p "$artifacts"
script_name=xvfb_projects
# shellcheck source=scripts/xvfb_editor_session.sh
source "$(dirname "$0")/xvfb_editor_session.sh"
[ -n "$xwdpicture" ] || fail "the pixel checks need the xwdpicture tool"

# The template projects' window 10 on the screen: a black canvas inside a
# frame of four grey lines, lit at the left and top (outermost f0f0f0) and
# shaded at the right and bottom (outermost 606060).
canvas=000000
lit=f0f0f0
shaded=606060

mkdir -p "$work/projects"
# A portrait 320 x 240 model's template: window 10 is 240 wide.
cp "$bin_dir/Project/template72p.qpj" "$work/projects/opened.qpj"

# The model dialog of File > New: the model $1 entries below the first, OK.
new_project() {
  local model
  model=$(dialog "Kaldor")
  [ "$1" -eq 0 ] || choose "$model" 190 60 "$1"
  focus "$model"
  xdotool key Return
  closed "$model"
}

# The window's canvas at its point (10, 10), its frame at the left edge and,
# given the window's width $1 (when the view shows that much), at the right.
drawing_shown() {
  await_point 10 10 is "$canvas"
  await_point 0 100 is "$lit"
  if [ -n "${1:-}" ]; then await_point $(($1 - 1)) 100 is "$shaded"; fi
}
# The project's drawing shows, and still does once a menu went over the main
# window (a paint that follows must not wipe it). Picture $1.
shows_drawing() {
  drawing_shown "${2:-}"
  menu w Escape
  drawing_shown "${2:-}"
  picture "$1"
}

cd "$bin_dir"
step "start Kaldor70: the model dialog, OK"
./Kaldor70 >"$work/editor.out" 2>"$program_err" &
editor_pid=$!
new_project 0
main=$(await_window --name 'Kaldor70')
[ -n "$main" ] || fail "the main window did not show"
# The view shows the first 320 points of a 640 x 480 window: no right edge.
step "the first new project shows its drawing"
shows_drawing first_new

step "File > New of a 320 x 240 model"
menu f n
new_project 3
step "the second new project shows its drawing"
shows_drawing second_new 320

step "File > Save As second.qpj"
menu f a
save_as "$work/projects/second.qpj"
step "File > Close"
menu f c
await_point 10 10 not "$canvas"
step "File > 1 reopens it"
menu f 1
shows_drawing recent_file 320

step "File > Open opened.qpj"
menu f o
save_as "$work/projects/opened.qpj" Open
shows_drawing file_open 240

exit_editor projects
echo "xvfb_projects: New, New, the recent file and Open each showed their drawing ($artifacts)"
