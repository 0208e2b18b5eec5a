#!/usr/bin/env bash
# The emulator prints a window of a compiled project as a user does it, on a
# virtual X display: the fixture program compiles a one-window project,
# Orvix runs it off-line, and through its Print menu window 10 goes
# - by Print Window (the Print Window dialog in its Table mode) as the table
#   of its objects, and again in its Image mode as its picture, each to a
#   PDF file named in the platform's print dialog;
# - by Print Window To File to a picture file, and the whole screen by
#   Print Screen To File to another, each named in the file dialog without
#   an extension: the files get ".bmp".
# Tool > Exit ends the program. Page 1 of each PDF goes to ARTIFACT_DIR as a
# PNG: it must not be blank and its text must hold the window's heading
# (and the table its objects' cells).
# The fixture checks the picture files (header, size, the rectangle where
# the window has it; window 10 fills the screen) and writes them as PNGs too. Without Xvfb, xdotool, xwd
# or poppler's tools the script exits with 77 (skipped).
#
#   scripts/xvfb_emulatorprint.sh PROGRAM_DIR ARTIFACT_DIR FIXTURE_PROGRAM XWDPICTURE
set -euo pipefail
script_name=xvfb_emulatorprint
for tool in Xvfb xdotool xwd pdftoppm pdftotext; do
  command -v "$tool" >/dev/null || { echo "$script_name: $tool is not installed (scripts/setup.sh): skipped"; exit 77; }
done
bin_dir=$(cd "$1" && pwd)
mkdir -p "$2"
artifacts=$(cd "$2" && pwd)
fixture=$(realpath "$3")
xwdpicture=$(realpath "$4")
# shellcheck source=scripts/xvfb_session.sh
source "$(dirname "$0")/xvfb_session.sh"

mkdir -p "$work/projects"
"$fixture" make "$bin_dir" "$work/projects" || fail "the project was not compiled"
# The plain window, without the panel's bezel.
printf '[EMULATOR]\nMODE=0\n' >"$HMI_WINDIR/Kovani.ini"

# Off-line, as the launcher starts it, in a folder of its own with the PLC
# type file (the table's PLC addresses are written by its names); the
# kernel's files go there too.
cp "$bin_dir/PLCType.plb" "$work/projects/"
step "start Orvix off-line on the project; window 10 shows"
cd "$work/projects"
program_err=$work/orvix.err
"$bin_dir/Orvix" -ma -c0 -b4 -fmain.qob >"$work/orvix.out" 2>"$program_err" &
program_pid=$!
main=$(await_window --pid "$program_pid" --name '^Orvix  2\.1')
[ -n "$main" ] || fail "the emulator's window did not show"
# Window 10 is open once the panel shows the rectangle: its 101 x 41 outline
# in colour 9 of the panel's palette (787828), which the lamp's text shares.
await_colour "$main" 787828 280
window_picture orvix "$main"

# The menu bar's first menu, Tool, lies at its left; Right goes on to Print.
# `print_menu N` chooses the Print menu's N-th item from its foot (Up wraps
# to the last item whether or not the first one is active; separators are
# skipped): 1 Page Setup, 2 Print Window To File, 4 Print Window, 5 Print
# Screen To File.
menu_bar() {
  focus "$main"
  open_popup at "$main" 12 8
}
print_menu() {
  local keys=()
  menu_bar
  open_popup xdotool key Right
  for _ in $(seq 1 "$1"); do keys+=(Up); done
  xdotool key "${keys[@]}" Return
}

# Print Window: the window list (the base window 10 chosen), then the mode:
# Tab reaches the checked mode button, an arrow key checks the other one.
# A fresh settings file starts in Image mode; the dialog keeps the mode.
print_window() {
  local mode_key=$1 name=$2 chooser
  step "Print > Print Window, the $name into $name.pdf"
  print_menu 4
  chooser=$(dialog "Print Window")
  xdotool key Tab "$mode_key"
  window_picture "print_window_$name" "$chooser"
  xdotool key Return
  closed "$chooser"
  save_as "$work/$name.pdf"
  await_pdf "$work/$name.pdf"
}
print_window Down table
print_window Up picture

# Print Window To File: Image mode only, then the picture file's name,
# typed without an extension as users do (and unlike any name in the
# folder, so the name's completion list offers nothing).
step "Print > Print Window To File win10"
print_menu 2
chooser=$(dialog "Print Window")
xdotool key Return
closed "$chooser"
save_as "$work/win10"
# Print Screen To File: the file's name only.
step "Print > Print Screen To File screen1"
print_menu 5
save_as "$work/screen1"

# Tool > Exit, the Tool menu's last item: the picture file is written whole
# once the program has taken the command after it.
step "Tool > Exit"
menu_bar
xdotool key Up Return
await_end orvix
step "the printed pages and picture files"

# The pages: not blank, and their text the window's heading.
for name in table picture; do
  pdf=$work/$name.pdf
  cp "$pdf" "$artifacts/print_window_$name.pdf"
  pdftoppm -png -r 50 -f 1 -l 1 -singlefile "$pdf" "$artifacts/print_window_$name"
  dark=$(dark_pixels "$pdf" 1)
  [ "$dark" -gt 300 ] || fail "page 1 of the $name is blank ($dark dark pixels)"
done
table_text=$(pdftotext -f 1 -l 1 "$work/table.pdf" -)
picture_text=$(pdftotext -f 1 -l 1 "$work/picture.pdf" -)
grep -q 'Window 10 Object Information -1/1' <<<"$table_text" || fail "the table page has no heading: $table_text"
# The rectangle's place, the parts' names and their coil's address.
for cell in '(040,060)' BitLamp SetBit 0x17; do
  grep -qF "$cell" <<<"$table_text" || fail "the table page has no cell $cell: $table_text"
done
grep -q 'Window 10' <<<"$picture_text" || fail "the picture page has no window heading: $picture_text"
if grep -q 'Object Information' <<<"$picture_text"; then fail "the Image mode printed the table"; fi

# The names typed got ".bmp", and nothing else was written beside them.
for name in win10 screen1; do
  [ -f "$work/$name.bmp" ] || fail "no picture file $name.bmp: $(ls "$work")"
done
written=$(find "$work" -maxdepth 1 \( -name 'win10*' -o -name 'screen1*' \) -printf '%f\n' | sort | tr '\n' ' ')
[ "$written" = "screen1.bmp win10.bmp " ] || fail "the picture files written are: $written"
"$fixture" bmp "$work/win10.bmp" "$artifacts/print_window_file.png" || fail "the picture file is not window 10"
"$fixture" bmp "$work/screen1.bmp" "$artifacts/print_screen_file.png" || fail "the screen's picture file is not window 10"
cp "$work/win10.bmp" "$artifacts/print_window_file.bmp"
cp "$work/screen1.bmp" "$artifacts/print_screen_file.bmp"
echo "$script_name: window 10 printed as table and picture to PDF and, with the screen, to picture files; pages in $artifacts"
