#!/usr/bin/env bash
# Names in any alphabet as a user meets them at every code page, on a
# virtual X display: for each code page of $HMI_ACP (1252, 936, 932, 949,
# 950) and each folder named "Größe", "εικόνα" and "мой проект", Kovani and
# Orvix on a missing object file of the folder show one box naming it as
# typed, and Kaldor70 and Kaldor on a project of the folder are titled with
# its name as typed. The boxes are answered through the message box script,
# whose log gives their texts as shown; the titles are the windows' names.
# With PICTURES=1, the boxes are shown for real and each program's window
# is pictured at each code page for the folder "Größe" as well.
#
#   scripts/xvfb_codepages.sh PROGRAM_DIR ARTIFACT_DIR [XWDPICTURE]
set -euo pipefail
bin_dir=$(cd "$1" && pwd)
artifacts=$2
xwdpicture=${3:-}
mkdir -p "$artifacts"
script_name=xvfb_codepages
# shellcheck source=scripts/xvfb_session.sh
source "$(dirname "$0")/xvfb_session.sh"
program_err=$work/program.err
boxes=$work/boxes
echo "*=OK" >"$boxes"

folders=("Größe" "εικόνα" "мой проект")
code_pages=(${HMI_CODE_PAGES:-1252 936 932 949 950})

# Runs "$@" from the program directory at code page $acp with its boxes
# answered by the script; waits for its end, or for its first box when it
# runs on after it (Orvix's panel stays).
run_scripted() {
  rm -f "$boxes.log"
  (cd "$bin_dir" && HMI_ACP=$acp HMI_MESSAGEBOX_SCRIPT=$boxes exec "$@" >"$work/program.out" 2>"$program_err") &
  program_pid=$!
  waits_for "$1 to end or tell at $acp"
  while kill -0 "$program_pid" 2>/dev/null && ! [ -s "$boxes.log" ]; do
    in_time || fail "$1 did not end"
    sleep 0.2
  done
  kill "$program_pid" 2>/dev/null || true
  wait "$program_pid" 2>/dev/null || true
  program_pid=""
}
# The box log holds one line, $1.
expect_box() {
  local told
  told=$(cat "$boxes.log" 2>/dev/null || true)
  [ "$told" = "$1" ] || fail "at $acp the box told \"$told\", not \"$1\""
  say "  at $acp: $told"
}
# Starts editor $1 on project $2 at code page $acp; waits for its main
# window and checks the name of the project's window and of the main window.
editor_title() {
  local program=$1 project=$2 name main title
  rm -rf "$HMI_REGISTRY" "$XDG_CONFIG_HOME"
  mkdir -p "$XDG_CONFIG_HOME"
  (cd "$bin_dir" && HMI_ACP=$acp exec "./$program" "$project" >"$work/program.out" 2>"$program_err") &
  program_pid=$!
  name=$(basename "$project")
  waits_for "the main window of $program at $acp"
  main=""
  while [ -z "$main" ]; do
    main=$(xdotool search --onlyvisible --pid "$program_pid" --name "$name" 2>/dev/null | head -n 1) || true
    in_time || fail "no window of $program at $acp is named after $name: $(shown_windows)"
    [ -n "$main" ] || sleep 0.2
  done
  title=$(xdotool getwindowname "$main")
  say "  at $acp $program: \"$title\""
  case "$title" in
    *"[   $name  :"*) ;;
    *) fail "at $acp $program is titled \"$title\", not with $name" ;;
  esac
  if [ "${PICTURES:-}" = 1 ] && [ "$3" = 0 ]; then picture "$program-$acp"; fi
  kill "$program_pid"
  wait "$program_pid" 2>/dev/null || true
  program_pid=""
}

for acp in "${code_pages[@]}"; do
  for n in "${!folders[@]}"; do
    folder=${folders[$n]}
    dir=$work/$folder
    mkdir -p "$dir"
    step "$acp, folder $folder: Kovani -mb on a missing object file"
    run_scripted ./Kovani -mb "-f$dir/нет.qob"
    expect_box "Kovani:Open \"$dir/нет.qob\" File Error => OK"
    step "$acp, folder $folder: Orvix on a missing object file"
    run_scripted ./Orvix -ma -c0 -b2 "-f$dir/нет.qob"
    case "$(cat "$boxes.log")" in
      *"Open $dir/нет.qob Error"*) say "  at $acp: $(head -n 1 "$boxes.log")" ;;
      *) fail "at $acp Orvix told \"$(cat "$boxes.log")\"" ;;
    esac
    step "$acp, folder $folder: both editors on $folder.qpj"
    cp "$bin_dir/Project/template70.qpj" "$dir/$folder.qpj"
    editor_title Kaldor70 "$dir/$folder.qpj" "$n"
    editor_title Kaldor "$dir/$folder.qpj" "$n"
  done
done

if [ "${PICTURES:-}" = 1 ]; then
  for acp in "${code_pages[@]}"; do
    dir=$work/Größe
    for program in Kovani Orvix; do
      step "$acp: $program's box on the screen"
      args=(-mb)
      [ "$program" = Orvix ] && args=(-ma -c0 -b2)
      (cd "$bin_dir" && HMI_ACP=$acp exec "./$program" "${args[@]}" "-f$dir/нет.qob" >"$work/program.out" 2>"$program_err") &
      program_pid=$!
      # The box is named as the program; Kovani's comes over its own dialog,
      # Orvix's before its window shows.
      need=1
      [ "$program" = Kovani ] && need=2
      waits_for "the box of $program at $acp"
      box=""
      while [ -z "$box" ]; do
        ids=$(xdotool search --onlyvisible --name "^$program" 2>/dev/null | sort -n) || true
        [ "$(echo "$ids" | grep -c .)" -ge "$need" ] && box=$(echo "$ids" | tail -n 1)
        in_time || fail "$program showed no box at $acp: $(shown_windows)"
        [ -n "$box" ] || sleep 0.2
      done
      settle "$box"
      picture "$program-box-$acp"
      kill "$program_pid"
      wait "$program_pid" 2>/dev/null || true
      program_pid=""
    done
  done
fi
step "done"
