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

# A display number nobody uses.
display=""
for n in $(seq 141 190); do
  if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then display=":$n"; break; fi
done
[ -n "$display" ] || { echo "xvfb_emulator: no free display"; exit 1; }
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
export DISPLAY=$display
for _ in $(seq 1 100); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done

export ORVIX_PROGRAM=$orvix ORVIX_ARTIFACTS=$artifacts
"$test_program" --gtest_filter='OrvixProgramTest.*' --gtest_also_run_disabled_tests
echo "xvfb_emulator: pictures in $artifacts"
