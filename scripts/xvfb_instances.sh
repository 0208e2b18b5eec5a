#!/usr/bin/env bash
# One instance per desktop, as the user meets it: starts a program on a
# virtual X display, then the same program on a second virtual display and
# once without a display (offscreen), all of one user and one temporary
# folder, and checks that each of those runs on its own (shows its window,
# listens for its own later starts) instead of handing over to the first;
# a second start on the first display hands over and ends with status 0
# while the first runs on.
#
#   scripts/xvfb_instances.sh PROGRAM_DIR PROGRAM WINDOW_TITLE ARTIFACT_DIR [XWDPICTURE]
set -euo pipefail
bin_dir=$(cd "$1" && pwd)
program=$2
title=$3
artifacts=$4
xwdpicture=${5:-}
mkdir -p "$artifacts"
script_name="xvfb_instances ($program)"
# shellcheck source=scripts/xvfb_editor_session.sh
source "$(dirname "$0")/xvfb_editor_session.sh"

others=()
stop_others() {
  for pid in "${others[@]}"; do end_child "$pid"; done
  cleanup
}
trap stop_others EXIT

# A second virtual display, which never resets either (xvfb_session.sh).
step "a second virtual display"
mkfifo "$work/display2"
Xvfb -displayfd 3 -noreset -screen 0 1024x768x24 -nolisten tcp 3>"$work/display2" >"$work/xvfb2.log" 2>&1 &
others+=($!)
read -r number2 <"$work/display2" || true
[ -n "$number2" ] || fail "the second Xvfb did not start"
first_display=$DISPLAY
second_display=:$number2

cd "$bin_dir"
# The program's window on a display, once shown ("" when it never shows or
# the process ends first).
window_on() {
  local display=$1 pid=$2 id=""
  waits_for "the \"$title\" window of process $pid on display $display"
  while [ -z "$id" ] && in_time && kill -0 "$pid" 2>/dev/null; do
    id=$(DISPLAY=$display xdotool search --onlyvisible --pid "$pid" --name "^$title\$" 2>/dev/null | head -1) || true
  done
  echo "$id"
}

# The first instance, on the first display.
step "the first start, on the first display"
"./$program" >"$work/first.out" 2>"$work/first.err" &
editor_pid=$!
[ -n "$(window_on "$first_display" "$editor_pid")" ] || fail "the first start showed no \"$title\" window"

# The same program on the second display runs there on its own.
step "a start on the second display runs on its own"
DISPLAY=$second_display "./$program" >"$work/second.out" 2>"$work/second.err" &
second_pid=$!
others+=("$second_pid")
if [ -z "$(window_on "$second_display" "$second_pid")" ]; then
  status=0
  kill -0 "$second_pid" 2>/dev/null || { wait "$second_pid" || status=$?; }
  fail "the start on the second display showed no window (it ended with status $status: handed over to the first?)"
fi
DISPLAY=$second_display xwd -root -silent -out "$artifacts/$program-second-display.xwd"
if [ -n "${xwdpicture:-}" ]; then
  "$xwdpicture" "$artifacts/$program-second-display.xwd" "$artifacts/$program-second-display.png"
fi

# Without a display: its own socket appears in the shared temporary folder
# (a start that handed over would end instead).
step "an offscreen start runs on its own"
QT_QPA_PLATFORM=offscreen "./$program" >"$work/offscreen.out" 2>"$work/offscreen.err" &
offscreen_pid=$!
others+=("$offscreen_pid")
waits_for "the offscreen start's own instance socket"
while ! compgen -G "$TMPDIR/*-offscreen$offscreen_pid" >/dev/null && in_time &&
  kill -0 "$offscreen_pid" 2>/dev/null; do
  sleep 0.1
done
compgen -G "$TMPDIR/*-offscreen$offscreen_pid" >/dev/null ||
  fail "the offscreen start did not run on its own (no instance socket of its own)"
kill -0 "$offscreen_pid" 2>/dev/null || fail "the offscreen start ended"

# A second start on the first display is the one the first takes over.
step "a second start on the first display hands over"
status=0
timeout "$xvfb_deadline" "./$program" >"$work/third.out" 2>"$work/third.err" || status=$?
[ "$status" -eq 0 ] || fail "the second start on the first display ended with status $status"
kill -0 "$editor_pid" 2>/dev/null || fail "the first instance ended"
kill -0 "$second_pid" 2>/dev/null || fail "the instance on the second display ended"
picture "$program-first-display"
echo "$script_name: runs once per desktop: second display and offscreen on their own, the first display's second start handed over"
