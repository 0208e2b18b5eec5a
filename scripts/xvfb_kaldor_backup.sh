#!/usr/bin/env bash
# The older build's backup of older projects, on a virtual X display: for
# each of the versions 19 to 22, whose part records change with the version,
# Kaldor opens a project of that version holding every such part, File >
# Save writes it as version 35 and tells where the backup of the older
# layout is; the backup then opens in Kaldor and in Kaldor70 without a word,
# and the fixture program reads it as both builds do: the whole file, every
# window and every object's record of the original. The boxes are answered
# through the message box script, whose log gives their texts.
#
#   scripts/xvfb_kaldor_backup.sh PROGRAM_DIR ARTIFACT_DIR FIXTURE_PROGRAM [XWDPICTURE]
set -euo pipefail
bin_dir=$(cd "$1" && pwd)
artifacts=$2
fixture=$3
xwdpicture=${4:-}
mkdir -p "$artifacts"
script_name=xvfb_kaldor_backup
# shellcheck source=scripts/xvfb_editor_session.sh
source "$(dirname "$0")/xvfb_editor_session.sh"

mkdir -p "$work/projects"
# Every box is logged; a question gets No, a notice its only button.
export HMI_MESSAGEBOX_SCRIPT=$work/boxes
echo "*=NO" >"$work/boxes"
boxes=$HMI_MESSAGEBOX_SCRIPT.log

cd "$bin_dir"
[ -x ./Kaldor ] && [ -x ./Kaldor70 ] || fail "$bin_dir lacks Kaldor or Kaldor70"

# Starts program $1 on the project $2; $main is its main window with the
# project (both builds keep the title of Kaldor70). A box instead, such as
# the refusal of a file that does not read, fails the script at once.
open_in() {
  local wait_what wait_until
  step "$1 opens $(basename "$2")"
  rm -f "$boxes"
  "./$1" "$2" >"$work/editor.out" 2>"$program_err" &
  program_pid=$!
  waits_for "the main window of $1 with the project, or a box"
  while :; do
    main=$(xdotool search --onlyvisible --name '^Kaldor70 ' 2>/dev/null | head -1) || true
    [ -z "$main" ] || break
    [ ! -s "$boxes" ] || fail "$1 said on opening $(basename "$2"): $(cat "$boxes")"
    in_time || fail "the main window of $1 did not show"
    program_runs || fail "$1 ended on opening $(basename "$2")"
    sleep 0.1
  done
  settle "$main"
}

for version in 19 20 21 22; do
  project=$work/projects/Line$version.qpj
  backup=$work/projects/Line${version}bak.qpj
  "$fixture" older "$bin_dir" "$work/projects" "$version" || fail "the version $version project was not made"

  open_in Kaldor "$project"
  [ ! -s "$boxes" ] || fail "Kaldor said something on opening a version $version project: $(cat "$boxes")"
  step "File > Save"
  menu f s
  await_box "This project was built with an older Kaldor, and you can find it from"
  grep -qF "Line${version}bak.qpj" "$boxes" || fail "the message does not name the backup: $(cat "$boxes")"
  picture "saved-$version"
  exit_editor "kaldor-save-$version"

  for program in Kaldor Kaldor70; do
    open_in "$program" "$backup"
    picture "backup-$version-in-$program"
    [ ! -s "$boxes" ] || fail "$program said something on opening the backup: $(cat "$boxes")"
    exit_editor "$program-backup-$version"
  done
  step "the fixture reads the version $version backup as both builds do"
  "$fixture" backup "$bin_dir" "$work/projects" "$version" || fail "the version $version backup is not the original"
done
echo "xvfb_kaldor_backup: versions 19 to 22 saved by Kaldor, each backup opened in Kaldor and Kaldor70 and read whole"
