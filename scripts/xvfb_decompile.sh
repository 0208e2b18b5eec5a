#!/usr/bin/env bash
# Tools > Decompile ... as a user meets it, on a virtual X display: Kaldor70
# compiles the fixture's project (an empty window 10) into main.qob; in the
# Decompiling dialog the object file's "Browse ..." takes main.qob (the
# project file becomes main.qpj, the project it came from), the project
# file's "Browse ..." takes the new name fresh.qpj, which the platform's
# file dialog must accept, and "Decompile" writes it without a question.
# Then, after "Stop", the project file main.qpj: "Decompile" asks before it
# replaces it; No leaves the file as it was, Yes replaces it. Pictures go to
# ARTIFACT_DIR.
#
#   scripts/xvfb_decompile.sh PROGRAM_DIR ARTIFACT_DIR FIXTURE_PROGRAM XWDPICTURE
set -euo pipefail
bin_dir=$(cd "$1" && pwd)
artifacts=$2
fixture=$3
xwdpicture=$4
mkdir -p "$artifacts"
script_name=xvfb_decompile
# shellcheck source=scripts/xvfb_editor_session.sh
source "$(dirname "$0")/xvfb_editor_session.sh"
mkdir -p "$work/projects"
"$fixture" make "$bin_dir" "$work/projects" || fail "the fixture project was not made"
project=$work/projects/main.qpj
start_editor

step "Tools > Compile ..., Compile"
menu t c
compile=$(dialog "Compiling")
xdotool key Return
await_file "$work/projects/main.qob"
focus "$compile"
xdotool key Escape
closed "$compile"
before=$(md5sum <"$project")

# The dialog's buttons, in its own pixels: the two "Browse ...", "Stop" and
# "Decompile".
object_browse() { at "$1" 404 30; }
project_browse() { at "$1" 404 57; }
stop() { at "$1" 237 289; }
decompile() { at "$1" 327 289; }
# Waits until the run in dialog $1 has written the project file $2 (one
# whose checksum is not $3, when given).
await_success() {
  waits_for "the project file $2 written"
  until [ -s "$work/projects/$2" ] && [ "$(md5sum <"$work/projects/$2")" != "${3:-}" ]; do
    in_time || fail "no project $2 was written"
    sleep 0.2
  done
  settle "$1"
}

step "Tools > Decompile ..., the object file main.qob"
menu t Up Return
dialog_id=$(dialog "Decompiling")
object_browse "$dialog_id"
save_as "$work/projects/main.qob" Open
step "the project file: the new name fresh.qpj, Decompile"
focus "$dialog_id"
project_browse "$dialog_id"
save_as "$work/projects/fresh.qpj" Open
focus "$dialog_id"
decompile "$dialog_id"
await_success "$dialog_id" fresh.qpj
window_picture decompiled_fresh "$dialog_id"

step "Stop, the project file main.qpj, Decompile: the question, No"
stop "$dialog_id"
settle "$dialog_id"
project_browse "$dialog_id"
save_as "$project" Open
focus "$dialog_id"
decompile "$dialog_id"
box=$(await_window --name '^Kaldor$')
[ -n "$box" ] || fail "Decompile asked nothing before it replaced main.qpj"
window_picture replace_question "$box"
focus "$box"
xdotool key alt+n
closed "$box"
settle "$dialog_id"
[ "$(md5sum <"$project")" = "$before" ] || fail "No changed main.qpj"

step "Decompile again: the question, Yes"
focus "$dialog_id"
decompile "$dialog_id"
box=$(await_window --name '^Kaldor$')
[ -n "$box" ] || fail "Decompile asked nothing the second time"
focus "$box"
xdotool key alt+y
closed "$box"
await_success "$dialog_id" main.qpj "$before"
window_picture decompiled_main "$dialog_id"

step "Close"
focus "$dialog_id"
xdotool key Escape
closed "$dialog_id"
exit_editor kaldor70
