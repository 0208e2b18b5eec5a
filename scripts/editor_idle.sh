#!/usr/bin/env bash
# What an idle editor costs: starts Kaldor70 from a program directory (the
# release build's build/bin) on a virtual display with a project open, the
# pointer resting on the editing view, waits until the view is drawn, then
# reads the process's processor time (/proc/PID/stat) and context switches
# (every thread's, /proc/PID/task/*/status) over a quiet stretch and prints
# the share of one core and the wake-ups a second. A measurement, not a test.
#
#   scripts/editor_idle.sh PROGRAM_DIR [SECONDS (60)] [PROJECT (Project/HX70.qpj)]
set -euo pipefail
bin_dir=$(cd "$1" && pwd)
seconds=${2:-60}
project=$(realpath "${3:-$bin_dir/Project/HX70.qpj}")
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
switches() { cat /proc/"$editor_pid"/task/*/status | awk '/ctxt_switches/ { n += $2 } END { print n }'; }
# What the first layouts and paints leave to do is done before the count starts.
sleep 5
t0=$(date +%s.%N) c0=$(ticks) s0=$(switches)
sleep "$seconds"
t1=$(date +%s.%N) c1=$(ticks) s1=$(switches)
hz=$(getconf CLK_TCK)
awk -v t0="$t0" -v t1="$t1" -v c0="$c0" -v c1="$c1" -v s0="$s0" -v s1="$s1" -v hz="$hz" 'BEGIN {
  span = t1 - t0
  printf "editor_idle: %.1f s idle: %.3f %% of a core (%d ticks of 1/%d s), %.1f wake-ups a second\n",
         span, 100 * (c1 - c0) / hz / span, c1 - c0, hz, (s1 - s0) / span
}'
exit_editor idle
rm -rf "$artifacts"
