#!/usr/bin/env bash
# The older editor build Kaldor as a user meets it, on a virtual X display:
# it opens a project with the Tree Bar shown (docked at the left), the
# "Objects" tab lists the parts of the current window, a click on the first
# entry selects that part in the view, Edit > Delete removes it and
# File > Save keeps the project; the fixture program then reads the saved
# project as Kaldor70 does and checks that the picked part is gone. Pictures
# of the Tree Bar go to ARTIFACT_DIR.
#
#   scripts/xvfb_kaldor.sh PROGRAM_DIR ARTIFACT_DIR FIXTURE_PROGRAM [XWDPICTURE]
set -euo pipefail
bin_dir=$(cd "$1" && pwd)
artifacts=$2
fixture=$3
xwdpicture=${4:-}
mkdir -p "$artifacts"
script_name=xvfb_kaldor
# shellcheck source=scripts/xvfb_editor_session.sh
source "$(dirname "$0")/xvfb_editor_session.sh"

mkdir -p "$work/projects"
"$fixture" make "$bin_dir" "$work/projects" >/dev/null || fail "the fixture project was not made"

cd "$bin_dir"
step "start Kaldor on the project"
[ -x ./Kaldor ] || fail "build/bin has no Kaldor"
./Kaldor "$work/projects/main.qpj" >"$work/editor.out" 2>"$program_err" &
editor_pid=$!
main=$(await_window --name 'Kaldor')
[ -n "$main" ] || fail "the main window did not show"
focus "$main"
picture kaldor_tree_bar

# The Tree Bar stands at the left of the main window, below the window
# tree's bar: its tabs at its foot, "Windows" then "Objects". The places are
# those of the main window as Qt lays it out on this display (no window
# manager, so the window keeps its first size).
eval "$(xdotool getwindowgeometry --shell "$main")"
click_at() {
  at "$main" "$1" "$2"
  settle "$main"
}
step "the Tree Bar's Objects tab"
click_at 148 "$((HEIGHT - 40))"
picture kaldor_objects_tab
# The first entry below the tree's root "Objects" is the bottom part.
step "a click on the first part of the tree"
click_at 90 331
picture kaldor_part_picked

step "Edit > Delete, File > Save"
menu e d
settle "$main"
picture kaldor_part_deleted
menu f s
exit_editor kaldor
"$fixture" check "$bin_dir" "$work/projects" || fail "the saved project is not what the run did"
echo "xvfb_kaldor: Tree Bar shown ($artifacts/kaldor_tree_bar.xwd), the picked part was selected and deleted"
