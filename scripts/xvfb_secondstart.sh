#!/usr/bin/env bash
# A second start of either editor build while one of its dialogs is open, on
# a virtual X display. The first editor runs on main.qpj; for each dialog of
# the table below (opened from the menus: the Compiling dialog, the System
# Parameters sheet, Window Property and its colour picker, Grid/Snap,
# Find/Replace, Macro, a part's property sheet) a second start names
# other.qpj: it ends with status 0, the first editor shows one message and
# keeps its project, and the dialog then ends as the user ends it (OK,
# Compile and Close, Cancel) without a crash or a sanitizer report. The
# Compile pressed after the hand-over writes main.qob from main.qpj. Then
# File > Close of the modified project asks "Save changes?", a second start
# during that question is refused the same way, No closes the project; a
# second start naming a folder only shows its message; one started in the
# projects folder naming other.qpj with no dialog open opens it. File > Exit must end the editor cleanly.
# Pictures of each message go to ARTIFACT_DIR.
#
#   scripts/xvfb_secondstart.sh PROGRAM_DIR ARTIFACT_DIR [XWDPICTURE]
set -euo pipefail
bin_dir=$(cd "$1" && pwd)
artifacts=$2
xwdpicture=${3:-}
mkdir -p "$artifacts"
script_name=xvfb_secondstart
# shellcheck source=scripts/xvfb_editor_session.sh
source "$(dirname "$0")/xvfb_editor_session.sh"
projects=$work/projects
mkdir -p "$projects"

# The dialogs: the keys that open one (after alt), its title, the keys that
# open a picker inside it first (its title after a colon), and the keys that
# end it after the hand-over.
table=(
  "t c|Compiling||Return Escape"
  "e y|System Parameter Setting||Return"
  "o w|Window Property||Tab Return"
  "o w|Window Property|space:Color|Escape Escape"
  "o g|Grid/Snap Settings||Return"
  "e f|Find/Replace||Escape"
  "t Up Up Up Return|Macro||Escape"
  "p l|Create Bit Lamp Object||Escape"
)

# Starts the program again on path $1, which must end with status 0 and show
# one new window in the first editor: the message, whose id goes in $popup.
second_start() {
  open_popup start_again "$1"
  [ -n "$popup" ] || fail "the second start on $1 showed no message"
}
# Starts the program again on path $1, from folder $2 (the program's own
# unless given); it must end with status 0 and without a sanitizer report.
start_again() {
  local status=0
  (cd "${2:-$bin_dir}" && timeout "$xvfb_deadline" "$bin_dir/$program" "$1") >"$work/second.out" 2>"$work/second.err" ||
    status=$?
  [ "$status" -eq 0 ] || fail "the second start on $1 ended with status $status"
  if grep -q "Sanitizer" "$work/second.err"; then fail "the sanitizers reported in the second start"; fi
}
# Presses $2 in the message $1 and waits until it closes.
answer() {
  focus "$1"
  xdotool key "$2"
  closed "$1" "the message"
}

for program in Kaldor70 Kaldor; do
  rm -f "$projects"/*
  cp "$bin_dir/Project/template70.qpj" "$projects/main.qpj" || fail "no template project in $bin_dir"
  cp "$bin_dir/Project/template72.qpj" "$projects/other.qpj" || fail "no template project in $bin_dir"
  start_build "$program"

  for row in "${table[@]}"; do
    IFS='|' read -r keys title picker end_keys <<<"$row"
    step "$program: \"$title\" (alt+$keys)${picker:+ and its ${picker#*:}}, a second start on other.qpj, then $end_keys"
    # shellcheck disable=SC2086
    menu $keys
    shown=$(dialog "$title")
    inner=""
    if [ -n "$picker" ]; then
      xdotool key "${picker%%:*}"
      inner=$(dialog "${picker#*:}")
    fi
    second_start "$projects/other.qpj"
    window_picture "${program}_${title//[^A-Za-z]/_}${picker:+_picker}_refused" "$popup"
    answer "$popup" Return
    if [ -n "$inner" ]; then
      focus "$inner"
      xdotool key "${end_keys%% *}"
      closed "$inner"
      end_keys=${end_keys#* }
    fi
    focus "$shown"
    if [ "$title" = Compiling ]; then
      xdotool key Return
      await_file "$projects/main.qob"
      end_keys=Escape
    fi
    # shellcheck disable=SC2086
    xdotool key $end_keys
    closed "$shown" "$title"
    program_runs || fail "$program ended after \"$title\""
  done
  grep -q "main.qpj" "$projects/main.qob" || fail "main.qob does not name main.qpj"
  grep -q "other.qpj" "$projects/main.qob" && fail "main.qob holds a compile of other.qpj"
  [ -e "$projects/other.qob" ] && fail "other.qob was written"

  step "$program: File > Close of the modified project, a second start during \"Save changes?\", then No"
  before=$(visible_windows)
  menu f c
  question=""
  waits_for "the question \"Save changes?\""
  while [ -z "$question" ]; do
    # Once the program has taken the menu's key in, the menu has gone.
    settle "$main"
    question=$(comm -13 <(echo "$before") <(visible_windows) | head -1)
    [ -n "$question" ] || in_time || fail "File > Close of the modified project asked nothing"
  done
  second_start "$projects/other.qpj"
  window_picture "${program}_save_changes_refused" "$popup"
  answer "$popup" Return
  answer "$question" alt+n

  step "$program: a second start naming a folder"
  second_start "$projects"
  window_picture "${program}_folder_refused" "$popup"
  answer "$popup" Return

  step "$program: a second start in the projects folder on other.qpj, with no dialog open"
  start_again other.qpj "$projects"
  [ -n "$(await_window --name "other")" ] || fail "$program did not open other.qpj"
  picture "${program}_other_opened"

  exit_editor "$program"
done
echo "xvfb_secondstart: Kaldor70 and Kaldor refused a second start's project with one message while each dialog ran, kept their project and ended cleanly"
