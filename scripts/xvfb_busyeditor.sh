#!/usr/bin/env bash
# A second start of either editor build while the first is too busy to
# answer it (held with SIGSTOP, as a long compile or save on a slow machine
# holds it), on a virtual X display. The first editor runs on main.qpj:
#   - held while a second start names other.qpj: the second start tells the
#     user that the running editor is busy and waits; let go, the first opens
#     other.qpj and the second ends with status 0, leaving one editor;
#   - held again while a second start names third.qpj, whose notice the user
#     cancels: the second ends with status 0, and the first, let go, never
#     opens third.qpj (a start on main.qpj afterwards is the next it opens);
#   - a placed bit lamp dragged while a second start names other.qpj: the
#     editor's refusal, which ends the drag as a box taking the mouse does,
#     is closed with Return, and the editor runs on and takes its menus:
#     File > Exit, No to "Save changes?".
# The script waits for each of these events, never for the clock; given
# HMI_BUSY_HOLD (seconds), it holds the first editor that much longer once
# the second start has told the user that it waits. Pictures go to
# ARTIFACT_DIR.
#
#   scripts/xvfb_busyeditor.sh PROGRAM_DIR ARTIFACT_DIR [XWDPICTURE]
set -euo pipefail
bin_dir=$(cd "$1" && pwd)
artifacts=$2
xwdpicture=${3:-}
mkdir -p "$artifacts"
script_name=xvfb_busyeditor
# shellcheck source=scripts/xvfb_editor_session.sh
source "$(dirname "$0")/xvfb_editor_session.sh"
projects=$work/projects
mkdir -p "$projects"
hold=${HMI_BUSY_HOLD:-0}
second_pid=""

let_go() { [ -n "${editor_pid:-}" ] && kill -CONT "$editor_pid" 2>/dev/null || true; }
ending() {
  let_go
  end_child "$second_pid"
  cleanup
}
trap ending EXIT

# Holds the first editor and starts the program again on project $1; waits
# until the second start tells the user that the running editor is busy:
# its notice goes in $notice.
hold_and_start_again() {
  kill -STOP "$editor_pid"
  (cd "$bin_dir" && exec "./$program" "$1") >"$work/second.out" 2>"$work/second.err" &
  second_pid=$!
  notice=$(await_window --pid "$second_pid" --name "^$program\$")
  [ -n "$notice" ] || fail "the second start on $1 told nothing while $program was busy"
}
# Waits until the second start has ended with status 0 and without a
# sanitizer report.
second_ended() {
  local status=0 wait_what wait_until
  waits_for "the second start (process $second_pid) to end"
  while kill -0 "$second_pid" 2>/dev/null && [ "$(ps -o stat= -p "$second_pid" | cut -c1)" != Z ]; do
    in_time || fail "the second start did not end"
    sleep 0.1
  done
  wait "$second_pid" || status=$?
  second_pid=""
  [ "$status" -eq 0 ] || fail "the second start ended with status $status"
  if grep -q "Sanitizer" "$work/second.err"; then fail "the sanitizers reported in the second start"; fi
}
# The project the first editor's main window names.
shows_project() {
  [ -n "$(await_window --pid "$editor_pid" --name "$1")" ] || fail "$program does not show $1"
}

for program in Kaldor70 Kaldor; do
  rm -f "$projects"/*
  cp "$bin_dir/Project/template70.qpj" "$projects/main.qpj" || fail "no template project in $bin_dir"
  cp "$bin_dir/Project/template72.qpj" "$projects/other.qpj"
  cp "$bin_dir/Project/template72.qpj" "$projects/third.qpj"
  start_build "$program"

  step "$program held busy while a second start names other.qpj, then let go"
  hold_and_start_again "$projects/other.qpj"
  window_picture "${program}_busy_notice" "$notice"
  [ "$hold" -gt 0 ] && sleep "$hold"
  kill -CONT "$editor_pid"
  second_ended
  shows_project other
  program_runs || fail "$program ended"

  step "$program held busy while a second start names third.qpj; the user cancels the wait"
  hold_and_start_again "$projects/third.qpj"
  focus "$notice"
  xdotool key Escape
  second_ended
  kill -CONT "$editor_pid"
  step "$program let go: a start on main.qpj is the next project it opens"
  (cd "$bin_dir" && timeout "$xvfb_deadline" "./$program" "$projects/main.qpj") >"$work/second.out" 2>"$work/second.err" ||
    fail "the start on main.qpj ended with status $?"
  shows_project main
  settle "$main"
  xdotool getwindowname "$main" | grep -q third && fail "$program opened third.qpj after its start was given up"

  step "$program: a bit lamp dragged while a second start names other.qpj; Return closes the refusal"
  show_whole_window
  place_lamp 100 100
  settle "$main"
  point 110 110
  xdotool mousedown 1
  point 130 130
  point 150 150
  settle "$main"
  open_popup bash -c "cd '$bin_dir' && exec timeout '$xvfb_deadline' './$program' '$projects/other.qpj'"
  window_picture "${program}_refused_during_drag" "$popup"
  focus "$popup"
  xdotool key Return
  closed "$popup" "the refusal"
  xdotool mouseup 1
  settle "$main"
  program_runs || fail "$program ended after the drag"
  shows_project main

  step "$program: File > Exit, No to \"Save changes?\""
  before=$(visible_windows)
  menu f x
  waits_for "the question \"Save changes?\""
  question=""
  while [ -z "$question" ]; do
    settle "$main"
    question=$(comm -13 <(echo "$before") <(visible_windows) | head -1)
    [ -n "$question" ] || in_time || fail "File > Exit of the modified project asked nothing"
  done
  focus "$question"
  xdotool key alt+n
  await_end "$program"
done
echo "xvfb_busyeditor: Kaldor70 and Kaldor, held busy, took a second start's project when free or dropped it when the user gave up, never running twice; a refusal during a drag took Return"
