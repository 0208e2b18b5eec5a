#!/usr/bin/env bash
# The README's "First project" as a new user follows it, on a virtual X
# display: Kaldor70 starts with no project and its model dialog (OK), the
# System Parameters keep the template's Modbus RTU link, Parts > Numeric
# Data reads 4x 1, Parts > Numeric Input Extend writes 4x 2 and is enabled
# by 0x 1, Library > Group > Call up library attaches the shipped
# Library/Keypad.glb and places its numeric keypad, File > Save as
# ~/plant/first.qpj (HOME in the work folder), Tools >
# Compile, File > Exit. Then Orvix runs the object file on-line (-md) with
# COM1 on one end of a socat pseudo-terminal pair and scripts/modbus_slave.py
# on the other: the panel shows the slave's 4x 1 and follows a change of it,
# and 7 7 ENT typed on the keypad after a touch on the input reaches the
# slave's 4x 2.
#
# Pictures go to ARTIFACT_DIR; with IMAGES_DIR the README's pictures are
# written there as well (scripts/readme_pictures.sh).
#
#   scripts/xvfb_firstproject.sh PROGRAM_DIR ARTIFACT_DIR XWDPICTURE [IMAGES_DIR]
set -euo pipefail
bin_dir=$(cd "$1" && pwd)
mkdir -p "$2"
artifacts=$(cd "$2" && pwd)
xwdpicture=$3
images=${4:-}
script_name=xvfb_firstproject
for tool in socat /usr/bin/python3; do
  command -v "$tool" >/dev/null || { echo "$script_name: $tool is not installed (scripts/setup.sh)"; exit 1; }
done
/usr/bin/python3 -c "import pymodbus" 2>/dev/null || { echo "$script_name: python3-pymodbus is not installed (scripts/setup.sh)"; exit 1; }
slave_script=$(cd "$(dirname "$0")" && pwd)/modbus_slave.py
# shellcheck source=scripts/xvfb_editor_session.sh
source "$(dirname "$0")/xvfb_editor_session.sh"
# The user's home folder lies in the work folder; step 6 saves into ~/plant.
export HOME=$work/home
mkdir -p "$HOME"
project=$HOME/plant/first

# Keeps a picture for the README, when asked for.
readme_picture() {
  [ -n "$images" ] || return 0
  mkdir -p "$images"
  cp "$artifacts/$1.png" "$images/$2.png"
}

# 1. A new project: the model dialog at start, OK.
step "1. start Kaldor70: the model dialog, OK"
cd "$bin_dir" || fail "no program directory $bin_dir"
./Kaldor70 >"$work/editor.out" 2>"$program_err" &
editor_pid=$!
model=$(dialog Kaldor)
window_picture model "$model"
xdotool key Return
closed "$model"
main=$(await_window --name 'Kaldor70')
[ -n "$main" ] || fail "the main window did not show"
show_whole_window
picture new_project

# 2. The PLC link: the template's Modbus RTU link as it stands, OK.
step "2. Edit > System Parameters..., OK"
menu e y
sheet=$(dialog "System Parameter Setting")
window_picture system_parameters "$sheet"
xdotool key Return
closed "$sheet"

# 3. The parts. A part's sheet, its device combo (word devices: LW, RWI,
# RW, 3x, 4x; bit devices: LB, RBI, RB, 0x) and address edit on the General
# page, OK, then a press where it goes.
# The part's outline follows the pointer: a press once its corner shows.
place_part() {
  local before
  before=$(pixel $((238 + $1)) $((109 + $2)))
  point $(($1 - 4)) $(($2 - 4))
  point "$1" "$2"
  await_point "$1" "$2" not "$before"
  xdotool click 1
}
# OK on a part's sheet; when it stays open, a picture of every window shown
# says why.
sheet_ok() {
  local id
  at "$1" 292 326
  waits_for "the sheet $1 to close on OK"
  while visible_windows | grep -qx "$1" && in_time; do sleep 0.1; done
  visible_windows | grep -qx "$1" || return 0
  for id in $(visible_windows); do
    echo "window $id: $(xdotool getwindowname "$id" 2>/dev/null)" >&2
    window_picture "open_$id" "$id" || true
  done
  fail "the sheet $1 did not close on OK"
}
step "3. Parts > Numeric Data: 4x 1, OK, a press at (300, 100)"
menu p d
sheet=$(dialog "Create Numeric Data Object")
choose "$sheet" 163 96 4
retype "$sheet" 163 118 1
window_picture numeric_data_sheet "$sheet"
sheet_ok "$sheet"
place_part 300 100

step "3. Parts > Numeric Input Extend: 4x 2, trigger 0x 1, OK, a press at (300, 200)"
menu p u
sheet=$(dialog "Create Numeric Input Extend Object")
retype "$sheet" 163 118 2
choose "$sheet" 355 96 3
retype "$sheet" 355 118 1
window_picture numeric_input_sheet "$sheet"
readme_picture numeric_input_sheet partpages
sheet_ok "$sheet"
place_part 300 200

# 4. The keypad: Library > Group > Call up library, Select Lib. ..., the
# shipped library, Place ...: the keypad lands at the window's top left
# corner.
step "4. Library > Group > Call up library, Select Lib. ..., Keypad.glb"
menu l Down Down Right c
library=$(dialog "Group Library")
at "$library" 524 52
save_as "$bin_dir/Library/Keypad.glb" Open
step "4. Place ...: the keypad lands at the window's top left corner"
focus "$library"
await_colour "$library" a0a0a0 2000
window_picture group_library "$library"
at "$library" 524 169
closed "$library"
await_point 20 20 is a0a0a0
picture editor
readme_picture editor editor

# 5. and 6. Save as first.qpj, compile.
step "6. File > Save as ~/plant/first.qpj"
menu f s
mkdir -p ~/plant
# The name is typed as the README gives it, tilde and all.
# shellcheck disable=SC2088
save_as "~/plant/first.qpj"
await_file "$project.qpj"
step "6. Tools > Compile ..., Compile"
menu t c
compile=$(dialog "Compiling")
xdotool key Return
await_file "$project.qob"
window_picture compiled "$compile"
focus "$compile"
xdotool key Escape
closed "$compile"
exit_editor kaldor70

# 9. No PLC at hand: a Modbus RTU slave on a pseudo-terminal pair, and the
# emulator on-line on its other end.
step "9. a Modbus slave on a pseudo-terminal pair"
socat pty,raw,echo=0,link="$work/panel" pty,raw,echo=0,link="$work/plc" 2>"$work/socat.err" &
socat_pid=$!
mkfifo "$work/slave.in"
waits_for "the pseudo-terminal $work/plc"
until [ -e "$work/plc" ]; do in_time || fail "socat made no pseudo-terminal"; sleep 0.1; done
/usr/bin/python3 -u "$slave_script" "$work/plc" <"$work/slave.in" >"$work/slave.out" 2>&1 &
slave_pid=$!
exec 7>"$work/slave.in"
trap 'exec 7>&-; end_child "$slave_pid"; end_child "$socat_pid"; cleanup' EXIT
waits_for "the slave to serve station 1"
until grep -q "slave 1" "$work/slave.out"; do in_time || fail "the slave did not start: $(cat "$work/slave.out")"; sleep 0.1; done

step "9. Orvix on-line on the panel's end"
program_err=$work/orvix.err
HMI_COM1=$work/panel ./Orvix -md -c0 -b0 -f"$project.qob" >"$work/orvix.out" 2>"$program_err" &
program_pid=$!
orvix=$(await_window --name '^Orvix')
[ -n "$orvix" ] || fail "the emulator did not show"
# The panel's screen lies centred in the bezel picture (HX70.bmp), whose
# width and height are the BMP header's little-endian words at 18 and 22;
# `panel X Y` is the window's point of the panel's (x, y).
bmp_word() { od -An -tu4 -j "$1" -N 4 "$bin_dir/HX70.bmp" | tr -d ' '; }
panel_x=$((($(bmp_word 18) - 640) / 2))
panel_y=$((($(bmp_word 22) - 480) / 2))
panel() { echo "$orvix" $((panel_x + $1)) $((panel_y + $2)); }
# Pixels of the values' blue (palette colour 211) in the numeric data's box.
value_blue=0808f8
value_pixels() {
  xwd -id "$orvix" -silent -out "$work/orvix.xwd" 2>/dev/null || { echo 0; return; }
  "$xwdpicture" --count "$work/orvix.xwd" "$value_blue" $((panel_x + 300)) $((panel_y + 100)) 60 20
}
# Waits until the numeric data's box shows a value other than the one with
# $1 blue pixels; prints the new count.
await_value_other_than() {
  local now
  waits_for "the numeric data to show a value other than the one of $1 blue pixels"
  while :; do
    now=$(value_pixels)
    if [ "$now" -gt 0 ] && [ "$now" -ne "$1" ]; then echo "$now"; return 0; fi
    in_time || fail "the numeric data still shows $now blue pixels"
    sleep 0.2
  done
}

# The slave's 1234 in 4x 1 shows; a new value of the slave's shows too.
step "9. the panel shows the slave's 4x 1, and its change"
first=$(await_value_other_than 0)
window_picture emulator "$orvix"
readme_picture emulator emulator
echo "4x1=1" >&7
await_value_other_than "$first" >/dev/null

# A touch on the numeric input, 7 7 ENT on the keypad (keys 44 pixels apart
# from the window's top left corner: 7 is the first, ENT the last of four
# rows of four), and the slave has 77 in 4x 2.
step "9. a touch on the input, 7 7 ENT on the keypad: the slave gets 77 in 4x 2"
# shellcheck disable=SC2046
xdotool mousemove --window $(panel 328 228) click 1
settle "$orvix"
for key in "20 20" "20 20" "152 152"; do
  # shellcheck disable=SC2086
  xdotool mousemove --window $(panel $key) click 1
  settle "$orvix"
done
waits_for "the slave to print 4x2 = 77"
while ! grep -qx "4x2 = 77" "$work/slave.out" && in_time; do sleep 0.2; done
cp "$work/slave.out" "$artifacts/slave.out"
grep -qx "4x2 = 77" "$work/slave.out" || fail "the slave did not receive 77 in 4x 2 (it has: $(tr '\n' ' ' <"$work/slave.out"))"
window_picture typed "$orvix"

# The slave's next value shows too.
step "9. a value typed to the slave shows"
shown=$(value_pixels)
echo "4x1=4321" >&7
await_value_other_than "$shown" >/dev/null
window_picture followed "$orvix"

echo "xvfb_firstproject: the README's first project runs against the Modbus slave (pictures in $artifacts)"
