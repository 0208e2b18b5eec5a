#!/usr/bin/env bash
# Runs the emulator program's display test on a virtual X display: starts
# Xvfb, then the test program, which compiles a small project, starts Orvix on
# it off-line, compares the window's picture with the kernel's screen, clicks
# an object, and leaves through Tool > Exit. Pictures and the program's error
# output are written to ARTIFACT_DIR.
#
#   scripts/xvfb_emulator.sh ORVIX_PROGRAM TEST_PROGRAM ARTIFACT_DIR
set -euo pipefail
orvix=$(realpath "$1")
test_program=$(realpath "$2")
mkdir -p "$3"
artifacts=$(realpath "$3")
for tool in Xvfb xdotool xwd; do
  command -v "$tool" >/dev/null || { echo "xvfb_emulator: $tool is not installed (scripts/setup.sh)"; exit 1; }
done

work=$(mktemp -d)
xvfb_pid=""
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

export XDG_RUNTIME_DIR=$work/runtime
mkdir -p "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

# Xvfb takes a display number nobody uses and names it once it accepts
# connections, so test runs side by side never meet on one display.
mkfifo "$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
read -r number <"$work/display" || true
[ -n "$number" ] || { echo "xvfb_emulator: Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
export DISPLAY=:$number

export ORVIX_PROGRAM=$orvix ORVIX_ARTIFACTS=$artifacts
"$test_program" --gtest_filter='OrvixProgramTest.*' --gtest_also_run_disabled_tests
echo "xvfb_emulator: pictures in $artifacts"
