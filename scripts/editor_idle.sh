#!/usr/bin/env bash
# What an idle editor costs: starts Kaldor70 from a program directory (the
# release build's build/bin) on a virtual display with a project open, the
# pointer resting on the editing view, waits until the view is drawn, then
# reads the process's processor time (/proc/PID/stat, and each thread's
# /proc/PID/task/*/schedstat in nanoseconds) and context switches (every
# thread's, /proc/PID/task/*/status) over a quiet stretch and prints the
# share of one core and the wake-ups a second. A measurement, not a test.
#
#   scripts/editor_idle.sh PROGRAM_DIR XWDPICTURE [SECONDS (60)] [PROJECT (Project/template70.qpj)]
#
# XWDPICTURE is the suite's picture tool (tools/xwdpicture), which tells
# when the view is drawn.
set -euo pipefail
bin_dir=$(cd "$1" && pwd)
xwdpicture=$(realpath "$2")
seconds=${3:-60}
project=$(realpath "${4:-$bin_dir/Project/template70.qpj}")
script_name=editor_idle
artifacts=$(mktemp -d)
# shellcheck source=scripts/xvfb_editor_session.sh
source "$(dirname "$0")/xvfb_editor_session.sh"
mkdir -p "$work/projects"
cp "$project" "$work/projects/main.qpj"

start_editor
show_whole_window
point 320 240

# The processor time in clock ticks and the context switches so far.
ticks() { awk '{ print $14 + $15 }' "/proc/$editor_pid/stat"; }
# Each thread's context switches and processor time in nanoseconds
# (schedstat: an idle editor spends a few clock ticks a minute, too few to
# tell a change apart), "tid switches ns" a line: a thread that ends between
# the two readings must not count against the others.
switches() {
  for task in /proc/"$editor_pid"/task/*; do
    awk -v tid="${task##*/}" -v ns="$(cut -d' ' -f1 "$task/schedstat" 2>/dev/null)" \
      '/ctxt_switches/ { n += $2 } END { print tid, n, ns + 0 }' "$task/status" 2>/dev/null || true
  done
}
# What the first layouts and paints leave to do is done before the count starts.
sleep 5
t0=$(date +%s.%N) c0=$(ticks)
switches >"$work/switches0"
sleep "$seconds"
t1=$(date +%s.%N) c1=$(ticks)
switches >"$work/switches1"
# The wake-ups and processor time of the threads that were there at both readings.
read -r woke ns < <(awk 'NR == FNR { before[$1] = $2; spent[$1] = $3; next }
  $1 in before { n += $2 - before[$1]; t += $3 - spent[$1] } END { print n + 0, t + 0 }' \
  "$work/switches0" "$work/switches1")
hz=$(getconf CLK_TCK)
awk -v t0="$t0" -v t1="$t1" -v c0="$c0" -v c1="$c1" -v woke="$woke" -v ns="$ns" -v hz="$hz" 'BEGIN {
  span = t1 - t0
  printf "editor_idle: %.1f s idle: %.3f %% of a core (%d ticks of 1/%d s; %.1f ms by the scheduler, %.4f %%), %.1f wake-ups a second\n",
         span, 100 * (c1 - c0) / hz / span, c1 - c0, hz, ns / 1e6, 100 * ns / 1e9 / span, woke / span
}'
exit_editor idle
rm -rf "$artifacts"
