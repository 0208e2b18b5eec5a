#!/usr/bin/env bash
# Kaldor70's libraries as a user meets them, on a virtual X display: at
# start the group libraries whose files are there but do not read are named
# in one message, as the file system spells them (a missing one is passed
# over), with a name of the settings that would reach outside the Library
# folder, which is not read; New Lib. of the group and bitmap libraries
# refuses, with a message and the dialog left open, a name that is a path or
# no plain file name and a name whose file is the attached library's, which
# stays as it was; a group library made with New Lib. under a name in another
# alphabet keeps that name in the list, in the profile and in its file's
# name; Import Bitmap refuses a name in letters the code page cannot hold;
# and a picture whose path, in another alphabet, is typed into the Get Bitmap
# Graphics page is imported into a bitmap library that the project's save
# writes. The boxes are answered through the message box script, whose log
# gives their texts.
#
#   [HMI_ACP=936 HMI_LIBRARY_NAME=枚脽] scripts/xvfb_librarynames.sh PROGRAM_DIR ARTIFACT_DIR FIXTURE_PROGRAM [XWDPICTURE]
set -euo pipefail
bin_dir=$(cd "$1" && pwd)
artifacts=$2
fixture=$3
xwdpicture=${4:-}
mkdir -p "$artifacts"
script_name=xvfb_librarynames
# shellcheck source=scripts/xvfb_editor_session.sh
source "$(dirname "$0")/xvfb_editor_session.sh"

own_program_dir
"$fixture" libraries "$bin_dir" "$program_dir" || fail "the group libraries were not made"
pictures=$work/pictures
mkdir -p "$pictures"
"$fixture" pictures "$bin_dir" "$pictures" || fail "the pictures were not made"
export HMI_MESSAGEBOX_SCRIPT=$work/boxes
echo "*=NO" >"$work/boxes"
boxes=$HMI_MESSAGEBOX_SCRIPT.log
# The name New Lib. gives a group library ($HMI_LIBRARY_NAME: at code page
# 936, "枚脽", whose code-page bytes are also UTF-8 for "öß"), and the letters
# of "εικόνα" that the code page ($HMI_ACP) cannot hold.
library=${HMI_LIBRARY_NAME:-библиотека}
case "${HMI_ACP:-1252}" in
  1252) greek_refused=εικόνα ;;
  *) greek_refused=ό ;;
esac
cp "$program_dir/Library/Good.glb" "$work/good.glb"
cp "$program_dir/up.glb" "$work/up.glb"

# The New Library dialog $1 refuses each name after the first argument:
# one box tells it, and the dialog stays open.
refuse_names() {
  local named=$1 name count last wait_what wait_until
  shift
  for name in "$@"; do
    count=$(wc -l <"$boxes")
    type_name "$named" "$name"
    xdotool key Return
    waits_for "a box refusing \"$name\""
    until [ "$(wc -l <"$boxes")" -gt "$count" ]; do
      in_time || fail "no box refused \"$name\" (boxes: $(cat "$boxes"))"
      sleep 0.1
    done
    settle "$named"
    [ "$(wc -l <"$boxes")" -eq $((count + 1)) ] || fail "not one box for \"$name\": $(cat "$boxes")"
    last=$(tail -n 1 "$boxes")
    case "$last" in
      "\"$name\" can not be a library name"* | "\"$name\" names the file of the attached library"*) ;;
      *) fail "\"$name\" was not refused: $last" ;;
    esac
    visible_windows | grep -qx "$named" || fail "the New Library dialog closed on \"$name\""
  done
}

# Types $2 over the field that has the keyboard in window $1 until the field
# holds it.
type_name() {
  local wait_what wait_until
  start_wait "window $1 to hold \"$2\""
  type_until_held "$1" "$2" "the field of window $1"
}

step "start Kaldor70 with six group libraries named in its settings"
cd "$program_dir"
"$bin_dir/Kaldor70" "$work/projects/main.qpj" >"$work/editor.out" 2>"$program_err" &
editor_pid=$!
main=$(await_window --name '^Kaldor70 ')
[ -n "$main" ] || fail "the main window did not show"
settle "$main"
await_box "Kaldor can not read these library files, so they are not attached :"
settle "$main"
cp "$boxes" "$artifacts/start-boxes.log"
[ "$(wc -l <"$boxes")" -eq 1 ] || fail "not one message: $(cat "$boxes")"
grep -qF "Broken.glb" "$boxes" && grep -qF "Other.glb" "$boxes" || fail "the message does not name both: $(cat "$boxes")"
grep -qF "повреждена.glb" "$boxes" || fail "the message does not name повреждена.glb as spelled: $(cat "$boxes")"
grep -qF "../up.glb" "$boxes" || fail "the message does not name ../up.glb: $(cat "$boxes")"
! grep -qF "Absent" "$boxes" || fail "the missing library was named: $(cat "$boxes")"
picture started

step "Library > Group > Call up library"
menu l Down Down Right c
groups=$(dialog "Group Library")
window_picture group_library "$groups"

# The dialog's buttons: New Lib. at (525, 79), Close at (525, 247).
step "New Lib. ..., names that are paths or the attached Good's file refused, then the name $library"
at "$groups" 525 79
named=$(dialog "New Library")
refuse_names "$named" ../up a/b 'a\b' . .. ../Library/Good good a:b x. 'x '
type_name "$named" "$library"
xdotool key Return
closed "$named"
settle "$groups"
window_picture group_library_named "$groups"
step "Close"
at "$groups" 525 247
closed "$groups"

# The Bitmap Library dialog's buttons (New Lib., Add Bitmap ..., Close), the
# Import Bitmap dialog's fields (name, states) and the Get Bitmap Graphics
# page's (path, Browse ...).
step "Library > Bitmap > Call up library, New Lib. \"Pics\""
menu l Down Right c
bitmaps=$(dialog "Bitmap Library")
at "$bitmaps" 150 256
named=$(dialog "New Library")
refuse_names "$named" ../up x.
type_text "$named" Pics "the library name"
xdotool key Return
closed "$named"
settle "$bitmaps"
step "Add Bitmap ...: one state, a.bmp browsed, then $pictures/маленький8.bmp typed over it"
at "$bitmaps" 55 283
import=$(dialog "Import Bitmap")
retype "$import" 135 44 εικόνα
xdotool key Return
await_box "The letters $greek_refused are not in the system's code page"
settle "$import"
visible_windows | grep -qx "$import" || fail "Import Bitmap closed on a name it cannot store"
retype "$import" 135 44 small
retype "$import" 112 67 1
xdotool key Return
closed "$import"
page=$(dialog "Get Bitmap Graphics")
at "$page" 355 34
save_as "$pictures/a.bmp" Open
focus "$page"
at "$page" 160 34
settle "$page"
type_name "$page" "$pictures/маленький8.bmp"
window_picture get_bitmap_typed "$page"
xdotool key Return
closed "$page"
settle "$bitmaps"
window_picture bitmap_library "$bitmaps"
at "$bitmaps" 502 283
closed "$bitmaps"
step "File > Save, File > Exit"
menu f s
settle "$main"
exit_editor kaldor70
"$fixture" picturecheck "$bin_dir" "$program_dir" Pics || fail "the picture typed in another alphabet was not imported"
[ "$(wc -l <"$boxes")" -eq 14 ] || fail "other boxes came: $(cat "$boxes")"
cp "$boxes" "$artifacts/boxes.log"
cmp -s "$program_dir/Library/Good.glb" "$work/good.glb" || fail "the attached Good.glb was changed"
cmp -s "$program_dir/up.glb" "$work/up.glb" || fail "up.glb outside the Library folder was changed"
[ ! -e "$program_dir/Library/..glb" ] && [ ! -e "$program_dir/Library/x..glb" ] && [ ! -e "$program_dir/Library/x .glb" ] ||
  fail "a refused name was written"
"$fixture" libname "$bin_dir" "$program_dir" "$library" || fail "the library's name was not kept"
echo "xvfb_librarynames: the libraries that do not read named in one message, ../up refused unread; New Lib. refused paths and the attached Good's file, Good.glb unchanged; εικόνα refused as a bitmap name; $library kept in the list, the profile and its file; маленький8.bmp typed into Get Bitmap Graphics imported"
