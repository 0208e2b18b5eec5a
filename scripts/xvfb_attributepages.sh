#!/usr/bin/env bash
# A drawing's look, a lamp's texts and a bar graph's settings as a user
# gives them, on a virtual X display, in an empty window 10: Draw >
# Rectangle, on the Attributes bar the pen colour of the Color picker's
# fourth Basic cell (palette index 181) and the dotted line cell, the
# rectangle drawn by a press at each corner; Parts > Bit Lamp with the texts
# "OFF" and "ON" for states 0 and 1 on its Label page; Parts > Bar Graph
# growing to the right with alarm limits 20 and 80, zero 0 and span 100 on
# its Bar Graph page; File > Save, Tools > Compile, File > Exit. The fixture
# program then checks the compiled objects and, running the panel kernel on
# the object file, that the panel shows the dotted rectangle in its colour
# and, once the parts have their PLC values (all zeros), the lamp's state 0
# text. Pictures of the editor and its dialogs, and kernelrun's picture of
# the panel (--zeros), go to ARTIFACT_DIR.
#
#   scripts/xvfb_attributepages.sh PROGRAM_DIR ARTIFACT_DIR FIXTURE_PROGRAM XWDPICTURE KERNELRUN
set -euo pipefail
bin_dir=$(cd "$1" && pwd)
artifacts=$2
fixture=$3
xwdpicture=$4
kernelrun=$5
mkdir -p "$artifacts"
script_name=xvfb_attributepages
# shellcheck source=scripts/xvfb_editor_session.sh
source "$(dirname "$0")/xvfb_editor_session.sh"
mkdir -p "$work/projects"
"$fixture" make "$bin_dir" "$work/projects" || fail "the fixture project was not made"

start_editor

show_whole_window
step "Draw > Rectangle: the pen colour and a dotted line on the Attributes bar"
# Draw > Rectangle; on its Attributes bar the pen colour's arrow opens the
# Color picker: the fourth Basic cell, OK; then the dotted line cell.
menu d r
bar=$(await_window --name '^Attributes$')
[ -n "$bar" ] || fail "no Attributes bar for the rectangle"
at "$bar" 108 97
picker=$(dialog "Color")
at "$picker" 102 34
window_picture color_picker "$picker"
at "$picker" 75 220
closed "$picker"
at "$bar" 28 123
window_picture attributes_bar "$bar"
# The rectangle: a press at each corner.
step "the rectangle: a press at each corner"
point 100 100
xdotool click 1
point 160 140
point 220 180
xdotool click 1
# The selection's handle at the first corner shows once it is made.
await_point 98 98 is ffffff
picture rectangle

# Parts > Bit Lamp: on the Label page "OFF" for state 0, "ON" for state 1;
# OK, and a press places it.
step "Parts > Bit Lamp: labels OFF and ON, OK, a press places it"
menu p l
sheet=$(dialog "Create Bit Lamp Object")
at "$sheet" 148 23
retype "$sheet" 140 200 OFF
choose "$sheet" 235 69 1
retype "$sheet" 140 200 ON
window_picture lamp_label_page "$sheet"
at "$sheet" 292 326
closed "$sheet"
point 296 216
point 300 220
await_point 300 220 not 000000
xdotool click 1

# Parts > Bar Graph: on the Bar Graph page the direction Right, alarm limits
# 20 and 80, zero 0 and span 100; OK, and a press places it.
step "Parts > Bar Graph: Right, limits 20 and 80, zero 0, span 100; OK, a press places it"
menu p g
sheet=$(dialog "Create Bar Graph Object")
at "$sheet" 158 23
choose "$sheet" 175 67 2
retype "$sheet" 163 197 20
retype "$sheet" 343 197 80
retype "$sheet" 163 230 0
retype "$sheet" 343 230 100
window_picture bar_graph_page "$sheet"
at "$sheet" 292 326
closed "$sheet"
point 446 36
point 450 40
await_point 450 40 not 000000
xdotool click 1
picture window

save_compile_exit
cp "$work/projects/main.qob" "$artifacts/main.qob"
step "the compiled project on the panel"

"$kernelrun" "$work/projects/main.qob" 100 --zeros --png "$artifacts/panel.png" >"$artifacts/kernelrun.txt" ||
  fail "kernelrun did not run the object file"
"$fixture" check "$bin_dir" "$work/projects" 181 || fail "the compiled project or the panel is not what the pages made"
echo "xvfb_attributepages: rectangle, lamp and bar graph compiled as given; the panel shows them"
