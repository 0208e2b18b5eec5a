#!/usr/bin/env bash
# System Parameters and the undo history, on a virtual X display, in Kaldor70
# or in the older build Kaldor. A rectangle is drawn from (500, 300) to
# (600, 360) of the 640 x 480 window 10 (Kaldor70: on an empty window 10 of
# the fixture's project; Kaldor: on its template project from the model
# dialog) and selected; then, by the run:
#   made      Right (an undo step)
#   undone    Right, Ctrl+Z
#   deleted   Edit > Delete
#   dragged   dragged inside, to (300, 300)-(400, 360)
# then Edit > System Parameters, Hardware, Display mode Portrait, OK: the
# window becomes 480 x 480 and a rectangle still there moves in. The run
#   swapped   starts on the fixture's project (the older build's format for
#             Kaldor) on the PLC type with id 10009, which a driver package
#             of a program folder of the run's own brings: window 10 holds a
#             bit lamp on device 3; the lamp is deleted, and the sheet's PLC
#             type MODBUS RTU (id 4), OK, exchanges devices 3 and 5.
# Ctrl+Y and Ctrl+Z then bring nothing of before the sheet back (a snapshot
# from before it holds the rectangle outside the narrower window, or the
# lamp on a device of the former numbering); the project is saved and
# compiled and the fixture program checks what window 10 holds. Pictures go
# to ARTIFACT_DIR.
#
#   scripts/xvfb_portraitundo.sh Kaldor70|Kaldor made|undone|deleted|dragged|swapped PROGRAM_DIR ARTIFACT_DIR FIXTURE_PROGRAM XWDPICTURE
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

if [ "$run" = swapped ]; then
  # The program folder's entries, and a Drivers folder with the package.
  step "a program folder whose driver package brings the PLC type with id 10009"
  own_bin=$work/bin
  mkdir -p "$own_bin/Drivers"
  for entry in "$bin_dir"/*; do
    [ "${entry##*/}" = Drivers ] || ln -s "$entry" "$own_bin/"
  done
  printf '%s\r\n' '"10009","SWAPPED DEVICES","swapped.bin","Orvix.exe","0";' \
    '"B","LB","0","D","9999","0","N","0","0"' '"W","LW","8","D","9999","0","W","0","0"' \
    '"B","M","3","D","4095","0","N","0","0"' '"B","T","5","D","255","0","N","0","0";' >"$work/swapped.txt"
  printf 'code' >"$work/swapped.bin"
  printf 'library' >"$work/swapped.so"
  "$bin_dir/pdspack" "$own_bin/Drivers/Swapped.pds" 10009 "$work/swapped.txt" "$work/swapped.bin" \
    "$work/swapped.so" >/dev/null || fail "the driver package was not made"
  bin_dir=$own_bin
  older=()
  [ "$program" = Kaldor70 ] || older=(older)
  "$fixture" make-swapped "$bin_dir" "$work/projects" "${older[@]}" || fail "the fixture project was not made"
  step "start $program on the project"
  cd "$bin_dir" || fail "no program directory $bin_dir"
  "./$program" "$work/projects/main.qpj" >"$work/editor.out" 2>"$program_err" &
  editor_pid=$!
  main=$(await_window --name "$program")
  [ -n "$main" ] || fail "the main window did not show"
elif [ "$program" = Kaldor70 ]; then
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

if [ "$run" = swapped ]; then
  step "Edit > Select, a click on the lamp's left edge"
  menu e s
  focus "$main"
  point 100 128
  xdotool click 1
  settle "$main"
  picture lamp_selected
  step "Edit > Delete"
  menu e d
  settle "$main"
  picture lamp_deleted

  # The sheet opens on its PLC page; the PLC type list, in the sheet's
  # pixels, begins with MODBUS RTU.
  step "Edit > System Parameters..., PLC type MODBUS RTU, OK"
  menu e y
  sheet=$(dialog "System Parameter Setting")
  keep_focus "$sheet"
  open_popup at "$sheet" 286 53
  list=$popup
  xdotool key Home Return
  closed "$list" "the PLC type list"
  settle "$sheet"
  window_picture plc_type_chosen "$sheet"
  at "$sheet" 413 434
  closed "$sheet"
  settle "$main"
  expected=()
else
  step "Draw > Rectangle: a press at (500, 300) and at (600, 360)"
  menu d r
  [ -n "$(await_window --name '^Attributes$')" ] || fail "no Attributes bar for the rectangle"
  point 500 300
  xdotool click 1
  point 550 330
  point 600 360
  xdotool click 1
  await_point 550 300 not "$black"

  step "Edit > Select, the rectangle selected"
  menu e s
  focus "$main"
  point 550 300
  xdotool click 1
  settle "$main"
  expected=("rectangle@379,300,479,360")
  case $run in
    made | undone)
      step "Right"
      xdotool key Right
      settle "$main"
      if [ "$run" = undone ]; then
        step "Ctrl+Z"
        xdotool key ctrl+z
        settle "$main"
      fi
      ;;
    deleted)
      step "Edit > Delete"
      menu e d
      settle "$main"
      await_point 550 300 is "$black"
      expected=()
      ;;
    dragged)
      step "a drag from inside the rectangle 200 pixels to the left"
      point 530 330
      xdotool mousedown 1
      point 430 330
      point 330 330
      xdotool mouseup 1
      settle "$main"
      await_point 350 300 not "$black"
      expected=("rectangle@300,300,400,360")
      ;;
    *) fail "no run $run" ;;
  esac
  picture stepped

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
fi

for key in ctrl+y ctrl+z; do
  step "$key"
  focus "$main"
  xdotool key "$key"
  settle "$main"
done
picture after_undo_redo

if [ "$program" = Kaldor ] && [ "$run" != swapped ]; then
  step "File > Save As main.qpj"
  menu f a
  save_as "$work/projects/main.qpj"
fi
save_compile_exit

step "the fixture checks window 10 of the object file"
"$fixture" check "$bin_dir" "$work/projects" "${expected[@]}" || fail "window 10 is not as the sheet left it"
echo "$script_name: the compiled window 10 holds ${expected[*]:-nothing}"
