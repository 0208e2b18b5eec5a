#!/usr/bin/env bash
# Drawing and editing as a user does it, on a virtual X display, on an empty
# window 10. Both runs draw a rectangle (Draw > Rectangle, a press at each
# corner) and place a bit lamp (Parts > Bit Lamp, OK on its new sheet, a
# press where it goes); then
#   place: a double click on the lamp opens its sheet, OK;
#   edit:  a rubber band selects both, Ctrl+C, Ctrl+V (the copies land at
#          the window's top left corner, selected), three Right and two Down
#          nudges, Ctrl+Z (back to one Down);
# then File > Save, Tools > Compile, File > Exit, and the fixture program
# decompiles the object file and checks the objects of window 10 and where
# they are. Pictures go to ARTIFACT_DIR.
#
#   scripts/xvfb_editcommands.sh place|edit PROGRAM_DIR ARTIFACT_DIR FIXTURE_PROGRAM XWDPICTURE
set -euo pipefail
run=$1
bin_dir=$(cd "$2" && pwd)
artifacts=$3
fixture=$4
xwdpicture=$5
mkdir -p "$artifacts"
script_name="xvfb_editcommands ($run)"
# shellcheck source=scripts/xvfb_editor_session.sh
source "$(dirname "$0")/xvfb_editor_session.sh"
mkdir -p "$work/projects"
"$fixture" make "$bin_dir" "$work/projects" || fail "the fixture project was not made"

start_editor

show_whole_window
black=000000

# Draw > Rectangle: a press at one corner, a press at the other (the tool
# stays); the rectangle's top edge shows.
step "Draw > Rectangle: a press at each corner"
menu d r
[ -n "$(await_window --name '^Attributes$')" ] || fail "no Attributes bar for the rectangle"
point 100 100
xdotool click 1
point 160 140
point 220 180
xdotool click 1
await_point 130 100 not "$black"
picture rectangle

# Parts > Bit Lamp: OK on the new lamp's sheet, then the lamp's outline
# follows the pointer and a press puts it there.
step "Parts > Bit Lamp, OK, a press at (300, 220)"
menu p l
sheet=$(dialog "Create Bit Lamp Object")
window_picture new_lamp_sheet "$sheet"
xdotool key Return
closed "$sheet"
point 296 216
point 300 220
await_point 300 220 not "$black"
xdotool click 1
picture placed

if [ "$run" = place ]; then
  # A double click on the lamp is Change Attribute: its sheet, OK.
  step "a double click on the lamp: its sheet, OK"
  point 320 240
  xdotool click --repeat 2 --delay 80 1
  sheet=$(dialog "Bit Lamp Object's Attributes")
  window_picture lamp_sheet "$sheet"
  xdotool key Return
  closed "$sheet"
  expected=("rectangle@100,100,220,180" "lamp@300,220")
else
  # A rubber band around both, then the keys.
  step "a rubber band around both; copy, paste, nudges, undo"
  point 60 60
  xdotool mousedown 1
  point 200 200
  point 400 330
  xdotool mouseup 1
  focus "$main"
  # The copies land with the pair's corner at the window's (0, 0): the
  # pasted rectangle's lower edge is at y 80, at 82 after the nudges, and
  # back at 81 after the Undo.
  xdotool key ctrl+c ctrl+v Right Right Right Down Down
  await_point 30 82 not "$black"
  xdotool key ctrl+z
  await_point 30 82 is "$black"
  picture edited
  expected=("rectangle@100,100,220,180" "lamp@300,220" "rectangle@3,1,123,81" "lamp@203,121")
fi

save_compile_exit

"$fixture" check "$bin_dir" "$work/projects" "${expected[@]}" || fail "the compiled window is not what was drawn"
echo "xvfb_editcommands ($run): the compiled window 10 holds ${expected[*]}"
