#!/usr/bin/env bash
# Option > Window Property... of both editor builds takes the dialog keys as
# every other dialog does, on a virtual X display: Escape closes it as
# Cancel, and Enter, pressed after Tab and Space have cleared "Object ID",
# closes it through its default button OK, which the setting written at
# File > Exit shows (IsIDDisplayed 0). Pictures of the dialog go to
# ARTIFACT_DIR.
#
#   scripts/xvfb_windowproperty.sh PROGRAM_DIR ARTIFACT_DIR [XWDPICTURE]
set -euo pipefail
bin_dir=$(cd "$1" && pwd)
artifacts=$2
xwdpicture=${3:-}
mkdir -p "$artifacts"
script_name=xvfb_windowproperty
# shellcheck source=scripts/xvfb_editor_session.sh
source "$(dirname "$0")/xvfb_editor_session.sh"
mkdir -p "$work/projects"
cp "$bin_dir/Project/template70.qpj" "$work/projects/main.qpj" || fail "no template project in $bin_dir"

# The "Window Property" dialog of Option > Window Property..., focused.
window_property() {
  menu o w
  dialog "Window Property"
}

for program in Kaldor70 Kaldor; do
  start_build "$program"

  step "$program: Option > Window Property..., Escape"
  property=$(window_property)
  picture "${program}_window_property"
  xdotool key Escape
  closed "$property"

  # The first control that takes the keys is the grid colour's arrow; Tab
  # moves on to "Object ID".
  step "$program: Option > Window Property..., Tab, Space on \"Object ID\", Enter"
  property=$(window_property)
  xdotool key Tab space
  focus "$property"
  xdotool key Return
  closed "$property"

  exit_editor "$program"
  grep -rqsx "IsIDDisplayed=dword:00000000" "$HMI_REGISTRY" ||
    fail "$program did not keep \"Object ID\" cleared: Enter did not press OK"
done
echo "xvfb_windowproperty: Escape cancels and Enter presses OK in the Window Property dialog of Kaldor70 and Kaldor"
