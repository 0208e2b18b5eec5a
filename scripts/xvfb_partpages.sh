#!/usr/bin/env bash
# A numeric input set up on its property pages as a user does it, on a
# virtual X display: the editor opens a project whose window 10 holds a
# numeric input, a double click on the part opens its sheet, the General
# page gets the second word device and address 123, the Numeric page the
# format "Mask", 4 digits and the input range 5 to 500; OK, File > Save,
# Tools > Compile, File > Exit; the fixture program then decompiles the
# object file and checks the numeric input's record. A picture of every page
# goes to ARTIFACT_DIR.
#
#   scripts/xvfb_partpages.sh PROGRAM_DIR ARTIFACT_DIR FIXTURE_PROGRAM [XWDPICTURE]
set -euo pipefail
bin_dir=$(cd "$1" && pwd)
artifacts=$2
fixture=$3
xwdpicture=${4:-}
mkdir -p "$artifacts"
script_name=xvfb_partpages
# shellcheck source=scripts/xvfb_editor_session.sh
source "$(dirname "$0")/xvfb_editor_session.sh"
mkdir -p "$work/projects"
"$fixture" make "$bin_dir" "$work/projects" placed || fail "the fixture project was not made"

start_editor

# The sheet's own picture (the root picture does not show a modal sheet).
page_picture() {
  settle "$sheet"
  window_picture "$1" "$sheet"
}

# The window's view large enough to show the part; a double click on it is
# Change Attribute.
show_whole_window
picture window
# A double click the view takes as two single clicks (a busy machine can
# space them apart) is given again, said, until the sheet shows.
step "a double click on the part: its sheet"
title="Numeric Input Extend Object's Attributes"
sheet=""
for try in 1 2 3; do
  [ "$try" -eq 1 ] || say "  no sheet after the double click: it went as two clicks, double click again"
  xdotool mousemove 400 300 click --repeat 2 --delay 80 1
  sheet=$(window_wait=20 await_window --name "^$title\$")
  [ -n "$sheet" ] && break
done
[ -n "$sheet" ] || fail "the dialog \"$title\" did not show"
focus "$sheet"

# General: the read device combo (its second entry), the read address.
step "the General page: the second word device, address 123"
page_picture general_before
choose "$sheet" 163 96 1
retype "$sheet" 163 118 123
page_picture general
# Numeric: "Mask", 4 digits above the point, input low and high.
step "the Numeric page: Mask, 4 digits, range 5 to 500"
at "$sheet" 100 23
settle "$sheet"
at "$sheet" 39 129
settle "$sheet"
retype "$sheet" 328 72 4
retype "$sheet" 343 127 5
retype "$sheet" 343 154 500
page_picture numeric
step "the Shape, Font and Profile pages"
at "$sheet" 158 23
page_picture shape
at "$sheet" 209 23
page_picture font
at "$sheet" 258 23
page_picture profile
# OK.
step "OK on the sheet"
at "$sheet" 292 326
closed "$sheet"

save_compile_exit

step "the compiled record"
"$fixture" check "$bin_dir" "$work/projects" || fail "the compiled numeric input is not what the pages made"
echo "xvfb_partpages: numeric input set on its pages, saved, compiled and its record checked"
