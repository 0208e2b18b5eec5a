#!/usr/bin/env bash
# Replacing a file as a user meets it in Kaldor70, on a virtual X display.
# File > Save As with the name of an existing project typed in another case
# and without its extension ("OTHER" beside other.qpj): the dialog asks
# "other.qpj already exists." first; No keeps the dialog and the file, Yes
# saves over it, under its own name. Then
# in the Compressing dialog, Compress onto an existing other.cmp and
# Uncompress onto an existing old.qpj: each asks before replacing its
# target; No leaves the file as it was, Yes replaces it (the unpacked
# project is the saved one, byte for byte); a Cyrillic name typed as the
# Compress target is written as typed, and Uncompress onto OTHER.qpj, the
# open other.qpj in another case, is refused. Last, Save As opens at the
# project's own folder and name, so a bare name saves beside it. Pictures of
# the questions go to ARTIFACT_DIR.
#
#   scripts/xvfb_savedialogs.sh PROGRAM_DIR ARTIFACT_DIR FIXTURE_PROGRAM XWDPICTURE
set -euo pipefail
bin_dir=$(cd "$1" && pwd)
artifacts=$2
fixture=$3
xwdpicture=$4
mkdir -p "$artifacts"
script_name=xvfb_savedialogs
# shellcheck source=scripts/xvfb_editor_session.sh
source "$(dirname "$0")/xvfb_editor_session.sh"
projects=$work/projects
mkdir -p "$projects"
"$fixture" make "$bin_dir" "$projects" || fail "the fixture project was not made"
printf 'an older project' >"$projects/other.qpj"
printf 'an older compressed file' >"$projects/other.cmp"
printf 'an older project, too' >"$projects/old.qpj"
sum() { md5sum <"$1"; }
start_editor

# A window of the program named $1 other than window $2, once one shows
# (empty when none shows within the wait's deadline, or within $3 seconds
# when given, or when window $2 goes first).
other_window() {
  local id wait_what wait_until until
  waits_for "a window \"$1\" beside window $2"
  until=$((SECONDS + ${3:-$xvfb_deadline}))
  while in_time && [ "$SECONDS" -lt "$until" ] && visible_windows | grep -qx "$2"; do
    for id in $(visible_windows); do
      [ "$id" != "$2" ] && [ "$(xdotool getwindowname "$id" 2>/dev/null)" = "$1" ] && { echo "$id"; return 0; }
    done
    sleep 0.1
  done
  return 0
}
# Answers the question $1 with the key $2 and waits until it goes.
answer() {
  focus "$1"
  xdotool key "$2"
  closed "$1" "the question"
}

step "File > Save As ..., the name OTHER, in another case and without its extension"
menu f a
save=$(dialog "Save As")
type_path "$save" "$projects/OTHER"
old=$(sum "$projects/other.qpj")
question=""
# The name's completion list may take a Return for itself (xvfb_session.sh,
# save_as): once the program has taken a Return in and neither a question
# shows nor the dialog went, Return again. The loop is a wait of its own:
# its deadline counts from here, not from the script's start.
waits_for "the dialog \"Save As\" to ask before replacing other.qpj, or to close"
while [ -z "$question" ]; do
  keep_focus "$save"
  xdotool key Return
  # The question is mapped while the program handles the key: once the
  # program has answered after it (on its main window, as the dialog may
  # have gone), the question shows if the Return asked it.
  settle "$main"
  question=$(other_window "Save As" "$save" 5)
  [ -n "$question" ] && break
  visible_windows | grep -qx "$save" || break
  in_time || fail "the dialog \"Save As\" neither asked nor closed"
  say "  the dialog is still open: Return again (the name's completion list took the last one)"
done
[ -n "$question" ] || fail "Save As replaced other.qpj without a question (the file $([ "$(sum "$projects/other.qpj")" = "$old" ] && echo "kept" || echo "written over"))"
window_picture save_as_question "$question"
answer "$question" alt+n
settle "$save"
visible_windows | grep -qx "$save" || fail "No closed the Save As dialog"
[ "$(sum "$projects/other.qpj")" = "$old" ] || fail "No changed other.qpj"

step "Save again: the question, Yes"
keep_focus "$save"
xdotool key Return
question=$(other_window "Save As" "$save")
[ -n "$question" ] || fail "Save As asked nothing the second time"
answer "$question" alt+y
closed "$save" "the Save As dialog"
waits_for "other.qpj written"
until [ "$(sum "$projects/other.qpj")" != "$old" ]; do
  in_time || fail "other.qpj was not written after Yes"
  sleep 0.2
done
settle "$main"
for name in other OTHER OTHER.qpj; do
  [ ! -e "$projects/$name" ] || fail "a file named $name was written beside other.qpj"
done
saved=$(sum "$projects/other.qpj")

# The Compressing dialog's controls, in its own pixels: the "Desti. name"
# of Compress, its "Compressing ...." button, and the two names and the
# "Uncompressing ..." button of Uncompress.
compress_target() { retype "$1" 230 168 "$2"; }
compress() { at "$1" 170 195; }
uncompress_source() { retype "$1" 230 246 "$2"; }
uncompress_target() { retype "$1" 230 273 "$2"; }
uncompress() { at "$1" 170 300; }
# Waits until the file $1 no longer has the checksum $2.
await_changed() {
  local wait_what wait_until
  waits_for "the file $1 written"
  until [ "$(sum "$1")" != "$2" ]; do
    in_time || fail "$1 was not written"
    sleep 0.2
  done
}
# Presses a command of dialog $1 with $2 and answers the question before
# replacing ("Kaldor") with the key $3; fails when none shows.
press_and_answer() {
  keep_focus "$1"
  "$2" "$1"
  local box
  box=$(await_window --name '^Kaldor$')
  [ -n "$box" ] || fail "$2 asked nothing before replacing its target"
  [ -n "${4:-}" ] && window_picture "$4" "$box"
  answer "$box" "$3"
  settle "$1"
}

# Runs the command $2 of dialog $1 onto the existing file $3: the question,
# No, the file as it was; again: the question, Yes, the file written (its
# question's picture goes to $4).
replace_asked() {
  local before
  before=$(sum "$3")
  step "$2 onto the existing $(basename "$3"): the question, No"
  press_and_answer "$1" "$2" alt+n "$4"
  [ "$(sum "$3")" = "$before" ] || fail "No changed $3"
  step "$2 again: the question, Yes"
  press_and_answer "$1" "$2" alt+y
  await_changed "$3" "$before"
  settle "$1"
}

step "Tools > Compress/Uncompress ..., the Desti. name other.cmp"
menu t Up Up Return
packing=$(dialog "Compressing")
compress_target "$packing" "$projects/other.cmp"
# The compressed file takes its name only when whole: once written, the
# run has ended.
replace_asked "$packing" compress "$projects/other.cmp" compress_question

step "Uncompress: the Source name other.cmp, the Desti. name old.qpj"
uncompress_source "$packing" "$projects/other.cmp"
uncompress_target "$packing" "$projects/old.qpj"
replace_asked "$packing" uncompress "$projects/old.qpj" uncompress_question
[ "$(sum "$projects/old.qpj")" = "$saved" ] || fail "the unpacked old.qpj is not the saved other.qpj"

# A new name asks nothing; its run ends the unpacking one, and its file
# shows when it is whole, so the dialog then closes without a question.
step "Compress onto the new name fresh.cmp: no question"
compress_target "$packing" "$projects/fresh.cmp"
keep_focus "$packing"
compress "$packing"
await_file "$projects/fresh.cmp"
settle "$packing"
[ -z "$(xdotool search --onlyvisible --name '^Kaldor$' 2>/dev/null)" ] || fail "a question for a new name"

# A name in another alphabet typed into a field is written as typed, never
# with '?' in place of its letters.
step "Compress onto \"архив.cmp\", typed in Cyrillic: written under that name"
# xdotool types a letter outside the keyboard's map through a key it remaps
# for the moment, and a letter may get lost on the way: typed until the
# field holds the whole name.
keep_focus "$packing"
at "$packing" 230 168
settle "$packing"
type_path "$packing" "$projects/архив.cmp"
compress "$packing"
await_file "$projects/архив.cmp"
settle "$packing"
[ ! -e "$projects/?????.cmp" ] || fail "Compress wrote ?????.cmp"

# The open project (other.qpj since the Save As) is refused as the target
# under another spelling of its name that the write would resolve to it.
step "Uncompress onto OTHER.qpj with other.qpj open: refused with message -49"
uncompress_target "$packing" "$projects/OTHER.qpj"
keep_focus "$packing"
uncompress "$packing"
refusal=$(await_window --name '^Error$')
[ -n "$refusal" ] || fail "Uncompress onto the open project's file was not refused"
window_picture uncompress_open_project "$refusal"
[ -z "$(xdotool search --onlyvisible --name '^Kaldor$' 2>/dev/null)" ] || fail "Uncompress asked to replace the open project"
answer "$refusal" Return
settle "$packing"
[ "$(sum "$projects/other.qpj")" = "$saved" ] || fail "Uncompress changed the open project's file"
[ ! -e "$projects/OTHER.qpj" ] || fail "a file named OTHER.qpj was written beside other.qpj"

step "Close"
focus "$packing"
xdotool key Escape
closed "$packing"

step "File > Save As ... opens at other.qpj in its folder: a bare name saves beside it"
menu f a
save=$(dialog "Save As")
start=$(field_text "$save")
[ "$start" = "other.qpj" ] || fail "Save As starts with the name \"$start\", not the project's own"
save_as "beside"
await_file "$projects/beside.qpj"
settle "$main"
exit_editor kaldor70
