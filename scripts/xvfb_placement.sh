#!/usr/bin/env bash
# Placing new objects as a user does, on a virtual X display, where nothing
# holds the pointer inside the edited window:
#   animation: on an empty 640 x 480 window 10 a bit lamp is placed first
#              (Parts > Bit Lamp, OK, a press at (100, 300)); then Parts >
#              Animation with presses at (300, 100) (400, 120) (380, 200)
#              (310, 180) and the right button: the path stays where it was
#              pressed, its rectangle around it;
#   small1, small2: on the HX72 template, whose window 10 is 320 x 240, at
#              zoom 1 or 2: Parts > Bit Lamp, OK, a press at (300, 220) near
#              the lower right corner puts the lamp against that corner
#              inside the window (264, 184), and a Left nudge then moves it;
# then File > Save, Tools > Compile, File > Exit, and the fixture program
# decompiles the object file and checks the objects of window 10. Pictures
# go to ARTIFACT_DIR.
#
#   scripts/xvfb_placement.sh animation|small1|small2 PROGRAM_DIR ARTIFACT_DIR FIXTURE_PROGRAM XWDPICTURE
set -euo pipefail
run=$1
bin_dir=$(cd "$2" && pwd)
artifacts=$3
fixture=$4
xwdpicture=$5
mkdir -p "$artifacts"
script_name="xvfb_placement ($run)"
# shellcheck source=scripts/xvfb_editor_session.sh
source "$(dirname "$0")/xvfb_editor_session.sh"
mkdir -p "$work/projects"
black=000000

# The zoom the editor starts with is the one it kept last.
start_zoom() {
  local store="$HMI_REGISTRY/Arvelon Labs., Inc. Kaldor 70"
  mkdir -p "$store"
  printf '[Kaldor70]\nMultiplier=dword:%08x\n' "$1" >"$store/Kaldor70.reg"
}

case $run in
  animation)
    "$fixture" make "$bin_dir" "$work/projects" || fail "the fixture project was not made"
    start_editor
    show_whole_window
    place_lamp 100 300
    picture lamp
    # Parts > Animation: each press marks its point, the right button ends the path.
    step "Parts > Animation: four presses and the right button"
    menu p n
    for at in "300 100" "400 120" "380 200" "310 180"; do
      # shellcheck disable=SC2086
      point $at
      xdotool click 1
    done
    xdotool click 3
    settle "$main"
    picture animation
    expected=("lamp@100,300" "animation@300,100,400,200")
    ;;
  small1 | small2)
    zoom=${run#small}
    cp "$bin_dir/Project/template72.qpj" "$work/projects/main.qpj"
    start_zoom "$zoom"
    start_editor
    # The window's lower frame line shows once the view has its size.
    step "make the main window 1270 x 1000"
    xdotool windowsize "$main" 1270 1000
    await_point 262 $((240 * zoom - 1)) is 606060
    place_lamp $((300 * zoom)) $((220 * zoom))
    picture placed
    # The lamp is selected and inside the window, so a nudge moves it.
    step "a nudge to the left moves the lamp"
    focus "$main"
    xdotool key Left
    await_point $((263 * zoom)) $((184 * zoom + 20)) not "$black"
    picture nudged
    expected=("lamp@263,184")
    ;;
  *) fail "no run $run" ;;
esac

save_compile_exit

"$fixture" check "$bin_dir" "$work/projects" "${expected[@]}" || fail "the compiled window is not what was placed"
echo "xvfb_placement ($run): the compiled window 10 holds ${expected[*]}"
