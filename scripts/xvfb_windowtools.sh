#!/usr/bin/env bash
# The editor's Window Copy and Find/Replace Address as a user drives them, on
# a virtual X display: the editor opens a project, copies window 11 of a
# second project into window 12 (Edit > Window Copy...), replaces "10" by
# "20" in the bit addresses of all windows (Edit > Find/Replace Addr...,
# Replace All: 100 becomes 200, 1010 2020), saves, compiles and leaves; the
# fixture program then decompiles the object file and checks the copied
# window and the new addresses. Pictures of the dialogs go to ARTIFACT_DIR.
#
#   scripts/xvfb_windowtools.sh PROGRAM_DIR ARTIFACT_DIR FIXTURE_PROGRAM [XWDPICTURE]
set -euo pipefail
bin_dir=$(cd "$1" && pwd)
artifacts=$2
fixture=$3
xwdpicture=${4:-}
mkdir -p "$artifacts"
script_name=xvfb_windowtools
# shellcheck source=scripts/xvfb_editor_session.sh
source "$(dirname "$0")/xvfb_editor_session.sh"
mkdir -p "$work/projects"
"$fixture" make "$bin_dir" "$work/projects" >/dev/null || fail "the fixture projects were not made"

start_editor

step "Edit > Window Copy...: the source project and window"
# Edit > Window Copy... is the item above Find/Replace, the Edit menu's last
# item: Up wraps to the last item, Up again reaches it.
menu e Up Up Return
copy=$(dialog "Window Copy")
# Source project (focused first), Browse..., source window; the destination
# is the project's remembered one, 12.
type_text "$copy" "$work/projects/source.qpj" "the source project"
xdotool key Tab Tab
type_text "$copy" 11 "the source window"
picture window_copy
xdotool key Return
closed "$copy"

# Edit > Find/Replace Addr...: bit devices, the first device on both sides.
step "Edit > Find/Replace Addr...: replace bit address 10 by 20"
menu e f
find=$(dialog "Find/Replace")
# Bit address, window, find device, find address.
xdotool key Tab Tab Tab
type_text "$find" 10 "the find address"
# Replace device, replace address; Return is Find.
xdotool key Tab Tab
type_text "$find" 20 "the replace address"
xdotool key Return
# Match whole, Find, Replace, Replace All.
xdotool key Tab Tab Tab Tab space
picture find_replace
xdotool key Escape
closed "$find"

save_compile_exit

"$fixture" check "$bin_dir" "$work/projects" || fail "the compiled project is not what the dialogs made"
echo "xvfb_windowtools: window copied, addresses replaced, compiled records checked"
