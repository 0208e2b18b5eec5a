#!/usr/bin/env bash
# Runs the emulator program's display test on a virtual X display: starts
# Xvfb, then the test program, which compiles a small project, starts Orvix on
# it off-line, compares the window's picture with the kernel's screen, clicks
# an object, and leaves through Tool > Exit; then the launcher Kovani starts
# Orvix from the editor's line, by itself and as a launcher already open that
# a second start hands the line to. Pictures and the program's error output
# are written to ARTIFACT_DIR.
#
# With TEST_FILTER the named tests run instead, their own windows on the
# display (HMI_TEST_QPA=xcb): the monitors' test, which runs the emulator's
# window in its own process and drives it with xdotool. ORVIX_PROGRAM may
# then be "-".
#
#   scripts/xvfb_emulator.sh ORVIX_PROGRAM TEST_PROGRAM ARTIFACT_DIR [TEST_FILTER]
set -euo pipefail
orvix=$([ "$1" = "-" ] && echo "" || realpath "$1")
filter=${4:-}
test_program=$(realpath "$2")
mkdir -p "$3"
artifacts=$(realpath "$3")
script_name=xvfb_emulator
# shellcheck source=scripts/xvfb_session.sh
source "$(dirname "$0")/xvfb_session.sh"

# The test program says each of its waits on stderr and keeps the screen's
# picture in ARTIFACT_DIR when one gives up (tests/support/xvfbwait.h).
export ORVIX_PROGRAM=$orvix ORVIX_ARTIFACTS=$artifacts
export HMI_XVFB_DEADLINE=$xvfb_deadline
if [ -n "$filter" ]; then
  step "the test program: $filter"
  HMI_TEST_QPA=xcb "$test_program" --gtest_filter="$filter" || fail "$filter failed"
else
  step "the test program: Orvix and Kovani on the display"
  "$test_program" --gtest_filter='OrvixProgramTest.*:KovaniOrvixTest.*' --gtest_also_run_disabled_tests ||
    fail "the emulator program's tests failed"
fi
echo "xvfb_emulator: pictures in $artifacts"
