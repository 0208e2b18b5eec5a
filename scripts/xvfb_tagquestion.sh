#!/usr/bin/env bash
# The tag import's question as a user meets it, on a virtual X display:
# Library > Tag ..., Import CSV of a file whose quote never closes, and Return
# on "Replace the list all the same ?" answers its default, No: the project
# keeps its list and stays unmodified, so File > Exit ends the editor without
# asking to save.
#
#   scripts/xvfb_tagquestion.sh PROGRAM_DIR ARTIFACT_DIR FIXTURE_PROGRAM
set -euo pipefail
bin_dir=$(cd "$1" && pwd)
artifacts=$2
fixture=$3
mkdir -p "$artifacts"
script_name=xvfb_tagquestion
# shellcheck source=scripts/xvfb_editor_session.sh
source "$(dirname "$0")/xvfb_editor_session.sh"
mkdir -p "$work/projects"
"$fixture" make "$bin_dir" "$work/projects" >/dev/null || fail "the fixture project was not made"
printf 'New,LW,7\r\n"Half,DM,1\r\nLost,DM,2\r\n' >"$work/open.csv"

start_editor

step "Library > Tag ...: the Tag Library"
# Tag ... is the Library menu's last item: Up wraps to it.
menu l Up Return
library=$(dialog "Tag Library")

step "Import CSV of a file whose quote never closes"
# From the list, the first field: Add, Modify, Delete, Import, Export, Import CSV.
xdotool key Tab Tab Tab Tab Tab Tab space
save_as "$work/open.csv" Open

step "Return on the question: its default, No"
question=$(dialog Kaldor)
window_picture tag_question "$question"
xdotool key Return
closed "$question" "the question"

step "Exit the Tag Library"
focus "$library"
xdotool key Escape
closed "$library"

# A replaced list would leave the project modified, and Exit would ask to save it.
exit_editor kaldor70_tagquestion
echo "xvfb_tagquestion: Return on the question kept the list; the editor ended without asking to save"
