#!/usr/bin/env bash
# Every tool bar of a program with a frame hidden from the frame's
# right-click menu and shown again from the View menu, on a virtual X
# display: the program runs on, the window above the status bar comes back
# as it was, the document is saved afterwards and File > Exit ends the
# program cleanly; a Draw bar hidden from that menu is saved hidden, as
# View's command saves it. The right-click menu lists the docking bars first (a
# separator after them), then the tool bars in the order the frame made
# them; the View menu names the tool bars in the same order.
#
#   scripts/xvfb_toolbars.sh PROGRAM_DIR ARTIFACT_DIR PROGRAM XWDPICTURE [FIXTURE_PROGRAM]
#
# PROGRAM is Kaldor70 or Kaldor (on the project FIXTURE_PROGRAM makes) or
# Lettrix (on a new font, saved through Save As).
set -euo pipefail
bin_dir=$(cd "$1" && pwd)
artifacts=$2
program=$3
xwdpicture=$4
fixture=${5:-}
mkdir -p "$artifacts"
script_name="xvfb_toolbars $program"
# shellcheck source=scripts/xvfb_editor_session.sh
source "$(dirname "$0")/xvfb_editor_session.sh"

# docks: the docking bars listed first; bars: the tool bars; the View
# menu's item n shows tool bar n.
# title: the main window's title.
case $program in
  Kaldor70) docks=1 bars=6 title='^Kaldor70 ' ;;
  Kaldor) docks=2 bars=6 title='^Kaldor70 ' ;;  # the older build keeps the title
  Lettrix) docks=0 bars=1 title=' - Lettrix$' ;;
  *) fail "no such program $program" ;;
esac

cd "$bin_dir"
step "start $program"
[ -x "./$program" ] || fail "$bin_dir has no $program"
document=""
if [ "$program" != Lettrix ]; then
  mkdir -p "$work/projects"
  "$fixture" make "$bin_dir" "$work/projects" >/dev/null || fail "the fixture project was not made"
  document=$work/projects/main.qpj
  touch -d '2001-01-01' "$document"
  "./$program" "$document" >"$work/editor.out" 2>"$program_err" &
else
  "./$program" >"$work/editor.out" 2>"$program_err" &
fi
editor_pid=$!
main=$(await_window --name "$title")
[ -n "$main" ] || fail "the main window did not show"
focus "$main"
eval "$(xdotool getwindowgeometry --shell "$main")"
# What is compared: the window above its status bar, whose first pane shows
# the prompt of whatever the pointer passes over.
compared=(0 0 "$WIDTH" "$((HEIGHT - 30))")
# The right click falls on the grip of the first bar below the menu bar
# (whichever bar is hidden, a bar is there): on a button it would leave the
# button drawn as under the pointer once its bar shows again.
click_x=4
click_y=35
# Keeps the window's picture as $work/NAME.xwd once the program has taken in
# what came before.
shot() {
  settle "$main"
  timeout 60 xwd -id "$main" -silent -out "$work/$1.xwd"
}
changed() { "$xwdpicture" --differ "$work/$1.xwd" "$work/$2.xwd" "${compared[@]}"; }
# Moves the pointer off the bars, so that no button shows as hovered.
rest_pointer() { xdotool mousemove --window "$main" $((WIDTH / 2)) $((HEIGHT - 10)); }
# Fails unless the program, once it has taken in what came before, still
# runs (a program that ended leaves its windows gone, and the X tools fail).
await_running() {
  local _
  for _ in 1 2; do
    program_runs || fail "$program ended $1"
    "$xsettle" "$main" "$xvfb_deadline" 2>/dev/null || { program_runs || fail "$program ended $1"; }
  done
  program_runs || fail "$program ended $1"
}
rest_pointer
shot before
picture "${program}_bars"

for bar in $(seq 1 "$bars"); do
  step "tool bar $bar of $bars hidden from the right-click menu"
  focus "$main"
  open_popup xdotool mousemove --window "$main" "$click_x" "$click_y" click 3
  bar_menu=$popup
  keys=()
  for _ in $(seq 1 $((docks + bar))); do keys+=(Down); done
  xdotool key "${keys[@]}" Return
  closed "$bar_menu" "the bar menu"
  await_running "once tool bar $bar was hidden"
  rest_pointer
  shot hidden
  [ "$(changed before hidden)" -gt 0 ] || fail "tool bar $bar did not hide"
  picture "${program}_hidden_bar$bar"

  step "tool bar $bar shown again from the View menu"
  keys=()
  for _ in $(seq 2 "$bar"); do keys+=(Down); done
  menu v "${keys[@]}" Return
  await_running "once tool bar $bar was shown again"
  rest_pointer
  shot shown
  differ=$(changed before shown)
  if [ "$differ" -ne 0 ]; then
    cp "$work/before.xwd" "$artifacts/${program}_before.xwd"
    cp "$work/shown.xwd" "$artifacts/${program}_not_back_bar$bar.xwd"
    fail "after tool bar $bar was shown again, $differ pixels differ from the first picture"
  fi
done

# A bar the frame saves, hidden from the right-click menu, is saved hidden as
# View's command saves it: the Draw bar (tool bar 3) with its key 0.
if [ "$program" != Lettrix ]; then
  step "the Draw bar hidden from the right-click menu"
  focus "$main"
  open_popup xdotool mousemove --window "$main" "$click_x" "$click_y" click 3
  bar_menu=$popup
  keys=()
  for _ in $(seq 1 $((docks + 3))); do keys+=(Down); done
  xdotool key "${keys[@]}" Return
  closed "$bar_menu" "the bar menu"
  await_running "once the Draw bar was hidden"
fi

step "File > Save"
if [ -n "$document" ]; then
  menu f s
  settle "$main"
  waits_for "$document to be written"
  while [ -z "$(find "$document" -newermt '2001-01-02')" ]; do
    in_time || fail "File > Save did not write $document"
    sleep 0.1
  done
else
  menu f s
  save_as "$work/saved.fnt"
  await_file "$work/saved.fnt"
  focus "$main"
fi
exit_editor "${program}_toolbars"
if [ "$program" != Lettrix ]; then
  grep -rqsE '"?ViewDrawBar"?=dword:0+$' "$HMI_REGISTRY" ||
    fail "the Draw bar hidden from its menu was not saved hidden (ViewDrawBar 0 under $HMI_REGISTRY)"
fi
echo "xvfb_toolbars: each of the $bars tool bars of $program hidden from its menu and shown again from View, saved, exited"
