#!/usr/bin/env bash
# Runs Fernloe's display test on a virtual X display: starts Xvfb, then the
# launcher's test program in the program directory, whose FernloeProgram
# suite starts Fernloe for project and recipe uploads from a simulated panel
# on a pseudo-terminal and types the upload password into its dialog. A
# picture of the screen goes to ARTIFACT_DIR when a wait gives up.
#
#   scripts/xvfb_fernloe.sh PROGRAM_DIR TEST_PROGRAM ARTIFACT_DIR
set -euo pipefail
bin_dir=$(cd "$1" && pwd)
test_program=$(realpath "$2")
mkdir -p "$3"
artifacts=$(realpath "$3")
script_name=xvfb_fernloe
# shellcheck source=scripts/xvfb_session.sh
source "$(dirname "$0")/xvfb_session.sh"

export FERNLOE_ARTIFACTS=$artifacts HMI_XVFB_DEADLINE=$xvfb_deadline
step "the test program: Fernloe's upload password on the display"
(cd "$bin_dir" && "$test_program" --gtest_filter='FernloeProgram.*') || fail "Fernloe's display test failed"
